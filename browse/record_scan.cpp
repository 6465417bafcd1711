// The forward scan of a listing (see browse/record_scan.h). Record
// positions used (1-based, as in catalog/article_file.h): 1-10 the article
// number, 11-90 the searchable description, 108-112 the GroupCode.
//
// A whole-catalogue scan on more than one core: the records from the
// first one on are cut into blocks of kScanBlockRecords, which worker
// threads take in order, each reading its block with positional reads into
// a buffer of its own (the ArticleFile's window and scan block belong to
// the calling thread, which alone reads them). A block's hits are kept
// until the calling thread hands them to `hit`, block after block in
// record order, so `hit` sees the same records in the same order as the
// scan on one core, and stops the workers when it returns false. Workers
// run at most kBlocksAhead blocks per thread ahead of the blocks handed
// over.
#include "browse/record_scan.h"

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "browse/search.h"
#include "platform/text.h"

namespace quendrik {

namespace {

// Byte offsets within a record of the description's first byte and of the
// byte after it.
constexpr int64_t kDescriptionBegin = kDescriptionPos - 1;
constexpr int64_t kDescriptionEnd = kDescriptionBegin + kDescriptionLen;

// Blocks per worker thread that may be finished but not yet handed over.
constexpr int64_t kBlocksAhead = 4;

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
    case RecordFilter::Kind::AnyText: {
      const std::string_view description = ByteSubstr(record, kDescriptionPos, kDescriptionLen);
      for (const RecordFilter::Alternative& alternative : filter.alternatives) {
        if (MayMatchSearchWords(description, alternative.anchor) &&
            MatchesSearchWords(description, *alternative.words)) {
          return true;
        }
      }
      return false;
    }
  }
  return false;
}

// The records of the calling thread: the article file's own scan block.
class OwnScanBlock {
 public:
  explicit OwnScanBlock(ArticleFile& articles) : articles_(articles) {}
  const ArticleFile& Articles() const { return articles_; }
  std::string_view Record(int64_t n) { return ScanRecordBytes(articles_, n); }
  const RecordBlock& Block() const { return articles_.scan; }

 private:
  ArticleFile& articles_;
};

// The records of a worker thread: a block of its own, filled by positional
// reads of the open file (or copied from the bytes it was opened from), by
// the same rules as the article file's scan block (catalog/article_file.h:
// loaded at a record boundary, at most kScanBlockRecords records, never
// past the size taken at opening, a record cut at its first zero byte, a
// failed read leaving an empty range). The ArticleFile is only read, and
// only in what stays unchanged while it is open: its file, size and bytes.
class WorkerScanBlock {
 public:
  explicit WorkerScanBlock(const ArticleFile& articles) : articles_(articles) {}
  const ArticleFile& Articles() const { return articles_; }
  const RecordBlock& Block() const { return block_; }

  std::string_view Record(int64_t n) {
    if (!RecordExists(articles_, n)) return {};
    const int64_t offset = n * kRecordLength;
    if (offset < block_.start || offset >= block_.end) Load(offset);
    if (offset < block_.start || offset >= block_.end) return {};
    const int64_t available = std::min(kRecordLength, block_.end - offset);
    const char* begin = block_.bytes.data() + (offset - block_.start);
    const void* zero =
        block_.hasZero ? std::memchr(begin, '\0', static_cast<size_t>(available)) : nullptr;
    const int64_t length = zero ? static_cast<const char*>(zero) - begin : available;
    return std::string_view(begin, static_cast<size_t>(length));
  }

 private:
  void Load(int64_t offset) {
    const int64_t want =
        std::clamp<int64_t>(articles_.size - offset, 0, kScanBlockRecords * kRecordLength);
    if (block_.bytes.size() < static_cast<size_t>(want)) block_.bytes.resize(static_cast<size_t>(want));
    int64_t got = 0;
    if (articles_.inMemory) {
      const auto size = static_cast<int64_t>(articles_.memory.size());
      got = std::clamp<int64_t>(size - offset, 0, want);
      if (got > 0) std::memcpy(block_.bytes.data(), articles_.memory.data() + offset, static_cast<size_t>(got));
    } else {
      got = std::clamp<int64_t>(articles_.file.ReadAt(offset, block_.bytes.data(), want), 0, want);
    }
    block_.start = offset;
    block_.end = std::min(offset + got, std::max(articles_.size, offset));
    block_.hasZero = std::memchr(block_.bytes.data(), '\0',
                                 static_cast<size_t>(block_.end - block_.start)) != nullptr;
  }

