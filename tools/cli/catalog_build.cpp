// The catalogue builder. Two passes over the input: the first reads and
// checks every article and keeps only what sorting needs (the group code,
// the place of its line(s) in the input and its line number, 24 bytes per
// article, and its number for the duplicate check, 16 bytes); the second
// reads the lines again in the catalogue's order and writes the records.
#include "tools/cli/catalog_build.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <deque>
#include <map>

#include "catalog/article_file.h"
#include "platform/codepage.h"
#include "platform/file.h"
#include "platform/system.h"
#include "platform/text.h"
#include "tools/cli/check.h"
#include "tools/cli/cp850.h"
#include "tools/cli/input_text.h"
#include "tools/cli/output_files.h"
#include "tools/shared/group_file_writer.h"

namespace quendrik::cli {

namespace {

// These limits equal the column widths of the record, counted in bytes. kNumberMax and kGroupMax
// also have to match the fixed arrays in NumberKey and Entry: AcceptArticle copies the checked
// texts into them with memcpy, so a raised limit without a larger array would write past its end.
// The German messages spell the limits out as text and have to be changed along with them.
constexpr size_t kNumberMax = 10, kTextMax = 40, kUnitMax = 4, kConditionMax = 4, kGroupMax = 5;
// Prices and weights are stored in hundredths without a separator, so 8 digits reach 999999,99 and
// 6 digits reach 9999,99. Those are the largest values named in the messages of MakeArticle.
constexpr size_t kPriceWidth = 8, kPackWidth = 6;
constexpr size_t kWriteChunkRecords = 8192;
constexpr int64_t kCheckListed = 20;  // problems of the check listed after building
constexpr const char* kArticleFileName = "Artikel.dat";
constexpr const char* kGroupFileName = "Wgruppen.str";
constexpr const char* kBranchFileName = "Quendrik.dat";

// Blanks removed at both ends, or at the end only.
std::string Trim(std::string_view text) { return std::string(TrimBlanks(text)); }
std::string TrimEnd(std::string_view text) { return std::string(TrimTrailingBlanks(text)); }

// Columns `from`-`to` (1-based, inclusive) of a fixed-width line; shorter
// or empty where the line ends.
std::string_view Columns(std::string_view line, size_t from, size_t to) {
  // A start beyond the end has to return here, since substr would throw for it. Otherwise the end
  // is cut to the line: columns 114-117 of a line with 115 characters give the 2 characters 114
  // and 115, and of a line with 113 they give nothing.
  if (from > line.size()) return {};
  return line.substr(from - 1, std::min(to, line.size()) - from + 1);
}

// Field `n` (1-based) of split fields; empty when missing.
std::string_view Field(const std::vector<std::string_view>& fields, size_t n) {
  // Callers can ask for fields beyond the minimum they checked and get an empty text. `n` has to
  // be at least 1, as 0 would pass the test and index before the first field.
  return n <= fields.size() ? fields[n - 1] : std::string_view();
}

// Whether a DATANORM line is in the semicolon layout.
bool IsSemicolonLine(std::string_view line) { return line.size() > 1 && line[1] == ';'; }

// Header names compared without case, blanks and punctuation; umlauts of
// Windows-1252 as ae, oe, ue, ss.
std::string NormalName(std::string_view ansi) {
  std::string out;
  for (const char c : ansi) {
    const auto u = static_cast<unsigned char>(c);
    // Both cases of an umlaut are mapped here, because tolower is applied only to ASCII letters
    // below. "Übergröße" becomes "uebergroesse", and "VE/Kupfergewicht" becomes "vekupfergewicht",
    // one of the aliases in ReadCsvHeader.
    if (u == 0xE4 || u == 0xC4) {
      out += "ae";
    } else if (u == 0xF6 || u == 0xD6) {
      out += "oe";
    } else if (u == 0xFC || u == 0xDC) {
      out += "ue";
    } else if (u == 0xDF) {
      // Testing for a value below 0x80 drops the remaining Windows-1252 letters whatever the
      // locale says about them, so the result holds only a-z and 0-9 and can be compared with the
      // aliases byte by byte.
      out += "ss";
    } else if (std::isalnum(u) && u < 0x80) {
      out += static_cast<char>(std::tolower(u));
    }
  }
  return out;
}

// The pack field: hundredths of a unit, six digits zero-filled; blanks for
// none.
bool PackField(const std::string& text, bool datanorm, std::string& field, std::string& reason) {
  std::string digits;
  // DATANORM gives whole units, so only four digits are allowed here and the two decimals are
  // appended below. The table gives a number with a decimal comma that is read as hundredths
  // straight away.
  const NumberStatus status = datanorm ? ReadNumber(text, 0, false, kPackWidth - 2, digits)
                                       : ReadNumber(text, 2, true, kPackWidth, digits);
  if (status == NumberStatus::Empty) {
    field.assign(kPackWidth, ' ');
    return true;
  }
  if (status == NumberStatus::NotNumber) {
    reason = "Verpackungseinheit " + Quoted(Trim(text)) + " ist keine Zahl";
    return false;
  }
  if (status == NumberStatus::TooLarge) {
    reason = "Verpackungseinheit " + Quoted(Trim(text)) + " zu groß (höchstens 9999 Einheiten)";
    return false;
  }
  // "12" from a DATANORM record becomes "1200" here and "001200" in the field, the same as "12,00"
  // from a table.
  if (datanorm) digits += "00";
  // Leading zeros go before the field is filled up again, so the fill is worked out from the
  // significant digits alone. A quantity of zero has none and is stored as blanks, just like an
  // empty text.
  const size_t first = digits.find_first_not_of('0');
  if (first == std::string::npos) {
    field.assign(kPackWidth, ' ');
    return true;
  }
  const std::string significant = digits.substr(first);
  field = std::string(kPackWidth - significant.size(), '0') + significant;
  return true;
}

// A number with two decimals (`comma`: written with a decimal comma) into
// `field`, right-aligned in `width` digits; `field` stays as it is for an
// empty text. A text that is no number, or too large for the width, adds a
// problem for the field `name`, whose message gives `largest`.
void NumberField(const std::string& text, bool comma, size_t width, const char* name, const char* largest,
                 std::string& field, std::vector<FieldProblem>& problems) {
  std::string digits;
  switch (ReadNumber(text, 2, comma, width, digits)) {
    case NumberStatus::Empty:
      break;
    case NumberStatus::Ok:
      // With two decimals, "12,50" gives the digits 1250, which end in the last column of the
      // field.
      field = RightAligned(digits, width);
      break;
    case NumberStatus::NotNumber:
      problems.push_back({name, std::string(name) + " " + Quoted(Trim(text)) + " ist keine Zahl"});
      break;
    case NumberStatus::TooLarge:
      problems.push_back({name, std::string(name) + " " + Quoted(Trim(text)) + " zu groß (höchstens " + largest + ")"});
      break;
  }
}

}  // namespace

// Every field checked; all problems collected before returning.
bool MakeArticle(const RawArticle& raw, ArticleFields& a, std::vector<FieldProblem>& problems) {
  // The caller's list may already hold problems, so success means that this call added none.
  // Checking goes on after a problem, so that one run reports everything wrong with an article.
  const size_t before = problems.size();
  a = ArticleFields{};
  // The texts have been converted to Windows-1252 before they get here, one byte for each
  // character, so size() can be compared with the column widths directly.
  a.number = Trim(raw.number);
  if (a.number.empty()) {
    problems.push_back({"Artikelnummer", "Artikelnummer fehlt"});
  } else if (a.number.size() > kNumberMax) {
    problems.push_back({"Artikelnummer", "Artikelnummer " + Quoted(a.number) + " länger als 10 Zeichen"});
  }
  // Only the end is trimmed: leading blanks of the first description line are kept and count
  // towards its 40 characters. The second line is trimmed at both ends.
  a.line1 = TrimEnd(raw.line1);
  if (a.line1.size() > kTextMax) {
    problems.push_back({"Bezeichnung 1", "Text länger als 40 Zeichen (" + std::to_string(a.line1.size()) + ")"});
  }
  a.line2 = Trim(raw.line2);
  if (a.line2.size() > kTextMax) {
    problems.push_back({"Bezeichnung 2", "Text länger als 40 Zeichen (" + std::to_string(a.line2.size()) + ")"});
  }
  a.unit = TrimEnd(raw.unit);
  if (a.unit.size() > kUnitMax) {
    problems.push_back({"Einheit", "Einheit " + Quoted(a.unit) + " länger als 4 Zeichen"});
  }
  a.condition = Trim(raw.condition);
  if (a.condition.size() > kConditionMax) {
    problems.push_back({"Konditionsgruppe", "Konditionsgruppe " + Quoted(a.condition) + " länger als 4 Zeichen"});
  }
  a.group = Trim(raw.group);
  if (a.group.empty()) {
    problems.push_back({"Warengruppe", "Warengruppe fehlt"});
  } else if (a.group.size() > kGroupMax) {
    problems.push_back({"Warengruppe", "Warengruppe " + Quoted(a.group) + " länger als 5 Zeichen"});
  }

  const std::string unit_code = Trim(raw.priceUnit);
  // A missing price unit and "0" mean the same and are both stored as a blank; 1, 2 and 3 are
  // stored as they are.
  if (unit_code.empty() || unit_code == "0") {
    a.priceUnitCode = ' ';
  } else if (unit_code == "1" || unit_code == "2" || unit_code == "3") {
    a.priceUnitCode = unit_code[0];
  } else {
    problems.push_back({"Preiseinheit", "Preiseinheit " + Quoted(unit_code) + " ist nicht 0, 1, 2 oder 3"});
  }

  // The two inputs name the price type differently. DATANORM has a price mark, where 1, 2 or a
  // single letter is allowed; the table has a column whose one character is taken over unchanged.
  if (raw.datanorm) {
    const std::string mark = Trim(raw.priceMark);
    if (mark.empty() || mark == "1") {
      a.priceType = ' ';
    } else if (mark == "2") {
      a.priceType = ' ';
      // Mark 2 leaves no trace in the record: the price goes into the list price field as usual.
      // The flag only lets AcceptArticle count such articles for the summary.
      a.netPrice = true;
    } else if (mark.size() == 1 && std::isalpha(static_cast<unsigned char>(mark[0]))) {
      a.priceType = mark[0];
    } else {
      problems.push_back({"Preiskennzeichen", "Preiskennzeichen " + Quoted(mark) + " unbekannt (1, 2 oder ein Buchstabe)"});
    }
  } else {
    const std::string type = TrimEnd(raw.priceType);
    if (type.size() > 1) {
      problems.push_back({"Preisart", "Preisart " + Quoted(type) + " länger als 1 Zeichen"});
    } else if (!type.empty()) {
      a.priceType = type[0];
    }
  }
  // The copper mark comes from the B record and overrides whatever the price mark of the A record
  // gave. It has to be applied before the pack field is filled, because the price type decides
  // what that field holds.
  if (raw.copperMarked) a.priceType = 'K';

  NumberField(raw.price, !raw.datanorm, kPriceWidth, "Listenpreis", "999999,99 Euro", a.priceField, problems);
  // One field of the record serves two purposes: the copper weight for price type K, the pack
  // quantity for the rest. Only the value that is stored gets checked, so an unreadable pack
  // quantity of a copper article is not reported.
  if (a.priceType == 'K') {
    NumberField(raw.copper, !raw.datanorm, kPackWidth, "Kupfergewicht", "9999,99 kg", a.packField, problems);
  } else {
    std::string reason;
    if (!PackField(raw.pack, raw.datanorm, a.packField, reason)) {
      problems.push_back({"Verpackungseinheit", reason});
    }
  }
  return problems.size() == before;
}

// The fields in their columns, blank-filled, then CR LF.
std::string ArticleRecord(const ArticleFields& a) {
  // Starting from blanks means that a column whose text is short or empty needs no filling of its
  // own.
  std::string r(kRecordLength, ' ');
  auto put = [&r](int64_t pos, int64_t width, std::string_view text) {
    // Positions are 1-based, as in the record layout. The smaller of width and text length keeps a
    // text that is too long from running into the next column; after a successful MakeArticle the
    // texts already fit.
    std::memcpy(r.data() + pos - 1, text.data(), std::min<size_t>(static_cast<size_t>(width), text.size()));
  };
  put(kArticleNumberPos, kArticleNumberLen, a.number);
  put(kDescription1Pos, kDescription1Len, a.line1);
  put(kDescription2Pos, kDescription2Len, a.line2);
  r[kPriceUnitCodePos - 1] = a.priceUnitCode;
  put(kUnitPos, kUnitLen, a.unit);
  put(kListPricePos, kListPriceLen, a.priceField);
  put(kConditionGroupPos, kConditionGroupLen, a.condition);
  put(kGroupCodePos, kGroupCodeLen, a.group);
  r[kPriceTypePos - 1] = a.priceType;
  put(kPackUnitPos, kPackUnitLen, a.packField);
  // The line end follows the data columns and is part of the record length, so record n starts at
  // n times kRecordLength.
  r[kRecordDataLength] = '\r';
  r[kRecordDataLength + 1] = '\n';
  return r;
}

// Semicolon fields 3, 5-12 or fixed columns 3-120.
bool ReadDatanormA(std::string_view line, RawArticle& raw, std::string& reason) {
  raw = RawArticle{};
  // MakeArticle goes by this flag when it chooses between price mark and price type, and between
  // numbers without and with a decimal comma.
  raw.datanorm = true;
  if (IsSemicolonLine(line)) {
    std::vector<std::string_view> f;
    SplitSemicolons(line, f);
    // The group is field 12, the last one read, so a line with 12 fields has all that is needed
    // and further fields are ignored.
    if (f.size() < 12) {
      reason = "A-Satz mit " + std::to_string(f.size()) + " statt mindestens 12 Feldern";
      return false;
    }
    raw.number = Field(f, 3);
    raw.line1 = Field(f, 5);
    raw.line2 = Field(f, 6);
    raw.priceMark = Field(f, 7);
    raw.priceUnit = Field(f, 8);
    raw.unit = Field(f, 9);
    raw.price = Field(f, 10);
    raw.condition = Field(f, 11);
    raw.group = Field(f, 12);
    return true;
  }
  // The price ends in column 113. Condition and group come after it and may be cut off; they are
  // then empty, and the article is accepted only if its B record supplies the group.
  if (line.size() < 113) {
    reason = "A-Satz mit " + std::to_string(line.size()) + " statt mindestens 113 Zeichen";
    return false;
  }
  raw.number = Columns(line, 3, 17);
  raw.line1 = Columns(line, 20, 59);
  raw.line2 = Columns(line, 60, 99);
  raw.priceMark = Columns(line, 100, 100);
  raw.priceUnit = Columns(line, 101, 101);
  raw.unit = Columns(line, 102, 105);
  raw.price = Columns(line, 106, 113);
  raw.condition = Columns(line, 114, 117);
  raw.group = Columns(line, 118, 120);
  return true;
}

// Semicolon fields 3, 7, 9, 12, 14 or fixed columns 3-107.
bool ReadDatanormB(std::string_view line, RawArticle& raw, std::string& number, std::string& reason) {
  // These are views into `line` and are assigned to `raw` before returning, so the line only has
  // to live as long as this call.
  std::string_view mark, weight, group, pack;
  if (IsSemicolonLine(line)) {
    std::vector<std::string_view> f;
    SplitSemicolons(line, f);
    if (f.size() < 3) {
      reason = "B-Satz ohne Artikelnummer";
      return false;
    }
    number = Trim(Field(f, 3));
    mark = Field(f, 7);
    weight = Field(f, 9);
    group = Field(f, 12);
    pack = Field(f, 14);
  } else {
    // Only the article number is required. Columns beyond the end of a short line read as empty,
    // which means no copper, no group and no pack quantity.
    if (line.size() < 17) {
      reason = "B-Satz ohne Artikelnummer";
      return false;
    }
    number = Trim(Columns(line, 3, 17));
    mark = Columns(line, 56, 56);
    weight = Columns(line, 60, 65);
    group = Columns(line, 91, 100);
    pack = Columns(line, 103, 107);
  }
  const std::string mark_text = Trim(mark);
  if (!mark_text.empty() && mark_text != "0") {
    // `raw` already holds the fields of the A record, and this function only adds to it. An empty
    // mark or "0" leaves the article without copper, and the weight is then not looked at.
    raw.copperMarked = true;
    raw.copper = weight;
  }
  // A blank group here must not wipe out the one from the A record; a filled one replaces it.
  if (!Trim(group).empty()) raw.group = group;
  raw.pack = pack;
  return true;
}

// Names matched after NormalName.
bool ReadCsvHeader(const std::vector<std::string>& header, CsvColumns& c, std::string& reason) {
  c = CsvColumns{};
  // Each column of CsvColumns with the header names accepted for it, written as NormalName gives
  // them. An alias holding a capital, a blank, an umlaut or punctuation could not match.
  const std::pair<int CsvColumns::*, std::vector<const char*>> names[] = {
      {&CsvColumns::number, {"artikelnummer", "artikelnr", "artnr", "nummer"}},
      {&CsvColumns::line1, {"bezeichnung1", "kurztext1", "text1", "bezeichnung"}},
      {&CsvColumns::line2, {"bezeichnung2", "kurztext2", "text2"}},
      {&CsvColumns::unit, {"einheit", "mengeneinheit", "me"}},
      {&CsvColumns::price, {"listenpreis", "preis", "bruttopreis"}},
      {&CsvColumns::priceUnit, {"preiseinheit", "pe"}},
      {&CsvColumns::condition, {"konditionsgruppe", "rabattgruppe"}},
      {&CsvColumns::group, {"warengruppe", "wg", "produktgruppe"}},
      {&CsvColumns::priceType, {"preisart"}},
      {&CsvColumns::pack, {"verpackungseinheit", "ve", "verpackungsmenge"}},
      {&CsvColumns::copper, {"kupfergewicht", "cugewicht", "kupfer"}},
      {&CsvColumns::packOrCopper,
       {"vekupfergewicht", "verpackungseinheitkupfergewicht", "verpackungseinheitoderkupfergewicht",
        "vekupfer"}},
  };
  for (size_t i = 0; i < header.size(); ++i) {
    const std::string name = NormalName(header[i]);
    bool used = false;
    for (const auto& [member, aliases] : names) {
      // The first column with a fitting name wins. If "Preis" is followed by "Listenpreis", the
      // second finds the price taken and ends up among the unknown columns, which the summary
      // lists as passed over.
      if (c.*member >= 0) continue;
      for (const char* alias : aliases) {
        if (name == alias) {
          c.*member = static_cast<int>(i);
          used = true;
          break;
        }
      }
      if (used) break;
    }
    if (!used) c.unknown.push_back(header[i]);
  }
  // Number and group are the two fields an article cannot do without, so a table lacking either is
  // refused once at its header instead of at each row.
  if (c.number < 0) {
    reason = "Spalte \"Artikelnummer\" fehlt in der Kopfzeile";
    return false;
  }
  if (c.group < 0) {
    reason = "Spalte \"Warengruppe\" fehlt in der Kopfzeile";
    return false;
  }
  return true;
}

// Missing columns and cells give empty texts; the combined pack/copper
// column serves whichever the price type needs.
void ReadCsvArticle(const std::vector<std::string>& row, const CsvColumns& c, RawArticle& raw) {
  raw = RawArticle{};
  auto cell = [&row](int column) -> std::string {
    return column >= 0 && static_cast<size_t>(column) < row.size() ? row[static_cast<size_t>(column)]
                                                                  : std::string();
  };
  raw.number = cell(c.number);
  raw.line1 = cell(c.line1);
  raw.line2 = cell(c.line2);
  raw.unit = cell(c.unit);
  raw.price = cell(c.price);
  raw.priceUnit = cell(c.priceUnit);
  raw.condition = cell(c.condition);
  raw.group = cell(c.group);
  raw.priceType = cell(c.priceType);
  // This has to agree with MakeArticle, which trims the end of the price type in the same way
  // before comparing it with K.
  const bool copper = TrimEnd(raw.priceType) == "K";
  // A column of its own goes before the combined one. With only the combined column, "12,5" is the
  // copper weight in a row of type K and the pack quantity in the others, and the field not meant
  // stays empty.
  raw.pack = c.pack >= 0 ? cell(c.pack) : (copper ? std::string() : cell(c.packOrCopper));
  raw.copper = c.copper >= 0 ? cell(c.copper) : (copper ? cell(c.packOrCopper) : std::string());
}

namespace {

// One product group of the group input.
struct GroupInfo {
  std::string name;  // Windows-1252
  // Line in the group input, named when the same code turns up again.
  int64_t line = 0;
};

// Where an article's lines are, and its sort key.
struct Entry {
  // The members are ordered by size so that no padding is needed: 8 + 4 + 4 + 2 + 1 + 5 = 24
  // bytes. A new member raises the memory used for every article of the input.
  int64_t first = 0;         // offset of the A line or table row
  uint32_t secondDelta = 0;  // offset of the B line minus `first`, 0 without
  uint32_t line = 0;         // line number of `first`
  // Index into both Pass::files and the list of inputs that WriteArticles opens, so those two have
  // to keep the same order.
  uint16_t file = 0;         // index of the input file
  // Set by FindDuplicates. Such entries stay in the list, so whoever counts or numbers the
  // articles has to leave them out.
  bool skipped = false;
  std::array<char, 5> group{};  // blank-filled code
};

// An article number as a sort key with its entry.
struct NumberKey {
  // Filled up with zero bytes, so that two arrays are equal exactly when the trimmed numbers are.
  std::array<char, 10> number{};
  uint32_t entry = 0;
};

// Counts of one input file for the summary.
struct FileCounts {
  std::string name;
  int64_t lines = 0;
  std::map<char, int64_t> kinds;    // record kinds read
  std::map<char, int64_t> ignored;  // record kinds skipped
  int64_t deleted = 0;              // A records marked for deletion
  int64_t netPrices = 0;
};

// The state of the first pass.
struct Pass {
  // RunBuildCatalog fills this struct by position, so a member added in the middle also has to be
  // added at the same place there.
  const CatalogBuildOptions& options;
  ProblemList& problems;
  // Keyed by the trimmed code. The map's order is also the order in which the groups are handed to
  // the group file.
  std::map<std::string, GroupInfo> groups;
  std::string groupFileName;
  std::deque<Entry> entries;        // a deque: no doubling copy while it grows
  std::deque<NumberKey> numbers;
  std::vector<FileCounts> files;
  int64_t netPrices = 0;
  CsvColumns columns;
  bool csvUtf8 = false;
};

// "1 A-Satz" / "3 A-Sätze".
std::string Records(int64_t n, char kind) {
  return std::to_string(n) + " " + kind + (n == 1 ? "-Satz" : "-Sätze");
}

// Reports the problems of one article at its line.
void ReportArticle(Pass& pass, const std::string& file, int64_t line,
                   const std::vector<FieldProblem>& problems) {
  for (const FieldProblem& p : problems) pass.problems.Add(file, line, p.field, p.message);
}

// Checks the fields of a complete article and its group; keeps its entry.
void AcceptArticle(Pass& pass, const RawArticle& raw, Entry entry, const std::string& file,
                   FileCounts& counts) {
  ArticleFields fields;
  std::vector<FieldProblem> problems;
  MakeArticle(raw, fields, problems);
  // An empty or overlong group has already been reported by MakeArticle and is not looked up as
  // well. Groups with shorter codes may exist in the group input, but no article may stand in
  // them.
  if (!fields.group.empty() && fields.group.size() <= kGroupMax) {
    const auto group = pass.groups.find(fields.group);
    if (group == pass.groups.end()) {
      problems.push_back({"Warengruppe", "Warengruppe " + Quoted(fields.group) + " fehlt in " + pass.groupFileName});
    } else if (fields.group.size() != kGroupMax) {
      problems.push_back({"Warengruppe", "Warengruppe " + Quoted(fields.group) +
                                             " hat nicht 5 Zeichen: Artikel stehen nur in Gruppen mit 5 Zeichen"});
    }
  }
  // Beyond this point number and group are known to fit their arrays, which the copies below rely
  // on.
  if (!problems.empty()) {
    ReportArticle(pass, file, entry.line, problems);
    return;
  }
  if (fields.netPrice) {
    ++counts.netPrices;
    ++pass.netPrices;
  }
  entry.group.fill(' ');
  std::memcpy(entry.group.data(), fields.group.data(), fields.group.size());
  NumberKey key;
  std::memcpy(key.number.data(), fields.number.data(), fields.number.size());
  // The index is taken before the entry is appended, so both lists have to grow together. It stays
  // valid only while the entries keep their input order.
  key.entry = static_cast<uint32_t>(pass.entries.size());
  pass.numbers.push_back(key);
  pass.entries.push_back(entry);
}

// Keeps one group of the group input, or reports at `line` of `file` why
// not: a missing or too long code, a too long name, a ";" in the name (the
// group file may need the semicolon layout) or a code already read.
void AddGroup(Pass& pass, const std::string& file, int64_t line, const std::string& code,
              const std::string& group_name) {
  // The checks form a chain, so a line gives at most one problem. For a repeated code the first
  // name is kept.
  if (code.empty()) {
    pass.problems.Add(file, line, "Warengruppe", "Warengruppe fehlt");
  } else if (code.size() > kGroupMax) {
    pass.problems.Add(file, line, "Warengruppe", "Warengruppe " + Quoted(code) + " länger als 5 Zeichen");
  } else if (group_name.size() > kTextMax) {
    pass.problems.Add(file, line, "Bezeichnung", "Text länger als 40 Zeichen (" + std::to_string(group_name.size()) + ")");
  } else if (group_name.find(';') != std::string::npos) {
    pass.problems.Add(file, line, "Bezeichnung", "Semikolon in der Bezeichnung");
  } else if (const auto it = pass.groups.find(code); it != pass.groups.end()) {
    pass.problems.Add(file, line, "Warengruppe", "Warengruppe " + Quoted(code) + " doppelt (zuerst in Zeile " + std::to_string(it->second.line) + ")");
  } else {
    pass.groups[code] = {group_name, line};
  }
}

// Reads DATANORM.WRG: S records, semicolon layout.
void ReadDatanormGroups(Pass& pass, const std::string& path) {
  const std::string name = FilePart(path);
  std::vector<std::string_view> f;
  ForEachLine(path, pass.problems, [&](std::string_view raw_line, int64_t line_number) {
    const std::string line = Cp850ToAnsi(raw_line);
    if (line[0] != 'S') return;  // V and other kinds carry no groups
    if (!IsSemicolonLine(line)) {
      pass.problems.Add(name, line_number, "Satz", "S-Satz nicht im Semikolon-Format");
      return;
    }
    SplitSemicolons(line, f);
    if (f.size() < 5) {
      pass.problems.Add(name, line_number, "Satz", "S-Satz mit " + std::to_string(f.size()) + " statt 5 Feldern");
      return;
    }
    // The code is put together from two fields: "AB" and "001" give "AB001". With the second one
    // empty, the code is the first alone.
    const std::string code = Trim(Field(f, 3)) + Trim(Field(f, 4));
    const std::string group_name = TrimEnd(Field(f, 5));
    AddGroup(pass, name, line_number, code, group_name);
  });
}

// Reads the group table: code;name, an optional header row.
void ReadCsvGroups(Pass& pass, const std::string& path) {
  const std::string name = FilePart(path);
  ForEachCsvRow(path, pass.options.csvEncoding, pass.problems, "Code;Bezeichnung",
                [&](std::vector<std::string>& row, int64_t line_number) {
                  const std::string code = Trim(row[0]);
                  const std::string group_name = TrimEnd(row[1]);
                  if (line_number == 1) {
                    const std::string head = NormalName(code);
                    if (head == "warengruppe" || head == "code" || head == "wg" || head == "gruppe") return;
                  }
                  AddGroup(pass, name, line_number, code, group_name);
                });
}

// First pass over one DATANORM article file. An A record waits for a B
// record with its number on the next line, then is accepted.
void ScanDatanorm(Pass& pass, const std::string& path, uint16_t file_index) {
  FileCounts counts;
  counts.name = FilePart(path);
  LineReader reader;
  if (!reader.Open(path)) {
    pass.problems.AddFatal(counts.name, "Datei kann nicht geöffnet werden");
    // Each scan adds exactly one element to `files`, even when the file cannot be opened, so that
    // Entry::file keeps pointing at the right name.
    pass.files.push_back(counts);
    return;
  }
  std::string_view raw_line;
  int64_t offset = 0;
  int64_t line_number = 0;
  bool pending = false;
  bool pending_has_b = false;
  RawArticle raw;
  Entry entry;
  std::string reason;
  std::string b_number;
  // An article can only be accepted once it is known whether a B record belongs to it. That is
  // settled by the next A record or the end of the file, so both call this.
  auto flush = [&]() {
    if (pending) AcceptArticle(pass, raw, entry, counts.name, counts);
    pending = false;
  };
  while (reader.Next(raw_line, offset)) {
    ++line_number;
    const std::string line = Cp850ToAnsi(raw_line);
    // Blank lines and a lone DOS end-of-file character are passed over, but they have been
    // counted, so the line numbers in messages match the file.
    if (TrimBlanks(line).empty() || line == "\x1A") continue;
    const char kind = line[0];
    if (kind == 'A') {
      // The article before has to be accepted first, since `raw` and `entry` are about to be
      // overwritten.
      flush();
      ++counts.kinds['A'];
      const std::string action = IsSemicolonLine(line) ? Trim(Columns(line, 3, 3)) : Trim(Columns(line, 2, 2));
      if (action == "L") {
        ++counts.deleted;
        continue;
      }
      if (!ReadDatanormA(line, raw, reason)) {
        pass.problems.Add(counts.name, line_number, "Satz", reason);
        continue;
      }
      entry = Entry{};
      entry.first = offset;
      entry.line = static_cast<uint32_t>(line_number);
      entry.file = file_index;
      pending = true;
      pending_has_b = false;
    } else if (kind == 'B') {
      ++counts.kinds['B'];
      // The B record is read into a copy. If it turns out to be unreadable or to belong elsewhere,
      // the waiting A record is left as it was.
      RawArticle merged = raw;
      if (!ReadDatanormB(line, merged, b_number, reason)) {
        pass.problems.Add(counts.name, line_number, "Satz", reason);
        continue;
      }
      // The B record needs a waiting A record with the same number that has no B record yet. Blank
      // lines and records of other kinds between the two do not separate them, as only an A record
      // ends the waiting.
      if (!pending || pending_has_b || b_number != Trim(raw.number)) {
        pass.problems.Add(counts.name, line_number, "Artikelnummer",
                          "B-Satz zu " + Quoted(b_number) + " folgt nicht auf den A-Satz dieses Artikels");
        continue;
      }
      // The distance is kept in 32 bits to hold the entry at 24 bytes; a larger one would wrap and
      // lead the second pass to a wrong line.
      if (offset - entry.first > static_cast<int64_t>(UINT32_MAX)) {
        pass.problems.Add(counts.name, line_number, "Satz", "A-Satz zu diesem B-Satz über 4 GB entfernt");
        continue;
      }
      raw = merged;
      // A B line comes after its A line, so the distance is greater than 0, and 0 is free to mean
      // that there is none.
      entry.secondDelta = static_cast<uint32_t>(offset - entry.first);
      pending_has_b = true;
    } else if (kind == 'V') {
      ++counts.kinds['V'];
    } else {
      ++counts.ignored[kind];
    }
  }
  // The last article of the file has no A record after it that would have it accepted.
  flush();
  counts.lines = line_number;
  if (reader.Failed()) pass.problems.AddFatal(counts.name, "Datei kann nicht gelesen werden");
  pass.files.push_back(counts);
}

// First pass over the article table.
void ScanCsv(Pass& pass, const std::string& path) {
  FileCounts counts;
  counts.name = FilePart(path);
  LineReader reader;
  if (!reader.Open(path)) {
    pass.problems.AddFatal(counts.name, "Datei kann nicht geöffnet werden");
    pass.files.push_back(counts);
    return;
  }
  pass.csvUtf8 = pass.options.csvEncoding == 1;
  std::string_view raw_line;
  int64_t offset = 0;
  int64_t line_number = 0;
  bool header = true;
  std::vector<std::string> row;
  std::string reason;
  RawArticle raw;
  while (reader.Next(raw_line, offset)) {
    ++line_number;
    if (line_number == 1 && raw_line.substr(0, 3) == "\xEF\xBB\xBF") {
      raw_line.remove_prefix(3);
      offset += 3;
      if (pass.options.csvEncoding == 0) pass.csvUtf8 = true;
    }
    if (TrimBlanks(raw_line).empty()) continue;
    if (pass.csvUtf8 && pass.options.csvEncoding != 2 && !IsUtf8(raw_line)) {
      pass.problems.Add(counts.name, line_number, "Zeile", kNotUtf8Text);
      // Without a readable header no column is known, so reading stops. No article has been
      // accepted by then, and the run ends without writing even if bad lines are to be skipped.
      if (header) break;
      continue;
    }
    // One line of the file is one row, so a quoted cell cannot run on over a line end.
    if (!SplitCsvRow(raw_line, row)) {
      pass.problems.Add(counts.name, line_number, "Zeile", "Zeile nicht lesbar (Anführungszeichen nicht geschlossen)");
      if (header) break;
      continue;
    }
    const bool force_ansi = pass.options.csvEncoding == 2;
    // Encoding 2 takes the bytes as they are. WriteArticles has to treat the cells in the same
    // way, or a text checked here could come out with another length there.
    for (std::string& cell : row) cell = force_ansi ? cell : CsvTextToAnsi(cell, pass.csvUtf8);
    if (header) {
      header = false;
      if (!ReadCsvHeader(row, pass.columns, reason)) {
        pass.problems.AddFatal(counts.name, reason);
        break;
      }
      continue;
    }
    ++counts.kinds['Z'];
    ReadCsvArticle(row, pass.columns, raw);
    Entry entry;
    // Only the place of the row is kept; its contents are read again when the record is written.
    entry.first = offset;
    entry.line = static_cast<uint32_t>(line_number);
    AcceptArticle(pass, raw, entry, counts.name, counts);
  }
  counts.lines = line_number;
  if (reader.Failed()) pass.problems.AddFatal(counts.name, "Datei kann nicht gelesen werden");
  pass.files.push_back(counts);
}

// Sorts the numbers and reports every later occurrence of a number.
void FindDuplicates(Pass& pass) {
  // Equal numbers end up side by side, ordered by entry index, which is still the input order
  // here. The first of a run is therefore the first occurrence in the input.
  std::sort(pass.numbers.begin(), pass.numbers.end(), [](const NumberKey& a, const NumberKey& b) {
    return a.number != b.number ? a.number < b.number : a.entry < b.entry;
  });
  for (size_t i = 1; i < pass.numbers.size(); ++i) {
    if (pass.numbers[i].number != pass.numbers[i - 1].number) continue;
    size_t first = i - 1;
    while (first > 0 && pass.numbers[first - 1].number == pass.numbers[i].number) --first;
    Entry& later = pass.entries[pass.numbers[i].entry];
    const Entry& earlier = pass.entries[pass.numbers[first].entry];
    // The zero bytes that fill up a short number are cut off for the message; a number of 10
    // characters has none, hence the bounded length.
    const std::string number(pass.numbers[i].number.data(),
                             strnlen(pass.numbers[i].number.data(), pass.numbers[i].number.size()));
    std::string where = "Zeile " + std::to_string(earlier.line);
    if (earlier.file != later.file) where += " von " + pass.files[earlier.file].name;
    pass.problems.Add(pass.files[later.file].name, later.line, "Artikelnummer",
                      "Artikelnummer " + Quoted(number) + " doppelt (zuerst in " + where + ")");
    // The first occurrence is kept. The later ones stay out of the catalogue when bad lines are
    // skipped.
    later.skipped = true;
  }
}

// Second pass: the records in catalogue order into `file`.
bool WriteArticles(const Pass& pass, const std::vector<std::string>& inputs, File& file, std::string& error) {
  // One reader for each input, all open at once, because articles of one group can come from
  // different files and the catalogue's order moves between them.
  std::vector<LineAtReader> readers(inputs.size());
  for (size_t i = 0; i < inputs.size(); ++i) {
    if (!readers[i].Open(inputs[i])) {
      error = FilePart(inputs[i]) + " kann nicht erneut gelesen werden";
      return false;
    }
  }
  std::string buffer;
  buffer.reserve(kWriteChunkRecords * kRecordLength);
  RawArticle raw;
  ArticleFields fields;
  std::vector<FieldProblem> problems;
  std::vector<std::string> row;
  std::string reason, b_number;
  for (const Entry& entry : pass.entries) {
    if (entry.skipped) continue;
    std::string_view line;
    if (!readers[entry.file].LineAt(entry.first, line)) {
      error = FilePart(inputs[entry.file]) + " kann nicht erneut gelesen werden";
      return false;
    }
    // An empty list of DATANORM files means that the input is the table; RunBuildCatalog decides
    // by the same test.
    if (pass.options.datanorm.empty()) {
      SplitCsvRow(line, row);
      if (pass.options.csvEncoding != 2) {
        for (std::string& cell : row) cell = CsvTextToAnsi(cell, pass.csvUtf8);
      }
      ReadCsvArticle(row, pass.columns, raw);
    } else {
      // These lines were read without a problem in the first pass, so neither the result nor the
      // reason is looked at again.
      ReadDatanormA(Cp850ToAnsi(line), raw, reason);
      if (entry.secondDelta > 0) {
        if (!readers[entry.file].LineAt(entry.first + entry.secondDelta, line)) {
          error = FilePart(inputs[entry.file]) + " kann nicht erneut gelesen werden";
          return false;
        }
        // Adds to the `raw` just filled from the A record, as in the first pass, and therefore has
        // to come after it.
        ReadDatanormB(Cp850ToAnsi(line), raw, b_number, reason);
      }
    }
    problems.clear();
    MakeArticle(raw, fields, problems);
    buffer += ArticleRecord(fields);
    // Records are collected and written 8192 at a time, so memory use does not grow with the
    // catalogue.
    if (buffer.size() >= kWriteChunkRecords * kRecordLength) {
      if (!file.Write(buffer)) {
        error = "Artikel.dat kann nicht geschrieben werden";
        return false;
      }
      buffer.clear();
    }
  }
  // Writes what is left after the last full chunk; nothing is left when the article count is a
  // multiple of 8192.
  if (!file.Write(buffer)) {
    error = "Artikel.dat kann nicht geschrieben werden";
    return false;
  }
  return true;
}

}  // namespace

// Refuse to overwrite, read groups, first pass, duplicates, sort, write
// both files beside their targets, put them in place, check.
int RunBuildCatalog(const CatalogBuildOptions& o, std::ostream& out, std::ostream& err) {
  const std::string article_path = o.folder + kArticleFileName;
  const std::string group_path = o.folder + kGroupFileName;
  // Checked before any input is read, and for both files, so that a folder holding just one of
  // them is not overwritten without the option either.
  if (!o.overwrite) {
    for (const std::string& path : {article_path, group_path}) {
      if (FileExists(path)) {
        err << FilePart(path) << " besteht schon in " << o.folder
            << ": nichts geschrieben (--overwrite ersetzt den Katalog)\n";
        return 2;
      }
    }
  }
  ProblemList problems(err, o.skipBad);
  Pass pass{o, problems, {}, FilePart(o.groups), {}, {}, {}, 0, {}, false};
  if (o.datanorm.empty()) {
    ReadCsvGroups(pass, o.groups);
  } else {
    ReadDatanormGroups(pass, o.groups);
  }
  // Entry::file indexes this list. For the table it holds one path, matching the 0 that ScanCsv
  // leaves in its entries.
  const std::vector<std::string> inputs = o.datanorm.empty() ? std::vector<std::string>{o.csv} : o.datanorm;
  // After a fatal problem with the groups the articles are not scanned, as their groups would be
  // looked up in an incomplete list.
  if (!problems.fatal()) {
    if (o.datanorm.empty()) {
      ScanCsv(pass, o.csv);
    } else {
      for (size_t i = 0; i < o.datanorm.size(); ++i) ScanDatanorm(pass, o.datanorm[i], static_cast<uint16_t>(i));
    }
    // Has to run before the entries are sorted, since the number keys refer to them by index.
    FindDuplicates(pass);
    pass.numbers = {};
  }
  // Problems stop the run unless bad lines are to be skipped; a fatal one stops it in both cases.
  // In this function 2 stands for a catalogue that was not written.
  if (problems.fatal() || (problems.count() > 0 && !o.skipBad)) {
    err << "Nichts geschrieben: " << problems.count() << " Fehler"
        << " in der Eingabe\n";
    return 2;
  }
  const int64_t count = std::count_if(pass.entries.begin(), pass.entries.end(), [](const Entry& e) { return !e.skipped; });
  if (count == 0) {
    err << "Nichts geschrieben: die Eingabe enthält keine Artikel\n";
    return 2;
  }
  // By group, then in input order (file, then place in the file), in place.
  std::sort(pass.entries.begin(), pass.entries.end(), [](const Entry& a, const Entry& b) {
    // Each group becomes one unbroken run of records, which lets the group file describe it by its
    // first record. Within a group the input order is kept, so the same input gives the same
    // catalogue.
    if (a.group != b.group) return a.group < b.group;
    if (a.file != b.file) return a.file < b.file;
    return a.first < b.first;
  });

  OutputSet outputs;
  File* articles = outputs.Begin(article_path);
  File* groups = articles ? outputs.Begin(group_path) : nullptr;
  if (articles == nullptr || groups == nullptr) {
    err << "Nichts geschrieben: in " << o.folder << " kann keine Datei angelegt werden\n";
    return 2;
  }
  std::string error;
  if (!WriteArticles(pass, inputs, *articles, error)) {
    err << "Nichts geschrieben: " << error << "\n";
    return 2;
  }

  // The groups with the first record of their first article; groups
  // without articles are left out.
  std::vector<std::array<char, 5>> keys;
  keys.reserve(static_cast<size_t>(count));
  for (const Entry& e : pass.entries) {
    // Skipped entries are left out here just as in WriteArticles, so an index into `keys` is the
    // number of a record in the written file.
    if (!e.skipped) keys.push_back(e.group);
  }
  std::vector<tools::GroupFileEntry> group_entries;
  int64_t empty_groups = 0;
  for (const auto& [code, info] : pass.groups) {
    std::array<char, 5> key;
    key.fill(' ');
    std::memcpy(key.data(), code.data(), code.size());
    std::array<char, 5> low{};
    std::memcpy(low.data(), code.data(), code.size());  // code followed by zero bytes sorts first
    // A shorter code finds the first article of the groups beginning with it: with records in
    // AB001 and AB002, "AB" is searched as AB and three zero bytes and lands on the first record
    // of AB001.
    const auto it = std::lower_bound(keys.begin(), keys.end(), low);
    // The search gives the first key that is not smaller, which may belong to another group.
    // Comparing only as many bytes as the code has accepts "AB" for a record in AB001 and rejects
    // it for one in AC001.
    if (it == keys.end() || std::memcmp(it->data(), code.data(), code.size()) != 0) {
      ++empty_groups;
      continue;
    }
    group_entries.push_back({code, info.name, it - keys.begin()});
  }
  keys = {};
  pass.entries = {};  // the check below needs the memory more
  const bool semicolon = tools::GroupFileNeedsSemicolons(count);
  if (!groups->Write(tools::GroupFileText(group_entries, count, semicolon))) {
    err << "Nichts geschrieben: Wgruppen.str kann nicht geschrieben werden\n";
    return 2;
  }
  // Both files are complete before either is put in place, since the record numbers in the group
  // file fit only the article file written with it.
  if (!outputs.Commit(error)) {
    err << "Nichts geschrieben: " << error << "; der bisherige Katalog bleibt\n";
    return 2;
  }

  for (const FileCounts& c : pass.files) {
    out << c.name << ": ";
    if (o.datanorm.empty()) {
      out << (c.kinds.count('Z') ? c.kinds.at('Z') : 0) << " Zeilen mit Artikeln";
    } else {
      bool first = true;
      for (const auto& [kind, n] : c.kinds) {
        out << (first ? "" : ", ") << Records(n, kind);
        first = false;
      }
      if (c.deleted > 0) out << " (" << c.deleted << " zum Löschen übergangen)";
      if (!c.ignored.empty()) {
        out << "; übergangen:";
        first = true;
        for (const auto& [kind, n] : c.ignored) {
          out << (first ? " " : ", ") << Records(n, kind);
          first = false;
        }
      }
    }
    out << "\n";
  }
  if (o.datanorm.empty() && !pass.columns.unknown.empty()) {
    out << "Spalten übergangen:";
    for (const std::string& name : pass.columns.unknown) out << " \"" << AnsiToUtf8(name) << "\"";
    out << "\n";
  }
  out << FilePart(o.groups) << ": " << pass.groups.size() << " Warengruppen";
  if (empty_groups > 0) out << ", davon " << empty_groups << " ohne Artikel ausgelassen";
  out << "\n";
  if (pass.netPrices > 0) {
    out << "Nettopreise (Preiskennzeichen 2): " << pass.netPrices
        << " Artikel, ihr Preis steht als Listenpreis im Katalog\n";
  }
  if (problems.count() > 0) out << "Übersprungen: " << problems.count() << " fehlerhafte Zeilen\n";
  out << "Geschrieben: " << article_path << " (" << count << " Artikel), " << group_path << " ("
      << group_entries.size() << " Warengruppen und Endmarke, "
      << (semicolon ? "Semikolon-Format" : "feste Spalten") << ")\n";

  CheckOptions check;
  check.folder = o.folder;
  // Without the branch file the check is limited to the two files just written, so a catalogue
  // still being set up is not faulted for lacking it.
  check.catalogueOnly = !FileExists(o.folder + kBranchFileName);
  check.maxListed = kCheckListed;
  out << (check.catalogueOnly ? "Prüfung von Artikel.dat und Wgruppen.str (Quendrik.dat fehlt noch):\n"
                              : "Prüfung des Katalogs:\n");
  const int checked = RunCheck(check, out);
  // The catalogue has been written by now: 1 tells that the check found something or that lines of
  // the input were left out, 0 that neither happened.
  return (checked != 0 || problems.count() > 0) ? 1 : 0;
}

}  // namespace quendrik::cli
