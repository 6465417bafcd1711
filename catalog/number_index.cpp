// The article number index: made in memory or kept in a mapped file, built
// on a thread of its own for large catalogues. Its layout is described in
// catalog/number_index.h.
#include "catalog/number_index.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstring>
#include <limits>
#include <mutex>
#include <thread>
#include <utility>

#include "catalog/article_file.h"
#include "platform/cache_folder.h"
#include "platform/system.h"
#include "platform/text.h"
#include "platform/whole_file.h"

namespace quendrik {

// A build on its own thread. The thread reads the article file through
// its own descriptor (a duplicate of the open one) and its own buffer, and
// touches nothing else of the ArticleFile; its result is handed over under
// `mutex`, and `finished` tells the caller's thread that it is there.
struct NumberIndexBuild {
  std::thread thread;
  std::atomic<bool> stop{false};
  std::atomic<bool> finished{false};
  std::mutex mutex;
  std::unique_ptr<NumberTables> result;  // under mutex; empty when it failed
};

void NumberIndexBuildEnd::operator()(NumberIndexBuild* build) const {
  if (build->thread.joinable()) build->thread.join();
  delete build;
}

// The background check of a kept index's content blocks: its own
// descriptor of the article file and its own buffer; it reads only the
// checksums (never changed once taken up) and sets the blocks' flags, or
// `mismatch` when a block differs.
struct ContentCheck {
  File file;  // read by offset (pread) from every thread
  std::vector<std::thread> threads;
  std::atomic<bool> stop{false};
  std::atomic<bool> mismatch{false};
};

void ContentCheckEnd::operator()(ContentCheck* check) const {
  check->stop.store(true);
  for (std::thread& thread : check->threads) {
    if (thread.joinable()) thread.join();
  }
  delete check;
}

namespace {

constexpr size_t kKeyLength = static_cast<size_t>(kArticleNumberLen);
// Bytes of the tables of a kept index covered by one checksum.
constexpr uint64_t kKeptPiece = 16384;
// Entries filled per pass over the file when the index is kept: bounds the
// memory of a build (16 MiB) at the price of one more read of the file for
// every 4M records.
constexpr uint64_t kKeepPartEntries = uint64_t{1} << 22;
// Version 2: with the checksums of the article file's blocks, read piece
// by piece instead of mapped. Files of version 1 are built anew.
constexpr char kKeptMagic[8] = {'Q', 'N', 'U', 'M', 'I', 'D', 'X', '2'};
// Records of the article file covered by one content checksum: small
// enough that a lookup within a group reads little more than the group
// (31 KB), large enough that the checksums of 8 million articles take
// 250 KB. A build's reads of kScanBlockRecords records hold whole blocks.
constexpr int64_t kContentBlockRecords = 256;
constexpr int64_t kContentBlockBytes = kContentBlockRecords * kRecordLength;
static_assert(kScanBlockRecords % kContentBlockRecords == 0, "a build's read holds whole blocks");

static_assert(sizeof(GroupRun) == 12, "a run is stored as 12 bytes");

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

// A 64-bit checksum of `size` bytes: four lanes of 8-byte words, each
// multiplied in, then mixed.
uint64_t Checksum(const char* p, uint64_t size) {
  constexpr uint64_t k = 0x9E3779B97F4A7C15u;
  uint64_t lane[4] = {size ^ 0x243F6A8885A308D3u, 0x13198A2E03707344u, 0xA4093822299F31D0u,
                      0x082EFA98EC4E6C89u};
  uint64_t at = 0;
  for (; at + 32 <= size; at += 32) {
    for (int i = 0; i < 4; ++i) {
      uint64_t word;
      std::memcpy(&word, p + at + 8 * i, 8);
      lane[i] = (lane[i] ^ word) * k;
      lane[i] ^= lane[i] >> 29;
    }
  }
  uint64_t h = lane[0] ^ (lane[1] << 1 | lane[1] >> 63) ^ (lane[2] << 2 | lane[2] >> 62) ^
               (lane[3] << 3 | lane[3] >> 61);
  for (; at < size; ++at) h = (h ^ static_cast<unsigned char>(p[at])) * 0x100000001B3u;
  h ^= h >> 31;
  h *= 0xBF58476D1CE4E5B9u;
  h ^= h >> 29;
  return h;
}

// The GroupCode bytes of a record's bytes (positions 108-112, shorter or
// empty where the bytes end).
std::string_view GroupCodeOf(std::string_view record) {
  return ByteSubstr(record, kGroupCodePos, kGroupCodeLen);
}

// The shape of the tables for `records` records.
struct Shape {
  uint32_t bucketBits = 0;
  uint32_t recordBits = 1;
  uint32_t recordMask = 1;
  uint32_t tagMask = 0;  // hash bits kept above the record number

