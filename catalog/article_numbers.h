// The article numbers file "Artikelnummern.dat" beside Artikel.dat: for
// every article its number as delivered (up to 15 characters, where
// Artikel.dat holds 10) and its EAN/GTIN, and the finding of an article by
// any of them. A catalogue without the file works as before: its numbers
// are those of Artikel.dat and it has no EANs.
//
// Layout (one byte is one character, Windows-1252; every line ends with
// CR LF; numbers are decimal digits, zero-filled on the left):
//   header    41 bytes: "NUMMERN", the article count (10 digits), the
//             EAN count E (10 digits), the long-number count L (10
//             digits), 2 blanks, CR LF
//   articles  41 bytes each, one for every record of Artikel.dat, in its
//             order (record n at byte 41 + 41 * n):
//               1-10   the record's number as Artikel.dat holds it
//                      (positions 1-10 of the record, blanks included)
//               11-25  the number as delivered, left-aligned, blank-padded
//               26-39  the EAN/GTIN as delivered (8, 12, 13 or 14 digits
//                      with a valid check digit), left-aligned,
//                      blank-padded; blanks when the article has none
//               40-41  CR LF
//   EANs      E lines of 26 bytes, sorted by their first 24 bytes:
//               1-14   the GTIN zero-filled to 14 digits
//               15-24  the record number
//               25-26  CR LF
//   long      L lines of 27 bytes, the numbers of more than 10
//   numbers   characters, sorted by their first 25 bytes:
//               1-15   the number as delivered, blank-padded
//               16-25  the record number
//               26-27  CR LF
// The file's size is exactly 41 * (1 + articles) + 26 * E + 27 * L, and
// the article count that of Artikel.dat's records; any other file is not
// used. An article line counts only while its positions 1-10 equal those
// of its record in Artikel.dat, so a file left from another catalogue
// never gives a wrong number. The sorted lines are the kept index of the
// long numbers and the EANs: a lookup is a binary search in the file (its
// last step one read of at most 32 lines), every hit checked against the
// article lines. The numbers of up to
// 10 characters are found by the number index of Artikel.dat.
//
// The builder writes the file and switches it together with Artikel.dat
// and Wgruppen.str. The same article keeps its number in Artikel.dat from
// one delivery to the next (see publish/catalog_build.h).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <unordered_map>

#include "platform/file.h"

namespace quendrik {

struct ArticleFile;

inline constexpr size_t kDeliveredNumberLen = 15;
// Delivered numbers from this length on are longer than Artikel.dat holds.
inline constexpr size_t kShortestDeliveredNumber = 11;
inline constexpr size_t kGtinLen = 14;
inline constexpr int64_t kNumberLineLength = 41;
inline constexpr int64_t kGtinLineLength = 26;
inline constexpr int64_t kLongNumberLineLength = 27;

// The open numbers file of an article file, read by positional reads (a
// file copied over it in place gives short reads, which find nothing,
// never a fault). The sorted lines looked at by the upper steps of the
// binary searches are kept, since every search takes the same ones.
struct NumberFile {
  File file;
  int64_t size = 0;
  int64_t articles = 0;
  int64_t gtins = 0;
  int64_t longNumbers = 0;
  bool usable = false;
  mutable std::unordered_map<int64_t, std::string> probes;  // line offset -> its key
};

// One article's numbers for the file: `fileNumber` as Artikel.dat holds
// it (up to 10 bytes), `delivered` up to 15 bytes, `gtin` the EAN as
// delivered (digits, or empty). Windows-1252.
struct ArticleNumbers {
  std::string fileNumber, delivered, gtin;
};

// The bytes of the numbers file for the articles in record order.
std::string NumberFileBytes(const std::vector<ArticleNumbers>& articles);

// The pieces of the file, for a writer that places them itself: the
// header, one article line, one EAN line (`gtin14` from Gtin14) and one
// long-number line, each appended to `out`.
void AppendNumberFileHeader(std::string& out, int64_t articles, int64_t gtins, int64_t long_numbers);
void AppendArticleNumberLine(std::string& out, std::string_view file_number,
                             std::string_view delivered, std::string_view gtin);
void AppendGtinLine(std::string& out, std::string_view gtin14, int64_t record);
void AppendLongNumberLine(std::string& out, std::string_view delivered, int64_t record);

// A GTIN's digits zero-filled to 14, the form the sorted lines hold.
std::string Gtin14(std::string_view digits);

// Opens the numbers file `path` (shared for reading) for an article file of
// `records` records; false (and nothing used) when it is missing or not of
// the layout above.
bool OpenNumberFile(NumberFile& numbers, const std::string& path, int64_t records);
void CloseNumberFile(NumberFile& numbers);

// A second reader of the same open numbers file, for another thread (its
// own descriptor and kept keys). False, `to` not usable, when `from` is not
// usable or cannot be shared.
bool ShareNumberFile(const NumberFile& from, NumberFile& to);

// The EAN/GTIN in `text`: its digits when, blanks left out, it is 8, 12, 13
// or 14 digits whose last is the check digit of the others; else empty.
std::string GtinDigits(std::string_view text);

// Whether `digits` (8, 12, 13 or 14 digits) end with their check digit.
bool GtinCheckDigitValid(std::string_view digits);

// The delivered number and the GTIN of record `n` whose bytes are `record`
// (Windows-1252, trimmed; empty when the file has none for the record or
// its line does not belong to the record; the GTIN also when its place
// holds no GTIN of the form above).
void NumbersOfRecord(const NumberFile& numbers, int64_t n, std::string_view record,
                     std::string& delivered, std::string& gtin);

// Finds an article by what the user or a file gives for it (UTF-8, blanks
// around it ignored): its number as Artikel.dat holds it, its number as
// delivered, or its EAN/GTIN (blanks inside ignored; a wrong check digit
// finds nothing). The first record r >= `start` found; with a non-empty
// `hint` (a group code, 8-bit bytes) for a number of Artikel.dat only so
// that every record in [start, r) has that GroupCode, for the others only
// a record of that GroupCode. -1 when none; kNumberLookupFailed
// (catalog/number_index.h) when a record the answer depends on could not
// be read. Every lookup of an article by its number goes through here.
int64_t FindArticle(ArticleFile& articles, std::string_view typed, int64_t start = 0,
                    std::string_view hint = {});

// Whether record `n` is whole (119 data bytes) and carries `number` (UTF-8):
// as its Artikel.dat number, or as its delivered number.
bool RecordCarriesArticleNumber(ArticleFile& articles, int64_t n, std::string_view number);

}  // namespace quendrik
