// Part of publish/, the wholesaler's side (publish/publish.h).
// "build-catalog": builds the catalogue (Artikel.dat, Wgruppen.str and
// Artikelnummern.dat, catalog/article_numbers.h) from
// the wholesaler's DATANORM 4 files or from CSV tables.
//
// DATANORM input: versions 4 and 5 as datanorm/datanorm.h describes them,
// the version taken from each file's V header. Every file is code page 850
// unless it begins with a UTF-8 byte-order mark or an encoding is chosen.
// An article is its A record (version 4: with the B record that follows
// it). Mapped to the catalogue fields:
//   article number, short texts 1 and 2, unit, discount group -> the
//     fields of the same names (number at most 15 characters, texts 40,
//     unit and discount group 4); a number of more than 10 characters
//     gets a number of 10 in Artikel.dat (publish/number_map.h, kept in
//     Artikelnummern.map) and stays whole in Artikelnummern.dat;
//   EAN (version 4 B 10, version 5 A 19) -> Artikelnummern.dat when its
//     check digit is right, else a warning of its line;
//   price unit (version 4 code 0-3, version 5 number 1-1000) -> code;
//   price mark 1 (or empty): list price; 2: net price (kept as the list
//     price and counted: the article file has no net-price mark); 9 (price
//     on request): no list price; 3-5: list price; a letter: price type;
//   price in cents (or, in version 5, in euros with "," or ".");
//   version 4 B: copper mark -> price type "K" with the copper weight
//     (hundredths of a kilogram) as the pack field, otherwise the packing
//     quantity (whole units) in hundredths; version 5 A 21 likewise;
//   main group and product group -> a catalogue group as
//     datanorm/group_map.h assigns it, kept in Wgruppen.map.
// Actions: an A record (version 4) or B record (version 5) marked L
// deletes the article of that number read before it, a version 5 B record
// marked X gives it a new number, an A record marked A (change) replaces
// the article of that number read before it; any other second article of
// one number is an error. V records are checked, other record kinds
// (T, D, Z, P, K, ...) counted and skipped. DATANORM.WRG (S records) names
// the groups; without it the groups are named by their codes.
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

#include "datanorm/datanorm.h"

namespace quendrik::publish {

struct CatalogBuildOptions {
  std::string folder;                 // target folder, ending with "/"
  std::vector<std::string> datanorm;  // DATANORM article files, in order
  std::string csv;                    // or: the article table
  std::string groups;                 // DATANORM.WRG or the group table
  bool overwrite = false;             // replace an existing catalogue
  bool skipBad = false;               // skip bad lines with a warning
  int csvEncoding = 0;                // 0 recognise, 1 UTF-8, 2 Windows-1252, 3 code page 850
  int groupsEncoding = -1;            // DATANORM.WRG's own, -1: as csvEncoding
};

// The texts of one article as the input gives them (Windows-1252 bytes),
// before they are checked and placed: views into the input (the table row
// or the DATANORM article read), valid while that is; `priceDigits` holds a
// price the builder wrote anew (a version 5 price in euros, as cents), which
// `price` then views, so a RawArticle is filled in place, not copied.
struct RawArticle {
  std::string_view number, line1, line2, unit, condition, group, priceUnit, priceType;
  std::string_view priceMark;    // DATANORM price mark (empty for CSV)
  bool datanorm = false;         // numbers in the smallest unit, no comma
  std::string_view price;        // CSV: euros with comma; DATANORM: cents
  std::string_view pack;         // CSV: units with comma; DATANORM: whole units
  std::string_view copper;       // CSV: kg with comma; DATANORM: hundredths of a kg
  std::string_view gtin;         // EAN/GTIN as given (blanks inside allowed)
  bool copperMarked = false;     // DATANORM copper mark set
  std::string priceDigits;
};

// The fields of one record, as placed (Windows-1252 bytes).
// The texts are views into the RawArticle's input (trimmed), the numbers
// fields of their own.
struct ArticleFields {
  std::string_view number, line1, line2, unit, condition, group;
  char priceUnitCode = ' ';
  char priceType = ' ';
  std::string priceField = std::string(8, ' ');
  std::string packField = std::string(6, ' ');
  bool netPrice = false;  // DATANORM price mark 2
  std::string gtin;         // the EAN's digits, when it was valid
  std::string gtinWarning;  // why a given EAN was not kept (UTF-8), else empty
};

// A problem with one field: its German name and the message (UTF-8).
struct FieldProblem {
  std::string field;
  std::string message;
};

// Checks the texts against the record's widths and turns them into fields.
// Returns false, with every problem found, when a field does not fit.
bool MakeArticle(const RawArticle& raw, ArticleFields& fields, std::vector<FieldProblem>& problems);

// The 121-byte record (119 data bytes and CR LF) of `fields`, as a string
// of its own or appended to `out`.
std::string ArticleRecord(const ArticleFields& fields);
void AppendArticleRecord(const ArticleFields& fields, std::string& out);

// The texts of a DATANORM article for the catalogue (see above).
void ArticleFromDatanorm(const datanorm::Article& article, RawArticle& raw);

// The columns of the article table, -1 when absent.
struct CsvColumns {
  int longNumber = -1, gtin = -1;
  int number = -1, line1 = -1, line2 = -1, unit = -1, price = -1, priceUnit = -1,
      condition = -1, group = -1, priceType = -1, pack = -1, copper = -1, packOrCopper = -1;
  std::vector<std::string> unknown;  // header names not used
};

// Reads the header row. Recognised names (case, blanks, "-", "_", "." and
// "/" ignored; umlauts may be written ae, oe, ue): Artikelnummer; the
// optional Artikelnummer lang (the number as delivered, up to 15
// characters, taken for the article where it is given) and EAN (or GTIN);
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
// 1 when written with warnings or skipped lines, 2 when nothing was written
// or the check after writing found errors.
int RunBuildCatalog(const CatalogBuildOptions& options, std::ostream& out, std::ostream& err);

}  // namespace quendrik::publish