  explicit Shape(int64_t records) {
    while (bucketBits < 31 && (int64_t{1} << (bucketBits + 1)) < records) ++bucketBits;
    recordBits = bucketBits + 1;
    recordMask = recordBits >= 32 ? 0xFFFFFFFFu : (uint32_t{1} << recordBits) - 1;
    tagMask = ~recordMask;
  }
  uint64_t Buckets() const { return uint64_t{1} << bucketBits; }
  uint32_t Bucket(uint32_t hash) const {
    return bucketBits == 0 ? 0 : hash >> (32 - bucketBits);
  }
  // The hash bits below the bucket's, where the record number leaves room.
  uint32_t Tag(uint32_t hash) const { return (hash << bucketBits) & tagMask; }
};

// Records of the article file for a build on the caller's thread: the
// scan block of the ArticleFile.
struct OwnerRecords {
  ArticleFile& articles;
  std::string_view operator()(int64_t n) { return ScanRecordBytes(articles, n); }
  bool Failed() const { return false; }
};

// Records of the article file for a build on its own thread: its own
// descriptor and buffer, the same bytes as BlockRecordBytes gives (at most
// 121, cut at a zero byte or the end). A short read means the file was
// cut under the build, which is then of no use.
struct ThreadRecords {
  File file;
  int64_t size = 0;
  std::vector<char> buffer;
  int64_t start = 0;
  int64_t end = 0;
  bool failed = false;
  // While set (the counting pass), each read of the file from a boundary
  // of kScanBlockRecords records leaves the content checksums of the
  // blocks it holds here.
  std::vector<uint64_t>* blockSums = nullptr;

