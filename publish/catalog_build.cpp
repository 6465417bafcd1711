// The catalogue builder. One pass over the input reads and checks every
// article, writes its finished record into a spill file beside the target
// (in input order) and keeps only what placing it needs: its group, its
// line and input file (16 bytes per article) and its number for the
// duplicate check (16 bytes). The articles of a group lie together in
// input order, so once the groups are counted every record's place in
// Artikel.dat is known: a second pass reads the spill file once, in order,
// and writes each record to its place through a small buffer per group.
#include "publish/catalog_build.h"

#include <algorithm>
#include <array>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <thread>

#include "catalog/article_file.h"
#include "catalog/article_numbers.h"
#include "catalog/file_names.h"
#include "datanorm/group_map.h"
#include "platform/codepage.h"
#include "platform/file.h"
#include "platform/file_switch.h"
#include "platform/system.h"
#include "platform/text.h"
#include "pricing/format.h"
#include "publish/check.h"
#include "publish/input_text.h"
#include "publish/output_files.h"
#include "publish/group_file_writer.h"
#include "publish/number_map.h"

namespace quendrik::publish {

namespace {

// A spill record: the article's record, then its delivered number and its
// EAN, blank-padded.
constexpr int64_t kSpillLength = kRecordLength + kDeliveredNumberLen + kGtinLen;
constexpr size_t kFileNumberMax = 10;
constexpr size_t kNumberMax = kDeliveredNumberLen, kTextMax = 40, kUnitMax = 4, kConditionMax = 4, kGroupMax = 5;
constexpr size_t kPriceWidth = 8, kPackWidth = 6;
constexpr size_t kWriteChunkRecords = 8192;
constexpr int64_t kCheckListed = 20;  // problems of the check listed after building
constexpr const char* kArticleFileName = "Artikel.dat";
constexpr const char* kGroupFileName = "Wgruppen.str";
constexpr const char* kBranchFileName = "Quendrik.dat";

// Blanks removed at both ends, or at the end only.
std::string Trim(std::string_view text) { return std::string(TrimBlanks(text)); }
std::string TrimEnd(std::string_view text) { return std::string(TrimTrailingBlanks(text)); }

// Header names compared without case, blanks and punctuation; umlauts of
// Windows-1252 as ae, oe, ue, ss.
std::string NormalName(std::string_view ansi) {
  std::string out;
  for (const char c : ansi) {
    const auto u = static_cast<unsigned char>(c);
    if (u == 0xE4 || u == 0xC4) {
      out += "ae";
    } else if (u == 0xF6 || u == 0xD6) {
      out += "oe";
    } else if (u == 0xFC || u == 0xDC) {
      out += "ue";
    } else if (u == 0xDF) {
      out += "ss";
    } else if (std::isalnum(u) && u < 0x80) {
      out += static_cast<char>(std::tolower(u));
    }
  }
  return out;
}

// The pack field: hundredths of a unit, six digits zero-filled; blanks for
// none.
bool PackField(std::string_view text, bool datanorm, std::string& field, std::string& reason) {
  std::string digits;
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
  if (datanorm) digits += "00";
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
void NumberField(std::string_view text, bool comma, size_t width, const char* name, const char* largest,
                 std::string& field, std::vector<FieldProblem>& problems) {
  // Plain digits that fit, as DATANORM writes every price: placed at once,
  // as ReadNumber and RightAligned would place them.
  if (!comma) {
    const std::string_view t = TrimBlanks(text);
    if (!t.empty() && t.size() <= width &&
        std::all_of(t.begin(), t.end(), [](char c) { return c >= '0' && c <= '9'; })) {
      if (t.size() == width) {
        field.assign(t);
      } else {
        const size_t first = std::min(t.find_first_not_of('0'), t.size() - 1);
        field.assign(width - (t.size() - first), ' ');
        field.append(t.substr(first));
      }
      return;
    }
  }
  std::string digits;
  switch (ReadNumber(text, 2, comma, width, digits)) {
    case NumberStatus::Empty:
      break;
    case NumberStatus::Ok:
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
  const size_t before = problems.size();
  // Every field set anew; the strings keep their memory from the last article.
  a.priceUnitCode = ' ';
  a.priceType = ' ';
  a.priceField.assign(kPriceWidth, ' ');
  a.packField.assign(kPackWidth, ' ');
  a.netPrice = false;
  a.number = TrimBlanks(raw.number);
  if (a.number.empty()) {
    problems.push_back({"Artikelnummer", "Artikelnummer fehlt"});
  } else if (a.number.size() > kNumberMax) {
    problems.push_back({"Artikelnummer", "Artikelnummer " + Quoted(a.number) + " länger als 15 Zeichen"});
  }
  a.gtin.clear();
  a.gtinWarning.clear();
  if (const std::string_view gtin = TrimBlanks(raw.gtin); !gtin.empty()) {
    a.gtin = GtinDigits(gtin);
    if (a.gtin.empty()) {
      a.gtinWarning = "EAN " + Quoted(gtin) +
                      " ungültig (8, 12, 13 oder 14 Ziffern mit passender Prüfziffer): nicht übernommen";
    }
  }
  a.line1 = TrimTrailingBlanks(raw.line1);
  if (a.line1.size() > kTextMax) {
    problems.push_back({"Bezeichnung 1", "Text länger als 40 Zeichen (" + std::to_string(a.line1.size()) + ")"});
  }
  a.line2 = TrimBlanks(raw.line2);
  if (a.line2.size() > kTextMax) {
    problems.push_back({"Bezeichnung 2", "Text länger als 40 Zeichen (" + std::to_string(a.line2.size()) + ")"});
  }
  a.unit = TrimTrailingBlanks(raw.unit);
  if (a.unit.size() > kUnitMax) {
    problems.push_back({"Einheit", "Einheit " + Quoted(a.unit) + " länger als 4 Zeichen"});
  }
  a.condition = TrimBlanks(raw.condition);
  if (a.condition.size() > kConditionMax) {
    problems.push_back({"Konditionsgruppe", "Konditionsgruppe " + Quoted(a.condition) + " länger als 4 Zeichen"});
  }
  a.group = TrimBlanks(raw.group);
  // A zero byte or another control character would cut or garble the
  // record as the program reads it.
  const std::pair<const char*, const std::string_view*> texts[] = {
      {"Artikelnummer", &a.number}, {"Bezeichnung 1", &a.line1}, {"Bezeichnung 2", &a.line2},
      {"Einheit", &a.unit},          {"Konditionsgruppe", &a.condition}};
  for (const auto& [name, text] : texts) {
    const auto bad = std::find_if(text->begin(), text->end(), [](char c) {
      const auto u = static_cast<unsigned char>(c);
      return u < 0x20 || u == 0x7F;
    });
    if (bad != text->end()) {
      problems.push_back({name, "Steuerzeichen (Byte " + std::to_string(static_cast<unsigned char>(*bad)) +
                                    ") im Text"});
    }
  }
  if (a.group.empty()) {
    problems.push_back({"Warengruppe", "Warengruppe fehlt"});
  } else if (a.group.size() > kGroupMax) {
    problems.push_back({"Warengruppe", "Warengruppe " + Quoted(a.group) + " länger als 5 Zeichen"});
  }

  const std::string unit_code = Trim(raw.priceUnit);
  if (unit_code.empty() || unit_code == "0") {
    a.priceUnitCode = ' ';
  } else if (unit_code == "1" || unit_code == "2" || unit_code == "3") {
    a.priceUnitCode = unit_code[0];
  } else {
    problems.push_back({"Preiseinheit", "Preiseinheit " + Quoted(unit_code) + " ist nicht 0, 1, 2 oder 3"});
  }

  if (raw.datanorm) {
    const std::string mark = Trim(raw.priceMark);
    if (mark.empty() || mark == "1") {
      a.priceType = ' ';
    } else if (mark == "2") {
      a.priceType = ' ';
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
  if (raw.copperMarked) a.priceType = 'K';

  NumberField(raw.price, !raw.datanorm, kPriceWidth, "Listenpreis", "999999,99 Euro", a.priceField, problems);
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
  std::string r;
  AppendArticleRecord(a, r);
  return r;
}

// Appended in place, without a string of its own.
void AppendArticleRecord(const ArticleFields& a, std::string& out) {
  const size_t at = out.size();
  out.resize(at + kRecordLength, ' ');
  char* const r = out.data() + at;
  // An empty view may have no data at all: nothing to copy then.
  auto put = [r](int64_t pos, int64_t width, std::string_view text) {
    if (!text.empty()) std::memcpy(r + pos - 1, text.data(), std::min<size_t>(static_cast<size_t>(width), text.size()));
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
  r[kRecordDataLength] = '\r';
  r[kRecordDataLength + 1] = '\n';
}

// Price mark and price unit turned into the builder's texts; a version 5
// price written in euros turned into cents.
void ArticleFromDatanorm(const datanorm::Article& a, RawArticle& raw) {
  raw.datanorm = true;
  raw.priceType = {};
  raw.group = {};
  raw.number = a.number;
  raw.line1 = a.line1;
  raw.line2 = a.line2;
  raw.unit = a.unit;
  raw.condition = a.discountGroup;
  raw.priceUnit = datanorm::PriceUnitCode(a.priceUnit);
  raw.priceMark = a.priceMark;
  raw.price = a.price;
  if (a.priceMark == "9") {  // price on request
    raw.priceMark = {};
    raw.price = {};
  } else if (a.priceMark == "3" || a.priceMark == "4" || a.priceMark == "5") {
    raw.priceMark = "1";
  }
  if (raw.price.find_first_of(",.") != std::string_view::npos) {
    std::string comma(raw.price);
    std::replace(comma.begin(), comma.end(), '.', ',');
    if (ReadNumber(comma, 2, true, kPriceWidth + 4, raw.priceDigits) == NumberStatus::Ok) raw.price = raw.priceDigits;
  }
  raw.pack = a.pack;
  raw.copper = a.copperWeight;
  raw.copperMarked = a.copperMarked;
  raw.gtin = a.gtin;
}

// Names matched after NormalName.
bool ReadCsvHeader(const std::vector<std::string>& header, CsvColumns& c, std::string& reason) {
  c = CsvColumns{};
  const std::pair<int CsvColumns::*, std::vector<const char*>> names[] = {
      {&CsvColumns::longNumber, {"artikelnummerlang", "artikelnrlang", "langeartikelnummer"}},
      {&CsvColumns::gtin, {"ean", "gtin", "eannummer", "eangtin", "eannr"}},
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
  auto cell = [&row](int column) -> std::string_view {
    return column >= 0 && static_cast<size_t>(column) < row.size() ? std::string_view(row[static_cast<size_t>(column)])
                                                                  : std::string_view();
  };
  raw.number = TrimBlanks(cell(c.longNumber)).empty() ? cell(c.number) : cell(c.longNumber);
  raw.gtin = cell(c.gtin);
  raw.line1 = cell(c.line1);
  raw.line2 = cell(c.line2);
  raw.unit = cell(c.unit);
  raw.price = cell(c.price);
  raw.priceUnit = cell(c.priceUnit);
  raw.condition = cell(c.condition);
  raw.group = cell(c.group);
  raw.priceType = cell(c.priceType);
  const bool copper = TrimEnd(raw.priceType) == "K";
  raw.pack = c.pack >= 0 ? cell(c.pack) : (copper ? std::string_view() : cell(c.packOrCopper));
  raw.copper = c.copper >= 0 ? cell(c.copper) : (copper ? cell(c.packOrCopper) : std::string_view());
}

namespace {

constexpr int64_t kWarningsListed = 100;  // group warnings listed one by one

// One product group of the group table (CSV input).
struct GroupInfo {
  std::string name;  // Windows-1252
  int64_t line = 0;
};

// An accepted article; entry i has record i of the spill file.
struct Entry {
  uint32_t line = 0;         // line number of its A record or table row
  uint16_t file = 0;         // index of the input file
  bool skipped = false;      // deleted, replaced or a duplicate
  // The blank-filled group code. For DATANORM it holds the number of the
  // article's leaf in the group map (4 bytes) until the codes are assigned.
  std::array<char, 5> group{};
};

// What a number key stands for, in the order that the same place in the
// input sorts: a deletion before the article that follows it.
enum class KeyKind : char { Delete = 0, Article = 1, Change = 2 };

// An article number as a sort key. For an article `entry` is its entry;
// for a deletion the count of entries read before it (it removes those).
struct NumberKey {
  std::array<char, kDeliveredNumberLen> number{};
  KeyKind kind = KeyKind::Article;
  uint32_t entry = 0;
};

// A version 5 renumbering: the article read before it gets a new number.
struct Rename {
  std::string number, newNumber;
  uint32_t before = 0;  // count of entries read before it
  uint16_t file = 0;
  int64_t line = 0;
};

// Counts of one input file for the summary.
struct FileCounts {
  std::string name;
  int64_t lines = 0;
  DatanormKind kind;
  std::map<char, int64_t> kinds;    // record kinds read
  std::map<char, int64_t> ignored;  // record kinds skipped
  int64_t deleted = 0;              // deletion records
  int64_t netPrices = 0;
};

// The state of the first pass.
struct Pass {
  Pass(const CatalogBuildOptions& o, ProblemList& p, std::string group_file_name)
      : options(o), problems(p), groupFileName(std::move(group_file_name)) {}
  const CatalogBuildOptions& options;
  ProblemList& problems;
  std::map<std::string, GroupInfo, std::less<>> groups;  // CSV: the group table
  datanorm::GroupMap groupMap;              // DATANORM: groups and their codes
  bool groupFile = false;                   // DATANORM: a group file was read
  std::string groupFileName;
  std::deque<Entry> entries;        // a deque: no doubling copy while it grows
  std::vector<NumberKey> numbers;  // contiguous for the sort
  std::vector<Rename> renames;
  std::map<uint32_t, std::string> newNumbers;  // entry -> its new number
  std::map<uint32_t, std::string> fileNumbers;  // entry -> its number in Artikel.dat, when its own is longer
  NumberMap numberMap;                          // the kept numbers in Artikel.dat
  int64_t gtins = 0;                            // articles read with a valid EAN
  File spill;                                  // the records in input order
  RawArticle raw;                              // the article being read (kept for its memory)
  ArticleFields fields;
  std::vector<FieldProblem> fieldProblems;
  bool lastLeafKnown = false;                  // the last group found without a warning
  std::string lastMain, lastProduct;
  uint32_t lastLeaf = 0;
  std::string spillBuffer;
  bool spillFailed = false;
  std::vector<FileCounts> files;
  int64_t netPrices = 0;
  int64_t groupWarnings = 0;
  int64_t deletedArticles = 0, replacedArticles = 0, renamedArticles = 0, unmatchedChanges = 0;
  CsvColumns columns;
  bool csvUtf8 = false;
};

// "1 A-Satz" / "3 A-Sätze".
std::string Records(int64_t n, char kind) {
  return FormatCount(n) + " " + kind + (n == 1 ? "-Satz" : "-Sätze");
}

// Reports the problems of one article at its line.
void ReportArticle(Pass& pass, const std::string& file, int64_t line,
                   const std::vector<FieldProblem>& problems) {
  for (const FieldProblem& p : problems) pass.problems.Add(file, line, p.field, p.message);
}

// A warning about an article's group; the first ones are listed, all
// counted.
void GroupWarning(Pass& pass, const std::string& file, int64_t line, const std::string& message) {
  if (++pass.groupWarnings <= kWarningsListed) pass.problems.Warn(file, line, "Warengruppe", message);
}

// The leaf of a DATANORM article: its product group where the group file
// knows it, else its main group's "Sonstige" leaf, else "Ohne
// Warengruppe"; the last two with a warning when a group file was read.
uint32_t FindArticleLeaf(Pass& pass, const datanorm::Article& a, const std::string& file, int64_t line) {
  datanorm::GroupMap& map = pass.groupMap;
  std::string main = a.mainGroup;
  const std::string& product = a.productGroup;
  if (!pass.groupFile) return map.Leaf(main, product);
  const std::string in_file = " fehlt in " + pass.groupFileName;
  if (main.empty() && !product.empty() && !map.FindMainOf(product, main)) {
    GroupWarning(pass, file, line, "Warengruppe " + Quoted(product) + in_file + ": Artikel unter \"" +
                                       datanorm::kNoGroupName + "\"");
    return map.Leaf("", "");
  }
  if (main.empty()) {
    GroupWarning(pass, file, line, std::string("keine Warengruppe: Artikel unter \"") + datanorm::kNoGroupName + "\"");
    return map.Leaf("", "");
  }
  if (!product.empty() && map.KnowsProduct(main, product)) return map.Leaf(main, product);
  if (!map.KnowsMain(main)) {
    GroupWarning(pass, file, line, "Hauptwarengruppe " + Quoted(main) + in_file + ": Artikel unter \"" +
                                       datanorm::kOtherGroupName + "\"");
  } else if (!product.empty()) {
    GroupWarning(pass, file, line, "Warengruppe " + Quoted(product) + " der Hauptwarengruppe " + Quoted(main) +
                                       in_file + ": Artikel unter \"" + datanorm::kOtherGroupName + "\"");
  }
  return map.Leaf(main, "");
}

// The leaf of an article, the last one found again at once.
uint32_t ArticleLeaf(Pass& pass, const datanorm::Article& a, const std::string& file, int64_t line) {
  // Articles of one group mostly follow each other: the last group found
  // without a warning is remembered.
  if (pass.lastLeafKnown && a.mainGroup == pass.lastMain && a.productGroup == pass.lastProduct) return pass.lastLeaf;
  const int64_t warnings = pass.groupWarnings;
  const uint32_t leaf = FindArticleLeaf(pass, a, file, line);
  pass.lastLeafKnown = pass.groupWarnings == warnings;
  pass.lastMain = a.mainGroup;
  pass.lastProduct = a.productGroup;
  pass.lastLeaf = leaf;
  return leaf;
}

// The number key of `number` (at most 15 characters, checked before).
NumberKey KeyOf(std::string_view number, KeyKind kind, uint32_t entry) {
  NumberKey key;
  if (!number.empty()) std::memcpy(key.number.data(), number.data(), std::min(number.size(), key.number.size()));
  key.kind = kind;
  key.entry = entry;
  return key;
}

// Writes the spill buffer out; false (remembered) when the disk refuses.
bool FlushSpill(Pass& pass) {
  if (!pass.spillBuffer.empty() && !pass.spillFailed && !pass.spill.Write(pass.spillBuffer)) pass.spillFailed = true;
  pass.spillBuffer.clear();
  return !pass.spillFailed;
}

// Keeps an accepted article's entry, number key and spill record (the
// record, its delivered number and its EAN).
void KeepEntry(Pass& pass, Entry entry, const ArticleFields& fields, KeyKind kind) {
  pass.numbers.push_back(KeyOf(fields.number, kind, static_cast<uint32_t>(pass.entries.size())));
  pass.entries.push_back(entry);
  AppendArticleRecord(fields, pass.spillBuffer);
  const size_t at = pass.spillBuffer.size();
  pass.spillBuffer.append(kDeliveredNumberLen + kGtinLen, ' ');
  std::memcpy(pass.spillBuffer.data() + at, fields.number.data(), std::min(fields.number.size(), kDeliveredNumberLen));
  std::memcpy(pass.spillBuffer.data() + at + kDeliveredNumberLen, fields.gtin.data(),
              std::min(fields.gtin.size(), kGtinLen));
  if (fields.gtin.size() > 0) ++pass.gtins;
  if (pass.spillBuffer.size() >= kWriteChunkRecords * kSpillLength) FlushSpill(pass);
}

// A warning about an accepted article's EAN.
void WarnGtin(Pass& pass, const std::string& file, int64_t line, const ArticleFields& fields) {
  if (!fields.gtinWarning.empty()) pass.problems.Warn(file, line, "EAN", fields.gtinWarning);
}

// Checks the fields of a complete table article and its group; keeps its entry.
void AcceptCsvArticle(Pass& pass, const RawArticle& raw, Entry entry, const std::string& file) {
  ArticleFields fields;
  std::vector<FieldProblem> problems;
  MakeArticle(raw, fields, problems);
  if (!fields.group.empty() && fields.group.size() <= kGroupMax) {
    const auto group = pass.groups.find(fields.group);
    if (group == pass.groups.end()) {
      problems.push_back({"Warengruppe", "Warengruppe " + Quoted(fields.group) + " fehlt in " + pass.groupFileName});
    } else if (fields.group.size() != kGroupMax) {
      problems.push_back({"Warengruppe", "Warengruppe " + Quoted(fields.group) +
                                             " hat nicht 5 Zeichen: Artikel stehen nur in Gruppen mit 5 Zeichen"});
    }
  }
  if (!problems.empty()) {
    ReportArticle(pass, file, entry.line, problems);
    return;
  }
  entry.group.fill(' ');
  if (!fields.group.empty()) std::memcpy(entry.group.data(), fields.group.data(), fields.group.size());
  WarnGtin(pass, file, entry.line, fields);
  KeepEntry(pass, entry, fields, KeyKind::Article);
}

// The placeholder group that lets MakeArticle check a DATANORM article,
// whose code is assigned later.
constexpr const char* kPendingGroup = "?PEND";

// Checks the fields of a complete DATANORM article, finds its leaf and
// keeps its entry.
void AcceptDatanormArticle(Pass& pass, const datanorm::Article& article, Entry entry, FileCounts& counts) {
  RawArticle& raw = pass.raw;
  ArticleFromDatanorm(article, raw);
  raw.group = kPendingGroup;
  ArticleFields& fields = pass.fields;
  std::vector<FieldProblem>& problems = pass.fieldProblems;
  problems.clear();
  MakeArticle(raw, fields, problems);
  if (!problems.empty()) {
    ReportArticle(pass, counts.name, entry.line, problems);
    return;
  }
  if (fields.netPrice) {
    ++counts.netPrices;
    ++pass.netPrices;
  }
  const uint32_t leaf = ArticleLeaf(pass, article, counts.name, entry.line);
  std::memcpy(entry.group.data(), &leaf, sizeof leaf);
  WarnGtin(pass, counts.name, entry.line, fields);
  KeepEntry(pass, entry, fields, article.action == 'A' ? KeyKind::Change : KeyKind::Article);
}

// Keeps one group of the group table, or reports at `line` of `file` why
// not: a missing or too long code, a too long name, a ";" in the name (the
// group file may need the semicolon layout) or a code already read.
void AddCsvGroup(Pass& pass, const std::string& file, int64_t line, const std::string& code,
                 const std::string& group_name) {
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

// A group name of the group file: at most 40 characters (a longer one is
// cut, with a warning).
std::string GroupName(Pass& pass, const std::string& file, int64_t line, const std::string& name) {
  if (name.size() <= kTextMax) return name;
  pass.problems.Warn(file, line, "Bezeichnung",
                     "Text länger als 40 Zeichen (" + std::to_string(name.size()) + "), gekürzt");
  return name.substr(0, kTextMax);
}

// Reads DATANORM.WRG: S records of its version.
void ReadDatanormGroups(Pass& pass, const std::string& path) {
  const std::string name = FilePart(path);
  const int encoding = pass.options.groupsEncoding >= 0 ? pass.options.groupsEncoding : pass.options.csvEncoding;
  DatanormInput input;
  if (!input.Open(path, ChosenEncoding(encoding), pass.problems)) return;
  pass.groupFile = true;
  std::vector<std::string_view> f;
  std::string line, reason;
  int64_t number = 0, offset = 0;
  datanorm::GroupRecord g;
  while (input.Next(line, number, offset)) {
    if (line[0] != 'S') continue;  // V, E and other kinds carry no groups
    datanorm::SplitFields(line, f);
    if (!datanorm::ReadGroup(f, input.kind().version, g, reason)) {
      pass.problems.Add(name, number, "Satz", reason);
      continue;
    }
    if (!g.mainName.empty() || g.productGroup.empty()) {
      pass.groupMap.AddMain(g.mainGroup, GroupName(pass, name, number, g.mainName));
    }
    if (!g.productGroup.empty()) {
      pass.groupMap.AddProduct(g.mainGroup, g.productGroup, GroupName(pass, name, number, g.productName));
    }
  }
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
                  AddCsvGroup(pass, name, line_number, code, group_name);
                });
}

// A deletion of `number` at this place of the input.
void AddDeletion(Pass& pass, const std::string& number, FileCounts& counts) {
  ++counts.deleted;
  if (number.empty() || number.size() > kNumberMax) {
    ++pass.unmatchedChanges;
    return;
  }
  pass.numbers.push_back(KeyOf(number, KeyKind::Delete, static_cast<uint32_t>(pass.entries.size())));
}

// The lines of an opened DATANORM file, read, decoded and split at their
// ";" on a thread of its own in batches, so that reading overlaps with
// checking the articles.
// At most kPipeBatches batches wait; the reader stops early when the pipe
// ends before the file does.
class LinePipe {
 public:
  explicit LinePipe(DatanormInput& input) : input_(input), thread_([this] { Produce(); }) {}
  ~LinePipe() { Finish(); }
  LinePipe(const LinePipe&) = delete;
  LinePipe& operator=(const LinePipe&) = delete;

  // The next line, its number and its fields; false at the end of the file.
  bool Next(std::string_view& line, int64_t& number, std::vector<std::string_view>& fields) {
    while (at_ >= current_.numbers.size()) {
      std::unique_lock<std::mutex> lock(mutex_);
      changed_.wait(lock, [this] { return !ready_.empty() || done_; });
      if (ready_.empty()) return false;
      current_ = std::move(ready_.front());
      ready_.pop_front();
      at_ = 0;
      changed_.notify_all();
    }
    const size_t begin = at_ == 0 ? 0 : current_.ends[at_ - 1];
    line = std::string_view(current_.text).substr(begin, current_.ends[at_] - begin);
    fields.clear();
    size_t field = 0;
    for (size_t c = at_ == 0 ? 0 : current_.cutEnds[at_ - 1]; c < current_.cutEnds[at_]; ++c) {
      fields.push_back(line.substr(field, current_.cuts[c] - field));
      field = current_.cuts[c] + 1;
    }
    fields.push_back(line.substr(field));
    number = current_.numbers[at_++];
    return true;
  }
  // Waits for the reader; true when it read the whole file.
  bool Finish() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stop_ = true;
    }
    changed_.notify_all();
    if (thread_.joinable()) thread_.join();
    return !failed_;
  }

 private:
  static constexpr size_t kPipeLines = 8192, kPipeBatches = 4;
  struct Batch {
    std::string text;
    std::vector<size_t> ends;        // of each line in text
    std::vector<int64_t> numbers;    // of each line in the file
    std::vector<uint32_t> cuts;      // the ";" of the lines, from each line's start
    std::vector<size_t> cutEnds;     // of each line's cuts
  };
  void Produce() {
    std::string line;
    int64_t number = 0, offset = 0;
    Batch batch;
    bool more = true;
    while (more) {
      more = input_.NextLine(line, number, offset);
      if (more) {
        batch.text += line;
        batch.ends.push_back(batch.text.size());
        batch.numbers.push_back(number);
        for (size_t i = 0; i < line.size(); ++i) {
          if (line[i] == ';') batch.cuts.push_back(static_cast<uint32_t>(i));
        }
        batch.cutEnds.push_back(batch.cuts.size());
      }
      if (batch.numbers.size() == kPipeLines || (!more && !batch.numbers.empty())) {
        std::unique_lock<std::mutex> lock(mutex_);
        changed_.wait(lock, [this] { return ready_.size() < kPipeBatches || stop_; });
        if (stop_) break;
        ready_.push_back(std::move(batch));
        batch = Batch{};
        changed_.notify_all();
      }
    }
    std::lock_guard<std::mutex> lock(mutex_);
    failed_ = input_.Failed();
    done_ = true;
    changed_.notify_all();
  }

  DatanormInput& input_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<Batch> ready_;
  bool done_ = false, stop_ = false, failed_ = false;
  Batch current_;
  size_t at_ = 0;
  std::thread thread_;  // last: it starts once everything above exists
};

// First pass over one DATANORM article file. A version 4 A record waits
// for a B record with its number on the next line, then is accepted.
void ScanDatanorm(Pass& pass, const std::string& path, uint16_t file_index) {
  FileCounts counts;
  counts.name = FilePart(path);
  DatanormInput input;
  if (!input.Open(path, ChosenEncoding(pass.options.csvEncoding), pass.problems)) {
    pass.files.push_back(counts);
    return;
  }
  counts.kind = input.kind();
  counts.kinds['V'] = 1;
  const datanorm::Version version = counts.kind.version;
  std::string reason, b_number;
  std::string_view line;
  int64_t line_number = 0;
  bool pending = false;
  datanorm::Article article;
  datanorm::Change change;
  Entry entry;
  std::vector<std::string_view> f;
  auto flush = [&]() {
    if (pending) AcceptDatanormArticle(pass, article, entry, counts);
    pending = false;
  };
  LinePipe pipe(input);
  while (pipe.Next(line, line_number, f)) {
    const char kind = line[0];
    if (kind == 'A') {
      flush();
      ++counts.kinds['A'];
      if (f.size() < 2) {
        pass.problems.Add(counts.name, line_number, "Satz", "A-Satz nicht im Semikolon-Format");
        continue;
      }
      if (!datanorm::ReadArticle(f, version, article, reason)) {
        pass.problems.Add(counts.name, line_number, "Satz", reason);
        continue;
      }
      if (article.action == 'L') {
        AddDeletion(pass, article.number, counts);
        continue;
      }
      entry = Entry{};
      entry.line = static_cast<uint32_t>(line_number);
      entry.file = file_index;
      pending = true;
      if (version == datanorm::Version::V5) flush();
    } else if (kind == 'B') {
      ++counts.kinds['B'];
      if (version == datanorm::Version::V5) {
        if (!datanorm::ReadChange(f, change, reason)) {
          pass.problems.Add(counts.name, line_number, "Satz", reason);
        } else if (change.action == 'L') {
          AddDeletion(pass, change.number, counts);
        } else if (change.action == 'X') {
          if (change.newNumber.size() > kNumberMax) {
            pass.problems.Add(counts.name, line_number, "Artikelnummer",
                              "Artikelnummer " + Quoted(change.newNumber) + " länger als 15 Zeichen");
          } else {
            pass.renames.push_back({change.number, change.newNumber, static_cast<uint32_t>(pass.entries.size()),
                                    file_index, line_number});
          }
        }
        continue;
      }
      b_number.assign(TrimBlanks(datanorm::FieldAt(f, 3)));
      if (!b_number.empty() && (!pending || article.hasExtra || b_number != article.number)) {
        pass.problems.Add(counts.name, line_number, "Artikelnummer",
                          "B-Satz zu " + Quoted(b_number) + " folgt nicht auf den A-Satz dieses Artikels");
        continue;
      }
      if (!datanorm::ReadExtra(f, article, b_number, reason)) {
        pass.problems.Add(counts.name, line_number, "Satz", reason);
        continue;
      }
    } else if (kind == 'V') {
      pass.problems.Add(counts.name, line_number, "Satz", "zweiter V-Satz in einer Datei");
    } else {
      ++counts.ignored[kind];
    }
  }
  flush();
  if (!pipe.Finish()) pass.problems.AddFatal(counts.name, input.FailureText());
  counts.lines = input.lines();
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
      if (header) break;
      continue;
    }
    if (!SplitCsvRow(raw_line, row)) {
      pass.problems.Add(counts.name, line_number, "Zeile", "Zeile nicht lesbar (Anführungszeichen nicht geschlossen)");
      if (header) break;
      continue;
    }
    const bool force_ansi = pass.options.csvEncoding == 2;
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
    entry.line = static_cast<uint32_t>(line_number);
    AcceptCsvArticle(pass, raw, entry, counts.name);
  }
  counts.lines = line_number;
  if (reader.Failed()) pass.problems.AddFatal(counts.name, reader.FailureText());
  pass.files.push_back(counts);
}

// The first 8 bytes of a number as an integer that orders as the bytes do.
uint64_t NumberHead(const NumberKey& key) {
  uint64_t head = 0;
  for (size_t i = 0; i < 8; ++i) head = (head << 8) | static_cast<unsigned char>(key.number[i]);
  return head;
}

// By number (byte for byte), then input order, a deletion before the
// article at the same place.
bool KeyOrder(const NumberKey& a, const NumberKey& b) {
  const uint64_t head_a = NumberHead(a), head_b = NumberHead(b);
  if (head_a != head_b) return head_a < head_b;
  const int tail = std::memcmp(a.number.data() + 8, b.number.data() + 8, a.number.size() - 8);
  if (tail != 0) return tail < 0;
  if (a.entry != b.entry) return a.entry < b.entry;
  return a.kind < b.kind;
}

std::string KeyNumber(const NumberKey& key) {
  return std::string(key.number.data(), strnlen(key.number.data(), key.number.size()));
}

// Gives renumbered articles their new numbers: each rename takes the last
// article of the old number read before it.
void ApplyRenames(Pass& pass) {
  if (pass.renames.empty()) return;
  std::sort(pass.numbers.begin(), pass.numbers.end(), KeyOrder);
  for (const Rename& r : pass.renames) {
    const NumberKey low = KeyOf(r.number, KeyKind::Delete, 0);
    auto it = std::lower_bound(pass.numbers.begin(), pass.numbers.end(), low, KeyOrder);
    NumberKey* last = nullptr;
    for (; it != pass.numbers.end() && it->number == low.number && it->entry < r.before; ++it) {
      if (it->kind != KeyKind::Delete) last = &*it;
    }
    if (r.number.size() > kNumberMax || last == nullptr) {
      ++pass.unmatchedChanges;
      continue;
    }
    std::memset(last->number.data(), 0, last->number.size());
    std::memcpy(last->number.data(), r.newNumber.data(), r.newNumber.size());
    pass.newNumbers[last->entry] = r.newNumber;
    ++pass.renamedArticles;
  }
}

// One walk over the numbers in order: a deletion removes the articles of
// its number read before it, a change replaces the one before it, any
// other second article of a number is reported and left out.
void ApplyDeletionsAndFindDuplicates(Pass& pass) {
  std::sort(pass.numbers.begin(), pass.numbers.end(), KeyOrder);
  size_t group = 0;   // first key of the current number
  int64_t live = -1;  // the article of the current number that stands, if any
  for (size_t i = 0; i < pass.numbers.size(); ++i) {
    const NumberKey& key = pass.numbers[i];
    if (i == 0 || key.number != pass.numbers[group].number) {
      group = i;
      live = -1;
    }
    if (key.kind == KeyKind::Delete) {
      if (live >= 0) {
        pass.entries[static_cast<size_t>(live)].skipped = true;
        ++pass.deletedArticles;
      } else {
        ++pass.unmatchedChanges;
      }
      live = -1;
      continue;
    }
    Entry& entry = pass.entries[key.entry];
    if (live < 0) {
      live = key.entry;
      continue;
    }
    if (key.kind == KeyKind::Change) {
      pass.entries[static_cast<size_t>(live)].skipped = true;
      ++pass.replacedArticles;
      live = key.entry;
      continue;
    }
    const Entry& earlier = pass.entries[static_cast<size_t>(live)];
    std::string where = "Zeile " + std::to_string(earlier.line);
    if (earlier.file != entry.file) where += " von " + pass.files[earlier.file].name;
    pass.problems.Add(pass.files[entry.file].name, entry.line, "Artikelnummer",
                      "Artikelnummer " + Quoted(KeyNumber(key)) + " doppelt (zuerst in " + where + ")");
    entry.skipped = true;
  }
}

// Gives every article whose number is longer than Artikel.dat's 10
// characters its number there (publish/number_map.h), in input order. The
// keys are sorted (ApplyDeletionsAndFindDuplicates); a number is taken
// when an article that stands has it. False, with the reason, when no
// number is free.
bool AssignFileNumbers(Pass& pass, std::string& reason) {
  auto standing = [&](const NumberKey& k) { return k.kind != KeyKind::Delete && !pass.entries[k.entry].skipped; };
  auto taken = [&](std::string_view number) {
    const NumberKey low = KeyOf(number, KeyKind::Delete, 0);
    for (auto it = std::lower_bound(pass.numbers.begin(), pass.numbers.end(), low, KeyOrder);
         it != pass.numbers.end() && it->number == low.number; ++it) {
      if (standing(*it)) return true;
    }
    return false;
  };
  std::vector<std::pair<uint32_t, std::string>> longs;
  for (const NumberKey& k : pass.numbers) {
    if (!standing(k)) continue;
    std::string number = KeyNumber(k);
    if (number.size() > kFileNumberMax) longs.emplace_back(k.entry, std::move(number));
  }
  std::sort(longs.begin(), longs.end());
  for (const auto& [entry, number] : longs) {
    std::string file_number = pass.numberMap.Assign(number, taken);
    if (file_number.empty()) {
      reason = "keine freie Nummer für Artikelnummer " + Quoted(number);
      return false;
    }
    pass.fileNumbers[entry] = std::move(file_number);
  }
  return true;
}

// Where the records of one group go in Artikel.dat, and those waiting to
// be written there: the records, and their lines of Artikelnummern.dat.
struct GroupPlace {
  int64_t next = 0;   // record number of the next record to write
  int64_t count = 0;  // records of the group
  std::string buffer;
  std::string numbers;
};

// The sorted lines of Artikelnummern.dat, collected while the records are
// placed: each EAN (zero-filled to 14 digits, as a number) and each long
// number with its record.
struct SortedNumbers {
  std::vector<std::pair<uint64_t, uint32_t>> gtins;
  std::vector<std::pair<std::array<char, kDeliveredNumberLen>, uint32_t>> longs;
};

// Second pass: the spill file read once in order, each record given its
// group code (and a new number where it was renumbered) and written to
// its place in `file`. `places` holds every group with articles, with its
// first record in `next`; `buffer_records` is the size of each group's
// buffer.
bool WriteArticles(Pass& pass, std::map<std::array<char, 5>, GroupPlace>& places, int64_t buffer_records,
                   File& file, File& numbers_file, SortedNumbers& sorted, std::string& error) {
  error = "Artikel.dat kann nicht geschrieben werden";
  auto flush = [&](GroupPlace& g) {
    const int64_t records = static_cast<int64_t>(g.buffer.size()) / kRecordLength;
    if (records == 0) return true;
    const bool ok = file.Seek((g.next - records) * kRecordLength) && file.Write(g.buffer) &&
                    numbers_file.Seek((1 + g.next - records) * kNumberLineLength) && numbers_file.Write(g.numbers);
    if (!ok) error = std::string("Artikel.dat oder ") + kNumberFileName + " kann nicht geschrieben werden";
    g.buffer.clear();
    g.numbers.clear();
    return ok;
  };
  std::vector<char> chunk(kWriteChunkRecords * kSpillLength);
  auto last = places.end();
  const int64_t total = static_cast<int64_t>(pass.entries.size());
  for (int64_t first = 0; first < total; first += kWriteChunkRecords) {
    const int64_t n = std::min<int64_t>(kWriteChunkRecords, total - first);
    if (pass.spill.ReadAt(first * kSpillLength, chunk.data(), n * kSpillLength) != n * kSpillLength) {
      error = "Zwischendatei kann nicht gelesen werden";
      return false;
    }
    for (int64_t i = 0; i < n; ++i) {
      const Entry& e = pass.entries[static_cast<size_t>(first + i)];
      if (e.skipped) continue;
      if (last == places.end() || last->first != e.group) last = places.find(e.group);
      GroupPlace& g = last->second;
      char* record = chunk.data() + i * kSpillLength;
      std::memcpy(record + kGroupCodePos - 1, e.group.data(), e.group.size());
      const auto entry = static_cast<uint32_t>(first + i);
      std::string_view delivered =
          TrimBlanks(std::string_view(record + kRecordLength, kDeliveredNumberLen));
      const std::string_view gtin =
          TrimBlanks(std::string_view(record + kRecordLength + kDeliveredNumberLen, kGtinLen));
      if (!pass.newNumbers.empty()) {
        if (const auto it = pass.newNumbers.find(entry); it != pass.newNumbers.end()) {
          std::memset(record + kArticleNumberPos - 1, ' ', kArticleNumberLen);
          std::memcpy(record + kArticleNumberPos - 1, it->second.data(),
                      std::min<size_t>(it->second.size(), kArticleNumberLen));
          delivered = it->second;
        }
      }
      if (!pass.fileNumbers.empty()) {
        if (const auto it = pass.fileNumbers.find(entry); it != pass.fileNumbers.end()) {
          std::memset(record + kArticleNumberPos - 1, ' ', kArticleNumberLen);
          std::memcpy(record + kArticleNumberPos - 1, it->second.data(), it->second.size());
        }
      }
      const int64_t placed = g.next;
      if (!gtin.empty()) {
        uint64_t value = 0;
        for (const char c : gtin) value = value * 10 + static_cast<uint64_t>(c - '0');
        sorted.gtins.emplace_back(value, static_cast<uint32_t>(placed));
      }
      if (delivered.size() > kFileNumberMax) {
        std::array<char, kDeliveredNumberLen> key;
        key.fill(' ');
        std::memcpy(key.data(), delivered.data(), delivered.size());
        sorted.longs.emplace_back(key, static_cast<uint32_t>(placed));
      }
      AppendArticleNumberLine(g.numbers, std::string_view(record, kArticleNumberLen), delivered, gtin);
      g.buffer.append(record, kRecordLength);
      ++g.next;
      if (static_cast<int64_t>(g.buffer.size()) >= buffer_records * kRecordLength && !flush(g)) return false;
    }
  }
  for (auto& [code, g] : places) {
    if (!flush(g)) return false;
  }
  return true;
}

// The summary line of one input file.
void ReportFile(const CatalogBuildOptions& o, const FileCounts& c, std::ostream& out) {
  out << c.name << ": ";
  if (o.datanorm.empty()) {
    out << FormatCount(c.kinds.count('Z') ? c.kinds.at('Z') : 0) << " Zeilen mit Artikeln\n";
    return;
  }
  out << "DATANORM " << static_cast<int>(c.kind.version) << ", ";
  switch (c.kind.encoding) {
    case datanorm::Encoding::Utf8:
      out << "UTF-8";
      break;
    case datanorm::Encoding::Windows1252:
      out << "Windows-1252";
      break;
    default:
      out << "Codepage 850";
  }
  for (const auto& [kind, n] : c.kinds) out << ", " << Records(n, kind);
  if (c.deleted > 0) out << " (" << FormatCount(c.deleted) << " zum Löschen)";
  if (!c.ignored.empty()) {
    out << "; übergangen:";
    bool first = true;
    for (const auto& [kind, n] : c.ignored) {
      out << (first ? " " : ", ") << Records(n, kind);
      first = false;
    }
  }
  out << "\n";
}

}  // namespace

// Refuse to overwrite, read groups, first pass, changes and duplicates,
// group codes, sort, write the files beside their targets, put them in
// place, check.
int RunBuildCatalog(const CatalogBuildOptions& o, std::ostream& out, std::ostream& err) {
  const std::string article_path = o.folder + kArticleFileName;
  const std::string group_path = o.folder + kGroupFileName;
  const std::string map_path = o.folder + datanorm::kGroupMapFileName;
  const std::string numbers_path = o.folder + kNumberFileName;
  const std::string number_map_path = o.folder + kNumberMapFileName;
  const bool datanorm_input = !o.datanorm.empty();
  if (!o.overwrite) {
    for (const std::string& path : {article_path, group_path}) {
      if (FileExists(path)) {
        err << FilePart(path) << " besteht schon in " << o.folder
            << ": nichts geschrieben (--overwrite ersetzt den Katalog)\n";
        return 2;
      }
    }
  }
  // A switch that a killed build left is finished first; a journal that
  // is not the program's own stops the build before it reads anything.
  SwitchProblem unfinished;
  if (!FinishFileSwitch(o.folder, {kArticleFileName, kGroupFileName, datanorm::kGroupMapFileName},
                        &unfinished)) {
    err << "Nichts geschrieben: " << SwitchProblemText(o.folder, unfinished) << "\n";
    return 2;
  }
  ProblemList problems(err, o.skipBad);
  Pass pass(o, problems, FilePart(o.groups));
  // The spill file lies beside the target, on the same disk as the result.
  std::string spill_path;
  if (!pass.spill.CreateBeside(article_path, spill_path)) {
    err << "Nichts geschrieben: in " << o.folder << " kann keine Datei angelegt werden\n";
    return 2;
  }
  struct RemoveSpill {
    File& file;
    const std::string& path;
    ~RemoveSpill() {
      file.Close();
      RemoveFile(path);
    }
  } remove_spill{pass.spill, spill_path};
  bool mapped = false;
  if (datanorm_input && FileExists(map_path)) {
    std::string text, reason;
    if (!ReadWholeFile(map_path, text) || !pass.groupMap.Load(text, reason)) {
      problems.AddFatal(datanorm::kGroupMapFileName,
                        (reason.empty() ? std::string("Datei kann nicht gelesen werden") : reason) +
                            " (ohne die Datei werden die Codes der Warengruppen neu vergeben)");
    }
    mapped = true;
  }
  const bool number_map_existed = FileExists(number_map_path);
  if (number_map_existed) {
    std::string text, reason;
    if (!ReadWholeFile(number_map_path, text) || !pass.numberMap.Load(text, reason)) {
      problems.AddFatal(kNumberMapFileName,
                        (reason.empty() ? std::string("Datei kann nicht gelesen werden") : reason) +
                            " (ohne die Datei bekommen lange Artikelnummern neue Nummern in Artikel.dat)");
    }
  }
  if (!datanorm_input) {
    ReadCsvGroups(pass, o.groups);
  } else if (!o.groups.empty()) {
    ReadDatanormGroups(pass, o.groups);
  }
  const std::vector<std::string> inputs = datanorm_input ? o.datanorm : std::vector<std::string>{o.csv};
  if (!problems.fatal()) {
    if (!datanorm_input) {
      ScanCsv(pass, o.csv);
    } else {
      for (size_t i = 0; i < o.datanorm.size(); ++i) ScanDatanorm(pass, o.datanorm[i], static_cast<uint16_t>(i));
    }
    if (!problems.fatal()) {
      ApplyRenames(pass);
      ApplyDeletionsAndFindDuplicates(pass);
      std::string reason;
      if (!AssignFileNumbers(pass, reason)) problems.AddFatal(kNumberMapFileName, reason);
    }
    pass.numbers = {};
  }
  problems.EndList();
  if (problems.fatal() || (problems.count() > 0 && !o.skipBad)) {
    err << "Nichts geschrieben: " << FormatCount(problems.count()) << " Fehler"
        << " in der Eingabe\n";
    return 2;
  }
  const int64_t count = std::count_if(pass.entries.begin(), pass.entries.end(), [](const Entry& e) { return !e.skipped; });
  if (count == 0) {
    err << "Nichts geschrieben: ";
    for (size_t i = 0; i < inputs.size(); ++i) err << (i == 0 ? "" : ", ") << FilePart(inputs[i]);
    err << (inputs.size() == 1 ? " enthält" : " enthalten") << " keine Artikel\n";
    return 2;
  }
  if (datanorm_input) {
    std::string reason;
    if (!pass.groupMap.Assign(reason)) {
      err << "Nichts geschrieben: " << reason << "\n";
      return 2;
    }
    for (Entry& e : pass.entries) {
      uint32_t leaf = 0;
      std::memcpy(&leaf, e.group.data(), sizeof leaf);
      const std::string& code = pass.groupMap.LeafCode(leaf);
      std::memcpy(e.group.data(), code.data(), e.group.size());
    }
  }
  if (!FlushSpill(pass)) {
    err << "Nichts geschrieben: Zwischendatei in " << o.folder << " kann nicht geschrieben werden\n";
    return 2;
  }
  // Each group's size, then its first record: the groups in the order of
  // their codes, the articles of a group in input order.
  std::map<std::array<char, 5>, GroupPlace> places;
  {
    auto last = places.end();
    for (const Entry& e : pass.entries) {
      if (e.skipped) continue;
      if (last == places.end() || last->first != e.group) last = places.try_emplace(e.group).first;
      ++last->second.count;
    }
    int64_t next = 0;
    for (auto& [code, g] : places) {
      g.next = next;
      next += g.count;
    }
  }
  // About 16 MB of buffers in all, at least one record per group.
  const int64_t buffer_records =
      std::max<int64_t>(1, std::min<int64_t>(kWriteChunkRecords, (int64_t{16} << 20) / kRecordLength /
                                                                     static_cast<int64_t>(places.size())));

  OutputSet outputs;
  File* articles = outputs.Begin(article_path);
  File* groups = articles ? outputs.Begin(group_path) : nullptr;
  File* map_file = groups && datanorm_input ? outputs.Begin(map_path) : nullptr;
  File* numbers_file = groups ? outputs.Begin(numbers_path) : nullptr;
  // The kept numbers in Artikel.dat: written when there are long numbers
  // or a mapping file was there before.
  const bool keep_number_map = number_map_existed || !pass.fileNumbers.empty();
  File* number_map_file = numbers_file && keep_number_map ? outputs.Begin(number_map_path) : nullptr;
  if (articles == nullptr || groups == nullptr || (datanorm_input && map_file == nullptr) ||
      numbers_file == nullptr || (keep_number_map && number_map_file == nullptr)) {
    if (!outputs.Problem().empty()) {
      err << "Nichts geschrieben: " << outputs.Problem() << "\n";
    } else {
      err << "Nichts geschrieben: in " << o.folder << " kann keine Datei angelegt werden\n";
    }
    return 2;
  }
  std::string error;
  SortedNumbers sorted;
  if (!WriteArticles(pass, places, buffer_records, *articles, *numbers_file, sorted, error)) {
    err << "Nichts geschrieben: " << error << "\n";
    return 2;
  }
  {
    // The header before the article lines, the sorted lines after them.
    std::sort(sorted.gtins.begin(), sorted.gtins.end());
    // Bytes compared as unsigned, as the lookup compares them.
    std::sort(sorted.longs.begin(), sorted.longs.end(), [](const auto& a, const auto& b) {
      const int order = std::memcmp(a.first.data(), b.first.data(), a.first.size());
      return order != 0 ? order < 0 : a.second < b.second;
    });
    std::string head;
    AppendNumberFileHeader(head, count, static_cast<int64_t>(sorted.gtins.size()),
                           static_cast<int64_t>(sorted.longs.size()));
    bool ok = numbers_file->Seek(0) && numbers_file->Write(head) &&
              numbers_file->Seek((1 + count) * kNumberLineLength);
    std::string lines;
    auto write_out = [&](bool last) {
      if (ok && (last || lines.size() >= (size_t{1} << 20))) {
        ok = numbers_file->Write(lines);
        lines.clear();
      }
    };
    for (const auto& [value, record] : sorted.gtins) {
      const std::string digits = std::to_string(value);
      AppendGtinLine(lines, Gtin14(digits), record);
      write_out(false);
    }
    for (const auto& [key, record] : sorted.longs) {
      AppendLongNumberLine(lines, std::string_view(key.data(), key.size()), record);
      write_out(false);
    }
    write_out(true);
    if (!ok) {
      err << "Nichts geschrieben: " << kNumberFileName << " kann nicht geschrieben werden\n";
      return 2;
    }
  }

  // The groups with the first record of their first article; groups
  // without articles are left out.
  std::vector<std::pair<std::string, std::string>> group_list;  // code, name
  if (datanorm_input) {
    for (const datanorm::CatalogueGroup& g : pass.groupMap.Groups()) group_list.emplace_back(g.code, g.name);
  } else {
    for (const auto& [code, info] : pass.groups) group_list.emplace_back(code, info.name);
  }
  std::vector<publish::GroupFileEntry> group_entries;
  int64_t empty_groups = 0;
  for (const auto& [code, name] : group_list) {
    std::array<char, 5> low{};
    std::memcpy(low.data(), code.data(), code.size());  // code followed by zero bytes sorts first
    const auto it = places.lower_bound(low);
    if (it == places.end() || std::memcmp(it->first.data(), code.data(), code.size()) != 0) {
      ++empty_groups;
      continue;
    }
    // The first record of the group: where its first leaf began.
    group_entries.push_back({code, name, it->second.next - it->second.count});
  }
  pass.entries = {};  // the check below needs the memory more
  places.clear();
  const bool semicolon = publish::GroupFileNeedsSemicolons(count);
  const std::string group_text = publish::GroupFileText(group_entries, count, semicolon);
  // The program reads a group file of at most kMaxGroupLines lines; a
  // catalogue it would not start with is not written.
  const auto group_lines = static_cast<size_t>(std::count(group_text.begin(), group_text.end(), '\n'));
  if (group_lines > kMaxGroupLines) {
    static_assert(kMaxGroupLines == 50000, "the text names the bound");
    err << "Nichts geschrieben: " << group_entries.size()
        << " Warengruppen ergeben eine Wgruppen.str von " << group_lines
        << " Zeilen; das Programm startet mit höchstens 50.000 Zeilen\n";
    return 2;
  }
  if (!groups->Write(group_text)) {
    err << "Nichts geschrieben: Wgruppen.str kann nicht geschrieben werden\n";
    return 2;
  }
  if (datanorm_input && !map_file->Write(pass.groupMap.Text())) {
    err << "Nichts geschrieben: " << datanorm::kGroupMapFileName << " kann nicht geschrieben werden\n";
    return 2;
  }
  if (keep_number_map && !number_map_file->Write(pass.numberMap.Text())) {
    err << "Nichts geschrieben: " << kNumberMapFileName << " kann nicht geschrieben werden\n";
    return 2;
  }
  if (!outputs.Commit(error)) {
    // Only a catalogue that is there can stay.
    err << "Nichts geschrieben: " << error
        << (FileExists(article_path) || FileExists(group_path) ? "; der bisherige Katalog bleibt" : "")
        << "\n";
    return 2;
  }

  for (const FileCounts& c : pass.files) ReportFile(o, c, out);
  if (!datanorm_input && !pass.columns.unknown.empty()) {
    out << "Spalten übergangen:";
    for (const std::string& name : pass.columns.unknown) out << " \"" << AnsiToUtf8(name) << "\"";
    out << "\n";
  }
  if (datanorm_input) {
    const datanorm::GroupMap::Counts g = pass.groupMap.counts();
    out << (o.groups.empty() ? std::string("ohne Warengruppendatei (Gruppen nach ihren Codes benannt)")
                             : FilePart(o.groups))
        << ": " << FormatCount(static_cast<int64_t>(group_entries.size())) << " Warengruppen im Katalog; Codes: " << FormatCount(g.kept) << " übernommen, "
        << FormatCount(g.mapped) << " aus " << datanorm::kGroupMapFileName << (mapped ? "" : " (neu)") << ", " << FormatCount(g.assigned)
        << " neu vergeben\n";
    if (pass.groupWarnings > 0) {
      out << "Warnungen: " << FormatCount(pass.groupWarnings) << " Artikel unter \"" << datanorm::kOtherGroupName << "\" oder \""
          << datanorm::kNoGroupName << "\"\n";
    }
    if (pass.deletedArticles + pass.replacedArticles + pass.renamedArticles + pass.unmatchedChanges > 0) {
      out << "Änderungen: " << FormatCount(pass.deletedArticles) << " gelöscht, " << FormatCount(pass.replacedArticles) << " ersetzt, "
          << FormatCount(pass.renamedArticles) << " umnummeriert, " << FormatCount(pass.unmatchedChanges) << " ohne Artikel in der Lieferung\n";
    }
  } else {
    out << FilePart(o.groups) << ": " << FormatCount(static_cast<int64_t>(pass.groups.size())) << " Warengruppen";
    if (empty_groups > 0) out << ", davon " << FormatCount(empty_groups) << " ohne Artikel ausgelassen";
    out << "\n";
  }
  {
    const NumberMap::Counts n = pass.numberMap.counts();
    out << "Artikelnummern: " << sorted.longs.size() << " mit mehr als 10 Zeichen (Nummer in Artikel.dat: "
        << n.mapped << " aus " << kNumberMapFileName << ", " << n.assigned << " neu vergeben), "
        << sorted.gtins.size() << " mit EAN\n";
  }
  if (pass.netPrices > 0) {
    out << "Nettopreise (Preiskennzeichen 2): " << FormatCount(pass.netPrices)
        << " Artikel, ihr Preis steht als Listenpreis im Katalog\n";
  }
  if (problems.count() > 0) out << "Übersprungen: " << FormatCount(problems.count()) << " fehlerhafte Zeilen\n";
  out << "Geschrieben: " << article_path << " (" << FormatCount(count) << " Artikel), " << group_path << " ("
      << FormatCount(static_cast<int64_t>(group_entries.size())) << " Warengruppen und Endmarke, "
      << (semicolon ? "Semikolon-Format" : "feste Spalten") << ")";
  if (datanorm_input) out << ", " << map_path;
  out << ", " << numbers_path;
  if (keep_number_map) out << ", " << number_map_path;
  out << "\n";

  CheckOptions check;
  check.folder = o.folder;
  check.catalogueOnly = !FileExists(o.folder + kBranchFileName);
  check.maxListed = kCheckListed;
  out << (check.catalogueOnly ? "Prüfung von Artikel.dat und Wgruppen.str (Quendrik.dat fehlt noch):\n"
                              : "Prüfung des Katalogs:\n");
  const int checked = RunCheck(check, out);
  // An error the check finds in what was written stops a release script
  // as an input error would.
  if (checked == 2) return 2;
  return (checked != 0 || problems.count() > 0 || problems.warnings() > 0) ? 1 : 0;
}

}  // namespace quendrik::publish
