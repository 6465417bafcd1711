// The building blocks of build-catalog and build-discount: the mapping of
// input texts to record fields, the DATANORM layouts, code page 850, CSV
// rows and the shared group file writer.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "catalog/group_file.h"
#include "datanorm/datanorm.h"
#include "platform/codepage.h"
#include "support/fixture.h"
#include "publish/catalog_build.h"
#include "publish/input_text.h"
#include "publish/group_file_writer.h"

namespace quendrik::publish {
namespace {

// The texts joined, built by appending (g++ 12 warns about a literal
// prefixed to a temporary string).
std::string Cat(std::initializer_list<std::string_view> parts) {
  std::string out;
  for (std::string_view part : parts) out += part;
  return out;
}

// A CSV article with the given texts and otherwise sound fields.
RawArticle CsvArticle() {
  RawArticle raw;
  raw.number = "100.0001";
  raw.line1 = "Ventil";
  raw.group = "10101";
  return raw;
}

TEST(CatalogBuildTest, CsvTextsBecomeRecordFields) {
  using Member = std::string_view RawArticle::*;
  struct Case {
    const char* name;
    Member member;
    std::string value;
    std::string priceType;
    const char* field;     // which result to look at
    std::string expected;
  };
  const Member price = &RawArticle::price, unit = &RawArticle::priceUnit, pack = &RawArticle::pack,
               copper = &RawArticle::copper;
  const Case cases[] = {
      {"price with comma", price, "123,45", "", "price", "   12345"},
      {"price filling the field keeps its zeros", price, "000123,45", "", "price", "00012345"},
      {"price with thousands", price, "1.234,5", "", "price", "  123450"},
      {"price below one euro", price, "0,50", "", "price", "      50"},
      {"empty price: no list price", price, "", "", "price", "        "},
      {"price unit 0", unit, "0", "", "unit code", " "},
      {"price unit 3", unit, "3", "", "unit code", "3"},
      {"pack 2,5 units", pack, "2,5", "", "pack", "000250"},
      {"pack 9999: none", pack, "9999", "", "pack", "999900"},
      {"pack 0: blanks", pack, "0", "", "pack", "      "},
      {"copper weight for K", copper, "1,23", "K", "pack", "   123"},
      {"copper weight filling the field", copper, "0001,23", "K", "pack", "000123"},
  };
  for (const Case& c : cases) {
    RawArticle raw = CsvArticle();
    raw.*c.member = c.value;
    raw.priceType = c.priceType;
    ArticleFields fields;
    std::vector<FieldProblem> problems;
    ASSERT_TRUE(MakeArticle(raw, fields, problems)) << c.name << ": " << problems.front().message;
    const std::string field = c.field;
    const std::string got = field == "price" ? fields.priceField
                            : field == "pack" ? fields.packField
                                              : std::string(1, fields.priceUnitCode);
    EXPECT_EQ(got, c.expected) << c.name;
  }
}

TEST(CatalogBuildTest, FieldsThatDoNotFitAreNamed) {
  using Member = std::string_view RawArticle::*;
  struct Case {
    const char* name;
    Member member;
    std::string value;  // UTF-8
    std::string field;
    std::string message;
  };
  const Case cases[] = {
      {"number of 16", &RawArticle::number, "1234567890123456", "Artikelnummer",
       "Artikelnummer \"1234567890123456\" länger als 15 Zeichen"},
      {"no number", &RawArticle::number, "  ", "Artikelnummer", "Artikelnummer fehlt"},
      {"text of 41", &RawArticle::line2, std::string(41, 'x'), "Bezeichnung 2", "Text länger als 40 Zeichen (41)"},
      {"unit of 5", &RawArticle::unit, "Stück", "Einheit", "Einheit \"Stück\" länger als 4 Zeichen"},
      {"group of 6", &RawArticle::group, "101010", "Warengruppe", "Warengruppe \"101010\" länger als 5 Zeichen"},
      {"price not a number", &RawArticle::price, "12,3x", "Listenpreis", "Listenpreis \"12,3x\" ist keine Zahl"},
      {"price with three decimals", &RawArticle::price, "1,234", "Listenpreis",
       "Listenpreis \"1,234\" ist keine Zahl"},
      {"negative price", &RawArticle::price, "-5", "Listenpreis", "Listenpreis \"-5\" ist keine Zahl"},
      {"price too large", &RawArticle::price, "1000000,00", "Listenpreis",
       "Listenpreis \"1000000,00\" zu groß (höchstens 999999,99 Euro)"},
      {"price unit 4", &RawArticle::priceUnit, "4", "Preiseinheit", "Preiseinheit \"4\" ist nicht 0, 1, 2 oder 3"},
      {"pack too large", &RawArticle::pack, "10000", "Verpackungseinheit",
       "Verpackungseinheit \"10000\" zu groß (höchstens 9999 Einheiten)"},
  };
  for (const Case& c : cases) {
    RawArticle raw = CsvArticle();
    const std::string value = Utf8ToAnsi(c.value);  // the raw texts are views: it must live
    raw.*c.member = value;
    ArticleFields fields;
    std::vector<FieldProblem> problems;
    EXPECT_FALSE(MakeArticle(raw, fields, problems)) << c.name;
    ASSERT_EQ(problems.size(), 1u) << c.name;
    EXPECT_EQ(problems[0].field, c.field) << c.name;
    EXPECT_EQ(problems[0].message, c.message) << c.name;
  }
}

// A DATANORM 4 A and B pair and the same article as a DATANORM 5 A record
// give the same catalogue record.
TEST(CatalogBuildTest, DatanormVersionsGiveTheSameRecord) {
  const std::string a4 = "A;N;120.4711;00;Kupferkabel NYM-J;3x1,5 mm\xB2;2;2;m;00004550;CU1 ;401;";
  const std::string b4 = "B;N;120.4711;;;;1;150;001440;;;40101;;;;";
  const std::string a5 = "A;N;120.4711;Kupferkabel NYM-J;3x1,5 mm\xB2;m;2;100;00004550;CU1 ;401;40101;;;;;;;;;;;0;;;;;;;;";
  std::string records[2];
  for (int version = 0; version < 2; ++version) {
    std::vector<std::string_view> f;
    datanorm::Article article;
    std::string reason, number;
    if (version == 0) {
      datanorm::SplitFields(a4, f);
      ASSERT_TRUE(datanorm::ReadArticle(f, datanorm::Version::V4, article, reason)) << reason;
      datanorm::SplitFields(b4, f);
      ASSERT_TRUE(datanorm::ReadExtra(f, article, number, reason)) << reason;
      EXPECT_EQ(number, "120.4711");
    } else {
      datanorm::SplitFields(a5, f);
      ASSERT_TRUE(datanorm::ReadArticle(f, datanorm::Version::V5, article, reason)) << reason;
    }
    EXPECT_EQ(article.mainGroup, "401");
    EXPECT_EQ(article.productGroup, "40101");
    RawArticle raw;
    ArticleFromDatanorm(article, raw);
    raw.group = article.productGroup;  // the builder puts the assigned code here
    ArticleFields fields;
    std::vector<FieldProblem> problems;
    ASSERT_TRUE(MakeArticle(raw, fields, problems)) << problems.front().message;
    EXPECT_TRUE(fields.netPrice) << "price mark 2";
    records[version] = ArticleRecord(fields);
  }
  const std::string& r = records[0];
  ASSERT_EQ(r.size(), 121u);
  EXPECT_EQ(r.substr(0, 10), "120.4711  ");
  EXPECT_EQ(r.substr(90, 1), "2");          // price unit code
  EXPECT_EQ(r.substr(95, 8), "00004550");   // price as written
  EXPECT_EQ(r.substr(103, 4), "CU1 ");
  EXPECT_EQ(r.substr(107, 5), "40101");
  EXPECT_EQ(r.substr(112, 1), "K");         // copper mark
  EXPECT_EQ(r.substr(113, 6), "001440");    // copper weight
  EXPECT_EQ(r.substr(119), "\r\n");
  // Version 5 has no raw-material fields: the same record without them.
  std::string expected5 = r;
  expected5.replace(112, 7, "       ");
  EXPECT_EQ(records[1], expected5);
}

TEST(CatalogBuildTest, DatanormPriceMarksAndPrices) {
  struct Case {
    datanorm::Version version;
    std::string mark, price;
    char type;
    bool net;
    const char* priceField;  // nullptr: refused
  };
  const auto v4 = datanorm::Version::V4, v5 = datanorm::Version::V5;
  const Case cases[] = {
      {v4, "1", "100", ' ', false, "     100"},
      {v4, "", "100", ' ', false, "     100"},
      {v4, "2", "100", ' ', true, "     100"},
      {v4, "R", "100", 'R', false, "     100"},   // a letter: the price type
      {v4, "7", "100", ' ', false, nullptr},
      {v5, "9", "100", ' ', false, "        "},  // price on request: no list price
      {v5, "4", "100", ' ', false, "     100"},  // recommended price: as the list price
      {v5, "1", "1299,00", ' ', false, "  129900"},  // euros with a comma
      {v5, "1", "12.5", ' ', false, "    1250"},     // or a point
  };
  for (const Case& c : cases) {
    const std::string line = c.version == v4 ? Cat({"A;N;1;00;Text;;", c.mark, ";0;St;", c.price, ";;101;"})
                                             : Cat({"A;N;1;Text;;St;", c.mark, ";1;", c.price, ";;101;10101;"});
    std::vector<std::string_view> f;
    datanorm::SplitFields(line, f);
    datanorm::Article article;
    std::string reason;
    ASSERT_TRUE(datanorm::ReadArticle(f, c.version, article, reason)) << line << ": " << reason;
    RawArticle raw;
    ArticleFromDatanorm(article, raw);
    raw.group = "10101";
    ArticleFields fields;
    std::vector<FieldProblem> problems;
    EXPECT_EQ(MakeArticle(raw, fields, problems), c.priceField != nullptr) << line;
    if (c.priceField == nullptr) continue;
    EXPECT_EQ(fields.priceType, c.type) << line;
    EXPECT_EQ(fields.netPrice, c.net) << line;
    EXPECT_EQ(fields.priceField, c.priceField) << line;
  }
}

TEST(CatalogBuildTest, CodePage850) {
  // ä ö ü Ä Ö Ü ß ² ° Ø in code page 850.
  const std::string cp850 = "\x84\x94\x81\x8E\x99\x9A\xE1\xFD\xF8\x9D";
  EXPECT_EQ(AnsiToUtf8(Cp850ToAnsi(cp850)), "äöüÄÖÜß²°Ø");
  EXPECT_EQ(AnsiToCp850(Cp850ToAnsi(cp850)), cp850);
  EXPECT_EQ(Cp850ToAnsi("\xB0"), "?");  // box drawing has no Windows-1252 character
  EXPECT_EQ(Cp850ToAnsi("A;1"), "A;1");
}

// Lines end at LF, CR LF or CR, the last one also at a lone CR at the end
// of the file (which waits for a LF that does not come).
TEST(CatalogBuildTest, LinesOfAFile) {
  const struct {
    std::string bytes;
    std::vector<std::string> lines;
  } cases[] = {
      {"a\r\nb\nc\rd", {"a", "b", "c", "d"}},
      {"a\rb\r", {"a", "b"}},
      {"a\r\n\r\n", {"a", ""}},
      {"\r", {""}},
      {"", {}},
  };
  for (const auto& c : cases) {
    testing::TempFolder folder;
    LineReader reader;
    ASSERT_TRUE(reader.Open(folder.Write("x", c.bytes)));
    std::vector<std::string> lines;
    std::string_view line;
    int64_t offset = 0;
    while (reader.Next(line, offset)) lines.emplace_back(line);
    EXPECT_EQ(lines, c.lines) << c.bytes.size();
  }
}

TEST(CatalogBuildTest, CsvRows) {
  std::vector<std::string> fields;
  ASSERT_TRUE(SplitCsvRow("a;\"b;c\";\"sagt \"\"ja\"\"\";;", fields));
  EXPECT_EQ(fields, (std::vector<std::string>{"a", "b;c", "sagt \"ja\"", "", ""}));
  EXPECT_FALSE(SplitCsvRow("a;\"offen", fields));
  EXPECT_FALSE(SplitCsvRow("a;\"zu\"x;b", fields));
  EXPECT_EQ(CsvTextToAnsi("K\xC3\xBChler", false), "K\xFChler");  // UTF-8
  EXPECT_EQ(CsvTextToAnsi("K\xFChler", false), "K\xFChler");      // Windows-1252 stays
}

TEST(CatalogBuildTest, WellFormedUtf8IsTold) {
  const struct {
    std::string_view bytes;
    bool utf8;
  } cases[] = {
      {"", true},
      {"Kessel", true},
      {"K\xC3\xBChler \xE2\x82\xAC \xF0\x9F\x94\xA7", true},
      {"Ersatz \xEF\xBF\xBD", true},  // U+FFFD written as such
      {"K\xFChler", false},              // Windows-1252
      {"\xC3", false},                   // cut short
      {"\xC0\xAF", false},               // overlong
      {"\xED\xA0\x80", false},           // surrogate
      {"\xF4\x90\x80\x80", false},       // above U+10FFFF
      {"\xE2\x82", false},               // cut short at the end
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IsUtf8(c.bytes), c.utf8) << "case: " << AnsiToUtf8(c.bytes);
  }
}

TEST(CatalogBuildTest, HeaderNamesAreFoundLoosely) {
  CsvColumns columns;
  std::string reason;
  ASSERT_TRUE(ReadCsvHeader({"Art.-Nr.", "Bezeichnung 1", "Kupfergewicht", "WARENGRUPPE", "Farbe"},
                            columns, reason));
  EXPECT_EQ(columns.number, 0);
  EXPECT_EQ(columns.line1, 1);
  EXPECT_EQ(columns.copper, 2);
  EXPECT_EQ(columns.group, 3);
  EXPECT_EQ(columns.unknown, (std::vector<std::string>{"Farbe"}));
  EXPECT_FALSE(ReadCsvHeader({"Artikelnummer", "Preis"}, columns, reason));
  EXPECT_EQ(reason, "Spalte \"Warengruppe\" fehlt in der Kopfzeile");
}

// The layout switches where the end line's number no longer fits five
// columns; both layouts read back with the same first records.
TEST(CatalogBuildTest, GroupFileLayouts) {
  EXPECT_FALSE(publish::GroupFileNeedsSemicolons(99998));
  EXPECT_TRUE(publish::GroupFileNeedsSemicolons(99999));
  const std::vector<publish::GroupFileEntry> entries = {{"1", "Heizung", 0}, {"10101", "Kessel", 0},
                                                      {"10102", "Brenner", 7}};
  for (const bool semicolon : {false, true}) {
    GroupTree tree;
    ParseProductGroups(publish::GroupFileText(entries, 12, semicolon), tree);
    ASSERT_EQ(tree.size(), 5u) << semicolon;
    EXPECT_EQ(tree[2].code, "10101");
    EXPECT_EQ(tree[3].firstRecord, 7) << semicolon;
    EXPECT_EQ(tree[4].code, "?????");
    EXPECT_EQ(tree[4].firstRecord, 12) << semicolon;
  }
}

}  // namespace
}  // namespace quendrik::publish