  std::string_view operator()(int64_t n) {
    const int64_t offset = n * kRecordLength;
    if (offset < start || offset >= end) {
      const int64_t capacity = kScanBlockRecords * kRecordLength;
      const int64_t want = std::clamp<int64_t>(size - offset, 0, capacity);
      buffer.resize(static_cast<size_t>(capacity));
      const int64_t got = file.ReadAt(offset, buffer.data(), want);
      if (got != want) failed = true;
      if (blockSums != nullptr && got == want && offset % capacity == 0) {
        for (int64_t at = 0; at < got; at += kContentBlockBytes) {
          const auto block = static_cast<size_t>((offset + at) / kContentBlockBytes);
          const int64_t length = std::min(kContentBlockBytes, got - at);
          if (block < blockSums->size()) {
            (*blockSums)[block] = Checksum(buffer.data() + at, static_cast<uint64_t>(length));
          }
        }
      }
      start = offset;
      end = offset + std::max<int64_t>(got, 0);
      if (offset >= end) return {};
    }
    const int64_t available = std::min(kRecordLength, end - offset);
    const char* begin = buffer.data() + (offset - start);
    const void* zero = std::memchr(begin, '\0', static_cast<size_t>(available));
    const int64_t length = zero ? static_cast<const char*>(zero) - begin : available;
    return std::string_view(begin, static_cast<size_t>(length));
  }
  bool Failed() const { return failed; }
};

// What the counting pass gives: the bucket offsets and the runs.
struct Counted {
  Shape shape{0};
  int64_t records = 0;
  std::vector<uint32_t> buckets;  // 2^bits + 1
  std::vector<GroupRun> runs;
  std::vector<uint64_t> blockSums;  // of the article file's blocks (kept index only)
};

// Content blocks of a file of `records` records.
uint64_t ContentBlocks(int64_t records) {
  return static_cast<uint64_t>((records + kContentBlockRecords - 1) / kContentBlockRecords);
}

// Whether to give up every few thousand records.
bool Stopped(const std::atomic<bool>* stop, int64_t n) {
  return stop != nullptr && (n & 4095) == 0 && stop->load(std::memory_order_relaxed);
}

// First pass: counts the records of each bucket and notes the runs.
// Records whose first 10 bytes are cut (by a zero byte or the end of the
// file) cannot equal a key and are left out. False when stopped or the
// file could not be read.
template <class Records>
bool CountRecords(Records& read, int64_t records, Counted& counted,
                  const std::atomic<bool>* stop) {
  counted.shape = Shape(records);
  counted.records = records;
  counted.buckets.assign(counted.shape.Buckets() + 1, 0);
  counted.runs.clear();
  for (int64_t n = 0; n < records; ++n) {
    if (Stopped(stop, n)) return false;
    const std::string_view record = read(n);
    if (record.size() >= kKeyLength) {
      ++counted.buckets[counted.shape.Bucket(NumberHash(record.data())) + 1];
    }
    const std::string_view code = GroupCodeOf(record);
    if (counted.runs.empty() ||
        code != std::string_view(counted.runs.back().code, counted.runs.back().length)) {
      GroupRun run;
      run.first = static_cast<uint32_t>(n);
      run.length = static_cast<uint8_t>(code.size());
      std::memcpy(run.code, code.data(), code.size());
      counted.runs.push_back(run);
    }
  }
  for (size_t b = 1; b < counted.buckets.size(); ++b) counted.buckets[b] += counted.buckets[b - 1];
  counted.runs.shrink_to_fit();
  return !read.Failed();
}

// Fills the entries of buckets [low, high) into `part` (their entries
// [buckets[low], buckets[high]) ) in one pass over the file. The bucket
// offsets serve as the cursors meanwhile and are put back at the end.
template <class Records>
bool FillEntries(Records& read, Counted& counted, uint64_t low, uint64_t high,
                 std::vector<uint32_t>& part, const std::atomic<bool>* stop) {
  std::vector<uint32_t>& buckets = counted.buckets;
  const uint32_t base = buckets[low];
  part.assign(buckets[high] - base, 0);
  const Shape& shape = counted.shape;
  for (int64_t n = 0; n < counted.records; ++n) {
    if (Stopped(stop, n)) return false;
    const std::string_view record = read(n);
    if (record.size() < kKeyLength) continue;
    const uint32_t hash = NumberHash(record.data());
    const uint32_t bucket = shape.Bucket(hash);
    if (bucket < low || bucket >= high) continue;
    part[buckets[bucket]++ - base] = shape.Tag(hash) | static_cast<uint32_t>(n);
  }
  // Each cursor now stands at the next bucket's first entry.
  for (uint64_t b = high - 1; b > low; --b) buckets[b] = buckets[b - 1];
  buckets[low] = base;
  return !read.Failed();
}

// Points the tables at their own vectors.
void AimAtOwn(NumberTables& tables) {
  tables.buckets = tables.ownBuckets.data();
  tables.entries = tables.ownEntries.data();
  tables.entryCount = tables.ownEntries.size();
  tables.runs = tables.ownRuns.data();
  tables.runCount = tables.ownRuns.size();
}

// The whole index in memory: the counting pass and one filling pass.
template <class Records>
std::unique_ptr<NumberTables> BuildInMemory(Records& read, Counted& counted,
                                            const std::atomic<bool>* stop) {
  auto tables = std::make_unique<NumberTables>();
  if (!FillEntries(read, counted, 0, counted.shape.Buckets(), tables->ownEntries, stop)) {
    return nullptr;
  }
  tables->records = counted.records;
  tables->bucketBits = counted.shape.bucketBits;
  tables->ownBuckets = std::move(counted.buckets);
  tables->ownRuns = std::move(counted.runs);
  AimAtOwn(*tables);
  return tables;
}

// The trailer of a kept index, the last bytes of its file. Tables come
// first: buckets, entries, runs, zero bytes to a multiple of 8, the
// content checksum of each block of the article file, then one checksum
// per kKeptPiece bytes of all that.
struct KeptTrailer {
  char magic[8];
  uint64_t device;
  uint64_t inode;
  int64_t size;
  int64_t modifiedNs;
  int64_t records;
  uint64_t bucketBits;
  uint64_t entryCount;
  uint64_t runCount;
  uint64_t sumsChecksum;  // of the checksums
  uint64_t checksum;      // of the bytes above
};
static_assert(sizeof(KeptTrailer) == 88, "the trailer has no padding");

// Where the content checksums begin: after buckets, entries and runs,
// at a multiple of 8.
uint64_t BlockSumsAt(uint64_t buckets, uint64_t entries, uint64_t runs) {
  const uint64_t bytes = (buckets + 1) * 4 + entries * 4 + runs * sizeof(GroupRun);
  return (bytes + 7) / 8 * 8;
}

uint64_t TableBytes(uint64_t buckets, uint64_t entries, uint64_t runs, uint64_t blocks) {
  return BlockSumsAt(buckets, entries, runs) + blocks * 8;
}

uint64_t Pieces(uint64_t table_bytes) { return (table_bytes + kKeptPiece - 1) / kKeptPiece; }

// Writes the tables through a WholeFileWriter and notes the checksum of
// each kKeptPiece bytes on the way.
class KeptWriter {
 public:
  explicit KeptWriter(WholeFileWriter& writer) : writer_(writer) { piece_.reserve(kKeptPiece); }

  bool Add(const void* data, size_t size) {
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
      const size_t take = std::min<size_t>(size, kKeptPiece - piece_.size());
      piece_.append(p, take);
      p += take;
      size -= take;
      if (piece_.size() == kKeptPiece && !Flush()) return false;
    }
    return true;
  }

  // Zero bytes up to a multiple of 8 (whole pieces are written, and
  // kKeptPiece is a multiple of 8).
  bool Pad() {
    const size_t pad = (8 - piece_.size() % 8) % 8;
    const char zeros[8] = {};
    return Add(zeros, pad);
  }

  // Pads the tables to a multiple of 8 and writes the last piece.
  bool Finish() { return Pad() && (piece_.empty() || Flush()); }

