// The article number index: from the 10 number bytes of a record to the
// records that begin with them, so that finding an article by its number
// (an order line, a copied number) does not scan the article file.
//
// Built on first need in one pass over the file (read in blocks of
// kScanBlockRecords records), held in memory only:
//   entries  one 64-bit value per record whose first 10 bytes hold no zero
//            byte: a 32-bit hash of those bytes in the upper half, the
//            record number in the lower half; sorted, so the records of one
//            hash lie together in ascending order. Hashes collide: every
//            hit is checked against the record's own bytes.
//   runs     the runs of consecutive records with the same GroupCode bytes
//            (positions 108-112 as read, cut at a zero byte or the end),
//            each its first record and its code.
// 8 bytes per article plus 12 per run. The index belongs to the file as it
// was when it was built: taking up a change of the file's size or
// last-write time (TakeArticleFileChange, which every lookup does first)
// drops it together with the record window, whose bytes may be old as
// well, and the next lookup builds it again.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace quendrik {

struct ArticleFile;

// A run of records with one GroupCode: records [first, next run's first).
struct GroupRun {
  uint32_t first = 0;
  uint8_t length = 0;  // bytes of code used
  char code[5] = {};
};

struct NumberIndex {
  bool built = false;
  bool unusable = false;       // too many records for 32-bit record numbers
  int64_t records = 0;         // records indexed: those that begin in the file
  std::vector<uint64_t> entries;
  std::vector<GroupRun> runs;
  int64_t builds = 0;          // number of builds, for tests and benchmarks
};

// The record found for an article number: the first record r >= `start`
// whose first 10 bytes (as RecordBytes gives them) are `key`, such that
// with a non-empty `hint` every record in [start, r) has the GroupCode bytes
// `hint`; -1 when there is none. `key` is compared exactly; a key of any
// other length than 10 finds nothing. Uses the index (building it when
// missing or out of date); falls back to ScanNumberRecord where the index
// cannot serve.
int64_t FindNumberRecord(ArticleFile& articles, std::string_view key, int64_t start,
                         std::string_view hint);

// The same result by reading the records one by one from `start`: the
// plain scan, for files the index cannot cover and as the reference of the
// tests.
int64_t ScanNumberRecord(ArticleFile& articles, std::string_view key, int64_t start,
                         std::string_view hint);

// Builds the index now when it is missing or out of date; false when the
// file cannot be indexed (it is then scanned).
bool PrepareNumberIndex(ArticleFile& articles);

}  // namespace quendrik