  const ArticleFile& articles_;
  RecordBlock block_;
};

// Tests every record of [first, end) in turn; see ScanRecords.
template <typename Source, typename Hit>
void ScanEach(Source& source, int64_t first, int64_t end, std::string_view code,
              const RecordFilter& filter, Hit&& hit) {
  for (int64_t r = first; r < end && RecordExists(source.Articles(), r); ++r) {
    const std::string_view record = source.Record(r);
    if (!InGroup(record, code)) return;
    if (Passes(record, filter) && !hit(r)) return;
  }
}

// Calls `each(k)` for every record k of `text` (the bytes of whole
// records from a record's start) whose description holds the run of
// `anchor`, in record order, once each: a place of the run inside a
// record's description makes that record one, and the search goes on at
// the next record's description. Stops, returning false, when `each`
// returns false.
template <typename Each>
bool ForEachRunRecord(std::string_view text, const SearchAnchor& anchor, Each&& each) {
  const auto m = static_cast<int64_t>(anchor.runLength);
  int64_t pos = kDescriptionBegin;
  while (pos < static_cast<int64_t>(text.size())) {
    const size_t found = FindSearchRun(text, static_cast<size_t>(pos), anchor);
    if (found == std::string_view::npos) break;
    const int64_t k = static_cast<int64_t>(found) / kRecordLength;
    const int64_t at = static_cast<int64_t>(found) % kRecordLength;
    if (at < kDescriptionBegin) {
      pos = k * kRecordLength + kDescriptionBegin;
      continue;
    }
    if (at + m <= kDescriptionEnd && !each(k)) return false;
    pos = (k + 1) * kRecordLength + kDescriptionBegin;
  }
  return true;
}

// The walk of the run searches over [first, end), block by block: the
// records of the loaded block from r on that are still in the group (each
// one's code checked, unless the code is empty) go to `stretch(text, r)`
// as one stretch of bytes, record r first; it tests the ones it picks and
// returns false to end the scan. A record outside the loaded block reads
// as no bytes, as in ScanEach, and is tested on its own. Records a search
// does not pick cannot pass the anchor test, whose run would lie in their
// description bytes, which are the block's bytes.
template <typename Source, typename Hit, typename Stretch>
void WalkRunBlocks(Source& source, int64_t first, int64_t end, std::string_view code,
                const RecordFilter& filter, Hit&& hit, Stretch&& stretch) {
  const ArticleFile& articles = source.Articles();
  int64_t r = first;
  while (r < end && RecordExists(articles, r)) {
    const std::string_view first_record = source.Record(r);
    const RecordBlock& block = source.Block();
    const int64_t offset = r * kRecordLength;
    if (offset < block.start || offset >= block.end) {
      if (!InGroup(first_record, code)) return;
      if (Passes(first_record, filter) && !hit(r)) return;
      ++r;
      continue;
    }
    // The records that begin in the block from r on, [r, limit), cut at
    // the first one of another group.
    int64_t limit =
        std::min({(block.end + kRecordLength - 1) / kRecordLength, articles.recordsBegun, end});
    bool group_ends = false;
    if (!code.empty()) {
      for (int64_t n = r; n < limit; ++n) {
        if (!InGroup(source.Record(n), code)) {
          limit = n;
          group_ends = true;
          break;
        }
      }
    }
    const int64_t text_end = std::min(limit * kRecordLength, block.end);
    const std::string_view text(block.bytes.data() + (offset - block.start),
                                static_cast<size_t>(std::max<int64_t>(text_end - offset, 0)));
    if (!stretch(text, r)) return;
    if (group_ends) return;
    r = limit;
  }
}

// A description search with an anchor run over [first, end): the records
// the run lies in the description of are tested in full as they are found.
template <typename Source, typename Hit>
void ScanByRun(Source& source, int64_t first, int64_t end, std::string_view code,
               const RecordFilter& filter, Hit&& hit) {
  WalkRunBlocks(source, first, end, code, filter, hit, [&](std::string_view text, int64_t r) {
    return ForEachRunRecord(text, filter.anchor, [&](int64_t k) {
      return !Passes(source.Record(r + k), filter) || hit(r + k);
    });
  });
}

