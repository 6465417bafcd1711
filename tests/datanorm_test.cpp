// DATANORM as the trade writes it: public sample files of real deliveries
// built into a catalogue and a discount file, the V header of both
// versions, the price blocks of DATPREIS, the codes given to product
// groups, and hand-made deliveries with the record kinds the samples lack.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "catalog/article_file.h"
#include "catalog/group_file.h"
#include "datanorm/datanorm.h"
#include "datanorm/group_map.h"
#include "datanorm/writer.h"
#include "platform/codepage.h"
#include "platform/file.h"
#include "platform/text.h"
#include "pricing/discount_file.h"
#include "support/fixture.h"
#include "publish/catalog_build.h"
#include "publish/discount_build.h"

namespace quendrik {
namespace {

using testing::TempFolder;

// The public samples, when this checkout has them beside it.
std::string Sample(const std::string& name) { return std::string(QUENDRIK_REAL_SAMPLES) + "/" + name; }
bool HaveSamples() { return std::filesystem::exists(Sample("SOURCES.md")); }

std::string Pad(std::string text, size_t width) {
  text.resize(width, ' ');
  return text;
}

// A version 4 header line.
std::string V4(const std::string& text) { return Pad("V 010127" + text, 123) + "04EUR\r\n"; }

// One built article, its fields as UTF-8 texts as the program reads them.
struct Built {
  std::string line1, line2, unit, price, condition, group, type, pack, unitCode;
};

struct Catalogue {
  int code = -1;
  std::string out, err;
  std::map<std::string, Built> articles;   // by number
  std::map<std::string, std::string> groups;  // code -> name (UTF-8), up to the end marker
  // By the number in Artikel.dat: the number shown and the EAN, as the
  // program reads them with Artikelnummern.dat.
  std::map<std::string, std::pair<std::string, std::string>> numbers;
};

// Runs build-catalog into `folder` and reads back what it wrote.
Catalogue Build(const TempFolder& folder, const std::vector<std::string>& datanorm, const std::string& groups,
                bool skip_bad = false, int groups_encoding = -1, bool overwrite = false) {
  publish::CatalogBuildOptions o;
  o.folder = folder.path();
  o.datanorm = datanorm;
  o.groups = groups;
  o.skipBad = skip_bad;
  o.groupsEncoding = groups_encoding;
  o.overwrite = overwrite;
  std::ostringstream out, err;
  Catalogue c;
  c.code = publish::RunBuildCatalog(o, out, err);
  c.out = out.str();
  c.err = err.str();
  const std::string records = folder.Read("Artikel.dat");
  for (size_t at = 0; at + kRecordDataLength <= records.size(); at += kRecordLength) {
    const std::string r = AnsiToUtf8(records.substr(at, kRecordDataLength));
    auto field = [&](size_t pos, size_t len) {
      const std::string ansi = records.substr(at + pos - 1, len);
      return AnsiToUtf8(ansi);
    };
    c.articles[std::string(TrimBlanks(field(1, 10)))] = {
        std::string(TrimTrailingBlanks(field(11, 40))), std::string(TrimBlanks(field(51, 40))),
        field(92, 4), field(96, 8), field(104, 4), field(108, 5), field(113, 1), field(114, 6), field(91, 1)};
  }
  ArticleFile read;
  if (OpenArticleFile(read, folder.path() + "Artikel.dat")) {
    Article a;
    for (int64_t n = 0; ReadArticleRecord(read, n, a); ++n) {
      ParseArticle(a);
      c.numbers[a.fileNumber] = {a.articleNumber, a.gtin};
    }
  }
  GroupTree tree;
  ParseProductGroups(folder.Read("Wgruppen.str"), tree);
  for (size_t i = 1; i < tree.size() && tree[i].code != kEndOfCatalogueCode; ++i) {
    c.groups[tree[i].code] = tree[i].name;
  }
  return c;
}

// Runs build-discount with `rab` and `datpreis` and returns the special
// prices of the file it wrote (number -> cents); `code` gets the exit code.
std::map<std::string, int64_t> Specials(const TempFolder& folder, const std::string& rab,
                                        const std::vector<std::string>& datpreis, bool skip_bad, int& code,
                                        std::string& out, std::string& err) {
  publish::DiscountBuildOptions o;
  o.out = folder.path() + "1.ESK";
  o.rab = rab;
  o.datpreis = datpreis;
  o.customer = "1";
  o.skipBad = skip_bad;
  o.overwrite = true;
  std::ostringstream o_out, o_err;
  code = publish::RunBuildDiscount(o, o_out, o_err);
  out = o_out.str();
  err = o_err.str();
  std::map<std::string, int64_t> specials;
  DiscountFile discount;
  if (!std::filesystem::exists(o.out)) return specials;
  ReadDiscountHeader(discount, o.out);
  LoadDiscountBody(discount);
  for (const SpecialPrice& s : discount.specialPrices) specials[s.articleNumber] = s.netPrice;
  return specials;
}

// The article files of the samples, as their SOURCES.md describes them:
// counted, and some articles checked field by field against the lines.
TEST(DatanormTest, RealArticleFilesBuild) {
  if (!HaveSamples()) GTEST_SKIP() << "no public samples at " << QUENDRIK_REAL_SAMPLES;
  {
    // One article (A and B), groups in a Windows-1252 group file.
    TempFolder folder;
    const Catalogue c = Build(folder, {Sample("fahrjo-datanorm_test.001")}, Sample("fahrjo-datanorm_test.WRG"),
                              false, /*cp1252*/ 2);
    ASSERT_EQ(c.code, 0) << c.out << c.err;
    ASSERT_EQ(c.articles.size(), 1u);
    const Built& a = c.articles.at("899977");
    EXPECT_EQ(a.line1, "HAGER Leitungsschutzschalter AC C 16A 3p");
    EXPECT_EQ(a.line2, "MCS316 415V 3TE 50Hz Zusatzeinr.mögl");  // ö in code page 850
    EXPECT_EQ(a.unit, "Stk ");
    EXPECT_EQ(a.price, "   10000");
    EXPECT_EQ(a.condition, "HB86");
    EXPECT_EQ(a.unitCode, " ");
    EXPECT_EQ(a.pack, "000100");  // packing quantity 1
    // Main group 01 keeps its code; product group 12 gets one below it.
    EXPECT_EQ(c.groups.at("01"), "Installationsgeräte & -systeme");
    EXPECT_EQ(a.group.substr(0, 2), "01");
    EXPECT_EQ(c.groups.at(a.group), "Sicherungsautomaten & Hauptschalter");
    EXPECT_EQ(c.groups.size(), 2u) << "main group 02 has no articles";
    // B field 10 holds the EAN 3250614315336 (check digit 6 is right).
    EXPECT_EQ(c.numbers.at("899977"), std::make_pair(std::string("899977"), std::string("3250614315336")));
  }
  {
    // Two articles with long texts (T records), LF line ends, 0x1A at the end, no group file.
    TempFolder folder;
    const Catalogue c = Build(folder, {Sample("halo-v4_with_texts.001")}, "");
    ASSERT_EQ(c.code, 0) << c.out << c.err;
    ASSERT_EQ(c.articles.size(), 2u);
    const Built& a = c.articles.at("100033152");
    EXPECT_EQ(a.line1, "DIS-AM 20 BUS");
    EXPECT_EQ(a.line2, "Infrarot-Bewegungsmelder");
    EXPECT_EQ(a.unit, "St. ");
    EXPECT_EQ(a.price, "   28000");
    EXPECT_EQ(a.condition, "06  ");
    EXPECT_EQ(c.articles.at("100033162").price, "   28500");
    EXPECT_EQ(c.groups.at("004"), "Hauptwarengruppe 004");
    EXPECT_EQ(c.groups.at(a.group), "Warengruppe 004.050");
    EXPECT_NE(c.out.find("übergangen: 28 T-Sätze"), std::string::npos) << c.out;
    // B field 10 is a blank: no EAN.
    EXPECT_EQ(c.numbers.at("100033152"), std::make_pair(std::string("100033152"), std::string()));
  }
  {
    // K, P, T and D records before the articles; one article number
    // (QATA207569016, line 26) is longer than the article file's ten
    // characters: it keeps its first ten there, and is shown whole.
    TempFolder folder;
    Catalogue c = Build(folder, {Sample("halo-v4_products_before_texts.001")}, "");
    ASSERT_EQ(c.code, 0) << c.out << c.err;
    ASSERT_EQ(c.articles.size(), 2u);
    const Built& l = c.articles.at("QATA207569");
    EXPECT_EQ(l.line1, "Tehalit ATA207569016 Endstück");
    EXPECT_EQ(l.line2, "schnittkaschierend ABS halogenfreiz.LFW");
    EXPECT_EQ(l.unit, "ST  ");
    EXPECT_EQ(l.price, "     300");
    EXPECT_EQ(l.condition, "3LTF");
    EXPECT_EQ(c.numbers.at("QATA207569"), std::make_pair(std::string("QATA207569016"), std::string()));
    EXPECT_EQ(c.numbers.at("QBMK10208R"), std::make_pair(std::string("QBMK10208R"), std::string()));
    EXPECT_NE(c.out.find("Artikelnummern: 1 mit mehr als 10 Zeichen (Nummer in Artikel.dat: 0 aus "
                         "Artikelnummern.map, 1 neu vergeben), 0 mit EAN"),
              std::string::npos)
        << c.out;
    EXPECT_EQ(folder.Read("Artikelnummern.map").substr(folder.Read("Artikelnummern.map").find('\n') + 1),
              "QATA207569016  QATA207569\r\n");
    const Built& a = c.articles.at("QBMK10208R");
    EXPECT_EQ(a.line1, "Tehalit LF2002009016 LF-Kanal 20x20 vws");
    EXPECT_EQ(a.line2, "LF-Kanal, PVC, verkehrsweiß");
    EXPECT_EQ(a.unit, "M   ");
    EXPECT_EQ(a.price, "     240");
    EXPECT_EQ(a.condition, "3LTF");
    EXPECT_EQ(a.pack, "      ");  // packing quantity 0
    EXPECT_EQ(c.groups.at(a.group), datanorm::kNoGroupName);  // neither main nor product group
  }
}

// The DATPREIS samples give the special prices their net blocks state; a
// list price with a discount gives the price after it; a list price
// without one gives none.
TEST(DatanormTest, RealPriceFilesGiveTheirNetPrices) {
  if (!HaveSamples()) GTEST_SKIP() << "no public samples at " << QUENDRIK_REAL_SAMPLES;
  TempFolder folder;
  const std::string rab = folder.Write("DATANORM.RAB", V4("Rabatte") + "R;;HB86;1;3550;Hager;\r\n");
  int code = 0;
  std::string out, err;
  std::map<std::string, int64_t> specials =
      Specials(folder, rab, {Sample("fahrjo-datpreis_test.001")}, false, code, out, err);
  EXPECT_EQ(code, 0) << out << err;
  const std::map<std::string, int64_t> expected = {
      {"899976", 11500},  // list 11000 and net 11500: the net block holds
      {"899977", 9000},   {"899978", 7000},
      {"996633", 9000},   // list 10000 with 10 % off
      {"996634", 9000},   {"996635", 9000},
      {"996833", 7000},   // net with discounts of 0
      {"996834", 6000},   {"996835", 6500},
  };
  EXPECT_EQ(specials, expected);
  EXPECT_NE(out.find("Listenpreise ohne Rabatt: 3"), std::string::npos) << out;

  specials = Specials(folder, rab, {Sample("halo-v4_products_before_texts.001")}, true, code, out, err);
  EXPECT_EQ(code, 1);
  // 228313 with 76 % off; QATA207569016's net block of 88 has a number too long for the catalogue.
  EXPECT_EQ(specials.at("QBMK10208R"), 54796);
  EXPECT_EQ(specials.count("QATA207569016"), 0u);
  EXPECT_NE(err.find("Zeile 3, Artikelnummer: Warnung: Artikelnummer \"QATA207569016\" länger als 10 Zeichen"),
            std::string::npos)
      << err;

  specials = Specials(folder, rab, {Sample("halo-v4_datpreis.001")}, false, code, out, err);
  EXPECT_EQ(code, 2);
  EXPECT_NE(err.find("halo-v4_datpreis.001, Zeile 4, Artikelnummer: Fehler: Artikelnummer \"RG6040640U1\""),
            std::string::npos)
      << err;
}

// With the catalogue built from the same delivery, the special price of
// the article whose number has 13 characters is kept under its number in
// Artikel.dat, which discount files name.
TEST(DatanormTest, RealLongNumberGetsItsSpecialPriceWithTheCatalogue) {
  if (!HaveSamples()) GTEST_SKIP() << "no public samples at " << QUENDRIK_REAL_SAMPLES;
  TempFolder folder;
  ASSERT_EQ(Build(folder, {Sample("halo-v4_products_before_texts.001")}, "").code, 0);
  publish::DiscountBuildOptions o;
  o.out = folder.path() + "1.ESK";
  o.rab = folder.Write("DATANORM.RAB", V4("Rabatte") + "R;;HB86;1;3550;Hager;\r\n");
  o.datpreis = {Sample("halo-v4_products_before_texts.001")};
  o.customer = "1";
  o.overwrite = true;
  o.skipBad = true;  // the file's other long numbers are of articles it does not deliver
  o.catalogFolder = folder.path();
  std::ostringstream out, err;
  publish::RunBuildDiscount(o, out, err);
  DiscountFile discount;
  ReadDiscountHeader(discount, o.out);
  LoadDiscountBody(discount);
  std::map<std::string, int64_t> specials;
  for (const SpecialPrice& s : discount.specialPrices) specials[s.articleNumber] = s.netPrice;
  ASSERT_EQ(specials.count("QATA207569"), 1u) << out.str() << err.str();
  EXPECT_EQ(specials.at("QATA207569"), 88);  // its net block (mark 2)
  EXPECT_EQ(specials.count("QBMK10208R"), 1u);
  EXPECT_EQ(err.str().find("\"QATA207569016\""), std::string::npos) << err.str();
  EXPECT_NE(err.str().find("\"QATA207569014\" länger als 10 Zeichen"), std::string::npos) << err.str();
}

TEST(DatanormTest, Headers) {
  struct Case {
    std::string line;
    bool ok;
    datanorm::Version version;
    const char* text;  // first text, or the start of the reason
  };
  const Case cases[] = {
      {V4("Gro\xE1handel").substr(0, 128), true, datanorm::Version::V4, "Gro\xE1handel"},
      {"V;050;A;20270101;EUR;Beispiel GmbH;;", true, datanorm::Version::V5, "Beispiel GmbH"},
      {Pad("V 010127Alt", 123) + "03EUR", false, datanorm::Version::V4, "DATANORM-Version \"03\""},
      {"V;040;A;", false, datanorm::Version::V4, "DATANORM-Version \"040\""},
      {"V 010127kurz", false, datanorm::Version::V4, "V-Satz mit 12 statt 128 Zeichen"},
      {"A;N;1;", false, datanorm::Version::V4, "keine DATANORM-Datei"},
      {"", false, datanorm::Version::V4, "keine DATANORM-Datei"},
  };
  for (const Case& c : cases) {
    datanorm::Header h;
    std::string reason;
    EXPECT_EQ(datanorm::ParseHeader(c.line, h, reason), c.ok) << c.line;
    if (c.ok) {
      EXPECT_EQ(h.version, c.version) << c.line;
      EXPECT_EQ(h.texts[0], c.text) << c.line;
    } else {
      EXPECT_EQ(reason.rfind(c.text, 0), 0u) << c.line << ": " << reason;
    }
  }
}

// A file of fixed 128-column records, as DATANORM 3 writes them, gets one
// message that names the file, the line and the versions that are read,
// whatever its header says, and not one line error per record; the
// catalogue and the discount file are not written.
TEST(DatanormTest, AFileOfFixedColumnRecordsGetsOneMessage) {
  std::string records;
  for (int i = 0; i < 40; ++i) {
    records += Pad("AN" + Pad("4711" + std::to_string(100 + i), 15) + " " + Pad("Kupferrohr 12 x 1", 40), 128) +
               "\r\n";
  }
  struct Case {
    const char* name;
    std::string header;
    const char* reason;  // the one message, after "<file>, Zeile n: Fehler: "
  };
  const Case cases[] = {
      {"version 3 header", Pad("V 010199Lieferant", 123) + "03EUR\r\n",
       "Zeile 1: Fehler: DATANORM-Version \"03\" wird nicht gelesen"},
      {"version 4 header", V4("Lieferant"),
       "Zeile 2: Fehler: S\u00E4tze in festen Spalten ohne Semikolon, wie DATANORM 3 sie schreibt (V-Satz: "
       "Version 04)"},
      {"version 5 header", "V;050;A;20270101;EUR;Lieferant;;\r\n",
       "Zeile 2: Fehler: S\u00E4tze in festen Spalten ohne Semikolon, wie DATANORM 3 sie schreibt (V-Satz: "
       "Version 050)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder folder;
    const std::string file = folder.Write("DATANORM.001", c.header + records);
    const Catalogue built = Build(folder, {file}, "");
    EXPECT_EQ(built.code, 2);
    const std::string all = built.out + built.err;
    EXPECT_EQ(all.find("DATANORM.001, "), all.rfind("DATANORM.001, ")) << all;  // one message
    EXPECT_NE(all.find(std::string("DATANORM.001, ") + c.reason), std::string::npos) << all;
    EXPECT_NE(all.find("gelesen werden DATANORM 4 und 5"), std::string::npos) << all;
    EXPECT_FALSE(FileExists(folder.path() + "Artikel.dat"));

    const std::string prices = folder.Write("DATPREIS.001", c.header + records);
    int code = 0;
    std::string out, err;
    const std::string rab = folder.Write("DATANORM.RAB", V4("Rabatte") + "R;;A10;1;1000;Ventile\r\n");
    Specials(folder, rab, {prices}, false, code, out, err);
    EXPECT_EQ(code, 2);
    const std::string said = out + err;
    EXPECT_EQ(said.find("DATPREIS.001, "), said.rfind("DATPREIS.001, ")) << said;
    EXPECT_NE(said.find("gelesen werden DATANORM 4 und 5"), std::string::npos) << "[" << said << "]";
  }
}

TEST(DatanormTest, PriceBlocks) {
  using M = datanorm::BlockMeaning;
  struct Case {
    const char* block;  // after "P;A;"
    M meaning;
    int64_t net;
    const char* error;  // start of the reason, or nullptr
  };
  const Case cases[] = {
      {"1;2;7000;;;;;;", M::Net, 7000, nullptr},
      {"1;2;7000;1;1000;;;;", M::Net, 7000, nullptr},  // a net price stays as it is
      {"1;1;10000;;;;;;", M::ListOnly, 10000, nullptr},
      {"1;1;10000;1;0;1;0;1;0", M::ListOnly, 10000, nullptr},
      {"1;1;10000;0;17;;;;", M::ListOnly, 10000, nullptr},  // kind 0: the discount group applies
      {"1;1;10000;1;1000;;;;", M::DiscountedList, 9000, nullptr},
      {"1;1;10000;1;1000;1;1000;;", M::DiscountedList, 8100, nullptr},  // one after the other
      {"1;1;10000;2;645;;;;", M::DiscountedList, 6450, nullptr},
      {"1;1;10000;3;10;;;;", M::DiscountedList, 11000, nullptr},  // surcharge in percent
      {"1;1;10000;2;1000;;;;", M::ListOnly, 10000, nullptr},
      {"1;3;10000;;;;;;", M::Other, 10000, nullptr},
      {"1;1;10000;2;5000;;;;", M::Other, 0, "\"1\": Multiplikator \"5000\" nicht zwischen 1 und 1000"},
      {"1;1;10000;2;0;;;;", M::Other, 0, "\"1\": Multiplikator \"0\" nicht zwischen 1 und 1000"},
      {"1;1;10000;1;10001;;;;", M::Other, 0, "\"1\": Rabatt \"10001\" über 100 %"},
      {"1;1;10000;4;5;;;;", M::Other, 0, "\"1\": Rabattkennzeichen \"4\" nicht unterstützt"},
      {"1;2;123456789;;;;;;", M::Other, 0, "\"1\": Nettopreis 123456789 Cent hat mehr als 8 Stellen"},
      {"1;1;99999999;3;50;;;;", M::Other, 0, "\"1\": Nettopreis 149999998 Cent hat mehr als 8 Stellen"},
      {"1;1;999999999999;3;999999;3;999999;3;999999", M::Other, 0, "\"1\": Nettopreis hat mehr als 8 Stellen"},
  };
  for (const Case& c : cases) {
    const std::string line = std::string("P;A;") + c.block;
    std::vector<std::string_view> f;
    datanorm::SplitFields(line, f);
    std::vector<datanorm::PriceBlock> blocks;
    std::string reason;
    ASSERT_TRUE(datanorm::ReadPrices(f, datanorm::Version::V4, blocks, reason)) << line << ": " << reason;
    ASSERT_EQ(blocks.size(), 1u) << line;
    M meaning = M::Other;
    int64_t net = 0;
    const bool ok = datanorm::BlockNetPrice(blocks[0], meaning, net, reason);
    EXPECT_EQ(ok, c.error == nullptr) << line << ": " << reason;
    if (c.error != nullptr) {
      EXPECT_EQ(reason.rfind(c.error, 0), 0u) << line << ": " << reason;
      continue;
    }
    EXPECT_EQ(meaning, c.meaning) << line;
    if (c.meaning != M::Other) {
      EXPECT_EQ(net, c.net) << line;
    }
  }
  // Version 5: one price a record, price unit as a number, with or without
  // version 4's action.
  for (const std::string line : {"P;4711;2;100;5000;06;", "P;A;4711;2;100;5000;06;"}) {
    std::vector<std::string_view> f;
    datanorm::SplitFields(line, f);
    std::vector<datanorm::PriceBlock> blocks;
    std::string reason;
    ASSERT_TRUE(datanorm::ReadPrices(f, datanorm::Version::V5, blocks, reason)) << line << ": " << reason;
    ASSERT_EQ(blocks.size(), 1u);
    EXPECT_EQ(blocks[0].number, "4711") << line;
    EXPECT_EQ(blocks[0].mark, '2') << line;
    EXPECT_EQ(blocks[0].priceUnit, 100) << line;
    EXPECT_EQ(blocks[0].price, 5000) << line;
  }
  std::vector<std::string_view> f;
  datanorm::SplitFields("P;4711;2;12;5000;", f);
  std::vector<datanorm::PriceBlock> blocks;
  std::string reason;
  EXPECT_FALSE(datanorm::ReadPrices(f, datanorm::Version::V5, blocks, reason));
  EXPECT_EQ(reason, "\"4711\": Preiseinheit \"12\" ist nicht 1, 10, 100 oder 1000");
}

// Codes that fit are kept, others given; a second delivery that adds groups
// gets the same codes for the groups it shares with the first.
TEST(DatanormTest, GroupCodesStayTheSameInTheNextDelivery) {
  datanorm::GroupMap first;
  first.AddMain("31", "Sanitär");
  first.AddProduct("31", "31210", "Waschtische");   // fits: kept
  first.AddProduct("31", "020101", "Armaturen");    // too long
  first.AddMain("Bade", "Bad");                      // four characters: kept
  first.AddProduct("Bade", "7", "Wannen");
  first.AddMain("Heizung", "Heizung");               // too long: a new code
  first.AddProduct("Heizung", "004.050", "Kessel");
  const uint32_t wash = first.Leaf("31", "31210");
  const uint32_t taps = first.Leaf("31", "020101");
  const uint32_t tubs = first.Leaf("Bade", "7");
  const uint32_t boilers = first.Leaf("Heizung", "004.050");
  const uint32_t other = first.Leaf("31", "");
  std::string reason;
  ASSERT_TRUE(first.Assign(reason)) << reason;
  EXPECT_EQ(first.LeafCode(wash), "31210");
  EXPECT_EQ(first.LeafCode(taps), "31000");
  EXPECT_EQ(first.LeafCode(tubs), "Bade0");
  EXPECT_EQ(first.LeafCode(boilers), "00000");  // main group "00", the first free code
  EXPECT_EQ(first.LeafCode(other), "31001");
  const std::string heating = "00";

  // The next delivery: a new main group whose code would clash, a new
  // product group in 31, and the groups in another order.
  datanorm::GroupMap second;
  ASSERT_TRUE(second.Load(first.Text(), reason)) << reason;
  second.AddMain(heating, "Neu mit dem Code der Heizung");
  second.AddProduct(heating, heating + "001", "Neu");
  second.AddMain("Heizung", "Heizung");
  second.AddProduct("Heizung", "004.050", "Kessel");
  second.AddMain("31", "Sanitär");
  second.AddProduct("31", "31000", "Neue Gruppe mit einem vergebenen Code");
  second.AddProduct("31", "020101", "Armaturen");
  second.AddProduct("31", "31210", "Waschtische");
  const uint32_t new_group = second.Leaf("31", "31000");
  const uint32_t taps2 = second.Leaf("31", "020101");
  const uint32_t wash2 = second.Leaf("31", "31210");
  const uint32_t boilers2 = second.Leaf("Heizung", "004.050");
  const uint32_t clash = second.Leaf(heating, heating + "001");
  ASSERT_TRUE(second.Assign(reason)) << reason;
  EXPECT_EQ(second.LeafCode(taps2), "31000");
  EXPECT_EQ(second.LeafCode(wash2), "31210");
  EXPECT_EQ(second.LeafCode(boilers2), first.LeafCode(boilers));
  EXPECT_EQ(second.LeafCode(new_group), "31002");
  EXPECT_NE(second.LeafCode(clash).substr(0, 2), heating);
  // What the first delivery had and the second lacks stays reserved.
  EXPECT_NE(second.Text().find("W;Bade;7;Bade0"), std::string::npos) << second.Text();
}

// A mapping file that contradicts itself is refused with its line, so that
// no two groups share a code and none takes the end marker's.
TEST(DatanormTest, DamagedMappingFilesAreRefused) {
  const struct {
    const char* text;
    const char* reason;
  } cases[] = {
      {"H;a;1\r\nH;b;12\r\n", "Zeile 2: Code \"12\" oder Hauptwarengruppe doppelt oder Anfang eines anderen Codes"},
      {"H;a;12\r\nH;b;12\r\n", "Zeile 2: Code \"12\" oder Hauptwarengruppe doppelt"},
      {"H;a;12\r\nH;a;13\r\n", "Zeile 2: Code \"13\" oder Hauptwarengruppe doppelt"},
      {"W;a;x;12000\r\nW;b;y;12000\r\n", "Zeile 2: Code \"12000\" oder Warengruppe doppelt"},
      {"H;a;?\r\n", "Zeile 1: Code \"?\" ist kein Code einer oberen Ebene"},
      {"W;a;x;?????\r\n", "Zeile 1: Code \"?????\" ist kein Code einer Warengruppe (5 Zeichen)"},
      {"X;a;1\r\n", "Zeile 1: weder H;"},
  };
  for (const auto& c : cases) {
    datanorm::GroupMap map;
    std::string reason;
    EXPECT_FALSE(map.Load(c.text, reason)) << c.text;
    EXPECT_EQ(reason.rfind(c.reason, 0), 0u) << c.text << ": " << reason;
  }
  datanorm::GroupMap map;
  std::string reason;
  EXPECT_TRUE(map.Load("; Kommentar\r\nH;a;1\r\nH;b;2\r\nW;a;x;10000\r\n\r\n", reason)) << reason;

  // The builder stops on it and says what to do.
  TempFolder in, folder;
  folder.Write(datanorm::kGroupMapFileName, "H;a;1\r\nH;b;12\r\n");
  const std::string one = in.Write("DATANORM.001", V4("Artikel") + "A;N;A1;00;Ventil;;1;0;St;100;K1;31;;\r\n");
  const Catalogue c = Build(folder, {one}, "");
  EXPECT_EQ(c.code, 2);
  EXPECT_NE(c.err.find("Wgruppen.map: Fehler: Zeile 2: Code \"12\""), std::string::npos) << c.err;
  EXPECT_NE(c.err.find("ohne die Datei werden die Codes der Warengruppen neu vergeben"), std::string::npos) << c.err;
  EXPECT_TRUE(folder.Read("Artikel.dat").empty());
}

// A hand-made delivery: group warnings, deletions, changes and renumbering
// across two files, and the mapping file read by the next build.
TEST(DatanormTest, DeliveryWithChangesAndGroupsOutsideTheGroupFile) {
  TempFolder in;
  const std::string wrg = in.Write("DATANORM.WRG", V4("Warengruppen") + "S;;31;Sanit\x84r;;;\r\n" +
                                                       "S;;31;;31210;Waschtische;\r\n" +
                                                       "S;;42;Heizung;4711;Kessel;\r\n");
  const std::string one = in.Write(
      "DATANORM.001", "\r\n" + V4("Artikel") +
                          "A;N;A1;00;Waschtisch;;1;0;St;1000;W1;31;;\r\nB;N;A1;;;;0;;;;;31210;;2;;;\r\n"
                          "A;N;A2;00;Kessel;;1;0;St;2000;K1;42;;\r\nB;N;A2;;;;0;;;;;4711;;;;;\r\n"
                          "A;N;A3;00;Fremd;;1;0;St;3000;K1;31;;\r\nB;N;A3;;;;0;;;;;99999;;;;;\r\n"
                          "A;N;A4;00;Ohne;;1;0;St;4000;K1;;;\r\n"
                          "A;N;A5;00;Weg;;1;0;St;5000;K1;31;;\r\n");
  const std::string two = in.Write("DATANORM.002", "\xEF\xBB\xBFV;050;A;20270101;EUR;Nachtrag;\r\n"
                                                   "B;L;A5;;\r\n"
                                                   "A;A;A2;Kessel neu;;St;1;1;2100;K1;42;4711;\r\n"
                                                   "B;X;A4;A4-NEU;\r\n"
                                                   "B;L;GIBTSNICHT;;\r\n"
                                                   "A;N;A6;K\xC3\xBChler;;St;1;1;600;K1;42;4711;\r\n");
  TempFolder folder;
  Catalogue c = Build(folder, {one, two}, wrg);
  ASSERT_EQ(c.code, 1) << c.out << c.err;  // warnings only
  EXPECT_NE(c.err.find("DATANORM.001, Zeile 7, Warengruppe: Warnung: Warengruppe \"99999\" der Hauptwarengruppe "
                       "\"31\" fehlt in DATANORM.WRG: Artikel unter \"Sonstige\""),
            std::string::npos)
      << c.err;
  EXPECT_NE(c.err.find("DATANORM.001, Zeile 9, Warengruppe: Warnung: keine Warengruppe: Artikel unter \"Ohne "
                       "Warengruppe\""),
            std::string::npos)
      << c.err;
  EXPECT_NE(c.out.find("Änderungen: 1 gelöscht, 1 ersetzt, 1 umnummeriert, 1 ohne Artikel in der Lieferung"),
            std::string::npos)
      << c.out;
  EXPECT_NE(c.out.find("DATANORM.002: DATANORM 5, UTF-8"), std::string::npos) << c.out;
  ASSERT_EQ(c.articles.size(), 5u);
  EXPECT_EQ(c.articles.count("A5"), 0u);
  EXPECT_EQ(c.articles.at("A2").line1, "Kessel neu");
  EXPECT_EQ(c.articles.at("A6").line1, "Kühler");
  EXPECT_EQ(c.articles.count("A4-NEU"), 1u);
  EXPECT_EQ(c.articles.at("A1").group, "31210");
  EXPECT_EQ(c.articles.at("A1").pack, "000200");
  EXPECT_EQ(c.groups.at("31"), "Sanitär");
  EXPECT_EQ(c.groups.at(c.articles.at("A3").group), "Sonstige");
  EXPECT_EQ(c.groups.at(c.articles.at("A4-NEU").group), "Ohne Warengruppe");
  EXPECT_EQ(c.groups.at(c.articles.at("A2").group), "Kessel");
  EXPECT_EQ(c.articles.at("A2").group.substr(0, 2), "42");
  EXPECT_FALSE(folder.Read(datanorm::kGroupMapFileName).empty());

  // The next delivery brings a new product group of 42 before the old one:
  // the codes already given stay.
  const std::string kessel = c.articles.at("A2").group;
  const std::string wrg2 = in.Write("DATANORM.WRG", V4("Warengruppen") + "S;;42;Heizung;0815;Pumpen;\r\n" +
                                                        "S;;42;;4711;Kessel;\r\n");
  const std::string three = in.Write("DATANORM.003", V4("Artikel") +
                                                         "A;N;P1;00;Pumpe;;1;0;St;100;K1;42;;\r\nB;N;P1;;;;0;;;;;0815;;;;;\r\n"
                                                         "A;N;A2;00;Kessel;;1;0;St;2000;K1;42;;\r\nB;N;A2;;;;0;;;;;4711;;;;;\r\n");
  c = Build(folder, {three}, wrg2, false, -1, /*overwrite*/ true);
  ASSERT_EQ(c.code, 0) << c.out << c.err;
  EXPECT_EQ(c.articles.at("A2").group, kessel);
  EXPECT_NE(c.articles.at("P1").group, kessel);
  EXPECT_EQ(c.groups.at(c.articles.at("P1").group), "Pumpen");
}

// The writer gives the header and A record of a real file byte for byte
// from what the reader took from them; then every record kind of both
// versions reads back as written.
TEST(DatanormTest, WriterKeepsThePublishedLayout) {
  if (HaveSamples()) {
    TempFolder folder;
    std::string bytes;
    {
      std::ifstream in(Sample("fahrjo-datanorm_test.001"), std::ios::binary);
      bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    const size_t end1 = bytes.find('\n');
    const size_t end2 = bytes.find('\n', end1 + 1);
    const std::string header_line = Cp850ToAnsi(bytes.substr(0, end1));
    const std::string a_line = Cp850ToAnsi(bytes.substr(end1 + 1, end2 - end1 - 1));
    datanorm::Header header;
    std::string reason;
    ASSERT_TRUE(datanorm::ParseHeader(header_line, header, reason)) << reason;
    EXPECT_EQ(datanorm::HeaderLine(header), header_line + "\r\n");
    std::vector<std::string_view> f;
    datanorm::SplitFields(a_line, f);
    datanorm::Article article;
    ASSERT_TRUE(datanorm::ReadArticle(f, datanorm::Version::V4, article, reason)) << reason;
    const std::string written = datanorm::ArticleLines(datanorm::Version::V4, article);
    EXPECT_EQ(written.substr(0, written.find("\r\n")), a_line);
  }
  for (const datanorm::Version version : {datanorm::Version::V4, datanorm::Version::V5}) {
    const int v = static_cast<int>(version);
    datanorm::Article a;
    a.number = "120.4711";
    a.line1 = "Kupferkabel; NYM-J";
    a.line2 = "3x1,5 mm\xB2";
    a.unit = "m";
    a.priceMark = "2";
    a.price = "4550";
    a.priceUnit = 100;
    a.discountGroup = "CU1";
    a.mainGroup = "401";
    a.productGroup = "40101";
    a.pack = "5";
    a.copperMarked = version == datanorm::Version::V4;
    a.copperWeight = a.copperMarked ? "144" : "";
    const std::string lines = datanorm::ArticleLines(version, a);
    std::vector<std::string_view> f;
    std::string reason, number;
    const std::string first = lines.substr(0, lines.find("\r\n"));
    datanorm::SplitFields(first, f);
    datanorm::Article back;
    ASSERT_TRUE(datanorm::ReadArticle(f, version, back, reason)) << v << ": " << reason;
    if (version == datanorm::Version::V4) {
      const std::string second = lines.substr(first.size() + 2, lines.size() - first.size() - 4);
      datanorm::SplitFields(second, f);
      ASSERT_TRUE(datanorm::ReadExtra(f, back, number, reason)) << reason;
      EXPECT_EQ(number, "120.4711");
    }
    EXPECT_EQ(back.number, a.number) << v;
    EXPECT_EQ(back.line1, "Kupferkabel, NYM-J") << v << ": a \";\" would split the field";
    EXPECT_EQ(back.line2, a.line2) << v;
    EXPECT_EQ(back.unit, a.unit) << v;
    EXPECT_EQ(back.priceMark, a.priceMark) << v;
    EXPECT_EQ(back.price, a.price) << v;
    EXPECT_EQ(back.priceUnit, 100) << v;
    EXPECT_EQ(back.discountGroup, a.discountGroup) << v;
    EXPECT_EQ(back.mainGroup, a.mainGroup) << v;
    EXPECT_EQ(back.productGroup, a.productGroup) << v;
    EXPECT_EQ(back.pack, a.pack) << v;
    EXPECT_EQ(back.copperMarked, a.copperMarked) << v;
    EXPECT_EQ(back.copperWeight, a.copperWeight) << v;

    datanorm::GroupRecord g{"401", "Kabel", "40101", "Mantelleitungen"}, g_back;
    const std::string group_line = datanorm::GroupLine(version, g);
    datanorm::SplitFields(std::string_view(group_line).substr(0, group_line.size() - 2), f);
    ASSERT_TRUE(datanorm::ReadGroup(f, version, g_back, reason)) << reason;
    EXPECT_EQ(g_back.productGroup, "40101") << v;
    EXPECT_EQ(g_back.productName, "Mantelleitungen") << v;
    const std::string main_line = datanorm::GroupLine(version, {"401", "Kabel", "", ""});
    datanorm::SplitFields(std::string_view(main_line).substr(0, main_line.size() - 2), f);
    ASSERT_TRUE(datanorm::ReadGroup(f, version, g_back, reason)) << reason;
    EXPECT_EQ(g_back.mainName, "Kabel") << v;
    EXPECT_TRUE(g_back.productGroup.empty()) << v;

    for (const int64_t discount : {int64_t{3550}, int64_t{3505}, int64_t{4000}, int64_t{0}}) {
      datanorm::DiscountRecord r;
      const std::string line = datanorm::DiscountLine(version, "CU1", discount, "Kupfer");
      datanorm::SplitFields(std::string_view(line).substr(0, line.size() - 2), f);
      ASSERT_TRUE(datanorm::ReadDiscount(f, version, r, reason)) << line << reason;
      EXPECT_EQ(r.discount, discount) << line;
      EXPECT_EQ(r.group, "CU1") << line;
      EXPECT_EQ(r.description, "Kupfer") << line;
    }

    std::vector<datanorm::PriceBlock> blocks(4);
    for (size_t i = 0; i < blocks.size(); ++i) {
      blocks[i].number = "N" + std::to_string(i);
      blocks[i].mark = '2';
      blocks[i].price = 1000 + static_cast<int64_t>(i);
      blocks[i].priceUnit = 10;
    }
    const std::string text = datanorm::PriceLines(version, blocks);
    std::vector<datanorm::PriceBlock> read, all;
    size_t at = 0;
    while (at < text.size()) {
      const size_t end = text.find("\r\n", at);
      datanorm::SplitFields(std::string_view(text).substr(at, end - at), f);
      ASSERT_TRUE(datanorm::ReadPrices(f, version, read, reason)) << reason;
      all.insert(all.end(), read.begin(), read.end());
      at = end + 2;
    }
    ASSERT_EQ(all.size(), 4u) << v;
    for (size_t i = 0; i < all.size(); ++i) {
      EXPECT_EQ(all[i].number, blocks[i].number) << v;
      EXPECT_EQ(all[i].mark, '2') << v;
      EXPECT_EQ(all[i].price, blocks[i].price) << v;
    }
  }
}

}  // namespace
}  // namespace quendrik