  const std::vector<uint64_t>& Sums() const { return sums_; }
  uint64_t Written() const { return written_; }

 private:
  bool Flush() {
    sums_.push_back(Checksum(piece_.data(), piece_.size()));
    written_ += piece_.size();
    const bool ok = writer_.Append(piece_);
    piece_.clear();
    return ok;
  }

  WholeFileWriter& writer_;
  std::string piece_;
  std::vector<uint64_t> sums_;
  uint64_t written_ = 0;
};

// Writes the kept index of the counted file into `writer`: the buckets,
// the entries in parts of at most kKeepPartEntries (one pass over the file
// each), the runs, the checksums and the trailer.
template <class Records>
bool WriteKept(WholeFileWriter& writer, Records& read, Counted& counted,
               const FileIdentity& identity, const std::atomic<bool>* stop) {
  KeptWriter out(writer);
  const uint64_t buckets = counted.shape.Buckets();
  if (!out.Add(counted.buckets.data(), counted.buckets.size() * 4)) return false;
  std::vector<uint32_t> part;
  for (uint64_t low = 0; low < buckets;) {
    uint64_t high = low + 1;
    while (high < buckets && counted.buckets[high + 1] - counted.buckets[low] <= kKeepPartEntries) {
      ++high;
    }
    if (!FillEntries(read, counted, low, high, part, stop)) return false;
    if (!out.Add(part.data(), part.size() * 4)) return false;
    low = high;
  }
  std::vector<uint32_t>().swap(part);
  if (!out.Add(counted.runs.data(), counted.runs.size() * sizeof(GroupRun))) return false;
  if (!out.Pad() || !out.Add(counted.blockSums.data(), counted.blockSums.size() * 8)) return false;
  if (!out.Finish()) return false;

  const std::vector<uint64_t>& sums = out.Sums();
  KeptTrailer trailer{};
  std::memcpy(trailer.magic, kKeptMagic, sizeof kKeptMagic);
  trailer.device = identity.device;
  trailer.inode = identity.inode;
  trailer.size = identity.size;
  trailer.modifiedNs = identity.modifiedNs;
  trailer.records = counted.records;
  trailer.bucketBits = counted.shape.bucketBits;
  trailer.entryCount = counted.buckets[buckets];
  trailer.runCount = counted.runs.size();
  trailer.sumsChecksum = Checksum(reinterpret_cast<const char*>(sums.data()), sums.size() * 8);
  trailer.checksum = Checksum(reinterpret_cast<const char*>(&trailer), offsetof(KeptTrailer, checksum));
  return writer.Append(std::string_view(reinterpret_cast<const char*>(sums.data()), sums.size() * 8)) &&
         writer.Append(std::string_view(reinterpret_cast<const char*>(&trailer), sizeof trailer));
}

// Whether bytes [from, to) of a kept index's tables are in memory and
// passed their checksums: each piece is read from the file into the
// program's own copy and checked once, when it is first needed. A piece
// that cannot be read whole (the file was cut) or does not match fails.
bool TablesSound(NumberTables& tables, uint64_t from, uint64_t to) {
  if (!tables.copy || to <= from) return true;
  for (uint64_t piece = from / kKeptPiece; piece * kKeptPiece < to; ++piece) {
    if (tables.checked[piece] != 0) continue;
    const uint64_t begin = piece * kKeptPiece;
    const uint64_t length = std::min(kKeptPiece, tables.tableBytes - begin);
    char* at = tables.copy.get() + begin;
    if (tables.kept.ReadAt(static_cast<int64_t>(begin), at, static_cast<int64_t>(length)) !=
            static_cast<int64_t>(length) ||
        Checksum(at, length) != tables.sums[piece]) {
      return false;
    }
    tables.checked[piece] = 1;
  }
  return true;
}

// Records that block `b` was found equal, counting it once.
void MarkChecked(std::atomic<uint8_t>* checked, std::atomic<uint64_t>& count, uint64_t b) {
  if (checked[b].exchange(1, std::memory_order_acq_rel) == 0) {
    count.fetch_add(1, std::memory_order_release);
  }
}

// Whether records [first, last] of the article file are the bytes the
// kept index was made of: each block they lie in is read once in this run
// and compared with its content checksum. True for an index made in
// memory by this run. False when a block differs or cannot be read.
bool ContentHolds(ArticleFile& articles, NumberTables& t, int64_t first, int64_t last) {
  if (t.blockSums == nullptr || last < first) return true;
  if (t.contentCheck && t.contentCheck->mismatch.load(std::memory_order_acquire)) return false;
  // Once every block is checked, a lookup costs nothing more.
  if (t.blocksCheckedCount.load(std::memory_order_acquire) == t.blockCount) return true;
  for (int64_t b = first / kContentBlockRecords; b <= last / kContentBlockRecords; ++b) {
    const auto block = static_cast<size_t>(b);
    if (block >= t.blockCount) return false;
    if (t.blockChecked[block].load(std::memory_order_acquire) != 0) continue;
    const int64_t offset = b * kContentBlockBytes;
    const int64_t want = std::min(kContentBlockBytes, articles.size - offset);
    t.blockBuffer.resize(static_cast<size_t>(kContentBlockBytes));
    if (want <= 0 || articles.file.ReadAt(offset, t.blockBuffer.data(), want) != want ||
        Checksum(t.blockBuffer.data(), static_cast<uint64_t>(want)) != t.blockSums[block]) {
      return false;
    }
    MarkChecked(t.blockChecked.get(), t.blocksCheckedCount, block);
    ++articles.numbers.blocksChecked;
  }
  return true;
}

// Blocks a background thread takes at a time: 64 (2 MB), so that the
// threads read far apart.
constexpr uint64_t kCheckStretch = 64;
// Threads of the background check at most: the file is read at about
// 10 GB/s by one, so four check 8 million articles in some 25 ms.
constexpr unsigned kCheckThreads = 4;

// One thread of the background check: the stretches of kCheckStretch
// blocks numbered `part` modulo `parts`, from the last back to the first,
// each block that no lookup or other thread has checked yet (`size`
// bytes in all).
void CheckContent(ContentCheck& check, unsigned part, unsigned parts, int64_t size,
                  const uint64_t* sums, std::atomic<uint8_t>* checked,
                  std::atomic<uint64_t>* count, uint64_t blocks) {
  std::vector<char> buffer(static_cast<size_t>(kContentBlockBytes));
  const File& file = check.file;
  for (uint64_t b = blocks; b-- > 0;) {
    if ((b / kCheckStretch) % parts != part) {
      b -= b % kCheckStretch;  // on to the stretch before
      continue;
    }
    if (check.stop.load(std::memory_order_relaxed)) return;
    if (checked[b].load(std::memory_order_acquire) != 0) continue;
    const int64_t offset = static_cast<int64_t>(b) * kContentBlockBytes;
    const int64_t want = std::min(kContentBlockBytes, size - offset);
    if (want <= 0 || file.ReadAt(offset, buffer.data(), want) != want) return;
    if (Checksum(buffer.data(), static_cast<uint64_t>(want)) != sums[b]) {
      check.mismatch.store(true, std::memory_order_release);
      return;
    }
    MarkChecked(checked, *count, b);
  }
}

// Starts the background check of a kept index just taken up: one thread
// less than the processor has cores, at most kCheckThreads, and no more
// than there are stretches.
void StartContentCheck(ArticleFile& articles, NumberTables& t) {
  if (t.blockSums == nullptr || t.blockCount == 0) return;
  t.contentCheck.reset(new ContentCheck);
  if (!articles.file.Duplicate(t.contentCheck->file)) {
    t.contentCheck.reset();
    return;
  }
  const unsigned cores = std::max(2u, std::thread::hardware_concurrency());
  const uint64_t stretches = (t.blockCount + kCheckStretch - 1) / kCheckStretch;
  const auto parts =
      static_cast<unsigned>(std::min<uint64_t>({cores - 1, kCheckThreads, stretches}));
  for (unsigned part = 0; part < parts; ++part) {
    t.contentCheck->threads.emplace_back(CheckContent, std::ref(*t.contentCheck), part, parts,
                                         articles.size, t.blockSums, t.blockChecked.get(),
                                         &t.blocksCheckedCount, t.blockCount);
  }
}

// Reads `size` bytes at `offset` of the kept file; false unless all came.
bool ReadKeptBytes(const File& file, uint64_t offset, void* into, uint64_t size) {
  return file.ReadAt(static_cast<int64_t>(offset), into, static_cast<int64_t>(size)) ==
         static_cast<int64_t>(size);
}

// Opens the kept index at `path` (a plain file of the user's own, no link)
// and takes it when it is the index of the file `identity` with `records`
// records: magic, trailer checksum, sizes that add up to the file's, the
// checksums' own checksum, the runs (checked whole, and in order from
// record 0) and the content checksums. Nothing else is read here; the
// buckets and entries are read and checked piece by piece as lookups need
// them.
std::unique_ptr<NumberTables> LoadKept(const std::string& path, const FileIdentity& identity,
                                       int64_t records) {
  auto tables = std::make_unique<NumberTables>();
  NumberTables& t = *tables;
  if (!OpenOwnFile(path, t.kept)) return nullptr;
  const int64_t file_size = t.kept.Size();
  if (file_size < static_cast<int64_t>(sizeof(KeptTrailer))) return nullptr;
  const auto size = static_cast<uint64_t>(file_size);
  KeptTrailer trailer;
  if (!ReadKeptBytes(t.kept, size - sizeof trailer, &trailer, sizeof trailer)) return nullptr;
  if (std::memcmp(trailer.magic, kKeptMagic, sizeof kKeptMagic) != 0) return nullptr;
  if (trailer.checksum !=
      Checksum(reinterpret_cast<const char*>(&trailer), offsetof(KeptTrailer, checksum))) {
    return nullptr;
  }
  if (trailer.device != identity.device || trailer.inode != identity.inode ||
      trailer.size != identity.size || trailer.modifiedNs != identity.modifiedNs ||
      trailer.records != records) {
    return nullptr;
  }
  const Shape shape(records);
  if (trailer.bucketBits != shape.bucketBits ||
      trailer.entryCount > static_cast<uint64_t>(records) ||
      trailer.runCount > static_cast<uint64_t>(records) || (records > 0) != (trailer.runCount > 0)) {
    return nullptr;
  }
  const uint64_t blocks = ContentBlocks(records);
  const uint64_t sums_at = BlockSumsAt(shape.Buckets(), trailer.entryCount, trailer.runCount);
  const uint64_t table_bytes =
      TableBytes(shape.Buckets(), trailer.entryCount, trailer.runCount, blocks);
  const uint64_t pieces = Pieces(table_bytes);
  if (size != table_bytes + pieces * 8 + sizeof trailer) return nullptr;
  t.sums.resize(pieces);
  if (!ReadKeptBytes(t.kept, table_bytes, t.sums.data(), pieces * 8) ||
      Checksum(reinterpret_cast<const char*>(t.sums.data()), pieces * 8) != trailer.sumsChecksum) {
    return nullptr;
  }

  // Memory for the tables, filled piece by piece: the system gives the
  // pages only when a piece is read into them.
  t.copy.reset(new char[table_bytes]);
  t.tableBytes = table_bytes;
  t.checked.assign(pieces, 0);
  t.records = records;
  t.bucketBits = shape.bucketBits;
  t.buckets = reinterpret_cast<const uint32_t*>(t.copy.get());
  t.entries = t.buckets + shape.Buckets() + 1;
  t.entryCount = trailer.entryCount;
  t.runs = reinterpret_cast<const GroupRun*>(t.entries + t.entryCount);
  t.runCount = trailer.runCount;
  t.blockSums = reinterpret_cast<const uint64_t*>(t.copy.get() + sums_at);
  t.blockCount = blocks;
  t.blockChecked.reset(new std::atomic<uint8_t>[blocks]);
  for (uint64_t b = 0; b < blocks; ++b) t.blockChecked[b].store(0, std::memory_order_relaxed);
  const uint64_t runs_from = (shape.Buckets() + 1 + t.entryCount) * 4;
  if (!TablesSound(t, runs_from, table_bytes)) return nullptr;
  for (uint64_t i = 0; i < t.runCount; ++i) {
    const GroupRun& run = t.runs[i];
    const bool ordered = i == 0 ? run.first == 0 : run.first > t.runs[i - 1].first;
    if (!ordered || run.first >= records || run.length > kGroupCodeLen) return nullptr;
  }
  return tables;
}

// The build of a kept index on its own thread: counts, writes the file
// whole, maps it; where the file cannot be written or mapped, fills the
// tables in memory instead. Hands over the tables, or nothing when stopped
// or when the file changed or could not be read.
void RunBuild(NumberIndexBuild& build, ThreadRecords read, FileIdentity identity,
              int64_t records, std::string kept_path, const std::atomic<bool>* hold) {
  while (hold != nullptr && hold->load() && !build.stop.load()) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  std::unique_ptr<NumberTables> tables;
  Counted counted;
  if (!kept_path.empty()) {
    counted.blockSums.assign(ContentBlocks(records), 0);
    read.blockSums = &counted.blockSums;
  }
  const bool count = CountRecords(read, records, counted, &build.stop);
  read.blockSums = nullptr;
  if (count) {
    // The folder was found the user's own before the build began; a link
    // at the file's name is replaced, never followed.
    WholeFileWriter writer;
    writer.ReplaceLinks();
    writer.KeepPrivate();
    FileIdentity now;
    if (!kept_path.empty() && writer.Begin(kept_path) &&
        WriteKept(writer, read, counted, identity, &build.stop) && read.file.Identity(now) &&
        now == identity && writer.Commit()) {
      tables = LoadKept(kept_path, identity, records);
      // Its content checksums were taken from the bytes this build read,
      // of the file as it still is: nothing to check again in this run.
      if (tables) {
        for (uint64_t b = 0; b < tables->blockCount; ++b) {
          tables->blockChecked[b].store(1, std::memory_order_relaxed);
        }
        tables->blocksCheckedCount.store(tables->blockCount, std::memory_order_release);
      }
    } else {
      writer.Abandon();
    }
    if (!tables && !read.Failed() && !build.stop.load()) {
      tables = BuildInMemory(read, counted, &build.stop);
    }
    if (read.Failed()) tables.reset();
  }
  {
    std::lock_guard<std::mutex> lock(build.mutex);
    build.result = std::move(tables);
  }
  build.finished.store(true, std::memory_order_release);
}

// Takes the result of a finished build; true when there was one (usable or
// not).
bool TakeFinishedBuild(NumberIndex& index, bool wait) {
  if (!index.build) return false;
  if (!wait && !index.build->finished.load(std::memory_order_acquire)) return false;
  if (index.build->thread.joinable()) index.build->thread.join();
  std::unique_ptr<NumberTables> tables;
  {
    std::lock_guard<std::mutex> lock(index.build->mutex);
    tables = std::move(index.build->result);
  }
  index.build.reset();
  ++index.builds;
  index.unusable = !tables;
  index.tables = std::move(tables);
  return true;
}

// Forgets a kept index that failed a check: built anew on the next need.
void DropDamaged(NumberIndex& index) {
  index.tables.reset();
  index.keptDamaged = true;
}

// Whether the bytes of record `n` just asked of RecordBytes were read (an
// empty view is also what a zero byte at the record's start gives).
bool RecordWasRead(const ArticleFile& articles, int64_t n) {
  const int64_t offset = n * kRecordLength;
  return offset >= articles.window.start && offset < articles.window.end;
}

// The index of the present file from the record number `start` on:
// candidates of the key's bucket with its hash bits, in record order,
// checked against the record's bytes; then, for a kept index, the records
// the answer rests on checked against the file's bytes (ContentHolds).
// -2 when a kept index failed a check or is not the file's;
// kNumberLookupFailed when a candidate's record could not be read.
int64_t IndexedRecord(ArticleFile& articles, std::string_view key, int64_t start,
                      std::string_view hint) {
  NumberTables& t = *articles.numbers.tables;
  if (start < 0 || start >= t.records) return -1;

  int64_t last = t.records - 1;
  if (!hint.empty()) {
    const GroupRun* runs_end = t.runs + t.runCount;
    const GroupRun* after =
        std::upper_bound(t.runs, runs_end, static_cast<uint64_t>(start),
                         [](uint64_t n, const GroupRun& run) { return n < run.first; });
    const GroupRun& run = *(after - 1);  // the first run begins at record 0
    if (std::string_view(run.code, run.length) != hint) {
      last = start;
    } else if (after != runs_end) {
      last = after->first;
    }
  }

  const Shape shape(t.records);
  const uint32_t hash = NumberHash(key.data());
  const uint32_t bucket = shape.Bucket(hash);
  if (!TablesSound(t, uint64_t{bucket} * 4, uint64_t{bucket} * 4 + 8)) return -2;
  const uint64_t low = t.buckets[bucket];
  const uint64_t high = t.buckets[bucket + 1];
  if (low > high || high > t.entryCount) return -2;
  const uint64_t entries_from = (shape.Buckets() + 1) * 4;
  if (!TablesSound(t, entries_from + low * 4, entries_from + high * 4)) return -2;

  const uint32_t tag = shape.Tag(hash);
  const uint32_t* it = std::lower_bound(
      t.entries + low, t.entries + high, static_cast<uint64_t>(start),
      [&shape](uint32_t e, uint64_t n) { return (e & shape.recordMask) < n; });
  int64_t found = -1;
  for (int64_t previous = -1; it != t.entries + high; ++it) {
    const auto n = static_cast<int64_t>(*it & shape.recordMask);
    if (n <= previous || n >= t.records) return -2;  // not in record order
    previous = n;
    if (n > last) break;
    if ((*it & shape.tagMask) != tag) continue;
    const std::string_view record = RecordBytes(articles, n);
    if (record.size() >= kKeyLength && record.substr(0, kKeyLength) == key) {
      found = n;
      break;
    }
    if (record.empty() && !RecordWasRead(articles, n)) return kNumberLookupFailed;
  }
  // A hit rests on the records from `start` to it (none before it carries
  // the key, all before it are of the hint's group), a miss on all up to
  // `last`.
  if (!ContentHolds(articles, t, start, found >= 0 ? found : last)) return -2;
  return found;
}

// Starts making the index of the present file (no index, no build).
void StartMaking(ArticleFile& articles) {
  NumberIndex& index = articles.numbers;
  const int64_t records = articles.recordsBegun;
  if (records > static_cast<int64_t>(std::numeric_limits<uint32_t>::max())) {
    index.unusable = true;
    return;
  }
  const bool keep = !articles.inMemory && records >= index.setup.keepFromRecords &&
                    articles.identity.inode != 0;
  if (!keep) {
    OwnerRecords read{articles};
    Counted counted;
    if (CountRecords(read, records, counted, nullptr)) {
      index.tables = BuildInMemory(read, counted, nullptr);
    }
    ++index.builds;
    index.unusable = !index.tables;
    return;
  }
  const std::string folder =
      index.setup.keepFolder.empty() ? ProgramCacheFolder() : index.setup.keepFolder;
  // A folder another user could write into is not used: the index is then
  // built in memory only, in this run.
  const std::string kept_path =
      MakeOwnCacheFolder(folder) ? KeptIndexPath(folder, articles.path) : std::string();
  if (!kept_path.empty() && !index.keptDamaged) {
    index.tables = LoadKept(kept_path, articles.identity, records);
    if (index.tables) {
      ++index.keptLoads;
      if (index.setup.background) StartContentCheck(articles, *index.tables);
      return;
    }
  }
  index.keptDamaged = false;
  ThreadRecords read;
  if (!articles.file.Duplicate(read.file)) {
    index.unusable = true;
    return;
  }
  read.size = articles.size;
  index.build.reset(new NumberIndexBuild);
  NumberIndexBuild& build = *index.build;
  build.thread = std::thread(RunBuild, std::ref(build), std::move(read), articles.identity, records,
                             kept_path, index.setup.holdBuild);
  if (!index.setup.background) TakeFinishedBuild(index, true);
}

}  // namespace

