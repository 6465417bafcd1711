// DATANORM, the trade's exchange format for article data, prices,
// discount groups and product groups: the records this system reads and
// writes, versions 4 and 5.
//
// A DATANORM file is a sequence of lines (CR LF or LF; a last line without
// an end and a 0x1A end byte after the last line occur). The first record
// is the V header; it tells the version. Fields are separated by ";"
// without quoting, so no field holds a ";". Fields are numbered from 1; a
// record may end early (missing fields are empty) or carry more fields
// than listed (they are ignored). Texts are code page 850 unless a UTF-8
// byte-order mark says otherwise or the caller chooses an encoding.
//
// V header, version 4 (128 fixed columns, no semicolons):
//   1 "V", 2 blank, 3-8 date DDMMYY, 9-48 text 1, 49-88 text 2,
//   89-123 text 3, 124-125 version "04", 126-128 currency.
// V header, version 5: V;050;data kind;date YYYYMMDD;currency;text 1;
//   text 2;text 3;...
//
// Version 4 records:
//   A  1 "A", 2 action (N new, A change, L delete), 3 article number,
//      4 text mark, 5 short text 1, 6 short text 2, 7 price mark (1 list,
//      2 net), 8 price unit code (0 per 1, 1 per 10, 2 per 100, 3 per
//      1000), 9 unit, 10 price in cents, 11 discount group, 12 main
//      group, 13 long text key.
//   B  1 "B", 2 action, 3 article number, 4 match code, 5 alternative
//      number, 6 catalogue page, 7 copper mark (raw material), 8 copper
//      base, 9 copper weight, 10 EAN, 11 picture link, 12 product group,
//      13 cost kind, 14 packing quantity, 15 reference creator,
//      16 reference number. A B record follows the A record of its
//      article.
//   S  (DATANORM.WRG) 1 "S", 2 action (usually empty), 3 main group,
//      4 main group's name, 5 product group, 6 product group's name. A
//      line with an empty product group names a main group; one with an
//      empty main group's name names a product group of that main group.
//   R  (DATANORM.RAB) 1 "R", 2 action, 3 discount group, 4 kind (1
//      discount in hundredths of a percent, 2 multiplier in thousandths),
//      5 value, 6 description.
//   P  (DATPREIS) 1 "P", 2 action, then up to three blocks of nine fields:
//      article number, price mark (1 list, 2 net), price in cents, and
//      three pairs of discount kind and value (0 discount group: no
//      change, 1 discount in hundredths of a percent, 2 multiplier in
//      thousandths, 3 surcharge in percent).
// Version 5 records:
//   A  1 "A", 2 action, 3 article number, 4 short text 1, 5 short text 2,
//      6 unit, 7 price mark (1 list, 2 net, 3-5 other prices, 9 on request),
//      8 price unit as a number (1, 10, 100, 1000), 9 price in cents,
//      10 discount group, 11 main group, 12 product group, 13 match code,
//      ..., 19 EAN, 20 picture link, 21 packing quantity, 22 catalogue
//      page, 23 text mark, 24 long text key, ... (30 fields in all). The
//      merged A record has no raw-material fields.
//   B  1 "B", 2 action (L delete, X new number), 3 article number,
//      4 new article number (for X).
//   S  1 "S", 2 main group, 3 product group (empty: the main group
//      itself), 4 name, 5 the main group's name (some files).
//   R  1 "R", 2 discount group, 3 kind (1 percent, 2 multiplier), 4 value
//      as a decimal number ("35", "35,5", "0.85"), 5 description, 6 and
//      on further rates, applied after it always (so no field for a
//      discount that starts at a quantity).
//   E  (written, not read) 1 "E", 2 the number of the file's records, V and E included: the
//      last record of every version 5 file.
//   P  1 "P", 2 article number, 3 price mark, 4 price unit, 5 price; some
//      files keep version 4's action in field 2, which shifts the rest.
// Other record kinds (T, D, Z, K, C, G, J, E, ...) are not read here.
//
// Sources, each field taken where two agree: the published field lists in
// the DATANORM readers halo/datanorm (Ruby: A, B, P and the V header of
// version 4; A and P of version 5) and FahrJo/datanorm-python (A, B, S, R,
// P and the V header of version 4), the version 5 field reference SPEC.md
// of mheers/datanorm-golang (V, A, B, S, R, P of version 5), and the real
// files of those projects' tests. Version 5's price unit and groups (A
// 8, 10-12) and its S, R and B records rest on the field reference and on
// real version 5 files read against it; the packing quantity of version 5
// (A 21) is the field that corresponds to version 4's B 14 in the field
// reference. The EAN (version 4 B 10, version 5 A 19) is named alike in
// all of them. The manufacturer's article number is not read: the two
// descriptions of version 4 name B 5 only an alternative article number
// (in the real files it holds a maker's type or an unrelated number), and
// only the version 5 field reference names A 17 the manufacturer's
// number. DATANORM 3 (fixed 128-column records) is not read: no two
// public descriptions of its columns were found. Its files are known by
// their header's version "03" or, under a newer header, by a first record
// without ";" after its kind, and are refused with one message.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quendrik::datanorm {

