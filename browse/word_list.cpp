// The word list of the catalogue (see browse/word_list.h for what it holds
// and the layout of the kept file).
#include "browse/word_list.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>
#include <utility>

#include "browse/search.h"
#include "catalog/article_file.h"
#include "platform/mapped_file.h"
#include "platform/system.h"
#include "platform/text.h"
#include "platform/whole_file.h"

namespace quendrik {

namespace {

constexpr char kMagic[8] = {'Q', 'W', 'O', 'R', 'D', 'S', '0', '1'};
// A listed word is at most the 100 characters of a normal form, each at
// most 4 UTF-8 bytes: its length fits one byte only up to 255, and longer
// words (never seen in a description of 80 bytes) are left out.
constexpr size_t kLongestListedBytes = 255;

uint64_t Fnv64(std::string_view bytes) {
  uint64_t h = 0xCBF29CE484222325u;
  for (const char c : bytes) h = (h ^ static_cast<unsigned char>(c)) * 0x100000001B3u;
  return h;
}

void Put64(std::string& out, uint64_t value) {
  for (int i = 0; i < 8; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}
void Put32(std::string& out, uint32_t value) {
  for (int i = 0; i < 4; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

// Reads little-endian numbers from bytes; `ok` turns false past the end.
struct Reader {
  std::string_view bytes;
  size_t at = 0;
  bool ok = true;
  uint64_t Get(size_t width) {
    if (bytes.size() - at < width || at > bytes.size()) {
      ok = false;
      return 0;
    }
    uint64_t value = 0;
    for (size_t i = 0; i < width; ++i) {
      value |= uint64_t{static_cast<unsigned char>(bytes[at + i])} << (8 * i);
    }
    at += width;
    return value;
  }
  std::string_view Take(size_t length) {
    if (bytes.size() - at < length) {
      ok = false;
      return {};
    }
    const std::string_view taken = bytes.substr(at, length);
    at += length;
    return taken;
  }
};

bool ShorterFirst(const std::string& a, const std::string& b) {
  return a.size() != b.size() ? a.size() < b.size() : a < b;
}

}  // namespace

bool IsListedWord(std::string_view word) {
  if (word.size() > kLongestListedBytes || CharCount(word) < kShortestListedWord) return false;
  return std::none_of(word.begin(), word.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// One pass over the records through the scan block: each description's
// normal form split at its blanks, every listed word counted once per
// record.
std::unique_ptr<CatalogueWords> MakeWordList(ArticleFile& articles) {
  auto list = std::make_unique<CatalogueWords>();
  list->identity = articles.identity;
  // Per word: its count and the last record it was counted for, so that a
  // word is counted once per record.
  struct Seen {
    uint32_t count = 0;
    int64_t record = -1;
  };
  std::unordered_map<std::string, Seen> counts;
  NormalBuffer buffer;
  std::string general;
  std::string key;
  int64_t n = 0;
  for (; RecordExists(articles, n); ++n) {
    const std::string_view record = ScanRecordBytes(articles, n);
    const std::string_view normal =
        DescriptionNormalForm(ByteSubstr(record, kDescriptionPos, kDescriptionLen), buffer, general);
    size_t pos = 0;
    while (pos < normal.size()) {
      const size_t blank = normal.find(' ', pos);
      const size_t end = blank == std::string_view::npos ? normal.size() : blank;
      const std::string_view word = normal.substr(pos, end - pos);
      pos = end + 1;
      if (!IsListedWord(word)) continue;
      key.assign(word);
      Seen& seen = counts[key];
      if (seen.record == n) continue;
      seen.record = n;
      ++seen.count;
    }
  }
  list->records = n;
  list->words.reserve(counts.size());
  for (const auto& entry : counts) list->words.push_back(entry.first);
  std::sort(list->words.begin(), list->words.end(), ShorterFirst);
  list->counts.reserve(list->words.size());
  for (const std::string& word : list->words) list->counts.push_back(counts[word].count);
  return list;
}

std::string KeptWordListBytes(const CatalogueWords& list) {
  std::string out(kMagic, sizeof kMagic);
  Put64(out, list.identity.device);
  Put64(out, list.identity.inode);
  Put64(out, static_cast<uint64_t>(list.identity.size));
  Put64(out, static_cast<uint64_t>(list.identity.modifiedNs));
  Put64(out, static_cast<uint64_t>(list.records));
  Put64(out, list.words.size());
  for (size_t i = 0; i < list.words.size(); ++i) {
    out += static_cast<char>(list.words[i].size());
    out += list.words[i];
    Put32(out, list.counts[i]);
  }
  Put64(out, Fnv64(out));
  return out;
}

std::unique_ptr<CatalogueWords> ReadKeptWordList(std::string_view bytes) {
  if (bytes.size() < sizeof kMagic + 7 * 8 || std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0) {
    return nullptr;
  }
  const std::string_view body = bytes.substr(0, bytes.size() - 8);
  Reader tail{bytes.substr(bytes.size() - 8)};
  if (tail.Get(8) != Fnv64(body)) return nullptr;
  Reader in{body, sizeof kMagic};
  auto list = std::make_unique<CatalogueWords>();
  list->identity.device = in.Get(8);
  list->identity.inode = in.Get(8);
  list->identity.size = static_cast<int64_t>(in.Get(8));
  list->identity.modifiedNs = static_cast<int64_t>(in.Get(8));
  list->records = static_cast<int64_t>(in.Get(8));
  const uint64_t words = in.Get(8);
  // Each word takes at least 1 + 4 + 4 bytes: a count beyond that is damage.
  if (!in.ok || words > body.size() / 9) return nullptr;
  list->words.reserve(static_cast<size_t>(words));
  list->counts.reserve(static_cast<size_t>(words));
  for (uint64_t i = 0; i < words && in.ok; ++i) {
    const size_t length = static_cast<size_t>(in.Get(1));
    const std::string_view word = in.Take(length);
    const auto count = static_cast<uint32_t>(in.Get(4));
    if (!in.ok || !IsListedWord(word)) return nullptr;
    if (!list->words.empty() && !ShorterFirst(list->words.back(), std::string(word))) return nullptr;
    list->words.emplace_back(word);
    list->counts.push_back(count);
  }
  if (!in.ok || in.at != body.size()) return nullptr;
  return list;
}

// "words-" and a 64-bit FNV-1a hash of the path in hexadecimal, like the
// kept number index's name.
std::string KeptWordListPath(const std::string& folder, const std::string& article_path) {
  const uint64_t h = Fnv64(article_path);
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string name = "words-";
  for (int shift = 60; shift >= 0; shift -= 4) name += kDigits[(h >> shift) & 0xF];
  return WithTrailingSlash(folder) + name + ".lst";
}

// Takes up a change of the article file first, so that the list belongs to
// the file as it is now. A kept list must name the same file identity and
// record count; one that does not is made again and replaces it.
const CatalogueWords* CatalogueWordList(WordListState& state, ArticleFile& articles) {
  if (!ArticleFileIsOpen(articles)) return nullptr;
  TakeArticleFileChange(articles);
  // Bytes in memory have no identity: their list is made anew each time.
  if (state.list && !articles.inMemory && state.list->identity == articles.identity &&
      state.list->records == articles.recordsBegun) {
    return state.list.get();
  }
  state.list.reset();
  const bool keep = !articles.inMemory && articles.recordsBegun >= state.keepFromRecords &&
                    articles.identity.inode != 0;
  std::string kept_path;
  if (keep) {
    const std::string folder = state.keepFolder.empty() ? ProgramCacheFolder() : state.keepFolder;
    if (!folder.empty()) kept_path = KeptWordListPath(folder, articles.path);
  }
  if (!kept_path.empty()) {
    std::string bytes;
    if (ReadWholeFile(kept_path, bytes)) {
      std::unique_ptr<CatalogueWords> kept = ReadKeptWordList(bytes);
      if (kept && kept->identity == articles.identity && kept->records == articles.recordsBegun) {
        state.list = std::move(kept);
        ++state.keptLoads;
        return state.list.get();
      }
    }
  }
  state.list = MakeWordList(articles);
  ++state.builds;
  if (!kept_path.empty() && MakeFolderPath(FolderPart(kept_path))) {
    // A list that cannot be kept (a full disk, a folder not ours) is made
    // again next time; the search goes on with the one in memory.
    WriteWholeFile(kept_path, KeptWordListBytes(*state.list));
  }
  return state.list.get();
}

}  // namespace quendrik