bool NumberIndexBuilding(const NumberIndex& index) { return index.build != nullptr; }

void DropNumberIndex(NumberIndex& index, bool stop) {
  if (index.build && stop) index.build->stop.store(true);
  index.build.reset();  // waits for the thread
  index.tables.reset();
  index.unusable = false;
  index.keptDamaged = false;
}

uint64_t KeptIndexChecksum(std::string_view bytes) { return Checksum(bytes.data(), bytes.size()); }

// "numbers-" and a 64-bit FNV-1a hash of the path in hexadecimal: one kept
// index for each place a catalogue is opened from, replaced when the
// catalogue there changes.
std::string KeptIndexPath(const std::string& folder, const std::string& article_path) {
  uint64_t h = 0xCBF29CE484222325u;
  for (const char c : article_path) h = (h ^ static_cast<unsigned char>(c)) * 0x100000001B3u;
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string name = "numbers-";
  for (int shift = 60; shift >= 0; shift -= 4) name += kDigits[(h >> shift) & 0xF];
  return WithTrailingSlash(folder) + name + ".idx";
}

// Takes up a change of the article file's size or last-write time first
// (which forgets the index and the bytes the record window and the scan
// block hold), then takes a finished build or starts making the index.
bool StartNumberIndex(ArticleFile& articles) {
  if (!ArticleFileIsOpen(articles)) return false;
  TakeArticleFileChange(articles);
  NumberIndex& index = articles.numbers;
  if (index.tables) return true;
  if (index.unusable) return false;
  if (index.build) {
    TakeFinishedBuild(index, false);
  } else {
    StartMaking(articles);
  }
  return index.tables != nullptr;
}

