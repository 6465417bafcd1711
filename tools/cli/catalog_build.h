// "build-catalog": builds the catalogue (Artikel.dat and Wgruppen.str) from
// the wholesaler's DATANORM 4 files or from CSV tables.
//
// DATANORM input (code page 850, lines ended by CR LF, LF or CR). A line
// whose second character is ";" is in the semicolon layout (fields
// numbered from 1), any other in the fixed-width layout (1-based columns):
//
//   A record       semicolon field   fixed columns   catalogue field
//   kind "A"       1                 1
//   action         2                 2               L (delete): skipped, counted
//   number         3                 3-17            ArticleNumber (at most 10)
//   text mark      4                 18-19           -
//   short text 1   5                 20-59           DescriptionLine1
//   short text 2   6                 60-99           DescriptionLine2
//   price mark     7                 100             1/empty: list price; 2: net
//                                                    price (kept as list price,
//                                                    counted); a letter: PriceType
//   price unit     8                 101             0-3 -> PriceUnitCode " ","1","2","3"
//   unit           9                 102-105         Unit
//   price          10                106-113         cents -> ListPriceField
//   discount group 11                114-117         ConditionGroup
//   main group     12                118-120         GroupCode (unless B gives one)
//
//   B record (must follow its A record)
//   kind "B"       1                 1
//   number         3                 3-17            must equal the A record's
//   copper mark    7                 56              not empty/0: PriceType "K"
//   copper base    8                 57-59           -
//   copper weight  9                 60-65           hundredths of a kg -> PackUnitField
//   product group  12                91-100          GroupCode
//   packing qty    14                103-107         whole units -> PackUnitField
//
//   V records are counted, all other record kinds (T, D, P, ...) skipped
//   and counted. DATANORM.WRG: "S;action;main group;group;name" (semicolon
//   layout), the group's code is main group followed by group.
//
// CSV input (";", double quotes, UTF-8 with or without byte-order mark, or
// Windows-1252): a header row names the columns (see ReadCsvHeader), one
// article per row; the group table has the columns code;name (a header
// row is recognised and skipped).
//
// Numbers: a number that fills its field exactly keeps its leading zeros
// ("00012345"), any other is written right-aligned with blanks; an empty
// price gives eight blanks (no list price). Packing units are written in
// hundredths of a unit, zero-filled to six digits; 0 or empty gives blanks.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace quendrik::cli {

struct CatalogBuildOptions {
  std::string folder;                 // target folder, ending with "/"
  std::vector<std::string> datanorm;  // DATANORM article files, in order
  std::string csv;                    // or: the article table
  std::string groups;                 // DATANORM.WRG or the group table
  bool overwrite = false;             // replace an existing catalogue
  bool skipBad = false;               // skip bad lines with a warning
  int csvEncoding = 0;                // 0 recognise, 1 UTF-8, 2 Windows-1252
};

// The texts of one article as the input gives them (Windows-1252 bytes),
// before they are checked and placed.
struct RawArticle {
  std::string number, line1, line2, unit, condition, group, priceUnit, priceType;
  std::string priceMark;         // DATANORM price mark (empty for CSV)
  bool datanorm = false;         // numbers in the smallest unit, no comma
  std::string price;             // CSV: euros with comma; DATANORM: cents
  std::string pack;              // CSV: units with comma; DATANORM: whole units
  std::string copper;            // CSV: kg with comma; DATANORM: hundredths of a kg
  bool copperMarked = false;     // DATANORM copper mark set
};

// The fields of one record, as placed (Windows-1252 bytes).
struct ArticleFields {
  std::string number, line1, line2, unit, condition, group;
  char priceUnitCode = ' ';
  char priceType = ' ';
  std::string priceField = std::string(8, ' ');
  std::string packField = std::string(6, ' ');
  bool netPrice = false;  // DATANORM price mark 2
};

// A problem with one field: its German name and the message (UTF-8).
struct FieldProblem {
  std::string field;
  std::string message;
};

// Checks the texts against the record's widths and turns them into fields.
// Returns false, with every problem found, when a field does not fit.
bool MakeArticle(const RawArticle& raw, ArticleFields& fields, std::vector<FieldProblem>& problems);

// The 121-byte record (119 data bytes and CR LF) of `fields`.
std::string ArticleRecord(const ArticleFields& fields);

// Reads the texts of a DATANORM A record (already in Windows-1252) into
// `raw`; false, with the reason, when the line is too short to hold them.
bool ReadDatanormA(std::string_view line, RawArticle& raw, std::string& reason);

// Adds a DATANORM B record's texts to `raw`. `number` receives the B
// record's article number. False, with the reason, for a line too short.
bool ReadDatanormB(std::string_view line, RawArticle& raw, std::string& number, std::string& reason);

// The columns of the article table, -1 when absent.
struct CsvColumns {
  int number = -1, line1 = -1, line2 = -1, unit = -1, price = -1, priceUnit = -1,
      condition = -1, group = -1, priceType = -1, pack = -1, copper = -1, packOrCopper = -1;
  std::vector<std::string> unknown;  // header names not used
};

// Reads the header row. Recognised names (case, blanks, "-", "_", "." and
// "/" ignored; umlauts may be written ae, oe, ue): Artikelnummer;
// Bezeichnung 1; Bezeichnung 2; Einheit; Listenpreis; Preiseinheit;
// Konditionsgruppe (or Rabattgruppe); Warengruppe; Preisart;
// Verpackungseinheit; Kupfergewicht; or one column for both, e.g.
// "VE/Kupfergewicht". False, with the reason, when the number or the group
// column is missing.
bool ReadCsvHeader(const std::vector<std::string>& header, CsvColumns& columns, std::string& reason);

// The texts of one table row (already Windows-1252).
void ReadCsvArticle(const std::vector<std::string>& row, const CsvColumns& columns, RawArticle& raw);

// Builds the catalogue; the summary and the check's result go to `out`,
// problems to `err`. Returns 0 when written and the check found nothing,
// 1 when written with warnings or skipped lines, 2 when nothing was written.
int RunBuildCatalog(const CatalogBuildOptions& options, std::ostream& out, std::ostream& err);

}  // namespace quendrik::cli
