// The article file "Artikel.dat": fixed 121-byte records read by number.
//
// Record layout (1-based byte positions; one byte is one character,
// Windows-1252):
//
//   1-10    ArticleNumber      left-aligned, blank-padded   trimmed both ends
//   11-50   DescriptionLine1                                 trailing blanks removed
//   51-90   DescriptionLine2                                 trimmed both ends
//   91      PriceUnitCode      "1" 10, "2" 100, "3" 1000, else 1
//   92-95   Unit               4 characters as stored
//   96-103  ListPriceField     cents per price unit          leading blanks removed, ParseInteger
//   104-107 ConditionGroup     key of the group discount     trimmed both ends
//   108-112 GroupCode          product group code            as stored
//   113     PriceType          "R", "W", "K" or other        as stored
//   114-119 PackUnitField      pack unit / copper weight     leading blanks removed
//   120-121 CR LF
//
// Record n starts at byte n * 121. The file is never loaded whole: records
// are read through a window of 200 records.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "catalog/article_numbers.h"
#include "catalog/number_index.h"
#include "platform/file.h"

namespace quendrik {

// Field positions (1-based) and widths of the layout above.
inline constexpr int64_t kArticleNumberPos = 1, kArticleNumberLen = 10;
inline constexpr int64_t kDescription1Pos = 11, kDescription1Len = 40;
inline constexpr int64_t kDescription2Pos = 51, kDescription2Len = 40;
inline constexpr int64_t kDescriptionPos = 11, kDescriptionLen = 80;  // both lines, searched
inline constexpr int64_t kPriceUnitCodePos = 91;
inline constexpr int64_t kUnitPos = 92, kUnitLen = 4;
inline constexpr int64_t kListPricePos = 96, kListPriceLen = 8;
inline constexpr int64_t kConditionGroupPos = 104, kConditionGroupLen = 4;
inline constexpr int64_t kGroupCodePos = 108, kGroupCodeLen = 5;
inline constexpr int64_t kPriceTypePos = 113;
inline constexpr int64_t kPackUnitPos = 114, kPackUnitLen = 6;

inline constexpr int64_t kRecordLength = 121;
inline constexpr int64_t kRecordDataLength = 119;
inline constexpr int64_t kWindowRecords = 200;
inline constexpr int64_t kWindowBytes = kRecordLength * kWindowRecords;  // 24,200

// Prices of one article for this customer (computed by ComputePriceInfo).
struct PriceInfo {
  int32_t listPrice = 0;      // cents per price unit; 0 when no list price may be shown
  int32_t priceUnit = 1;      // 1, 10, 100 or 1000
  int32_t discount = 0;       // hundredths of a percent
  int32_t netPrice = 0;       // cents per price unit; 0 = no price
  bool isSpecialPrice = false;
  int32_t packUnit = 0;       // whole units; 0 = no pack offer
  int32_t packDiscount = 0;   // hundredths of a percent
  int32_t packPrice = 0;      // cents per price unit
};

// The article being worked on: its record and the fields parsed from it.
// Text fields are UTF-8, except groupCode, which stays the 8-bit bytes of
// the record (group codes are compared with the raw records when scanning).
struct Article {
  std::string record;          // raw record bytes (normally 119 data bytes + CR LF)
  int64_t recordNumber = -1;
  // From the numbers file with the record (Windows-1252; empty without).
  std::string deliveredNumber; // the number as delivered, up to 15 characters
  std::string gtin;            // the EAN/GTIN digits

  // The number the user sees and gives: the delivered number when there
  // is one, else fileNumber.
  std::string articleNumber;
  std::string fileNumber;      // positions 1-10, trimmed (what discount files name)
  std::string descriptionLine1;
  std::string descriptionLine2;
  int32_t priceUnit = 1;
  std::string unit;            // 4 characters, trailing blanks kept
  int32_t listPriceField = 0;
  std::string conditionGroup;
  std::string groupCode;       // 8-bit bytes, as stored (up to 5)
  std::string priceType;       // one character or empty
  std::string packUnitField;   // leading blanks removed