bool PrepareNumberIndex(ArticleFile& articles) {
  if (StartNumberIndex(articles)) return true;
  TakeFinishedBuild(articles.numbers, true);
  return articles.numbers.tables != nullptr;
}

// See the header. The last record that may be the result: with a hint,
// `start` itself when its GroupCode is not the hint, else the first record
// after its run (tested for the key before its code), or the last record;
// without a hint, the last record. A kept index that fails a check is
// dropped (and built anew on the next lookup); this lookup then scans.
int64_t FindNumberRecord(ArticleFile& articles, std::string_view key, int64_t start,
                         std::string_view hint) {
  if (key.size() != kKeyLength) return -1;
  if (!StartNumberIndex(articles)) return ScanNumberRecord(articles, key, start, hint);
  const int64_t found = IndexedRecord(articles, key, start, hint);
  if (found != -2) return found;
  if (articles.numbers.tables && articles.numbers.tables->blockSums != nullptr) {
    ++articles.numbers.keptDropped;
  }
  DropDamaged(articles.numbers);
  return ScanNumberRecord(articles, key, start, hint);
}

// Reads from `start` while a record begins there: a record whose first 10
// bytes are `key` is the result; with a hint, a record whose GroupCode
// bytes differ from it ends the search. A record that cannot be read ends
// it with kNumberLookupFailed.
int64_t ScanNumberRecord(ArticleFile& articles, std::string_view key, int64_t start,
                         std::string_view hint) {
  if (key.size() != kKeyLength) return -1;
  for (int64_t n = start; RecordExists(articles, n); ++n) {
    const std::string_view record = RecordBytes(articles, n);
    if (record.empty() && !RecordWasRead(articles, n)) return kNumberLookupFailed;
    if (record.size() >= kKeyLength && record.substr(0, kKeyLength) == key) return n;
    if (!hint.empty() && GroupCodeOf(record) != hint) return -1;
  }
  return -1;
}

}  // namespace quendrik
