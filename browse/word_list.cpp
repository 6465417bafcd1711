// The word list of the catalogue (see browse/word_list.h for what it holds
// and the layout of the kept file).
#include "browse/word_list.h"

#include <algorithm>
#include <cstring>
#include <system_error>
#include <thread>
#include <unordered_map>
#include <utility>

#include "browse/record_scan.h"
#include "browse/search.h"
#include "catalog/article_file.h"
#include "platform/cache_folder.h"
#include "platform/system.h"
#include "platform/text.h"
#include "platform/whole_file.h"

namespace quendrik {

namespace {

constexpr char kMagic[8] = {'Q', 'W', 'O', 'R', 'D', 'S', '0', '2'};
// A listed word is at most the 100 characters of a normal form, each at
// most 4 UTF-8 bytes: its length fits one byte only up to 255, and longer
// words (never seen in a description of 80 bytes) are left out.
constexpr size_t kLongestListedBytes = 255;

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

// Fills list.joined from list.words.
void JoinWords(CatalogueWords& list) {
  size_t size = 1;
  for (const std::string& word : list.words) size += word.size() + 1;
  list.joined.clear();
  list.joined.reserve(size);
  list.joined.push_back(' ');
  for (const std::string& word : list.words) {
    list.joined.append(word);
    list.joined.push_back(' ');
  }
}

}  // namespace

// A word without a blank lies within one word of the joined text.
bool OccursInListedWord(const CatalogueWords& list, std::string_view word) {
  return !word.empty() && list.joined.find(word) != std::string::npos;
}

bool IsListedWord(std::string_view word) {
  return word.size() <= kLongestListedBytes && CharCount(word) >= kShortestListedWord;
}

namespace {

// Per word: its count and the last record it was counted for, so that a
// word is counted once per record.
struct Seen {
  uint32_t count = 0;
  int64_t record = -1;
};
using WordCounts = std::unordered_map<std::string, Seen>;

// Counts the listed words of one record's description.
void CountWords(std::string_view record, int64_t n, WordCounts& counts, NormalBuffer& buffer,
                std::string& general, std::string& key) {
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

// Counts the words of records [first, end), read by positional reads into
// a block of its own (or from the bytes in memory), each record cut at its
// first zero byte like RecordBytes cuts it. Touches nothing of `articles`
// but its file, size and bytes, which stay unchanged while it is open.
void CountRange(const ArticleFile& articles, int64_t first, int64_t end, WordCounts& counts) {
  std::vector<char> block(static_cast<size_t>(kScanBlockRecords * kRecordLength));
  NormalBuffer buffer;
  std::string general;
  std::string key;
  for (int64_t r = first; r < end; r += kScanBlockRecords) {
    const int64_t offset = r * kRecordLength;
    const int64_t want =
        std::clamp<int64_t>(articles.size - offset, 0, kScanBlockRecords * kRecordLength);
    int64_t got = 0;
    if (articles.inMemory) {
      got = std::clamp<int64_t>(static_cast<int64_t>(articles.memory.size()) - offset, 0, want);
      if (got > 0) std::memcpy(block.data(), articles.memory.data() + offset, static_cast<size_t>(got));
    } else {
      got = std::clamp<int64_t>(articles.file.ReadAt(offset, block.data(), want), 0, want);
    }
    for (int64_t n = r; n < std::min(end, r + kScanBlockRecords); ++n) {
      const int64_t at = (n - r) * kRecordLength;
      if (at >= got) break;
      std::string_view record(block.data() + at,
                              static_cast<size_t>(std::min(kRecordLength, got - at)));
      record = record.substr(0, record.find('\0'));
      CountWords(record, n, counts, buffer, general, key);
    }
  }
}

}  // namespace

// The records in as many ranges of whole scan blocks as there are cores,
// each counted on a thread of its own; the counts then added up (a record
// lies in one range only). Without threads, one range on the caller's.
std::unique_ptr<CatalogueWords> MakeWordList(ArticleFile& articles) {
  auto list = std::make_unique<CatalogueWords>();
  list->identity = articles.identity;
  list->records = articles.recordsBegun;
  const int64_t blocks = (list->records + kScanBlockRecords - 1) / kScanBlockRecords;
  const int64_t threads = std::clamp<int64_t>(ScanThreads(), 1, std::max<int64_t>(blocks, 1));
  std::vector<WordCounts> counts(static_cast<size_t>(threads));
  std::vector<std::thread> workers;
  const int64_t per = (blocks + threads - 1) / threads * kScanBlockRecords;
  for (int64_t t = 1; t < threads; ++t) {
    try {
      workers.emplace_back(CountRange, std::cref(articles), t * per,
                           std::min(list->records, (t + 1) * per), std::ref(counts[static_cast<size_t>(t)]));
    } catch (const std::system_error&) {
      // Counted on this thread below.
      CountRange(articles, t * per, std::min(list->records, (t + 1) * per), counts[static_cast<size_t>(t)]);
    }
  }
  CountRange(articles, 0, std::min(list->records, per), counts[0]);
  for (std::thread& worker : workers) worker.join();
  WordCounts& all = counts[0];
  for (size_t t = 1; t < counts.size(); ++t) {
    for (const auto& [word, seen] : counts[t]) all[word].count += seen.count;
  }
  list->words.reserve(all.size());
  for (const auto& entry : all) list->words.push_back(entry.first);
  std::sort(list->words.begin(), list->words.end(), ShorterFirst);
  list->counts.reserve(list->words.size());
  for (const std::string& word : list->words) list->counts.push_back(all[word].count);
  JoinWords(*list);
  return list;
}

std::string KeptWordListBytes(const CatalogueWords& list) {
  std::string out(kMagic, sizeof kMagic);
  Put64(out, list.identity.device);
  Put64(out, list.identity.inode);
  Put64(out, static_cast<uint64_t>(list.identity.size));
  Put64(out, static_cast<uint64_t>(list.identity.modifiedNs));
  Put64(out, static_cast<uint64_t>(list.identity.changedNs));
  Put64(out, static_cast<uint64_t>(list.records));
  Put64(out, list.words.size());
  for (size_t i = 0; i < list.words.size(); ++i) {
    out += static_cast<char>(list.words[i].size());
    out += list.words[i];
    Put32(out, list.counts[i]);
  }
  Put64(out, Fnv1a64(out));
  return out;
}

std::unique_ptr<CatalogueWords> ReadKeptWordList(std::string_view bytes) {
  if (bytes.size() < sizeof kMagic + 8 * 8 || std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0) {
    return nullptr;
  }
  const std::string_view body = bytes.substr(0, bytes.size() - 8);
  Reader tail{bytes.substr(bytes.size() - 8)};
  if (tail.Get(8) != Fnv1a64(body)) return nullptr;
  Reader in{body, sizeof kMagic};
  auto list = std::make_unique<CatalogueWords>();
  list->identity.device = in.Get(8);
  list->identity.inode = in.Get(8);
  list->identity.size = static_cast<int64_t>(in.Get(8));
  list->identity.modifiedNs = static_cast<int64_t>(in.Get(8));
  list->identity.changedNs = static_cast<int64_t>(in.Get(8));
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
    // The words are split at blanks: one holding a blank is no word.
    if (!in.ok || !IsListedWord(word) || word.find(' ') != std::string_view::npos) return nullptr;
    if (!list->words.empty() && !ShorterFirst(list->words.back(), std::string(word))) return nullptr;
    list->words.emplace_back(word);
    list->counts.push_back(count);
  }
  if (!in.ok || in.at != body.size()) return nullptr;
  JoinWords(*list);
  return list;
}

// "words-" and a 64-bit FNV-1a hash of the path in hexadecimal, like the
// kept number index's name.
std::string KeptWordListPath(const std::string& folder, const std::string& article_path) {
  const uint64_t h = Fnv1a64(article_path);
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string name = "words-";
  for (int shift = 60; shift >= 0; shift -= 4) name += kDigits[(h >> shift) & 0xF];
  return WithTrailingSlash(folder) + name + ".lst";
}

namespace {

// The whole kept file at `path` when it is a plain file of the user's own.
bool ReadOwnKeptFile(const std::string& path, std::string& bytes) {
  File file;
  if (!OpenOwnFile(path, file)) return false;
  const int64_t size = file.Size();
  if (size < 0) return false;
  bytes.resize(static_cast<size_t>(size));
  int64_t at = 0;
  while (at < size) {
    const int64_t got = file.ReadAt(at, bytes.data() + at, size - at);
    if (got <= 0) return false;
    at += got;
  }
  return true;
}

}  // namespace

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
    // Like the kept number index: only in a folder no one else may write,
    // and only a plain file of the user's own (a FIFO put there would
    // hold the search forever).
    if (!folder.empty() && MakeOwnCacheFolder(folder)) kept_path = KeptWordListPath(folder, articles.path);
  }
  if (!kept_path.empty()) {
    std::string bytes;
    if (ReadOwnKeptFile(kept_path, bytes)) {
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
  if (!kept_path.empty()) {
    // A list that cannot be kept (a full disk, a folder not ours) is made
    // again next time; the search goes on with the one in memory.
    WriteWholeFile(kept_path, KeptWordListBytes(*state.list));
  }
  return state.list.get();
}

}  // namespace quendrik
