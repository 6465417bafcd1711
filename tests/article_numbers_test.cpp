// Article numbers of up to 15 characters and EANs: the check digit, the
// numbers file as the builder writes it from hand-written DATANORM 4 and 5
// deliveries and a CSV table, the numbers it gives the long numbers in
// Artikel.dat from one delivery to the next, and every place that finds
// an article by a number (the lookup, the number search, order files, the
// command line, the clipboard pattern).
#include "catalog/article_numbers.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "app/price_export.h"
#include "app/state.h"
#include "browse/listing.h"
#include "browse/search.h"
#include "browse/window_events.h"
#include "catalog/article_file.h"
#include "catalog/file_names.h"
#include "catalog/group_file.h"
#include "datanorm/datanorm.h"
#include "orders/document.h"
#include "orders/order_file.h"
#include "orders/order_list.h"
#include "platform/codepage.h"
#include "publish/catalog_build.h"
#include "publish/check.h"
#include "support/fixture.h"
#include "support/program_run.h"
#include "support/scripted_ui.h"

namespace quendrik {
namespace {

using testing::ScriptedUi;
using testing::TempFolder;

std::string Pad(std::string text, size_t width) {
  text.resize(width, ' ');
  return text;
}
std::string V4Header() { return Pad("V 010127Lieferung", 123) + "04EUR\r\n"; }
std::string V4Article(const std::string& number, const std::string& text, const std::string& ean) {
  return "A;N;" + number + ";00;" + text + ";;1;0;St;1000;R1;1;\r\n" + "B;N;" + number +
         ";;;;0;0;0;" + ean + ";;11;0;1;;;\r\n";
}
std::string V5Article(const std::string& number, const std::string& text, const std::string& ean) {
  std::vector<std::string> f(31);
  f[1] = "A";
  f[2] = "N";
  f[3] = number;
  f[4] = text;
  f[6] = "St";
  f[7] = "1";
  f[8] = "1";
  f[9] = "1000";
  f[10] = "R1";
  f[11] = "1";
  f[12] = "11";
  f[19] = ean;
  std::string line;
  for (size_t i = 1; i < f.size(); ++i) line += (i > 1 ? ";" : "") + f[i];
  return line + "\r\n";
}
const std::string kGroups = Pad("V 010127Gruppen", 123) + "04EUR\r\nS;;1;Heizung;11;Kessel;\r\n";

struct Build {
  int code = -1;
  std::string out, err;
};

Build RunBuild(const TempFolder& folder, const std::string& delivery, bool overwrite = false) {
  publish::CatalogBuildOptions o;
  o.folder = folder.path();
  o.datanorm = {folder.Write("DATANORM.001", delivery)};
  o.groups = folder.Write("DATANORM.WRG", kGroups);
  o.overwrite = overwrite;
  std::ostringstream out, err;
  Build b;
  b.code = publish::RunBuildCatalog(o, out, err);
  b.out = out.str();
  b.err = err.str();
  return b;
}

// Every record as the program reads it: number in Artikel.dat -> shown
// number and EAN.
std::map<std::string, std::pair<std::string, std::string>> ReadNumbers(const std::string& folder) {
  std::map<std::string, std::pair<std::string, std::string>> numbers;
  ArticleFile file;
  if (!OpenArticleFile(file, folder + kArticleFileName)) return numbers;
  Article a;
  for (int64_t n = 0; ReadArticleRecord(file, n, a); ++n) {
    ParseArticle(a);
    numbers[a.fileNumber] = {a.articleNumber, a.gtin};
  }
  return numbers;
}

using Numbers = std::map<std::string, std::pair<std::string, std::string>>;
std::pair<std::string, std::string> P(const std::string& shown, const std::string& ean) { return {shown, ean}; }

TEST(ArticleNumbersTest, CheckDigits) {
  struct Case {
    std::string text, digits;
  };
  const Case cases[] = {
      {"4006381333931", "4006381333931"},   // EAN-13
      {"4 006381 333931", "4006381333931"}, // blanks inside, as printed under a barcode
      {" 4006381333931 ", "4006381333931"},
      {"4006381333932", ""},                // wrong check digit
      {"96385074", "96385074"},             // EAN-8
      {"036000291452", "036000291452"},     // UPC-A, 12 digits
      {"14006381333938", "14006381333938"}, // GTIN-14
      {"400638133393", ""},                 // 12 digits, wrong check digit
      {"40063813339310", ""},               // 14 digits, wrong
      {"123456789", ""},                    // 9 digits
      {"4006381333931x", ""},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(GtinDigits(c.text), c.digits) << c.text;
}

// A version 4 delivery with numbers of up to 15 characters, valid and
// invalid EANs, and two long numbers that begin alike beside a short
// number that the first free shortening would give.
TEST(ArticleNumbersTest, AVersion4DeliveryKeepsLongNumbersAndEans) {
  TempFolder folder;
  const Build b = RunBuild(folder, V4Header() + V4Article("100.0001", "Kessel", "4006381333931") +
                                       V4Article("ABCDEFGHIJ12345", "Pumpe lang", "4006381333932") +
                                       V4Article("ABCDEFGHIJ999", "Pumpe kurz", "96385074") +
                                       V4Article("ABCDEFGHI0", "Ventil", "") +
                                       V4Article("X1", "Muffe", "036000291452"));
  ASSERT_EQ(b.code, 1) << b.out << b.err;  // the warning of the wrong EAN
  EXPECT_NE(b.err.find("DATANORM.001, Zeile 4, EAN: Warnung: EAN \"4006381333932\" ungültig"), std::string::npos)
      << b.err;
  const Numbers expected = {
      {"100.0001", P("100.0001", "4006381333931")},
      {"ABCDEFGHIJ", P("ABCDEFGHIJ12345", "")},  // its first ten characters
      {"ABCDEFGHI1", P("ABCDEFGHIJ999", "96385074")},  // ...J taken, ...I0 is another article's
      {"ABCDEFGHI0", P("ABCDEFGHI0", "")},
      {"X1", P("X1", "036000291452")},
  };
  EXPECT_EQ(ReadNumbers(folder.path()), expected);
  EXPECT_NE(b.out.find("Artikelnummern: 2 mit mehr als 10 Zeichen (Nummer in Artikel.dat: 0 aus "
                       "Artikelnummern.map, 2 neu vergeben), 3 mit EAN"),
            std::string::npos)
      << b.out;

  // The file by hand: header, the article lines in record order (the
  // builder keeps input order within the one group), the EANs sorted as
  // 14 digits, the long numbers sorted.
  const std::string bytes = folder.Read(kNumberFileName);
  const std::string lines[] = {
      "NUMMERN000000000500000000030000000002  \r\n",
      "100.0001  100.0001       4006381333931 \r\n",
      "ABCDEFGHIJABCDEFGHIJ12345              \r\n",
      "ABCDEFGHI1ABCDEFGHIJ999  96385074      \r\n",
      "ABCDEFGHI0ABCDEFGHI0                   \r\n",
      "X1        X1             036000291452  \r\n",
      "000000963850740000000002\r\n",
      "000360002914520000000004\r\n",
      "040063813339310000000000\r\n",
      "ABCDEFGHIJ123450000000001\r\n",
      "ABCDEFGHIJ999  0000000002\r\n",
  };
  std::string joined;
  for (const std::string& line : lines) joined += line;
  EXPECT_EQ(bytes, joined);
}

// The same articles as version 5 A records (EAN in field 19) give the
// same numbers file.
TEST(ArticleNumbersTest, AVersion5DeliveryGivesTheSameNumbers) {
  TempFolder four, five;
  ASSERT_EQ(RunBuild(four, V4Header() + V4Article("100.0001", "Kessel", "4006381333931") +
                               V4Article("ABCDEFGHIJ12345", "Pumpe lang", "96385074"))
                .code,
            0);
  const Build b = RunBuild(five, "V;050;A;20270101;EUR;Lieferung;\r\n" +
                                     V5Article("100.0001", "Kessel", "4006381333931") +
                                     V5Article("ABCDEFGHIJ12345", "Pumpe lang", "96385074") +
                                     V5Article("Y2", "Bogen", "4006381333939"));
  ASSERT_EQ(b.code, 1) << b.out << b.err;
  EXPECT_NE(b.err.find("Zeile 4, EAN: Warnung: EAN \"4006381333939\" ungültig"), std::string::npos) << b.err;
  const Numbers expected = {
      {"100.0001", P("100.0001", "4006381333931")},
      {"ABCDEFGHIJ", P("ABCDEFGHIJ12345", "96385074")},
      {"Y2", P("Y2", "")},
  };
  EXPECT_EQ(ReadNumbers(five.path()), expected);
  const std::string four_bytes = four.Read(kNumberFileName);
  const std::string five_bytes = five.Read(kNumberFileName);
  EXPECT_EQ(five_bytes.substr(41, 82), four_bytes.substr(41, 82));
}

// The next delivery: every number of up to 10 characters stays; a long
// number keeps the number it had, unless an article of up to 10
// characters has it now; then only that one changes.
TEST(ArticleNumbersTest, TheNextDeliveryKeepsEveryNumber) {
  TempFolder folder;
  ASSERT_EQ(RunBuild(folder, V4Header() + V4Article("AAAAAAAAAA111", "Eins", "") +
                                 V4Article("AAAAAAAAAA222", "Zwei", "") + V4Article("B1", "Drei", "") +
                                 V4Article("CCCCCCCCCC333", "Vier", ""))
                .code,
            0);
  const Numbers first = {
      {"AAAAAAAAAA", P("AAAAAAAAAA111", "")},
      {"AAAAAAAAA0", P("AAAAAAAAAA222", "")},
      {"B1", P("B1", "")},
      {"CCCCCCCCCC", P("CCCCCCCCCC333", "")},
  };
  ASSERT_EQ(ReadNumbers(folder.path()), first);
  // An order of the long number whose number in Artikel.dat changes below.
  std::string saved;
  {
    AppState state;
    ASSERT_TRUE(OpenArticleFile(state.articles, folder.path() + kArticleFileName));
    ASSERT_TRUE(FindArticleByNumber(Lookup(state), "CCCCCCCCCC333", ""));
    ASSERT_TRUE(SetOrderQuantity(state.order, state.current, 300));
    saved = OrderFileBytes(state.order.lines);
  }
  // Other order, one article gone, a new short number that the fourth
  // long number held, a new long number.
  const Build b = RunBuild(folder,
                           V4Header() + V4Article("AAAAAAAAAA222", "Zwei", "") +
                               V4Article("CCCCCCCCCC", "Neu kurz", "") + V4Article("B1", "Drei", "") +
                               V4Article("AAAAAAAAAA111", "Eins", "") + V4Article("CCCCCCCCCC333", "Vier", "") +
                               V4Article("AAAAAAAAAA444", "Fuenf", ""),
                           /*overwrite*/ true);
  ASSERT_EQ(b.code, 0) << b.out << b.err;
  const Numbers second = {
      {"AAAAAAAAAA", P("AAAAAAAAAA111", "")},
      {"AAAAAAAAA0", P("AAAAAAAAAA222", "")},
      {"B1", P("B1", "")},
      {"CCCCCCCCCC", P("CCCCCCCCCC", "")},
      {"CCCCCCCCC0", P("CCCCCCCCCC333", "")},
      {"AAAAAAAAA1", P("AAAAAAAAAA444", "")},
  };
  EXPECT_EQ(ReadNumbers(folder.path()), second);
  EXPECT_NE(b.out.find("(Nummer in Artikel.dat: 2 aus Artikelnummern.map, 2 neu vergeben)"), std::string::npos)
      << b.out;
  // The order saved before finds the same article.
  AppState state;
  ASSERT_TRUE(OpenArticleFile(state.articles, folder.path() + kArticleFileName));
  std::vector<OrderLine> lines;
  ASSERT_TRUE(ReadOrderLines(Lookup(state), saved, lines));
  ASSERT_EQ(lines.size(), 1u);
  ASSERT_TRUE(ReadArticleRecord(state.articles, lines[0].recordNumber, state.current));
  ParseArticle(state.current);
  EXPECT_EQ(state.current.descriptionLine1, "Vier");
  EXPECT_EQ(state.current.fileNumber, "CCCCCCCCC0");
}

// A CSV table with the optional columns.
TEST(ArticleNumbersTest, TheCsvTableTakesTheOptionalColumns) {
  TempFolder folder;
  publish::CatalogBuildOptions o;
  o.folder = folder.path();
  o.csv = folder.Write("artikel.csv",
                       "Artikelnummer;Artikelnummer lang;EAN;Bezeichnung 1;Einheit;Listenpreis;Warengruppe\r\n"
                       "100.0001;;4006381333931;Kessel;St;10,00;10101\r\n"
                       ";QATA207569016;4 006381 333931;Endstück;St;1,00;10101\r\n"
                       "200.0002;;12345;Rohr;m;1,00;10101\r\n");
  o.groups = folder.Write("gruppen.csv", "10101;Kessel\r\n");
  std::ostringstream out, err;
  EXPECT_EQ(publish::RunBuildCatalog(o, out, err), 1) << out.str() << err.str();
  EXPECT_NE(err.str().find("artikel.csv, Zeile 4, EAN: Warnung: EAN \"12345\" ungültig"), std::string::npos)
      << err.str();
  const Numbers expected = {
      {"100.0001", P("100.0001", "4006381333931")},
      {"QATA207569", P("QATA207569016", "4006381333931")},
      {"200.0002", P("200.0002", "")},
  };
  EXPECT_EQ(ReadNumbers(folder.path()), expected);
}

// A catalogue opened as the program opens it.
struct Opened {
  TempFolder folder;
  AppState state;
  ScriptedUi ui;
  void Open() {
    ASSERT_TRUE(LoadProductGroups(folder.path() + kGroupFileName, state.groups));
    ASSERT_TRUE(OpenArticleFile(state.articles, folder.path() + kArticleFileName));
    FillGroupTree(state.groups, state.browse, ui, ArticleCount(state.articles));
    SelectGroup(state.groups, state.browse, ui, 0);
  }
};

// Every place that takes a number finds the article by its number in
// Artikel.dat, its delivered number and its EAN; an EAN with a wrong check
// digit finds nothing.
TEST(ArticleNumbersTest, EveryLookupFindsTheFullNumberAndTheEan) {
  Opened o;
  ASSERT_EQ(RunBuild(o.folder, V4Header() + V4Article("100.0001", "Kessel", "4006381333931") +
                                   V4Article("ABCDEFGHIJ12345", "Pumpe", "96385074") +
                                   V4Article("X1", "Muffe", "14006381333938"))
                .code,
            0);
  o.Open();
  struct Case {
    std::string typed;
    int64_t record;
  };
  const Case cases[] = {
      {"100.0001", 0},        {"ABCDEFGHIJ12345", 1}, {" ABCDEFGHIJ12345 ", 1}, {"ABCDEFGHIJ", 1},
      {"4006381333931", 0},   {"4 006381 333931", 0}, {"96385074", 1},          {"00000096385074", 1},
      {"14006381333938", 2},  {"4006381333932", -1},  {"ABCDEFGHIJ1234", -1},   {"ABCDEFGHIJ123456", -1},
      {"", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    EXPECT_EQ(FindArticle(o.state.articles, c.typed), c.record);
    const bool found = FindArticleByNumber(Lookup(o.state), c.typed, "");
    EXPECT_EQ(found, c.record >= 0);
    if (found) {
      EXPECT_EQ(o.state.current.recordNumber, c.record);
    }
  }
  // The article shows its delivered number.
  ASSERT_TRUE(FindArticleByNumber(Lookup(o.state), "96385074", ""));
  EXPECT_EQ(o.state.current.articleNumber, "ABCDEFGHIJ12345");
  EXPECT_EQ(o.state.current.fileNumber, "ABCDEFGHIJ");

  // The number search lists the article of a delivered number or an EAN.
  for (const std::string text : {"ABCDEFGHIJ12345", "4006381333931", "96385074"}) {
    SCOPED_TRACE(text);
    o.ui.articleRows.clear();
    o.state.browse.searchByNumber = true;
    EXPECT_EQ(SearchArticles(o.state.browse, o.state.groups, Pricing(o.state), o.ui, text), 1);
    ASSERT_EQ(o.ui.articleRows.size(), 1u);
  }
  EXPECT_EQ(o.ui.articleRows[0][0], "ABCDEFGHIJ12345");
  // A scanned EAN picks the number search on its own.
  o.state.browse.searchByNumber = false;
  EXPECT_EQ(SearchArticles(o.state.browse, o.state.groups, Pricing(o.state), o.ui, "4006381333931"), 1);
  EXPECT_EQ(o.ui.articleRows[0][0], "100.0001");
  EXPECT_TRUE(o.state.browse.searchByNumber);

  // An order file stores the delivered number and finds the article by it.
  ASSERT_TRUE(FindArticleByNumber(Lookup(o.state), "ABCDEFGHIJ12345", ""));
  ASSERT_TRUE(SetOrderQuantity(o.state.order, o.state.current, 200));
  const std::string saved = OrderFileBytes(o.state.order.lines);
  EXPECT_NE(saved.find(" ABCDEFGHIJ12345 200\r\n"), std::string::npos) << saved;
  std::vector<OrderLine> lines;
  std::vector<std::string> missing;
  ASSERT_TRUE(ReadOrderLines(Lookup(o.state), saved, lines, &missing));
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].recordNumber, 1);
  EXPECT_TRUE(missing.empty());
  EXPECT_TRUE(RecordCarriesArticleNumber(o.state.articles, 1, "ABCDEFGHIJ12345"));
  EXPECT_TRUE(RecordCarriesArticleNumber(o.state.articles, 1, "ABCDEFGHIJ"));
  EXPECT_FALSE(RecordCarriesArticleNumber(o.state.articles, 0, "ABCDEFGHIJ12345"));
}

// Long numbers with letters beyond ASCII sort as their bytes do, unsigned,
// as the lookup compares them.
TEST(ArticleNumbersTest, LongNumbersBeyondAsciiAreFound) {
  Opened o;
  // "\x8E" is "Ä" in code page 850.
  ASSERT_EQ(RunBuild(o.folder, V4Header() + V4Article("\x8E\x8E\x8E\x8E\x8E\x8E\x8E\x8E\x8E\x8E" "1", "Eins", "") +
                                   V4Article("ZZZZZZZZZZ1", "Zwei", "") + V4Article("AAAAAAAAAA1", "Drei", ""))
                .code,
            0);
  o.Open();
  EXPECT_EQ(FindArticle(o.state.articles, "\u00C4\u00C4\u00C4\u00C4\u00C4\u00C4\u00C4\u00C4\u00C4\u00C4" "1"), 0);
  EXPECT_EQ(FindArticle(o.state.articles, "ZZZZZZZZZZ1"), 1);
  EXPECT_EQ(FindArticle(o.state.articles, "AAAAAAAAAA1"), 2);
}

// The command line's details and number search take the delivered number
// and the EAN; the list shows the delivered number.
TEST(ArticleNumbersTest, TheCommandLineTakesTheFullNumberAndTheEan) {
  Opened o;
  ASSERT_EQ(RunBuild(o.folder, V4Header() + V4Article("ABCDEFGHIJ12345", "Pumpe", "4006381333931")).code, 0);
  o.folder.Write("Quendrik.dat", testing::AnsiLines({"D", "Musterfirma", "Zentrale", "", "", "", "",
                                                     "[Verkaufshäuser]", "Nord,Weg 1,21000 Nord,040 1"}));
  TempFolder tmp;
  for (const std::string number : {"ABCDEFGHIJ12345", "4006381333931", "4 006381 333931"}) {
    SCOPED_TRACE(number);
    const testing::ProgramRun details =
        testing::RunCli(tmp, {"--catalog", o.folder.path(), "--no-discount", "details", number});
    EXPECT_EQ(details.exitCode, 0) << details.err;
    EXPECT_EQ(details.out.substr(0, details.out.find('\n')), "Artikel-Nr. ABCDEFGHIJ12345");
    const testing::ProgramRun search =
        testing::RunCli(tmp, {"--catalog", o.folder.path(), "--no-discount", "search", "--number", number});
    EXPECT_EQ(search.exitCode, 0) << search.err;
    EXPECT_EQ(search.out.substr(0, search.out.find('\t')), "ABCDEFGHIJ12345");
  }
  const testing::ProgramRun wrong =
      testing::RunCli(tmp, {"--catalog", o.folder.path(), "--no-discount", "details", "4006381333932"});
  EXPECT_NE(wrong.exitCode, 0);
}

// A numbers file that does not belong to the article file beside it
// gives no numbers: another count, or lines of other records.
TEST(ArticleNumbersTest, ANumbersFileOfAnotherCatalogueIsNotUsed) {
  Opened o;
  ASSERT_EQ(RunBuild(o.folder, V4Header() + V4Article("ABCDEFGHIJ12345", "Pumpe", "4006381333931") +
                                   V4Article("B2", "Bogen", ""))
                .code,
            0);
  const std::string numbers = o.folder.Read(kNumberFileName);
  {
    // Emptied in place while it is open (a copy over it): nothing found,
    // no fault.
    AppState state;
    ASSERT_TRUE(OpenArticleFile(state.articles, o.folder.path() + kArticleFileName));
    ASSERT_EQ(FindArticle(state.articles, "4006381333931"), 0);
    { std::ofstream cut(o.folder.path() + kNumberFileName, std::ios::binary | std::ios::trunc); }
    EXPECT_EQ(FindArticle(state.articles, "4006381333931"), -1);
    EXPECT_EQ(FindArticle(state.articles, "ABCDEFGHIJ12345"), -1);
    ASSERT_TRUE(ReadArticleRecord(state.articles, 0, state.current));
    EXPECT_TRUE(state.current.deliveredNumber.empty());
    o.folder.Write(kNumberFileName, numbers);
  }
  // Another article file of the same size: its numbers differ.
  std::string records = o.folder.Read(kArticleFileName);
  records.replace(0, 10, "ZZZZZZZZZZ");
  o.folder.Write(kArticleFileName, records);
  const Numbers other = {{"ZZZZZZZZZZ", P("ZZZZZZZZZZ", "")}, {"B2", P("B2", "")}};
  EXPECT_EQ(ReadNumbers(o.folder.path()), other);
  o.Open();
  EXPECT_EQ(FindArticle(o.state.articles, "4006381333931"), -1);
  EXPECT_EQ(FindArticle(o.state.articles, "ABCDEFGHIJ12345"), -1);
  // A file cut short is not used at all, and the check says so.
  o.folder.Write(kNumberFileName, numbers.substr(0, numbers.size() - 1));
  publish::CheckOptions check;
  check.folder = o.folder.path();
  check.catalogueOnly = true;
  std::ostringstream report;
  EXPECT_EQ(publish::RunCheck(check, report), 1);
  EXPECT_NE(report.str().find("Artikelnummern.dat: Warnung: passt nicht zu Artikel.dat"), std::string::npos)
      << report.str();
  EXPECT_EQ(ReadNumbers(o.folder.path()).at("B2"), P("B2", ""));
  ArticleFile file;
  ASSERT_TRUE(OpenArticleFile(file, o.folder.path() + kArticleFileName));
  EXPECT_FALSE(file.deliveredNumbers.usable);
}

// The EAN place of a shipped file may hold anything: only an EAN of the
// stated form (8, 12, 13 or 14 digits ending in their check digit) is the
// article's EAN; the record keeps its delivered number either way.
TEST(ArticleNumbersTest, AnEanPlaceHoldingNoEanGivesNone) {
  TempFolder folder;
  std::vector<testing::RecordSpec> specs(4);
  const std::string numbers[] = {"A0", "A1", "A2", "A3"}, delivered_numbers[] = {"X0", "X1", "X2", "X3"};
  for (size_t n = 0; n < specs.size(); ++n) specs[n].number = numbers[n];
  const std::string records = testing::MakeArticleFile(specs);
  folder.Write(kArticleFileName, records);
  const std::string places[] = {"4006381333931", "4006381333932", "z006381333931", "4006 381333931"};
  std::string file;
  AppendNumberFileHeader(file, 4, 0, 0);
  for (size_t n = 0; n < 4; ++n) {
    std::string line;
    AppendArticleNumberLine(line, records.substr(n * 121, 10), delivered_numbers[n], "");
    line.replace(25, places[n].size(), places[n]);
    file += line;
  }
  folder.Write(kNumberFileName, file);
  ArticleFile articles;
  ASSERT_TRUE(OpenArticleFile(articles, folder.path() + kArticleFileName));
  ASSERT_TRUE(articles.deliveredNumbers.usable);
  const char* expected[] = {"4006381333931", "", "", ""};
  for (int64_t n = 0; n < 4; ++n) {
    SCOPED_TRACE(n);
    std::string delivered, gtin;
    NumbersOfRecord(articles.deliveredNumbers, n, RecordBytes(articles, n), delivered, gtin);
    EXPECT_EQ(delivered, delivered_numbers[n]);
    EXPECT_EQ(gtin, expected[n]);
  }
}

// What is written shows the delivered number: the order document, the
// CSV list, and the export in both DATANORM versions, which also carries
// the EAN (read back with the DATANORM reader).
TEST(ArticleNumbersTest, WhatIsWrittenShowsTheDeliveredNumber) {
  Opened o;
  ASSERT_EQ(RunBuild(o.folder, V4Header() + V4Article("ABCDEFGHIJ12345", "Pumpe", "4006381333931")).code, 0);
  o.Open();
  ASSERT_TRUE(FindArticleByNumber(Lookup(o.state), "ABCDEFGHIJ12345", ""));
  ASSERT_TRUE(SetOrderQuantity(o.state.order, o.state.current, 100));
  o.state.order.lines[0].recordNumber = o.state.current.recordNumber;
  DocumentOptions options;
  const std::string document = OrderDocumentBytes(o.state.order, Pricing(o.state), o.state.branch, options);
  EXPECT_NE(document.find(" ABCDEFGHIJ12345 Pumpe"), std::string::npos) << document;
  const std::string csv = CsvListBytes(o.state.order, Pricing(o.state), DocumentEncoding::Utf8);
  EXPECT_NE(csv.find("ABCDEFGHIJ12345"), std::string::npos) << csv;
  EXPECT_EQ(csv.find("ABCDEFGHIJ;"), std::string::npos) << csv;

  for (const ExportFormat format : {ExportFormat::Datanorm4, ExportFormat::Datanorm5}) {
    TempFolder out;
    ExportRequest request;
    request.format = format;
    request.folder = out.path();
    request.date = "20270101";
    ExportSources sources{o.state.articles, o.state.discount, o.state.groups, o.state.branch,
                          o.state.order,    o.state.browse.highestGroupCode, o.state.current};
    ExportSummary summary;
    std::string error;
    ASSERT_TRUE(ExportCustomerPrices(request, sources, nullptr, summary, error)) << error;
    const std::string written = out.Read("DATANORM.001");
    std::vector<std::string_view> fields;
    datanorm::Article article;
    std::string reason, number;
    const datanorm::Version version =
        format == ExportFormat::Datanorm4 ? datanorm::Version::V4 : datanorm::Version::V5;
    size_t pos = 0;
    while (pos < written.size()) {
      const size_t end = written.find("\r\n", pos);
      const std::string_view line(written.data() + pos, end - pos);
      pos = end + 2;
      datanorm::SplitFields(line, fields);
      if (line[0] == 'A') {
        ASSERT_TRUE(datanorm::ReadArticle(fields, version, article, reason)) << reason;
      }
      if (line[0] == 'B') {
        ASSERT_TRUE(datanorm::ReadExtra(fields, article, number, reason)) << reason;
      }
    }
    EXPECT_EQ(article.number, "ABCDEFGHIJ12345");
    EXPECT_EQ(article.gtin, "4006381333931");
  }
}

// An export of several parts on several threads: every part's reader has
// the numbers file too.
TEST(ArticleNumbersTest, AnExportInPartsCarriesTheNumbersOfEveryPart) {
  Opened o;
  auto padded = [](char first, size_t width, int i) {
    const std::string n = std::to_string(i);
    std::string out(1, first);
    out.append(width - 1 - n.size(), '0');
    out.append(n);
    return out;
  };
  auto gtin = [&](int i) {
    std::string digits = padded('4', 12, i);
    digits.push_back('0');
    for (char c = '0'; c <= '9'; ++c) {
      digits.back() = c;
      if (GtinCheckDigitValid(digits)) return digits;
    }
    return std::string();
  };
  std::string csv = "Artikelnummer;EAN;Bezeichnung 1;Einheit;Listenpreis;Warengruppe\r\n";
  for (int i = 0; i < 20000; ++i) {
    if (i % 1000 == 0) {
      csv.append(padded('L', 15, i)).append(";").append(gtin(i)).append(";Lang;St;1,00;10101\r\n");
    } else {
      csv.append(testing::Numbered("S", i)).append(";;Kurz;St;1,00;10101\r\n");
    }
  }
  publish::CatalogBuildOptions b;
  b.folder = o.folder.path();
  b.csv = o.folder.Write("artikel.csv", csv);
  b.groups = o.folder.Write("gruppen.csv", "10101;Kessel\r\n");
  std::ostringstream out, err;
  ASSERT_EQ(publish::RunBuildCatalog(b, out, err), 0) << err.str();
  o.Open();
  TempFolder target;
  ExportRequest request;
  request.format = ExportFormat::Datanorm5;
  request.folder = target.path();
  request.date = "20270101";
  request.threads = 4;
  ExportSources sources{o.state.articles, o.state.discount, o.state.groups, o.state.branch,
                        o.state.order,    o.state.browse.highestGroupCode, o.state.current};
  ExportSummary summary;
  std::string error;
  ASSERT_TRUE(ExportCustomerPrices(request, sources, nullptr, summary, error)) << error;
  const std::string written = target.Read("DATANORM.001");
  for (const int i : {0, 9000, 19000}) {
    const std::string number = padded('L', 15, i);
    std::string record_start = "A;N;";
    record_start.append(number).append(";");
    const size_t at = written.find(record_start);
    ASSERT_NE(at, std::string::npos) << number;
    std::vector<std::string_view> fields;
    datanorm::SplitFields(std::string_view(written).substr(at, written.find("\r\n", at) - at), fields);
    EXPECT_EQ(datanorm::FieldAt(fields, 19), gtin(i)) << number;
  }
}

TEST(ArticleNumbersTest, CopiedNumbers) {
  EXPECT_EQ(CopiedArticleNumber("4006381333931"), "4006381333931");
  EXPECT_EQ(CopiedArticleNumber("4 006381 333931"), "4006381333931");
  EXPECT_EQ(CopiedArticleNumber("QATA207569016"), "QATA207569016");
  EXPECT_EQ(CopiedArticleNumber("4006381333932"), "4006381333932");  // looked up as a number, finds nothing
  EXPECT_EQ(CopiedArticleNumber("QATA 207569016"), std::nullopt);
  EXPECT_EQ(CopiedArticleNumber("1234567890123456"), std::nullopt);
  EXPECT_EQ(CopiedArticleNumber("123.4567"), "123.4567");
}

}  // namespace
}  // namespace quendrik
