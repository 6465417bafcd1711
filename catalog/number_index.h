// The article number index: from the 10 number bytes of a record to the
// records that begin with them, so that finding an article by its number
// (an order line, a copied number) does not scan the article file.
//
// The tables (one pass over the file to count, one or more to fill):
//   buckets  2^bucketBits + 1 offsets into entries: bucket b holds the
//            records whose 32-bit number hash begins with the bits b,
//            entries [buckets[b], buckets[b + 1]). About two records a
//            bucket (2^bucketBits >= records / 2).
//   entries  one 32-bit value per record whose first 10 bytes hold no zero
//            byte, in bucket order and within a bucket in record order:
//            the record number in the low recordBits = bucketBits + 1 bits,
//            the next hash bits below the bucket's above them, so that most
//            records of another number in the bucket are passed over
//            without reading them. Hashes collide: every hit is checked
//            against the record's own bytes.
//   runs     the runs of consecutive records with the same GroupCode bytes
//            (positions 108-112 as read, cut at a zero byte or the end),
//            each its first record and its code.
// 4 bytes per article, 2 to 4 per bucket and 12 per run.
//
// A catalogue of kKeepIndexFromRecords records or more has its index kept
// between runs, in a file of the cache folder named after the article
// file's path (KeptIndexPath): the tables, a checksum of the article
// file's bytes for each block of 256 records, a checksum for each
// 16 KiB of all that, and a trailer with the article file's identity
// (device, inode, size, last-write time), the counts and its own checksum.
// The cache folder is used only when it is the user's own and no one else
// may write it (MakeOwnCacheFolder); the file is written whole or not at
// all, replacing a link at its name rather than following it, and read
// only when it is a plain file of the user's own (OpenOwnFile).
//
// The kept index is a cache: it may make a lookup fast, never change what
// it finds. Nothing about the article file's name, size or dates proves
// that its bytes are still those the index was made of (unzip, cp -p and
// tar put old dates back on new bytes), so every answer of a kept index is
// checked against the bytes themselves: before a hit or a miss counts,
// each block of 256 records that the answer depends on (from
// the start record to the record found, or to the end of the group's run
// or the file for a miss) is read once in this run and must match its
// checksum. A block that does not match drops the index, the lookup scans,
// and the index is built anew. The file is never mapped: the trailer, the
// checksums, the runs and the content checksums are read when it is taken
// up, each 16 KiB piece of the buckets and entries into memory of the
// program's own the first time a lookup needs it, and checked then, so a
// file changed, cut or replaced afterwards changes nothing already read
// and cannot end the program. A kept index that is missing, stale, foreign
// or damaged is built again on a thread of its own, and until that build
// has finished, lookups scan the file; smaller catalogues are indexed in
// memory on the first lookup.
//
// The index belongs to the file as it was when it was made: taking up a
// change of the file's size, last-write time or change time
// (TakeArticleFileChange, which every lookup does first) drops it,
// together with the record window, whose bytes may be old as well; a build
// still running for the old file is stopped. What this run has read and
// checked itself (an index built in memory, blocks found equal) it trusts
// while that identity holds: a write in place, even with the old date put
// back, moves the change time.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file.h"

namespace quendrik {

struct ArticleFile;

// A run of records with one GroupCode: records [first, next run's first).
struct GroupRun {
  uint32_t first = 0;
  uint8_t length = 0;  // bytes of code used
  char code[5] = {};
  char unused[2] = {};  // written as zeros: the kept file holds no stray bytes
};
static_assert(sizeof(GroupRun) == 12, "a run has no padding");

// From this many records on, the index is kept in a file and built off the
// caller's thread: below it, building takes a few milliseconds.
inline constexpr int64_t kKeepIndexFromRecords = 100000;

// Where and how the index of one article file is made; set before the
// first lookup.
struct NumberIndexSetup {
  std::string keepFolder;  // folder of kept indexes; empty: ProgramCacheFolder()
  int64_t keepFromRecords = kKeepIndexFromRecords;
  bool background = true;  // build a kept index on a thread of its own
  // Tests only: a build waits before it reads while this is true.
  const std::atomic<bool>* holdBuild = nullptr;
};

struct ContentCheck;  // the background check of a kept index's blocks
struct ContentCheckEnd {
  void operator()(ContentCheck* check) const;  // stops and joins it
};

// The tables of one index, never changed once made except for the record
// of the pieces already checked.
struct NumberTables {
  int64_t records = 0;  // records indexed: those that begin in the file
  uint32_t bucketBits = 0;
  const uint32_t* buckets = nullptr;  // 2^bucketBits + 1
  const uint32_t* entries = nullptr;
  uint64_t entryCount = 0;
  const GroupRun* runs = nullptr;
  uint64_t runCount = 0;