  PriceInfo price;
};

// Records held from one read: the bytes of the file range [start, end),
// which always begins at a record boundary.
struct RecordBlock {
  std::vector<char> bytes;
  int64_t start = 0;
  int64_t end = 0;
  bool hasZero = false;        // a zero byte somewhere in [start, end)
};

// Records per read of a forward scan (ScanRecordBytes): about 124 KB,
// small enough to be searched while it is still in the processor cache.
inline constexpr int64_t kScanBlockRecords = 1024;

// The open article file with its record window.
struct ArticleFile {
  File file;
  int64_t size = 0;            // taken when opened (and by TakeArticleFileChange)
  int64_t modified = -1;       // last-write time in ns, taken with the size
  int64_t recordsBegun = 0;    // records that begin before the end: ceil(size / 121)
  RecordBlock window;          // the record window, up to kWindowBytes
  int64_t windowLoads = 0;     // number of window loads, for tests and benchmarks
  RecordBlock scan;            // the block of forward scans, kScanBlockRecords records
  std::string path;            // as opened; names the kept number index
  FileIdentity identity;       // device, inode, size and times, taken with the size
  std::string memory;          // the whole file when opened from bytes
  bool inMemory = false;       // records come from memory, not from file
  NumberIndex numbers;         // article number -> records, made on first need
  NumberFile deliveredNumbers; // Artikelnummern.dat beside the file, when usable
};

// Opens `path` for reading, shared for reading; records its size and empties
// the window; maps the numbers file beside it when it fits
// (catalog/article_numbers.h). False when the file cannot be opened.
bool OpenArticleFile(ArticleFile& articles, const std::string& path);

// Takes `bytes` as the whole content of an article file (no file behind
// it, no date); records are then read from them like from an opened file.
void OpenArticleBytes(ArticleFile& articles, std::string bytes);

// Whether a file, or bytes standing in for one, is open.
bool ArticleFileIsOpen(const ArticleFile& articles);

// Whether the first line (ended by CR, LF or CR LF) has exactly 119
// characters; reads from the start without moving the file position.
bool ValidateArticleFile(ArticleFile& articles);

// Whole records in the file: size / 121.
int64_t ArticleCount(const ArticleFile& articles);

// Whether a record begins at `n`: n >= 0 and n * 121 < file size. A last
// record without its CR LF still counts here.
bool RecordExists(const ArticleFile& articles, int64_t n);

// The raw bytes of record `n` through the window: at most 121 bytes,
// ending early at a zero byte or at the end of the file. Empty when no
// record begins at `n`. The view stays valid until the next window load.
std::string_view RecordBytes(ArticleFile& articles, int64_t n);

// The same bytes as RecordBytes (n), read through the scan block in reads
// of kScanBlockRecords records, so that a forward scan costs one read per
// block; the record window stays as it is. The view stays valid until the
// next scan block load.
std::string_view ScanRecordBytes(ArticleFile& articles, int64_t n);

// Makes record `n` the article's record text and sets its record number,
// with the record's delivered number and GTIN from the numbers file.
// Returns false, leaving `current` unchanged, when no record begins at `n`
// (any `n`, negative ones included) or its bytes cannot be read.
bool ReadArticleRecord(ArticleFile& articles, int64_t n, Article& current);

// Fills the parsed fields of `current` from its record text.
void ParseArticle(Article& current);

// The file's last-write date (UTC) as "dd.MM.yyyy"; empty when unknown.
std::string ArticleFileDate(const ArticleFile& articles);

// Whether the file has changed under the program (another catalogue copied
// over it, cut, grown, rewritten in place with its old date): its size,
// last-write time or change time differ from those taken. A change is taken up: the new size counts and the window is
// emptied, so that records are read anew. False for bytes in memory.
bool TakeArticleFileChange(ArticleFile& articles);

// Releases the window and closes the file; waits for a build of the
// number index that is still running, so that its file is kept.
void CloseArticleFile(ArticleFile& articles);

}  // namespace quendrik