// Like ScanByRun for several alternatives, each with a run anchor: the
// block is searched for each run in turn, and the records any run lies in
// the description of are tested in full, in record order.
template <typename Source, typename Hit>
void ScanByRuns(Source& source, int64_t first, int64_t end, std::string_view code,
                const RecordFilter& filter, Hit&& hit) {
  std::vector<int64_t> candidates;
  WalkRunBlocks(source, first, end, code, filter, hit, [&](std::string_view text, int64_t r) {
    candidates.clear();
    for (const RecordFilter::Alternative& alternative : filter.alternatives) {
      ForEachRunRecord(text, alternative.anchor, [&](int64_t k) {
        candidates.push_back(k);
        return true;
      });
    }
    std::sort(candidates.begin(), candidates.end());
    candidates.erase(std::unique(candidates.begin(), candidates.end()), candidates.end());
    for (const int64_t k : candidates) {
      if (Passes(source.Record(r + k), filter) && !hit(r + k)) return false;
    }
    return true;
  });
}

// Whether every alternative of an AnyText filter has a run anchor.
bool AllHaveRuns(const RecordFilter& filter) {
  return std::all_of(filter.alternatives.begin(), filter.alternatives.end(),
                     [](const RecordFilter::Alternative& a) { return a.anchor.runLength >= 2; });
}

// The scan of [first, end) on the calling thread or a worker: block by
// block for a description search with a run anchor, else record by record.
template <typename Source, typename Hit>
void ScanRange(Source& source, int64_t first, int64_t end, std::string_view code,
               const RecordFilter& filter, Hit&& hit) {
  if (filter.kind == RecordFilter::Kind::Text && filter.anchor.runLength >= 2) {
    ScanByRun(source, first, end, code, filter, hit);
  } else if (filter.kind == RecordFilter::Kind::AnyText && AllHaveRuns(filter)) {
    ScanByRuns(source, first, end, code, filter, hit);
  } else {
    ScanEach(source, first, end, code, filter, hit);
  }
}

// What the calling thread and the workers of one scan share, guarded by
// `lock`. Block k holds the records [first + k * kScanBlockRecords, ...).
// Blocks below `handedOut` have been taken by a worker, those below
// `finished` are all done, those below `taken` have had their hits taken
// over by the calling thread (or had none). A finished block keeps its hits
// in slot k % slots.size() until they are taken.
struct ParallelScan {
  struct Slot {
    std::vector<int64_t> hits;
    bool done = false;
  };
  std::mutex lock;
  std::condition_variable blockTaken;     // to the workers: a slot is free, or stop
  std::condition_variable hitsReady;      // to the calling thread: hits to take, or all done
  std::vector<Slot> slots;
  int64_t blocks = 0;
  int64_t handedOut = 0;
  int64_t finished = 0;
  int64_t taken = 0;
  bool stop = false;
};

// Moves `finished` over the blocks that are done, and `taken` with it over
// those without hits while no block with hits waits before them. True when
// the calling thread has something to do: hits to take, or the end.
bool AdvanceFinished(ParallelScan& scan) {
  const auto slots = static_cast<int64_t>(scan.slots.size());
  while (scan.finished < scan.blocks && scan.slots[static_cast<size_t>(scan.finished % slots)].done) {
    ParallelScan::Slot& slot = scan.slots[static_cast<size_t>(scan.finished % slots)];
    if (scan.taken == scan.finished && slot.hits.empty()) {
      slot.done = false;
      ++scan.taken;
    }
    ++scan.finished;
  }
  return scan.taken < scan.finished || scan.finished == scan.blocks;
}

