// The article file: record addressing, the record window and the parsing of
// a record into the article's fields. The record layout and its field
// positions are stated once, in catalog/article_file.h.
#include "catalog/article_file.h"

#include <algorithm>
#include <cstring>

#include "catalog/file_names.h"
#include "platform/codepage.h"
#include "platform/system.h"
#include "platform/text.h"

namespace quendrik {

namespace {

// Reads up to `count` bytes at `offset` from the file, or from the bytes
// the file was opened from; the number read, or -1 on error.
int64_t ReadArticleBytes(const ArticleFile& articles, int64_t offset, char* buffer,
                         int64_t count) {
  if (!articles.inMemory) return articles.file.ReadAt(offset, buffer, count);
  const auto size = static_cast<int64_t>(articles.memory.size());
  if (offset < 0 || count < 0) return -1;
  if (offset >= size) return 0;
  const int64_t got = std::min(count, size - offset);
  std::memcpy(buffer, articles.memory.data() + offset, static_cast<size_t>(got));
  return got;
}

// Fills `block` from the record boundary `offset` on, with at most
// `capacity` bytes. Takes: an offset at which a record begins. Guarantees:
// afterwards [start, end) holds only bytes actually read from the file at
// that place (nothing left over from an earlier load), and end never
// exceeds the size taken at opening. A failed read leaves an empty range,
// so the next request loads again.
void LoadBlock(const ArticleFile& articles, RecordBlock& block, int64_t offset, int64_t capacity) {
  // A file smaller than the block needs no more room than its own size.
  const int64_t want = std::clamp<int64_t>(articles.size - offset, 0, capacity);
  if (block.bytes.size() < static_cast<size_t>(want)) {
    block.bytes.resize(static_cast<size_t>(want));
  }
  int64_t got = ReadArticleBytes(articles, offset, block.bytes.data(), want);
  if (got < 0) got = 0;
  got = std::min(got, want);
  block.start = offset;
  block.end = std::min(offset + got, std::max(articles.size, offset));
  block.hasZero = std::memchr(block.bytes.data(), '\0',
                              static_cast<size_t>(block.end - block.start)) != nullptr;
}

// The bytes of record `n` through `block`: loads the block (`capacity`
// bytes) at the record when the record's first byte is outside it, then
// returns at most 121 bytes that were actually read, cut at the first zero
// byte. Empty when no record begins at `n` or its bytes could not be read.
// `loads` counts the loads.
std::string_view BlockRecordBytes(const ArticleFile& articles, RecordBlock& block, int64_t n,
                                  int64_t capacity, int64_t& loads) {
  if (!RecordExists(articles, n)) return {};
  const int64_t offset = n * kRecordLength;
  if (offset < block.start || offset >= block.end) {
    LoadBlock(articles, block, offset, capacity);
    ++loads;
  }
  if (offset < block.start || offset >= block.end) return {};
  const int64_t available = std::min(kRecordLength, block.end - offset);
  const char* begin = block.bytes.data() + (offset - block.start);
  const void* zero =
      block.hasZero ? std::memchr(begin, '\0', static_cast<size_t>(available)) : nullptr;
  const int64_t length = zero ? static_cast<const char*>(zero) - begin : available;
  return std::string_view(begin, static_cast<size_t>(length));
}

// Empties `block` and gives back its memory.
void ReleaseBlock(RecordBlock& block) {
  std::vector<char>().swap(block.bytes);
  block.start = 0;
  block.end = 0;
  block.hasZero = false;
}

// Records the identity of the just-opened file (size, times, inode; none
// for bytes in memory of `size` bytes) and empties the window, the scan
// block and the number index.
void StartReading(ArticleFile& articles, const FileIdentity& identity, int64_t size) {
  articles.identity = identity;
  articles.size = size;
  articles.modified = articles.inMemory ? -1 : identity.modifiedNs;
  articles.recordsBegun = (size + kRecordLength - 1) / kRecordLength;
  articles.window.start = 0;  // sized by the first window load
  articles.window.end = 0;
  articles.windowLoads = 0;
  articles.scan.start = 0;
  articles.scan.end = 0;
  DropNumberIndex(articles.numbers, true);
  CloseNumberFile(articles.deliveredNumbers);
  if (!articles.inMemory && !articles.path.empty()) {
    OpenNumberFile(articles.deliveredNumbers, FolderPart(articles.path) + kNumberFileName,
                   articles.recordsBegun);
  }
}

}  // namespace

// Opens `path` read-only, shared for reading; takes its size and
// last-write time once and empties the window. False (and nothing open) when the file cannot be
// opened or its size cannot be taken.
bool OpenArticleFile(ArticleFile& articles, const std::string& path) {
  CloseArticleFile(articles);
  if (!articles.file.Open(path, FileAccess::Read, FileSharing::SharedRead)) return false;
  FileIdentity identity;
  if (!articles.file.Identity(identity)) {
    articles.file.Close();
    return false;
  }
  articles.path = path;
  StartReading(articles, identity, identity.size);
  return true;
}

// Takes `bytes` as the whole article file: records are read from them as
// from an opened file of that size.
void OpenArticleBytes(ArticleFile& articles, std::string bytes) {
  CloseArticleFile(articles);
  articles.memory = std::move(bytes);
  articles.inMemory = true;
  StartReading(articles, FileIdentity(), static_cast<int64_t>(articles.memory.size()));
}

// Whether the first line has exactly 119 characters. The line ends at the
// first CR or LF, or at the end of the file. Reads at most 120 bytes from
// the start (enough to tell 119 from anything else), never the window, and
// leaves the file position alone. False when the file is not open.
bool ValidateArticleFile(ArticleFile& articles) {
  if (!ArticleFileIsOpen(articles)) return false;
  char head[kRecordDataLength + 1];
  int64_t got = ReadArticleBytes(articles, 0, head, sizeof head);
  if (got < 0) return false;
  got = std::min<int64_t>(got, sizeof head);
  int64_t line_length = got;
  for (int64_t i = 0; i < got; ++i) {
    if (head[i] == '\r' || head[i] == '\n') {
      line_length = i;
      break;
    }
  }
  return line_length == kRecordDataLength;
}

// Whole records in the file: size / 121, rounded down.
int64_t ArticleCount(const ArticleFile& articles) {
  return articles.size > 0 ? articles.size / kRecordLength : 0;
}

// Whether a record begins at `n` (n >= 0 and n * 121 < size), computed
// without overflow for any `n`.
bool RecordExists(const ArticleFile& articles, int64_t n) {
  return n >= 0 && n < articles.recordsBegun;
}

// The bytes of record `n` through the window (see BlockRecordBytes).
std::string_view RecordBytes(ArticleFile& articles, int64_t n) {
  return BlockRecordBytes(articles, articles.window, n, kWindowBytes, articles.windowLoads);
}

// The bytes of record `n` through the scan block (see BlockRecordBytes).
std::string_view ScanRecordBytes(ArticleFile& articles, int64_t n) {
  int64_t loads = 0;
  return BlockRecordBytes(articles, articles.scan, n, kScanBlockRecords * kRecordLength, loads);
}

// Makes record `n` the article's record text (raw bytes) and record number.
// False, with `current` untouched, when no record begins at `n` or its
// first byte cannot be read (a record cut to nothing by a zero byte at its
// start is read, as empty text).
bool ReadArticleRecord(ArticleFile& articles, int64_t n, Article& current) {
  if (!RecordExists(articles, n)) return false;
  const std::string_view bytes = RecordBytes(articles, n);
  const int64_t offset = n * kRecordLength;
  if (offset < articles.window.start || offset >= articles.window.end) return false;
  current.record.assign(bytes.data(), bytes.size());
  current.recordNumber = n;
  NumbersOfRecord(articles.deliveredNumbers, n, current.record, current.deliveredNumber, current.gtin);
  return true;
}

// Fills the fields of `current` from its record text by the layout in the
// header. Fields past the end of the record text are shorter or empty.
// Text fields are turned from Windows-1252 into UTF-8; groupCode keeps the
// record's bytes. Leaves `price` alone.
void ParseArticle(Article& current) {
  const std::string_view record = current.record;
  auto field = [record](int64_t position, int64_t length) {
    return ByteSubstr(record, position, length);
  };
  // 8-bit text as UTF-8 into a field that keeps its memory from the last
  // article; ASCII, most of every record, is the same in both.
  auto text = [](std::string& out, std::string_view ansi) {
    if (std::all_of(ansi.begin(), ansi.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
      out.assign(ansi);
    } else {
      out = AnsiToUtf8(ansi);
    }
  };

  text(current.fileNumber, TrimBlanks(field(kArticleNumberPos, kArticleNumberLen)));
  if (current.deliveredNumber.empty()) {
    current.articleNumber = current.fileNumber;
  } else {
    text(current.articleNumber, current.deliveredNumber);
  }
  text(current.descriptionLine1, TrimTrailingBlanks(field(kDescription1Pos, kDescription1Len)));
  text(current.descriptionLine2, TrimBlanks(field(kDescription2Pos, kDescription2Len)));

  const std::string_view unit_code = field(kPriceUnitCodePos, 1);
  current.priceUnit = unit_code == "1"   ? 10
                      : unit_code == "2" ? 100
                      : unit_code == "3" ? 1000
                                         : 1;

  text(current.unit, field(kUnitPos, kUnitLen));
  current.listPriceField = ParseInteger32(TrimLeadingBlanks(field(kListPricePos, kListPriceLen)));
  text(current.conditionGroup, TrimBlanks(field(kConditionGroupPos, kConditionGroupLen)));
  current.groupCode.assign(field(kGroupCodePos, kGroupCodeLen));
  text(current.priceType, field(kPriceTypePos, 1));
  text(current.packUnitField, TrimLeadingBlanks(field(kPackUnitPos, kPackUnitLen)));
}

// The last-write date of the open file (UTC) as "dd.MM.yyyy"; empty when
// the file is not open or its time is unknown.
std::string ArticleFileDate(const ArticleFile& articles) {
  if (!articles.file.IsOpen()) return {};
  const int64_t seconds = articles.file.LastWriteTime();
  if (seconds < 0) return {};
  return FormatUtcDate(seconds);
}

// Whether a file (or the bytes standing in for one) is open.
bool ArticleFileIsOpen(const ArticleFile& articles) {
  return articles.inMemory || articles.file.IsOpen();
}

// Compares the open file's identity (size, last-write and change times)
// with the one taken when it was opened (or last taken up); on a
// difference takes it up, empties the window and returns true. The change
// time catches a file rewritten in place whose size and last-write time
// were put back. Bytes in memory never change.
bool TakeArticleFileChange(ArticleFile& articles) {
  if (articles.inMemory || !articles.file.IsOpen()) return false;
  FileIdentity now;
  if (!articles.file.Identity(now)) return false;
  if (now == articles.identity) return false;
  const int64_t loads = articles.windowLoads;
  StartReading(articles, now, now.size);
  articles.windowLoads = loads;
  return true;
}

// Closes the file and releases the window; safe to call when nothing is
// open. Afterwards no record exists until the file is opened again.
void CloseArticleFile(ArticleFile& articles) {
  articles.file.Close();
  std::string().swap(articles.memory);
  articles.inMemory = false;
  ReleaseBlock(articles.window);
  ReleaseBlock(articles.scan);
  DropNumberIndex(articles.numbers, false);
  CloseNumberFile(articles.deliveredNumbers);
  articles.path.clear();
  articles.identity = FileIdentity();
  articles.size = 0;
  articles.recordsBegun = 0;
}

}  // namespace quendrik