  // A kept index: its file, held open and read piece by piece into memory
  // of the program's own.
  File kept;
  std::unique_ptr<char[]> copy;     // tableBytes; a piece is there once checked
  std::vector<uint64_t> sums;       // one per kKeptPiece bytes of the tables
  uint64_t tableBytes = 0;
  std::vector<uint8_t> checked;     // per piece: read, and its checksum held
  // The article file's bytes the kept index was made of: one checksum per
  // block of 256 records, and the blocks this run found equal (set by the
  // lookups and by the background check, read by both).
  const uint64_t* blockSums = nullptr;
  uint64_t blockCount = 0;
  std::unique_ptr<std::atomic<uint8_t>[]> blockChecked;
  std::atomic<uint64_t> blocksCheckedCount{0};  // flags set: all checked at blockCount
  std::vector<char> blockBuffer;

  // An index in memory.
  std::vector<uint32_t> ownBuckets;
  std::vector<uint32_t> ownEntries;
  std::vector<GroupRun> ownRuns;

  // The check of the article file's blocks on a thread of its own, from
  // the last block back, started when a kept index is taken up with
  // setup.background: lookups then find most blocks checked already.
  // Declared last, so that it is stopped and joined before the rest goes.
  std::unique_ptr<ContentCheck, ContentCheckEnd> contentCheck;
};

struct NumberIndexBuild;  // a build running on its own thread
struct NumberIndexBuildEnd {
  void operator()(NumberIndexBuild* build) const;  // waits for it
};

struct NumberIndex {
  NumberIndexSetup setup;
  std::unique_ptr<NumberTables> tables;  // present when usable
  std::unique_ptr<NumberIndexBuild, NumberIndexBuildEnd> build;
  bool unusable = false;   // cannot be indexed (too many records, a failed build)
  bool keptDamaged = false;  // the kept file failed a check: build anew
  // For tests and benchmarks: builds finished, kept files taken up.
  int64_t builds = 0;
  int64_t keptLoads = 0;
  int64_t blocksChecked = 0;  // article file blocks compared with a kept index
  int64_t keptDropped = 0;    // kept indexes dropped at a lookup: a check failed
};

// The record found for an article number: the first record r >= `start`
// whose first 10 bytes (as RecordBytes gives them) are `key`, such that
// with a non-empty `hint` every record in [start, r) has the GroupCode bytes
// `hint`; -1 when there is none; kNumberLookupFailed when a record the
// answer depends on could not be read (the file cut under the program, a
// read error): then nobody knows whether the article is there. `key` is
// compared exactly; a key of any other length than 10 finds nothing. Uses the index when it is ready
// (starting to make it when there is none); falls back to ScanNumberRecord
// while it is being built or where it cannot serve. Never waits for a
// build.
int64_t FindNumberRecord(ArticleFile& articles, std::string_view key, int64_t start,
                         std::string_view hint);

// The answer of a lookup whose records could not be read.
inline constexpr int64_t kNumberLookupFailed = -3;

// The same result by reading the records one by one from `start`: the
// plain scan, for files the index cannot cover and as the reference of the
// tests.
int64_t ScanNumberRecord(ArticleFile& articles, std::string_view key, int64_t start,
                         std::string_view hint);

// Starts making the index when there is none for the present file (taking
// up a change of the file first) and takes a finished build; true when the
// index is ready now. A kept index is taken up at once; a build of one runs
// on its own thread (setup.background) and this returns false meanwhile.
bool StartNumberIndex(ArticleFile& articles);

// Makes the index ready now, waiting for a build; false when the file
// cannot be indexed (it is then scanned).
bool PrepareNumberIndex(ArticleFile& articles);

// Whether a build is running on its own thread.
bool NumberIndexBuilding(const NumberIndex& index);

// Forgets the index. With `stop`, a running build is told to stop (the file
// it reads has changed); without, it is waited for, so that its file is
// kept. The setup and the counts stay.
void DropNumberIndex(NumberIndex& index, bool stop);

// The checksum a kept index file holds for its pieces, its checksums and
// its trailer: for tools that make or mend such files on purpose (the
// fuzz target of the kept index).
uint64_t KeptIndexChecksum(std::string_view bytes);

// The file the index of the article file at `article_path` is kept in,
// within `folder`. The index is kept there only when MakeOwnCacheFolder
// accepts the folder.
std::string KeptIndexPath(const std::string& folder, const std::string& article_path);

}  // namespace quendrik
