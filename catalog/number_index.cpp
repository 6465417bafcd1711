// The article number index: built in one pass over the article file,
// checked against the file's size and last-write time on every lookup.
// Its layout is described in catalog/number_index.h.
#include "catalog/number_index.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "catalog/article_file.h"
#include "platform/text.h"

namespace quendrik {

namespace {

constexpr size_t kKeyLength = static_cast<size_t>(kArticleNumberLen);
constexpr uint64_t kRecordMask = 0xFFFFFFFFu;

// A 32-bit hash of the 10 number bytes at `p` (a 64-bit mix of both
// parts, its upper half taken).
uint32_t NumberHash(const char* p) {
  uint64_t head = 0;
  uint64_t tail = 0;
  std::memcpy(&head, p, 8);
  std::memcpy(&tail, p + 8, 2);
  uint64_t h = head * 0x9E3779B97F4A7C15u ^ (tail + 0x632BE59BD9B4E019u) * 0xC2B2AE3D27D4EB4Fu;
  h ^= h >> 31;
  h *= 0xBF58476D1CE4E5B9u;
  h ^= h >> 29;
  return static_cast<uint32_t>(h >> 32);
}

// Sorts `entries` by their upper 32 bits (the hash) and keeps the order of
// equal hashes: two passes of 16 bits through a buffer of the same size.
// Entries are appended in record order, so the records of one hash stay
// ascending.
void SortByHash(std::vector<uint64_t>& entries) {
  std::vector<uint64_t> buffer(entries.size());
  for (const int shift : {32, 48}) {
    std::vector<size_t> counts(65537, 0);
    for (const uint64_t e : entries) ++counts[((e >> shift) & 0xFFFF) + 1];
    for (size_t i = 1; i < counts.size(); ++i) counts[i] += counts[i - 1];
    for (const uint64_t e : entries) buffer[counts[(e >> shift) & 0xFFFF]++] = e;
    entries.swap(buffer);
  }
}

// The GroupCode bytes of a record's bytes (positions 108-112, shorter or
// empty where the bytes end).
std::string_view GroupCodeOf(std::string_view record) {
  return ByteSubstr(record, kGroupCodePos, kGroupCodeLen);
}

// Reads every record that begins in the file through the scan block and
// fills a new index. Records whose first 10 bytes are cut (by a zero byte
// or the end of the file) cannot equal a key and are left out.
NumberIndex BuildIndex(ArticleFile& articles) {
  NumberIndex index;
  index.built = true;
  index.records = articles.recordsBegun;
  index.builds = articles.numbers.builds + 1;
  if (index.records > static_cast<int64_t>(std::numeric_limits<uint32_t>::max())) {
    index.unusable = true;
    return index;
  }
  index.entries.reserve(static_cast<size_t>(index.records));
  for (int64_t n = 0; n < index.records; ++n) {
    const std::string_view record = ScanRecordBytes(articles, n);
    const auto number = static_cast<uint64_t>(n);
    if (record.size() >= kKeyLength) {
      index.entries.push_back(static_cast<uint64_t>(NumberHash(record.data())) << 32 | number);
    }
    const std::string_view code = GroupCodeOf(record);
    if (index.runs.empty() ||
        code != std::string_view(index.runs.back().code, index.runs.back().length)) {
      GroupRun run;
      run.first = static_cast<uint32_t>(number);
      run.length = static_cast<uint8_t>(code.size());
      std::memcpy(run.code, code.data(), code.size());
      index.runs.push_back(run);
    }
  }
  SortByHash(index.entries);
  index.entries.shrink_to_fit();
  index.runs.shrink_to_fit();
  return index;
}

}  // namespace

// Takes up a change of the article file's size or last-write time first
// (which forgets the index and the bytes the record window and the scan
// block hold); builds the index when there is none for the present file.
bool PrepareNumberIndex(ArticleFile& articles) {
  if (!ArticleFileIsOpen(articles)) return false;
  TakeArticleFileChange(articles);
  NumberIndex& index = articles.numbers;
  if (!index.built) index = BuildIndex(articles);
  return !index.unusable;
}

// See the header. The last record that may be the result: with a hint,
// `start` itself when its GroupCode is not the hint, else the first record
// after its run (tested for the key before its code), or the last record;
// without a hint, the last record. The candidates of the key's hash from
// `start` on are checked in record order against the record's bytes.
int64_t FindNumberRecord(ArticleFile& articles, std::string_view key, int64_t start,
                         std::string_view hint) {
  if (key.size() != kKeyLength) return -1;
  if (!PrepareNumberIndex(articles)) return ScanNumberRecord(articles, key, start, hint);
  const NumberIndex& index = articles.numbers;
  if (start < 0 || start >= index.records) return -1;

  int64_t last = index.records - 1;
  if (!hint.empty()) {
    const auto after = std::upper_bound(
        index.runs.begin(), index.runs.end(), static_cast<uint64_t>(start),
        [](uint64_t n, const GroupRun& run) { return n < run.first; });
    const GroupRun& run = *(after - 1);  // the first run begins at record 0
    if (std::string_view(run.code, run.length) != hint) {
      last = start;
    } else if (after != index.runs.end()) {
      last = after->first;
    }
  }

  const uint64_t hash = NumberHash(key.data());
  auto it = std::lower_bound(index.entries.begin(), index.entries.end(),
                             hash << 32 | static_cast<uint64_t>(start));
  for (; it != index.entries.end() && (*it >> 32) == hash; ++it) {
    const auto n = static_cast<int64_t>(*it & kRecordMask);
    if (n > last) break;
    const std::string_view record = RecordBytes(articles, n);
    if (record.size() >= kKeyLength && record.substr(0, kKeyLength) == key) return n;
  }
  return -1;
}

// Reads from `start` while a record begins there: a record whose first 10
// bytes are `key` is the result; with a hint, a record whose GroupCode
// bytes differ from it ends the search.
int64_t ScanNumberRecord(ArticleFile& articles, std::string_view key, int64_t start,
                         std::string_view hint) {
  if (key.size() != kKeyLength) return -1;
  for (int64_t n = start; RecordExists(articles, n); ++n) {
    const std::string_view record = RecordBytes(articles, n);
    if (record.size() >= kKeyLength && record.substr(0, kKeyLength) == key) return n;
    if (!hint.empty() && GroupCodeOf(record) != hint) return -1;
  }
  return -1;
}

}  // namespace quendrik