// A worker: takes the next block while one is left, its slot is free and
// the scan goes on; scans it with a block of its own and leaves the hits in
// the slot.
void ScanBlocks(ParallelScan& scan, const ArticleFile& articles, int64_t first,
                const RecordFilter& filter) {
  WorkerScanBlock source(articles);
  const auto slots = static_cast<int64_t>(scan.slots.size());
  std::vector<int64_t> hits;
  std::unique_lock<std::mutex> guard(scan.lock);
  while (true) {
    scan.blockTaken.wait(guard, [&] {
      return scan.stop || scan.handedOut >= scan.blocks || scan.handedOut < scan.taken + slots;
    });
    if (scan.stop || scan.handedOut >= scan.blocks) return;
    const int64_t k = scan.handedOut++;
    guard.unlock();
    hits.clear();
    const int64_t begin = first + k * kScanBlockRecords;
    ScanRange(source, begin, begin + kScanBlockRecords, std::string_view(), filter,
              [&hits](int64_t r) {
                hits.push_back(r);
                return true;
              });
    guard.lock();
    ParallelScan::Slot& slot = scan.slots[static_cast<size_t>(k % slots)];
    slot.hits.swap(hits);
    slot.done = true;
    const int64_t taken_before = scan.taken;
    if (AdvanceFinished(scan)) scan.hitsReady.notify_one();
    if (scan.taken != taken_before) scan.blockTaken.notify_all();
  }
}

// The whole catalogue from `first` on, on `threads` workers; see the top of
// the file. False, with nothing handed to `hit`, when not even one worker
// could be started.
bool ScanInParallel(const ArticleFile& articles, int64_t first, const RecordFilter& filter,
                    const std::function<bool(int64_t)>& hit, int threads) {
  ParallelScan scan;
  scan.blocks = (articles.recordsBegun - first + kScanBlockRecords - 1) / kScanBlockRecords;
  threads = static_cast<int>(std::min<int64_t>(threads, scan.blocks));
  scan.slots.resize(static_cast<size_t>(kBlocksAhead * threads));
  const auto slots = static_cast<int64_t>(scan.slots.size());
  std::vector<std::thread> workers;
  workers.reserve(static_cast<size_t>(threads));
  for (int i = 0; i < threads; ++i) {
    try {
      workers.emplace_back(ScanBlocks, std::ref(scan), std::cref(articles), first, std::cref(filter));
    } catch (const std::system_error&) {
      break;  // the workers started do the whole scan
    }
  }
  if (workers.empty()) return false;

  std::vector<int64_t> hits;
  std::unique_lock<std::mutex> guard(scan.lock);
  while (!scan.stop) {
    scan.hitsReady.wait(guard, [&] { return scan.taken < scan.finished || scan.finished == scan.blocks; });
    if (scan.taken == scan.blocks) break;
    if (scan.taken == scan.finished) continue;
    ParallelScan::Slot& slot = scan.slots[static_cast<size_t>(scan.taken % slots)];
    hits.clear();
    hits.swap(slot.hits);
    slot.done = false;
    ++scan.taken;
    // Blocks finished after it without hits are taken with it.
    while (scan.taken < scan.finished &&
           scan.slots[static_cast<size_t>(scan.taken % slots)].hits.empty()) {
      scan.slots[static_cast<size_t>(scan.taken % slots)].done = false;
      ++scan.taken;
    }
    scan.blockTaken.notify_all();
    guard.unlock();
    bool more = true;
    for (const int64_t r : hits) {
      if (!hit(r)) {
        more = false;
        break;
      }
    }
    guard.lock();
    if (!more) {
      scan.stop = true;
      scan.blockTaken.notify_all();
    }
  }
  guard.unlock();
  for (std::thread& worker : workers) worker.join();
  return true;
}

}  // namespace

// Every core the system reports, or 1 when it reports none.
int ScanThreads() {
  const unsigned cores = std::thread::hardware_concurrency();
  return cores > 1 ? static_cast<int>(cores) : 1;
}

// See the header. A whole-catalogue search (no group code) of more than
// one block goes to `threads` workers; every other scan runs on the
// calling thread.
void ScanRecords(ArticleFile& articles, int64_t first, std::string_view code,
                 const RecordFilter& filter, const std::function<bool(int64_t)>& hit,
                 int threads) {
  const bool parallel = threads > 1 && code.empty() && filter.kind != RecordFilter::Kind::All &&
                        RecordExists(articles, first) &&
                        articles.recordsBegun - first > kScanBlockRecords;
  if (parallel && ScanInParallel(articles, first, filter, hit, threads)) return;
  OwnScanBlock source(articles);
  ScanRange(source, first, articles.recordsBegun, code, filter, hit);
}

}  // namespace quendrik
