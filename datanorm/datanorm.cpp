/*
 * Turns lines of DATANORM versions 4 and 5 into typed records and works out net prices. The
 * version that ParseHeader finds in the first line picks the field layout in the readers whose
 * layout differs. A line goes through DecodeLine to Windows-1252, then through SplitFields into
 * views, then to the reader for its record type; the views point into the line, so it must outlive
 * them. A failing reader returns false with a German message in `reason`. Amounts are whole
 * numbers, cents and hundredths of a percent, so nothing passes through floating point. There is
 * no shared state besides constants.
 */
#include "datanorm/datanorm.h"

#include <algorithm>
#include <cctype>

#include "platform/codepage.h"
#include "platform/text.h"

namespace quendrik::datanorm {

namespace {

constexpr size_t kHeaderV4Length = 128;
constexpr size_t kVersionV4Column = 124;  // 1-based, two characters
// Counted in cents, so the highest net price that passes is 99999999, or 999999.99.
constexpr int64_t kMaxPriceDigits = 8;    // the catalogue's price field
constexpr int64_t kMaxMultiplier = 1000;  // thousandths: never above the list price
// 2^40 is about 1.1e12, just above the largest 12-digit price. Times the largest six-digit
// surcharge this stays near 1.1e18, within int64_t.
constexpr int64_t kUnreasonable = int64_t{1} << 40;  // a bound on prices between two discounts

std::string Trim(std::string_view text) { return std::string(TrimBlanks(text)); }
std::string TrimEnd(std::string_view text) { return std::string(TrimTrailingBlanks(text)); }

// Quoted text (Windows-1252) as UTF-8, for messages.
std::string Quoted(std::string_view ansi) {
  std::string quoted = "\"";
  quoted += AnsiToUtf8(ansi);
  quoted += '"';
  return quoted;
}

// Plain decimal digits (blanks around them allowed) as a number; false for
// anything else, the empty text and more than `max_digits` digits.
bool Digits(std::string_view text, size_t max_digits, int64_t& value) {
  // A number that is too long is not a failure here: the result is true with `value` -1. Callers
  // must test for a negative value or a range before using it. After false, `value` may hold a
  // partial number.
  const std::string_view t = TrimBlanks(text);
  if (t.empty()) return false;
  // Leading zeros do not count towards the limit: "000123" has three digits. The last character is
  // kept, so "000" still counts as one digit.
  size_t first = 0;
  while (first + 1 < t.size() && t[first] == '0') ++first;
  if (t.size() - first > max_digits) {
    // The text is still checked to the end, so that "1234567x" is reported as no number rather
    // than as too long.
    for (const char c : t) {
      if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    }
    value = -1;  // a number, but too long
    return true;
  }
  value = 0;
  for (const char c : t) {
    // A minus sign fails here too, so -1 can only mean too long.
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    value = value * 10 + (c - '0');
  }
  return true;
}

// A decimal number with "," or "." as decimal separator, scaled to
// `decimals` places ("35,5" with 2 gives 3550). False for anything else,
// more places than `decimals` or more than 9 whole digits.
bool Decimal(std::string_view text, int decimals, int64_t& value) {
  const std::string_view t = TrimBlanks(text);
  size_t i = 0;
  int64_t whole = 0;
  size_t whole_digits = 0;
  while (i < t.size() && std::isdigit(static_cast<unsigned char>(t[i]))) {
    whole = whole * 10 + (t[i++] - '0');
    // Leading zeros count here, unlike in Digits. The bound keeps whole * scale far inside int64_t
    // for the 2 and 3 places used below.
    if (++whole_digits > 9) return false;
  }
  int64_t fraction = 0;
  int places = 0;
  if (i < t.size() && (t[i] == ',' || t[i] == '.')) {
    ++i;
    while (i < t.size() && std::isdigit(static_cast<unsigned char>(t[i]))) {
      // Surplus places are refused, not rounded: "35,555" with 2 decimals fails.
      if (places == decimals) return false;
      fraction = fraction * 10 + (t[i++] - '0');
      ++places;
    }
    if (places == 0) return false;
  }
  // Text left over, such as a second separator, fails, and so does ",5", which has no whole digit.
  if (i != t.size() || whole_digits == 0) return false;
  // Fills up the missing places: "0,95" with 3 decimals has fraction 95 after two places, which
  // becomes 950.
  for (; places < decimals; ++places) fraction *= 10;
  int64_t scale = 1;
  for (int d = 0; d < decimals; ++d) scale *= 10;
  value = whole * scale + fraction;
  return true;
}

// A version 4 price unit code or a version 5 price unit number.
bool PriceUnit(std::string_view text, Version version, int& unit) {
  const std::string t = Trim(text);
  if (version == Version::V4) {
    // Codes are compared as text, so "01" is refused; a missing code means a price for one piece.
    if (t.empty() || t == "0") {
      unit = 1;
    } else if (t == "1") {
      unit = 10;
    } else if (t == "2") {
      unit = 100;
    } else if (t == "3") {
      unit = 1000;
    } else {
      return false;
    }
    return true;
  }
  int64_t n = 0;
  if (t.empty()) {
    unit = 1;
    return true;
  }
  // Digits ignores leading zeros, so "0100" is 100. Its -1 for a longer number fails the
  // comparison as well.
  if (!Digits(t, 4, n) || (n != 1 && n != 10 && n != 100 && n != 1000)) return false;
  unit = static_cast<int>(n);
  return true;
}

}  // namespace

// Version 5 by its semicolon layout, version 4 by its fixed columns.
bool ParseHeader(std::string_view line, Header& h, std::string& reason) {
  // Reset first, so that nothing of an earlier header survives a failed call.
  h = Header{};
  if (line.empty() || line[0] != 'V') {
    reason = "keine DATANORM-Datei: die erste Zeile ist kein V-Satz; " + std::string(kVersionsRead);
    return false;
  }
  // A semicolon right after the V marks the field layout; any other second character leads to the
  // fixed columns.
  if (line.size() > 1 && line[1] == ';') {
    std::vector<std::string_view> f;
    SplitFields(line, f);
    const std::string version = Trim(FieldAt(f, 2));
    if (version != "050") {
      reason = "DATANORM-Version " + Quoted(version) + " wird nicht gelesen; " + kVersionsRead;
      return false;
    }
    h.version = Version::V5;
    h.dataKind = Trim(FieldAt(f, 3));
    h.date = Trim(FieldAt(f, 4));
    h.currency = Trim(FieldAt(f, 5));
    // Only trailing blanks go; leading ones may be part of the text's layout and stay.
    for (size_t i = 0; i < 3; ++i) h.texts[i] = TrimEnd(FieldAt(f, 6 + i));
    return true;
  }
  // Both version characters must be there, so 125 characters are enough. The currency behind them
  // may be cut short: substr at exactly the line's length gives an empty text and does not throw.
  if (line.size() < kVersionV4Column + 1) {
    reason = "V-Satz mit " + std::to_string(line.size()) + " statt 128 Zeichen: Version nicht lesbar; " +
             kVersionsRead;
    return false;
  }
  // Column 124 counted from 1 is offset 123, directly behind the third text (offsets 88 to 122).
  const std::string version(line.substr(kVersionV4Column - 1, 2));
  if (version != "04") {
    reason = "DATANORM-Version " + Quoted(version) + " wird nicht gelesen; " + kVersionsRead;
    return false;
  }
  h.version = Version::V4;
  h.date = std::string(line.substr(2, 6));
  h.texts[0] = TrimEnd(line.substr(8, 40));
  h.texts[1] = TrimEnd(line.substr(48, 40));
  h.texts[2] = TrimEnd(line.substr(88, 35));
  h.currency = Trim(line.substr(125, kHeaderV4Length - 125));
  return true;
}

// Byte for byte for the 8-bit code pages; UTF-8 through Unicode.
std::string DecodeLine(std::string_view bytes, Encoding encoding) {
  std::string out;
  DecodeLine(bytes, encoding, out);
  return out;
}

// ASCII lines (most of a file) are copied as they are.
void DecodeLine(std::string_view bytes, Encoding encoding, std::string& out) {
  // Bytes below 0x80 mean the same in all three encodings, so such a line needs no conversion. The
  // cast matters where char is signed: 0xE4 would otherwise be negative and pass as ASCII.
  const bool ascii = std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  if (ascii || encoding == Encoding::Windows1252) {
    out.assign(bytes);
  } else if (encoding == Encoding::Utf8) {
    out = Utf8ToAnsi(bytes);
  } else {
    out = Cp850ToAnsi(bytes);
  }
}

// The reverse of PriceUnit for version 4. Any unit other than 10, 100 or 1000 gives "0", the code
// for 1.
const char* PriceUnitCode(int unit) {
  switch (unit) {
    case 10:
      return "1";
    case 100:
      return "2";
    case 1000:
      return "3";
    default:
      return "0";
  }
}

// Every ";" ends a field; the last field runs to the end of the line.
void SplitFields(std::string_view line, std::vector<std::string_view>& fields) {
  // Clearing keeps the vector's capacity, so one vector can serve line after line without new
  // allocations.
  fields.clear();
  const char* start = line.data();
  const char* const end = line.data() + line.size();
  for (const char* p = start; p != end; ++p) {
    if (*p == ';') {
      fields.emplace_back(start, static_cast<size_t>(p - start));
      start = p + 1;
    }
  }
  // Added even when empty: "A;N;" gives three fields and an empty line gives one, so the result is
  // never empty.
  fields.emplace_back(start, static_cast<size_t>(end - start));
}

// Fields are numbered from 1, as in the record layouts. A field past the end reads as empty, so a
// caller that must tell missing from empty has to look at the count itself.
std::string_view FieldAt(const std::vector<std::string_view>& fields, size_t n) {
  return n >= 1 && n <= fields.size() ? fields[n - 1] : std::string_view();
}

// Only the first character counts and it is not checked against a list; a blank action becomes
// 'N'.
char RecordAction(const std::vector<std::string_view>& fields) {
  const std::string_view action = TrimBlanks(FieldAt(fields, 2));
  return action.empty() ? 'N' : action[0];
}

// Fields by the version's layout; the price unit checked here since its
// meaning differs between the versions.
bool ReadArticle(const std::vector<std::string_view>& f, Version version, Article& a, std::string& reason) {
  // Every field set anew; the strings keep their memory from the last article.
  a.copperMarked = false;
  // ReadExtra fills these fields from a B record, so for one article ReadArticle has to run first;
  // the other way round the extra data would be wiped.
  a.hasExtra = false;
  a.priceUnit = 1;
  a.productGroup.clear();
  a.pack.clear();
  a.copperWeight.clear();
  a.gtin.clear();
  a.action = RecordAction(f);
  const size_t least = version == Version::V4 ? 12 : 9;  // version 5 may omit empty fields at the end
  if (f.size() < least) {
    reason = "A-Satz mit " + std::to_string(f.size()) + " statt mindestens " + std::to_string(least) + " Feldern";
    return false;
  }
  a.number.assign(TrimBlanks(FieldAt(f, 3)));
  if (version == Version::V4) {
    a.line1.assign(FieldAt(f, 5));
    a.line2.assign(FieldAt(f, 6));
    a.priceMark.assign(TrimBlanks(FieldAt(f, 7)));
    a.priceUnitText.assign(TrimBlanks(FieldAt(f, 8)));
    a.unit.assign(FieldAt(f, 9));
    // The price stays text here, neither trimmed nor checked; a true result says nothing about it.
    a.price.assign(FieldAt(f, 10));
    a.discountGroup.assign(FieldAt(f, 11));
    a.mainGroup.assign(TrimBlanks(FieldAt(f, 12)));
  } else {
    a.line1.assign(FieldAt(f, 4));
    a.line2.assign(FieldAt(f, 5));
    a.unit.assign(FieldAt(f, 6));
    a.priceMark.assign(TrimBlanks(FieldAt(f, 7)));
    a.priceUnitText.assign(TrimBlanks(FieldAt(f, 8)));
    a.price.assign(FieldAt(f, 9));
    a.discountGroup.assign(FieldAt(f, 10));
    a.mainGroup.assign(TrimBlanks(FieldAt(f, 11)));
    a.productGroup.assign(TrimBlanks(FieldAt(f, 12)));
    // Fields 19 and 21 lie beyond the required nine and are empty when the record ends earlier.
    a.pack.assign(FieldAt(f, 21));
    a.gtin.assign(TrimBlanks(FieldAt(f, 19)));
  }
  if (!PriceUnit(a.priceUnitText, version, a.priceUnit)) {
    reason = "Preiseinheit " + Quoted(a.priceUnitText) +
             (version == Version::V4 ? " ist nicht 0, 1, 2 oder 3" : " ist nicht 1, 10, 100 oder 1000");
    return false;
  }
  return true;
}

// Fields 3, 7, 9, 10, 12 and 14.
bool ReadExtra(const std::vector<std::string_view>& f, Article& a, std::string& number, std::string& reason) {
  // Handed back apart from the article, whose own number is left alone, so the caller can compare
  // the two. Without a number the article is not touched.
  number = Trim(FieldAt(f, 3));
  if (number.empty()) {
    reason = "B-Satz ohne Artikelnummer";
    return false;
  }
  const std::string mark = Trim(FieldAt(f, 7));
  if (!mark.empty() && mark != "0") {
    a.copperMarked = true;
    a.copperWeight = FieldAt(f, 9);
  }
  const std::string group = Trim(FieldAt(f, 12));
  // An empty group leaves the one already set, while pack and GTIN below are overwritten even with
  // empty text.
  if (!group.empty()) a.productGroup = group;
  a.pack = FieldAt(f, 14);
  a.gtin = Trim(FieldAt(f, 10));
  a.hasExtra = true;
  return true;
}

bool ReadChange(const std::vector<std::string_view>& f, Change& c, std::string& reason) {
  c = Change{};
  c.action = RecordAction(f);
  c.number = Trim(FieldAt(f, 3));
  c.newNumber = Trim(FieldAt(f, 4));
  if (c.number.empty()) {
    reason = "B-Satz ohne Artikelnummer";
    return false;
  }
  // X needs both numbers; with any other action an empty new number is accepted.
  if (c.action == 'X' && c.newNumber.empty()) {
    reason = "B-Satz mit Kennzeichen X ohne neue Artikelnummer";
    return false;
  }
  return true;
}

// Version 4: S;action;main;main name;product;product name. Version 5:
// S;main;product;name;main name.
bool ReadGroup(const std::vector<std::string_view>& f, Version version, GroupRecord& g, std::string& reason) {
  g = GroupRecord{};
  if (version == Version::V4) {
    g.mainGroup = Trim(FieldAt(f, 3));
    g.mainName = TrimEnd(FieldAt(f, 4));
    g.productGroup = Trim(FieldAt(f, 5));
    g.productName = TrimEnd(FieldAt(f, 6));
  } else {
    g.mainGroup = Trim(FieldAt(f, 2));
    g.productGroup = Trim(FieldAt(f, 3));
    const std::string name = TrimEnd(FieldAt(f, 4));
    g.mainName = TrimEnd(FieldAt(f, 5));
    // Without a product group the record describes the main group, so field 4 is its name unless
    // field 5 gives one: "S;01;;Werkzeug" sets mainName. In "S;01;0101;Hammer;Werkzeug" field 4
    // names the product group instead.
    if (g.productGroup.empty()) {
      if (g.mainName.empty()) g.mainName = name;
    } else {
      g.productName = name;
    }
  }
  if (g.mainGroup.empty() && g.productGroup.empty()) {
    reason = "S-Satz ohne Hauptwarengruppe und Warengruppe";
    return false;
  }
  return true;
}

// Version 4 values in hundredths of a percent or thousandths; version 5
// values as decimals in percent or as a factor.
bool ReadDiscount(const std::vector<std::string_view>& f, Version version, DiscountRecord& r, std::string& reason) {
  r = DiscountRecord{};
  const size_t at = version == Version::V4 ? 3 : 2;  // the discount group's field
  // Group, kind and value must be present: five fields in version 4, four in version 5. This also
  // makes the direct access to f[at - 1] below valid.
  if (f.size() < at + 2) {
    reason = "R-Satz nicht lesbar (erwartet: " +
             std::string(version == Version::V4 ? "R;Kennzeichen;Rabattgruppe;Art;Rabatt;Bezeichnung"
                                                : "R;Rabattgruppe;Art;Rabatt;Bezeichnung") + ")";
    return false;
  }
  r.group = Trim(f[at - 1]);
  const std::string kind = Trim(FieldAt(f, at + 1));
  const std::string_view value = FieldAt(f, at + 2);
  r.description = TrimEnd(FieldAt(f, at + 3));
  for (size_t i = at + 4; i <= f.size(); ++i) r.rest.push_back(f[i - 1]);
  int64_t v = 0;
  if (kind == "2") {
    // A multiplier: thousandths (version 4) or a factor (version 5).
    const bool ok = version == Version::V4 ? Digits(value, 5, v) && v >= 0 : Decimal(value, 3, v);
    // Zero is refused, as it would make everything free; Digits' -1 for a number too long ends
    // here as well.
    if (!ok || v < 1 || v > kMaxMultiplier) {
      reason = "Multiplikator " + Quoted(Trim(value)) + " nicht zwischen " +
               (version == Version::V4 ? "1 und 1000" : "0,001 und 1");
      return false;
    }
    // Stored as a discount in hundredths of a percent: "850" in version 4 and "0,85" in version 5
    // both give v = 850, so 10000 - 8500 = 1500, which is 15 %.
    r.discount = 10000 - v * 10;
    return true;
  }
  if (kind.empty() || kind == "1") {
    // Tested before parsing, since Digits and Decimal both refuse empty text; no value means no
    // discount.
    if (TrimBlanks(value).empty()) {
      r.discount = 0;
      return true;
    }
    // Both forms end in the same scale: "3550" and "35,50" give 3550, which is 35.5 %.
    const bool ok = version == Version::V4 ? Digits(value, 5, v) && v >= 0 : Decimal(value, 2, v);
    if (!ok) {
      reason = "Rabatt " + Quoted(Trim(value)) + " ist keine Zahl";
      return false;
    }
    if (v > 10000) {
      reason = "Rabatt " + Quoted(Trim(value)) + " über 100 %";
      return false;
    }
    r.discount = v;
    return true;
  }
  reason = "Rabattart " + Quoted(kind) + " nicht unterstützt (1 Rabatt, 2 Multiplikator)";
  return false;
}

// Version 4: blocks of nine fields from field 3. Version 5: one block from
// field 2 (or 3 after a version 4 action).
bool ReadPrices(const std::vector<std::string_view>& f, Version version, std::vector<PriceBlock>& blocks,
                std::string& reason) {
  blocks.clear();
  // Its messages quote b.number, so the block's number must be set before the call.
  auto read_price = [&](std::string_view text, PriceBlock& b) {
    int64_t cents = 0;
    if (!Digits(text, 12, cents)) {
      reason = Quoted(b.number) + ": Preis " + Quoted(Trim(text)) + " ist keine Zahl";
      return false;
    }
    // Digits' mark for more than 12 digits, reported as too large.
    if (cents < 0) {
      reason = Quoted(b.number) + ": Preis " + Quoted(Trim(text)) + " zu groß";
      return false;
    }
    b.price = cents;
    return true;
  };
  if (version == Version::V4) {
    // Number, mark, price and three pairs of kind and value make nine fields, so the blocks start
    // at fields 3, 12 and 21.
    constexpr size_t kBlock = 9, kBlocks = 3;
    if (f.size() < 5) {
      reason = "P-Satz nicht lesbar (erwartet: P;Kennzeichen;Artikelnummer;Preiskennzeichen;Preis;...)";
      return false;
    }
    for (size_t n = 0; n < kBlocks; ++n) {
      const size_t at = 3 + n * kBlock;  // the block's article number
      // The first block without a number ends the record. If that is block one, the result is true
      // with no blocks, so callers must expect an empty list.
      if (at > f.size() || TrimBlanks(f[at - 1]).empty()) break;
      PriceBlock b;
      b.number = Trim(f[at - 1]);
      const std::string mark = Trim(FieldAt(f, at + 1));
      b.mark = mark.empty() ? '1' : mark[0];
      // '?' stands for a mark of more than one character; BlockNetPrice reports it as
      // BlockMeaning::Other.
      if (mark.size() > 1) b.mark = '?';
      if (!read_price(FieldAt(f, at + 2), b)) return false;
      for (size_t d = 0; d < 3; ++d) {
        const std::string kind = Trim(FieldAt(f, at + 3 + 2 * d));
        const std::string value = Trim(FieldAt(f, at + 4 + 2 * d));
        if (kind.empty() && value.empty()) continue;
        // A value without a kind gets '0', which BlockNetPrice passes over.
        b.discounts.push_back({kind.empty() ? '0' : (kind.size() == 1 ? kind[0] : '?'), value});
      }
      blocks.push_back(std::move(b));
    }
    return true;
  }
  size_t at = 2;
  const std::string second = Trim(FieldAt(f, 2));
  // A single action letter shifts the layout by one only if six fields leave room for a price at
  // field 6. "P;N;1;1;100" has five, so N is read as the article number.
  if (second.size() == 1 && (second == "N" || second == "A" || second == "L" || second == "P") &&
      f.size() >= 6) {
    at = 3;
  }
  PriceBlock b;
  b.number = Trim(FieldAt(f, at));
  if (b.number.empty()) {
    reason = "P-Satz ohne Artikelnummer";
    return false;
  }
  const std::string mark = Trim(FieldAt(f, at + 1));
  // Unlike version 4, an empty mark is not taken as '1' but becomes '?'.
  b.mark = mark.size() == 1 ? mark[0] : '?';
  if (!PriceUnit(FieldAt(f, at + 2), Version::V5, b.priceUnit)) {
    reason = Quoted(b.number) + ": Preiseinheit " + Quoted(Trim(FieldAt(f, at + 2))) +
             " ist nicht 1, 10, 100 oder 1000";
    return false;
  }
  if (!read_price(FieldAt(f, at + 3), b)) return false;
  blocks.push_back(std::move(b));
  return true;
}

// Discounts applied in their order, each on the result of the one before.
bool BlockNetPrice(const PriceBlock& b, BlockMeaning& meaning, int64_t& net, std::string& reason) {
  net = b.price;
  if (b.mark == '2') {
    meaning = BlockMeaning::Net;
  } else if (b.mark != '1') {
    // Returns before the size limit below, with `net` still the unchanged price.
    meaning = BlockMeaning::Other;
    return true;
  } else {
    bool discounted = false;
    // Example: 10000 cents with kind 1 value 1000 gives 9000, then kind 2 value 950 gives 8550,
    // then kind 3 value 5 adds 427 and gives 8977.
    for (const PriceBlock::Discount& d : b.discounts) {
      int64_t v = 0;
      if (d.kind == '0') continue;  // the discount group applies: no change here
      if (d.kind != '1' && d.kind != '2' && d.kind != '3') {
        reason = Quoted(b.number) + ": Rabattkennzeichen " + Quoted(std::string(1, d.kind)) +
                 " nicht unterstützt (0 Rabattgruppe, 1 Rabatt, 2 Multiplikator, 3 Zuschlag)";
        return false;
      }
      // Comes after the check of the kind, so an unknown kind fails even without a value.
      if (d.value.empty()) continue;
      if (!Digits(d.value, 6, v) || v < 0) {
        reason = Quoted(b.number) + ": Rabatt " + Quoted(d.value) + " ist keine Zahl";
        return false;
      }
      if (d.kind == '1') {
        if (v > 10000) {
          reason = Quoted(b.number) + ": Rabatt " + Quoted(d.value) + " über 100 %";
          return false;
        }
        // A step that changes nothing does not set `discounted`, so a block with only such steps
        // stays ListOnly.
        if (v == 0) continue;
        // The division cuts the amount taken off, so fractions of a cent stay in the price: 999
        // less 10 % is 999 - 99 = 900.
        net -= net * v / 10000;
      } else if (d.kind == '2') {
        if (v < 1 || v > kMaxMultiplier) {
          reason = Quoted(b.number) + ": Multiplikator " + Quoted(d.value) + " nicht zwischen 1 und 1000";
          return false;
        }
        if (v == kMaxMultiplier) continue;
        net = net * v / 1000;
      } else {
        if (v == 0) continue;
        // Surcharges are in whole percent, not in hundredths as discounts are.
        net += net * v / 100;
      }
      discounted = true;
      // Far beyond any price: stop before a further surcharge overflows.
      if (net > kUnreasonable) {
        reason = Quoted(b.number) + ": Nettopreis hat mehr als 8 Stellen";
        return false;
      }
    }
    meaning = discounted ? BlockMeaning::DiscountedList : BlockMeaning::ListOnly;
  }
  int64_t limit = 1;
  for (int64_t d = 0; d < kMaxPriceDigits; ++d) limit *= 10;
  // Checked for net prices and list prices alike, after the last step, so an intermediate result
  // may exceed the limit if a later discount brings it back down.
  if (net >= limit) {
    reason = Quoted(b.number) + ": Nettopreis " + std::to_string(net) + " Cent hat mehr als 8 Stellen";
    return false;
  }
  return true;
}

}  // namespace quendrik::datanorm
