// The forward scan of a listing (see browse/record_scan.h). Record
// positions used (1-based, as in catalog/article_file.h): 1-10 the article
// number, 11-90 the searchable description, 108-112 the GroupCode.
#include "browse/record_scan.h"

#include <algorithm>

#include "browse/search.h"
#include "platform/text.h"

namespace quendrik {

namespace {

// Byte offsets within a record of the description's first byte and of the
// byte after it.
constexpr int64_t kDescriptionBegin = kDescriptionPos - 1;
constexpr int64_t kDescriptionEnd = kDescriptionBegin + kDescriptionLen;

// Whether the record's bytes still belong to the group of `code`.
bool InGroup(std::string_view record, std::string_view code) {
  return ByteSubstr(record, kGroupCodePos, static_cast<int64_t>(code.size())) == code;
}

// Whether record bytes pass the filter, tested on their own.
bool Passes(std::string_view record, const RecordFilter& filter) {
  switch (filter.kind) {
    case RecordFilter::Kind::All:
      return true;
    case RecordFilter::Kind::Number:
      return filter.numberEncodable && StartsWith(record, filter.numberBytes);
    case RecordFilter::Kind::Text: {
      const std::string_view description = ByteSubstr(record, kDescriptionPos, kDescriptionLen);
      return MayMatchSearchWords(description, filter.anchor) &&
             MatchesSearchWords(description, *filter.words);
    }
  }
  return false;
}

// Tests every record in turn; see ScanRecords.
void ScanEach(ArticleFile& articles, int64_t first, std::string_view code,
              const RecordFilter& filter, const std::function<bool(int64_t)>& hit) {
  for (int64_t r = first; RecordExists(articles, r); ++r) {
    const std::string_view record = ScanRecordBytes(articles, r);
    if (!InGroup(record, code)) return;
    if (Passes(record, filter) && !hit(r)) return;
  }
}

// A description search with an anchor run, block by block: the records of
// the loaded block that are still in the group (each one's code checked,
// unless the code is empty) are searched as one stretch of bytes for the
// run. A place inside a record's description makes that record a
// candidate, tested in full; the search goes on at the next record's
// description. Records without such a place cannot pass the anchor test,
// whose run would lie in their description bytes, which are the block's
// bytes.
void ScanByRun(ArticleFile& articles, int64_t first, std::string_view code,
               const RecordFilter& filter, const std::function<bool(int64_t)>& hit) {
  const auto m = static_cast<int64_t>(filter.anchor.runLength);
  int64_t r = first;
  while (RecordExists(articles, r)) {
    const std::string_view first_record = ScanRecordBytes(articles, r);
    const RecordBlock& block = articles.scan;
    const int64_t offset = r * kRecordLength;
    if (offset < block.start || offset >= block.end) {
      // Not readable: the record reads as no bytes, as in ScanEach.
      if (!InGroup(first_record, code)) return;
      if (Passes(first_record, filter) && !hit(r)) return;
      ++r;
      continue;
    }
    // The records that begin in the block from r on, [r, limit), cut at
    // the first one of another group.
    int64_t limit =
        std::min((block.end + kRecordLength - 1) / kRecordLength, articles.recordsBegun);
    bool group_ends = false;
    if (!code.empty()) {
      for (int64_t n = r; n < limit; ++n) {
        if (!InGroup(ScanRecordBytes(articles, n), code)) {
          limit = n;
          group_ends = true;
          break;
        }
      }
    }
    const int64_t text_end = std::min(limit * kRecordLength, block.end);
    const std::string_view text(block.bytes.data() + (offset - block.start),
                                static_cast<size_t>(std::max<int64_t>(text_end - offset, 0)));
    int64_t pos = kDescriptionBegin;
    while (pos < static_cast<int64_t>(text.size())) {
      const size_t found = FindSearchRun(text, static_cast<size_t>(pos), filter.anchor);
      if (found == std::string_view::npos) break;
      const int64_t k = static_cast<int64_t>(found) / kRecordLength;
      const int64_t at = static_cast<int64_t>(found) % kRecordLength;
      if (at < kDescriptionBegin) {
        pos = k * kRecordLength + kDescriptionBegin;
        continue;
      }
      if (at + m <= kDescriptionEnd && Passes(ScanRecordBytes(articles, r + k), filter) &&
          !hit(r + k)) {
        return;
      }
      pos = (k + 1) * kRecordLength + kDescriptionBegin;
    }
    if (group_ends) return;
    r = limit;
  }
}

}  // namespace

// See the header. A description search with a run anchor goes block by
// block (ScanByRun); every other filter tests record by record.
void ScanRecords(ArticleFile& articles, int64_t first, std::string_view code,
                 const RecordFilter& filter, const std::function<bool(int64_t)>& hit) {
  if (filter.kind == RecordFilter::Kind::Text && filter.anchor.runLength >= 2) {
    ScanByRun(articles, first, code, filter, hit);
  } else {
    ScanEach(articles, first, code, filter, hit);
  }
}

}  // namespace quendrik