// The versions read and written.
enum class Version { V4 = 4, V5 = 5 };

// How the bytes of a file are read. Auto: UTF-8 after a byte-order mark,
// code page 850 otherwise.
enum class Encoding { Auto, Cp850, Utf8, Windows1252 };

// The versions this system reads, for messages.
inline constexpr const char* kVersionsRead = "gelesen werden DATANORM 4 und 5 (V-Satz am Anfang)";

// The V header.
struct Header {
  Version version = Version::V4;
  std::string date;      // as written: DDMMYY (4) or YYYYMMDD (5)
  std::string texts[3];  // information texts, trailing blanks removed
  std::string currency;
  std::string dataKind;  // version 5 field 3 (A, S, R, P, ...); empty for 4
};

// Reads the first line of a file (already decoded) as its V header. False,
// with the German reason, when it is not the header of version 4 or 5.
bool ParseHeader(std::string_view line, Header& header, std::string& reason);

// A line's bytes as Windows-1252 text (Auto reads as code page 850), as a
// string of its own or into `out`.
std::string DecodeLine(std::string_view bytes, Encoding encoding);
void DecodeLine(std::string_view bytes, Encoding encoding, std::string& out);

// Version 4's code of a price unit of 1, 10, 100 or 1000 ("0" to "3"),
// which the catalogue's record uses too.
const char* PriceUnitCode(int unit);

// Splits a line at every ";" (DATANORM has no quoting).
void SplitFields(std::string_view line, std::vector<std::string_view>& fields);

// Field `n` (from 1) of split fields; empty when the record ends before.
std::string_view FieldAt(const std::vector<std::string_view>& fields, size_t n);

// One article as a version 4 A and B pair or a version 5 A record give it.
// Texts are Windows-1252 and as written (not trimmed).
struct Article {
  char action = 'N';
  std::string number, line1, line2, unit, priceMark, price, discountGroup;
  std::string mainGroup, productGroup, pack, copperWeight;
  std::string gtin;           // EAN/GTIN as written (version 4 B 10, version 5 A 19), trimmed
  std::string priceUnitText;  // as written, for messages
  int priceUnit = 1;          // 1, 10, 100 or 1000
  bool copperMarked = false;  // raw-material mark set (version 4 B)
  bool hasExtra = false;      // a version 4 B record was read
};

// The action of an A (or version 5 B) record: the first character of field 2,
// 'N' when empty.
char RecordAction(const std::vector<std::string_view>& fields);

// Reads an A record of `version` into `article` (which is reset). False,
// with the reason, when the record is too short or its price unit is not
// one of the allowed values.
bool ReadArticle(const std::vector<std::string_view>& fields, Version version, Article& article,
                 std::string& reason);

// Adds a version 4 B record to `article`. `number` receives the B record's
// article number (trimmed). False, with the reason, without a number.
bool ReadExtra(const std::vector<std::string_view>& fields, Article& article, std::string& number,
               std::string& reason);

// A version 5 B record: deletion or renumbering.
struct Change {
  char action = 'L';
  std::string number, newNumber;  // trimmed
};
bool ReadChange(const std::vector<std::string_view>& fields, Change& change, std::string& reason);

// An S record: a main group (product empty) or a product group.
struct GroupRecord {
  std::string mainGroup, mainName, productGroup, productName;  // trimmed
};
bool ReadGroup(const std::vector<std::string_view>& fields, Version version, GroupRecord& group,
               std::string& reason);

// An R record: a discount group's discount in hundredths of a percent.
struct DiscountRecord {
  std::string group, description;  // group trimmed, description end-trimmed
  int64_t discount = 0;            // hundredths of a percent, 0 to 10000
  std::vector<std::string_view> rest;  // fields after the description
};
bool ReadDiscount(const std::vector<std::string_view>& fields, Version version, DiscountRecord& record,
                  std::string& reason);

// One price of a P record.
struct PriceBlock {
  std::string number;  // trimmed
  char mark = '1';     // '1' list, '2' net, others as written
  int64_t price = 0;   // cents
  int priceUnit = 0;   // version 5: 1, 10, 100, 1000; 0 when not given
  struct Discount {
    char kind = '0';
    std::string value;
  };
  std::vector<Discount> discounts;  // version 4: up to three
};

// Reads the blocks of a P record; false, with the reason (naming the
// article where there is one), at the first block that cannot be read.
bool ReadPrices(const std::vector<std::string_view>& fields, Version version,
                std::vector<PriceBlock>& blocks, std::string& reason);

// What a price block means for the customer's special price.
enum class BlockMeaning {
  Net,           // a net price: the special price
  DiscountedList,  // a list price with discounts: the net price after them
  ListOnly,      // a list price without discount: no special price
  Other,         // another price mark: not a special price
};

// The meaning of `block` and, for Net and DiscountedList, its net price in
// cents. False, with the reason, for an unknown discount kind, a value
// that is no number, a multiplier outside 1 to 1000 (the net price never
// above the list price) or a net price of more than eight digits.
bool BlockNetPrice(const PriceBlock& block, BlockMeaning& meaning, int64_t& net, std::string& reason);

}  // namespace quendrik::datanorm
