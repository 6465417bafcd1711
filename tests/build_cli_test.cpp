// quendrik-cli build-catalog and build-discount, run as programs: round
// trips of a demo catalogue through DATANORM and CSV, bad inputs with
// their messages, a failed run that leaves the old catalogue whole, and
// the discount file built again from its conditions.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "catalog/article_file.h"
#include "catalog/group_file.h"
#include "platform/codepage.h"
#include "platform/text.h"
#include "pricing/discount_file.h"
#include "pricing/price.h"
#include "support/fixture.h"
#include "support/priced_catalog.h"
#include "support/program_run.h"

namespace quendrik {
namespace {

using testing::ProgramRun;
using testing::RunCli;
using testing::RunProgram;
using testing::TempFolder;

// The file names in a folder, sorted.
std::vector<std::string> Names(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  // A directory iterator gives its entries in no fixed order, so the names are sorted. Only then
  // can two listings of a folder be compared as whole vectors, as the tests below do to find files
  // left behind. Folders are listed like files.
  std::sort(names.begin(), names.end());
  return names;
}

// Field `pos`/`len` of a record, blanks removed at both ends or at the end.
std::string Cut(const std::string& r, size_t pos, size_t len) { return r.substr(pos - 1, len); }
std::string Trimmed(const std::string& text) { return std::string(TrimBlanks(text)); }
std::string TrimmedEnd(const std::string& text) { return std::string(TrimTrailingBlanks(text)); }

// `text` blank-filled or cut to `width`.
std::string Pad(std::string text, size_t width) {
  // resize works both ways: a shorter text gets blanks, a longer one loses its end without notice.
  text.resize(width, ' ');
  return text;
}

// Exports a catalogue the way a wholesaler's system would, written here by
// hand in the published layouts: DATANORM 4 (V header of 128 columns, A and
// B records) and DATANORM 5 (one A record of 30 fields) in code page 850,
// with T, D and Z records now and then and an article that a later record
// deletes; DATANORM.WRG of each version; and the CSV tables. DATANORM has
// two levels of groups, so the catalogue's middle level (3 characters)
// becomes the main group and its leaves the product groups.
struct Exported {
  // The encodings differ on purpose. The four DATANORM texts are in code page 850, csv is UTF-8
  // without a byte-order mark (the caller puts one in front), and groupsCsv is 8-bit Windows text.
  std::string datanorm4, wrg4, datanorm5, wrg5, csv, groupsCsv;
};

// Takes the raw bytes of the article file and of the group file. Each article is cut into its
// columns once, and those pieces are then written in the three forms, so a difference after
// building comes from the reading or the writing of one form. Fields are not checked here: the
// function relies on records as the demo program writes them.
Exported ExportCatalogue(const std::string& articles, const std::string& groups_file) {
  Exported e;
  // The version and currency stand at fixed columns: 123 columns of text, then "04" in columns 124
  // and 125 and "EUR" up to 128. A title of another length must therefore go through Pad. Byte E1
  // is "ß" in code page 850.
  e.datanorm4 = Pad("V 010127Quendrik Gro\xE1handel", 123) + "04EUR\r\n";
  e.datanorm5 = "V;050;A;20270101;EUR;Quendrik Gro\xE1handel;Artikelstamm;;;;;;;;;\r\n";
  e.csv = "Artikelnummer;Bezeichnung 1;Bezeichnung 2;Einheit;Listenpreis;Preiseinheit;"
          "Konditionsgruppe;Warengruppe;Preisart;VE/Kupfergewicht\r\n";
  const size_t count = articles.size() / kRecordLength;
  for (size_t i = 0; i < count; ++i) {
    // Only the data part is taken; the line end that closes each record is left off.
    const std::string r = articles.substr(i * kRecordLength, kRecordDataLength);
    const std::string number = Trimmed(Cut(r, 1, 10));
    const std::string line1 = TrimmedEnd(Cut(r, 11, 40));
    const std::string line2 = Trimmed(Cut(r, 51, 40));
    std::string unit_code = Trimmed(Cut(r, 91, 1));
    // A blank unit code counts as 0, a price per 1 piece. It has to be replaced before the lookup
    // below, which takes the digit as an index and so needs a code from 0 to 3: code 2 gives
    // "100".
    if (unit_code.empty()) unit_code = "0";
    const char* const kUnitNumber[] = {"1", "10", "100", "1000"};
    const std::string unit_number = kUnitNumber[unit_code[0] - '0'];
    const std::string unit = TrimmedEnd(Cut(r, 92, 4));
    const std::string price = Trimmed(Cut(r, 96, 8));
    const std::string condition = Trimmed(Cut(r, 104, 4));
    const std::string group = Cut(r, 108, 5);
    // The main group is the first three characters of the five-character leaf code, for example
    // 101 for 10101.
    const std::string main = group.substr(0, 3);
    // This index counts from 0 while Cut counts columns from 1, so it is column 113, directly
    // after the group in columns 108 to 112.
    const char type = r[112];
    const std::string pack = Trimmed(Cut(r, 114, 6));
    // With price type K the last six columns hold a raw-material figure and not a packing unit.
    // Such an article therefore gets no units, and its price mark is the ordinary "1"; what tells
    // it apart in version 4 is the B record.
    const bool copper = type == 'K';
    const std::string mark = (type == ' ' || copper) ? "1" : std::string(1, type);
    // The pack field holds hundredths, the DATANORM files whole units: a field of 1000 becomes
    // "10". An empty field stays empty and is not turned into 0.
    const std::string units = pack.empty() || copper ? "" : std::to_string(std::stoll(pack) / 100);
    const std::string texts = AnsiToCp850(line1) + ";" + AnsiToCp850(line2);
    // Version 4 needs two records for one article. The A record carries texts, price and main
    // group, with the price unit as its code; the leaf group and the packing units follow in the B
    // record, which has to come directly after its A record.
    e.datanorm4 += "A;N;" + number + ";00;" + texts + ";" + mark + ";" + unit_code + ";" + AnsiToCp850(unit) +
                   ";" + price + ";" + condition + ";" + main + ";;\r\n";
    // Both branches fill the same three fields, so group and units keep their place in the record.
    // The copper figure goes out as its six raw columns, with the zeros or blanks it was filled
    // with, because the built record must match to the byte.
    e.datanorm4 += "B;N;" + number + ";;;;" + (copper ? "1;150;" + Cut(r, 114, 6) : std::string("0;;")) +
                   ";;;" + group + ";;" + units + ";;\r\n";
    // Version 5: a price now and then in euros with a comma, as some
    // suppliers write it.
    std::string price5 = price;
    // Applies to records 3, 10, 17 and so on: "12345" becomes "123,45". Prices of one or two
    // digits stay in cents, since nothing would be left before the comma.
    if (i % 7 == 3 && price.size() > 2) price5 = price.substr(0, price.size() - 2) + "," + price.substr(price.size() - 2);
    // One record does the work of both version 4 records. It gives the price unit as a number
    // (100, not code 2) and holds main group, leaf group and units together. Nothing in it marks
    // copper, so such an article comes back with a blank price type.
    e.datanorm5 += "A;N;" + number + ";" + texts + ";" + AnsiToCp850(unit) + ";" + mark + ";" + unit_number + ";" +
                   price5 + ";" + condition + ";" + main + ";" + group + ";;;;;;;;;" + units + ";;0;;;;;;;;\r\n";
    // With 3000 articles this is true for records 7, 507, 1007, 1507, 2007 and 2507. That makes
    // the six T, D and Z records that the expected summaries name, so a change of the step or of
    // the catalogue size changes those texts too.
    if (i % 500 == 7) {
      e.datanorm4 += "T;N;" + number + ";;1;;Langtext;2;;zweite Zeile;\r\nD;N;" + number + ";1;F;;Masse;;;;;\r\n";
      e.datanorm5 += "T;N;T" + number + ";1;01;Langtext;\r\nD;N;" + number + ";01;F;Masse;;\r\n";
      e.datanorm4 += "Z;N;" + number + ";1;10;500;\r\n";
    }
    // The extra article and its deletion also enter the expected counts. Version 4 has 3000 + 1 +
    // 1 = 3002 A records and 3001 B records; version 5 has 3001 A records and one B record, the
    // deletion itself.
    if (i == 11) {  // an article that a later record deletes
      e.datanorm4 += "A;N;GELOESCHT;00;Alt;;1;0;St;100;;" + main + ";;\r\nB;N;GELOESCHT;;;;0;;;;;" + group + ";;;;\r\n";
      e.datanorm5 += "A;N;GELOESCHT;Alt;;St;1;1;100;;" + main + ";" + group + ";\r\n";
    }
    // The deletion comes nine articles after the article it removes, so the reader has to find an
    // earlier one by its number. Version 4 deletes with an A record, version 5 with a B record,
    // both marked L.
    if (i == 20) {
      e.datanorm4 += "A;L;GELOESCHT;00;;;1;0;;;;;;\r\n";
      e.datanorm5 += "B;L;GELOESCHT;;;\r\n";
    }

    std::string csv_price;
    // Cents become euros with a decimal comma: "12345" gives "123,45", "99" gives "0,99" and "5"
    // gives "0,05". An article without a price keeps an empty cell, which is not the same as a
    // price of 0.
    if (!price.empty()) {
      csv_price = price.size() > 2 ? price.substr(0, price.size() - 2) : "0";
      csv_price += "," + PadLeft(price.size() > 2 ? price.substr(price.size() - 2) : price, 2, '0');
    }
    std::string csv_pack = units;
    // Copper figures get a decimal comma as well, but the fill of the field must survive the trip.
    // The zero-filled "000250" is written as "0002,50", the blank-filled "   250" as "2,50", so
    // the cell still shows which of the two the record had.
    if (copper && !pack.empty()) {
      const std::string raw = Cut(r, 114, 6);
      std::string digits = Trimmed(raw);
      csv_pack = raw[0] == '0' ? raw.substr(0, 4) + "," + raw.substr(4)  // zero-filled as written
                               : (digits.size() > 2 ? digits.substr(0, digits.size() - 2) : "0") + "," +
                                     PadLeft(digits.size() > 2 ? digits.substr(digits.size() - 2) : digits, 2, '0');
    }
    e.csv += AnsiToUtf8(number) + ";\"" + AnsiToUtf8(line1) + "\";" + AnsiToUtf8(line2) + ";" + AnsiToUtf8(unit) +
             ";" + csv_price + ";" + unit_code + ";" + condition + ";" + group + ";" +
             (type == ' ' ? std::string() : std::string(1, type)) + ";" + csv_pack + "\r\n";
  }
  // The DOS end-of-file character after the last record; the reader must not take it for one more
  // line.
  e.datanorm4 += "\x1A";
  GroupTree tree;
  ParseProductGroups(groups_file, tree);
  e.wrg4 = Pad("V 010127Quendrik Gro\xE1handel                        DATANORM WARENGRP", 123) + "04EUR\r\n";
  e.wrg5 = "V;050;S;20270101;EUR;Quendrik Gro\xE1handel;Warengruppen;;;;;;;;;\r\n";
  e.groupsCsv = "Warengruppe;Bezeichnung\r\n";
  for (size_t i = 1; i < tree.size(); ++i) {
    const ProductGroup& g = tree[i];
    // The end marker sits in the tree like a group but is none, so it ends the export.
    if (g.code == kEndOfCatalogueCode) break;
    // Names in the tree are UTF-8, and AnsiToCp850 takes 8-bit Windows text, so the conversion
    // needs two steps.
    const std::string name = AnsiToCp850(Utf8ToAnsi(g.name));
    // The length of the code decides the level: three characters make a main group, five a product
    // group whose parent is the first three, as 101 for 10101. Codes of other lengths, the
    // single-character top level among them, go only into the CSV table below.
    if (g.code.size() == 3) {
      e.wrg4 += "S;;" + g.code + ";" + name + ";;;\r\n";
      e.wrg5 += "S;" + g.code + ";;" + name + ";\r\n";
    } else if (g.code.size() == 5) {
      e.wrg4 += "S;;" + g.code.substr(0, 3) + ";;" + g.code + ";" + name + ";\r\n";
      e.wrg5 += "S;" + g.code.substr(0, 3) + ";" + g.code + ";" + name + ";\r\n";
    }
    e.groupsCsv += Utf8ToAnsi(g.code) + ";" + Utf8ToAnsi(g.name) + "\r\n";
  }
  return e;
}

// Code and first record of every group up to the end marker, as the
// program reads them.
std::vector<std::pair<std::string, int32_t>> GroupList(const std::string& bytes) {
  GroupTree tree;
  ParseProductGroups(bytes, tree);
  std::vector<std::pair<std::string, int32_t>> list;
  // The first record is compared along with the code. A group that begins at the wrong article is
  // found even when the list of codes is right. Names are not compared.
  for (const ProductGroup& g : tree) list.emplace_back(g.code, g.firstRecord);
  return list;
}

// The folders are members, so each test starts with a fresh demo catalogue and empty input and
// work folders, and no test sees the files of another.
class BuildCliTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The number of articles is part of what the tests expect, for example "3.000 Artikel" and the
    // record counts. If the demo program fails, the ASSERT makes googletest skip the body of the
    // test, which would otherwise fail on missing files.
    const ProgramRun demo = RunProgram(work_, QUENDRIK_DEMO_BIN, {"--articles", "3000", demo_.path()});
    ASSERT_EQ(demo.exitCode, 0) << demo.err;
  }
  TempFolder demo_;
  TempFolder in_;
  TempFolder work_;
};

// The demo catalogue, delivered as DATANORM 4, DATANORM 5 and CSV, gives
// its articles again field by field. DATANORM 5 has no raw-material fields
// in its A record, so its copper articles come without the copper mark.
TEST_F(BuildCliTest, DemoCatalogueBuildsFromDatanorm4And5AndCsv) {
  const std::string articles = demo_.Read("Artikel.dat");
  const std::string groups = demo_.Read("Wgruppen.str");
  const Exported e = ExportCatalogue(articles, groups);
  in_.Write("DATANORM.001", e.datanorm4);
  in_.Write("DATANORM.WRG", e.wrg4);
  in_.Write("V5.001", e.datanorm5);
  in_.Write("V5.WRG", e.wrg5);
  // The byte-order mark tells the program that this table is UTF-8. The group table beside it has
  // none and holds 8-bit text, so one run reads two tables in different encodings.
  in_.Write("artikel.csv", "\xEF\xBB\xBF" + e.csv);
  in_.Write("gruppen.csv", e.groupsCsv);
  // DATANORM knows two levels: the groups without the top one.
  std::vector<std::pair<std::string, int32_t>> two_levels;
  for (const auto& g : GroupList(groups)) {
    // Only the single-character codes are left out. The other entries keep their first record,
    // which must be the same in a catalogue built without the top level.
    if (g.first.size() != 1) two_levels.push_back(g);
  }
  struct Source {
    const char* name;
    std::vector<std::string> args;
    // False when the format cannot carry copper; the expected records are then changed before they
    // are compared.
    bool copperMark;
    // The part of the summary that counts records. It is null for CSV, and that null also means
    // that all group levels are expected and no deletion is reported.
    const char* records;
  };
  const Source sources[] = {
      {"DATANORM 4", {"--datanorm", in_.path() + "DATANORM.001", "--groups", in_.path() + "DATANORM.WRG"}, true,
       "DATANORM 4, Codepage 850, 3.002 A-Sätze, 3.001 B-Sätze, 1 V-Satz (1 zum Löschen); übergangen: 6 D-Sätze, "
       "6 T-Sätze, 6 Z-Sätze"},
      {"DATANORM 5", {"--datanorm", in_.path() + "V5.001", "--groups", in_.path() + "V5.WRG"}, false,
       "DATANORM 5, Codepage 850, 3.001 A-Sätze, 1 B-Satz, 1 V-Satz (1 zum Löschen); übergangen: 6 D-Sätze, "
       "6 T-Sätze"},
      {"CSV", {"--csv", in_.path() + "artikel.csv", "--groups", in_.path() + "gruppen.csv"}, true, nullptr},
  };
  for (const Source& source : sources) {
    // A new folder for each source, so the build needs no --overwrite and cannot pass on files
    // that the source before it wrote.
    TempFolder target;
    // The company files beside it, so that the check sees a whole catalogue.
    for (const char* name : {"Quendrik.dat", "Hinweise.txt"}) target.Write(name, demo_.Read(name));
    std::vector<std::string> args = {"--catalog", target.path(), "build-catalog"};
    args.insert(args.end(), source.args.begin(), source.args.end());
    const ProgramRun run = RunCli(work_, args);
    EXPECT_EQ(run.exitCode, 0) << source.name << "\n" << run.out << run.err;
    const std::string built = target.Read("Artikel.dat");
    // The loop below compares at offsets taken from the original file, so the sizes must agree
    // first: std::string::compare throws when the offset lies beyond the end of a shorter file.
    ASSERT_EQ(built.size(), articles.size()) << source.name;
    int64_t differing = 0;
    for (size_t at = 0; at < articles.size(); at += kRecordLength) {
      std::string expected = articles.substr(at, kRecordLength);
      // Index 112 is the price type, and the six bytes from 113 are the pack field. Without the
      // copper mark both are expected to be blank.
      if (!source.copperMark && expected[112] == 'K') {
        expected[112] = ' ';
        expected.replace(113, 6, std::string(6, ' '));
      }
      // The count goes up only when a record differs, as the right side of && is not evaluated
      // otherwise. Three records are printed and the rest only counted, which keeps the output
      // readable when a shifted order makes thousands differ.
      if (built.compare(at, kRecordLength, expected) != 0 && ++differing <= 3) {
        ADD_FAILURE() << source.name << ": record " << at / kRecordLength << "\n  built    "
                      << built.substr(at, kRecordDataLength) << "\n  expected " << expected.substr(0, kRecordDataLength);
      }
    }
    EXPECT_EQ(differing, 0) << source.name;
    EXPECT_EQ(GroupList(target.Read("Wgruppen.str")), source.records ? two_levels : GroupList(groups))
        << source.name;
    // The deleted article must not be in this number: 3001 were delivered, 3000 remain.
    EXPECT_NE(run.out.find("3.000 Artikel"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("0 Fehler, 0 Warnungen"), std::string::npos) << run.out;
    if (source.records) {
      EXPECT_NE(run.out.find(source.records), std::string::npos) << source.name << "\n" << run.out;
      EXPECT_NE(run.out.find("Änderungen: 1 gelöscht"), std::string::npos) << source.name << "\n" << run.out;
      // Every code fits the catalogue's scheme and is kept as it is.
      EXPECT_NE(run.out.find(" 0 neu vergeben"), std::string::npos) << source.name << "\n" << run.out;
    }
  }
}

// Small inputs, each with one fault, over an existing catalogue: exit 2,
// the message, the old catalogue untouched and nothing left beside it.
TEST_F(BuildCliTest, BadInputsAreNamedAndWriteNothing) {
  const std::string v4 = Pad("V 010127Test", 123) + "04EUR\r\n";
  const std::string v5 = "V;050;A;20270101;EUR;Test;\r\n";
  const std::string wrg = v4 + "S;;101;Heizung;10101;Kessel;\r\n";
  const std::string a = "A;N;100.0001;00;Kessel;;1;0;St;12345;K1;101;\r\n";
  const std::string b = "B;N;100.0001;;;;0;;;;;10101;;;;\r\n";
  struct Case {
    const char* name;
    std::string datanorm;
    std::string groups;
    std::string message;
  };
  const Case cases[] = {
      {"number too long", v4 + "A;N;100.000123456789;00;Kessel;;1;0;St;12345;K1;101;\r\n", wrg,
       "DATANORM.001, Zeile 2, Artikelnummer: Fehler: Artikelnummer \"100.000123456789\" länger als 15 Zeichen"},
      {"text too long", v4 + "A;N;1;00;" + std::string(41, 'x') + ";;1;0;St;1;K1;101;\r\n", wrg,
       "DATANORM.001, Zeile 2, Bezeichnung 1: Fehler: Text länger als 40 Zeichen (41)"},
      {"unit too long", v4 + "A;N;1;00;Kessel;;1;0;St\x81" "ck;1;K1;101;\r\n", wrg,
       "DATANORM.001, Zeile 2, Einheit: Fehler: Einheit \"Stück\" länger als 4 Zeichen"},
      {"price no number", v4 + "A;N;1;00;Kessel;;1;0;St;12a5;K1;101;\r\n", wrg,
       "DATANORM.001, Zeile 2, Listenpreis: Fehler: Listenpreis \"12a5\" ist keine Zahl"},
      {"price too large", v4 + "A;N;1;00;Kessel;;1;0;St;123456789;K1;101;\r\n", wrg,
       "DATANORM.001, Zeile 2, Listenpreis: Fehler: Listenpreis \"123456789\" zu groß"},
      {"price unit code of version 4", v4 + "A;N;1;00;Kessel;;1;7;St;100;K1;101;\r\n", wrg,
       "DATANORM.001, Zeile 2, Satz: Fehler: Preiseinheit \"7\" ist nicht 0, 1, 2 oder 3"},
      {"price unit of version 5", v5 + "A;N;1;Kessel;;St;1;5;100;K1;101;10101;\r\n", wrg,
       "DATANORM.001, Zeile 2, Satz: Fehler: Preiseinheit \"5\" ist nicht 1, 10, 100 oder 1000"},
      {"duplicate number", v4 + a + b + a + b, wrg,
       "DATANORM.001, Zeile 4, Artikelnummer: Fehler: Artikelnummer \"100.0001\" doppelt (zuerst in Zeile 2)"},
      {"unreadable line", v4 + "A;N;1;00;Kessel\r\n", wrg,
       "DATANORM.001, Zeile 2, Satz: Fehler: A-Satz mit 5 statt mindestens 12 Feldern"},
      {"B record of another article", v4 + a + "B;N;100.0002;;;;0;;;;;10101;;;;\r\n", wrg,
       "DATANORM.001, Zeile 3, Artikelnummer: Fehler: B-Satz zu \"100.0002\" folgt nicht auf den A-Satz"},
      {"no V header", a + b, wrg,
       "DATANORM.001, Zeile 1: Fehler: keine DATANORM-Datei: die erste Zeile ist kein V-Satz; gelesen werden "
       "DATANORM 4 und 5"},
      {"version 3", Pad("V 010127Test", 123) + "03EUR\r\n" + a + b, wrg,
       "DATANORM.001, Zeile 1: Fehler: DATANORM-Version \"03\" wird nicht gelesen; gelesen werden DATANORM 4 und 5"},
      {"fixed-width records without header", "AN100.0001       00Kessel" + std::string(80, ' ') + "\r\n", wrg,
       "DATANORM.001, Zeile 1: Fehler: keine DATANORM-Datei"},
      {"empty file", "", wrg, "DATANORM.001: Fehler: Datei ist leer; gelesen werden DATANORM 4 und 5"},
      {"random bytes", std::string("\x8F\x01\xFF\x00\x7F\xC3\x28garbage\n\x1A", 17), wrg,
       "DATANORM.001, Zeile 1: Fehler: keine DATANORM-Datei"},
      {"group file without header", v4 + a + b, "S;;101;Heizung;10101;Kessel;\r\n",
       "DATANORM.WRG, Zeile 1: Fehler: keine DATANORM-Datei"},
      {"zero byte in a text", v4 + std::string("A;N;1;00;Kes\0sel;;1;0;St;100;K1;101;\r\n", 36), wrg,
       "DATANORM.001, Zeile 2, Bezeichnung 1: Fehler: Steuerzeichen (Byte 0) im Text"},
      {"tab in a number", v4 + "A;N;1\t2;00;Kessel;;1;0;St;100;K1;101;\r\n", wrg,
       "DATANORM.001, Zeile 2, Artikelnummer: Fehler: Steuerzeichen (Byte 9) im Text"},
      {"S record without groups", v4 + a + b, wrg + "S;;;Leer;;;\r\n",
       "DATANORM.WRG, Zeile 3, Satz: Fehler: S-Satz ohne Hauptwarengruppe und Warengruppe"},
  };
  // One folder serves all cases, and its two files hold plain words that no build could produce.
  // Any write, even of an equal catalogue, would show.
  TempFolder target;
  target.Write("Artikel.dat", "old articles");
  target.Write("Wgruppen.str", "old groups");
  // Taken before the first run, so that a temporary or backup file left by a failed run shows up
  // as an extra name.
  const std::vector<std::string> before = Names(target.path());
  for (const Case& c : cases) {
    in_.Write("DATANORM.001", c.datanorm);
    in_.Write("DATANORM.WRG", c.groups);
    // --overwrite is given so that the existing catalogue is not itself a reason to stop: exit
    // code 2 must come from the input.
    const ProgramRun run = RunCli(work_, {"--catalog", target.path(), "build-catalog", "--overwrite", "--datanorm",
                                in_.path() + "DATANORM.001", "--groups", in_.path() + "DATANORM.WRG"});
    EXPECT_EQ(run.exitCode, 2) << c.name << "\n" << run.err;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << c.name << "\n" << run.err;
    EXPECT_NE(run.err.find("Nichts geschrieben"), std::string::npos) << c.name;
    EXPECT_EQ(target.Read("Artikel.dat"), "old articles") << c.name;
    EXPECT_EQ(target.Read("Wgruppen.str"), "old groups") << c.name;
    EXPECT_EQ(Names(target.path()), before) << c.name;
  }
}

TEST_F(BuildCliTest, SkipBadLeavesOutBadLinesWithAWarning) {
  in_.Write("artikel.csv",
            "Artikelnummer;Bezeichnung 1;Listenpreis;Warengruppe\r\n"
            "100.0001;Kessel;1.234,50;10101\r\n"
            "100.0002;Brenner;zwölf;10101\r\n"
            "\"100.0003;Pumpe;5;10101\r\n"
            "100.0001;Doppelt;5;10101\r\n"
            "100.0004;\"Ventil; 1/2\"\"\";0,99;10101\r\n");
  // This table has no header line, and its "ü" is a single Windows-1252 byte.
  in_.Write("gruppen.csv", "10101;K\xFChler\r\n");
  TempFolder target;
  const ProgramRun run = RunCli(work_, {"--catalog", target.path(), "build-catalog", "--skip-bad", "--csv",
                              in_.path() + "artikel.csv", "--groups", in_.path() + "gruppen.csv"});
  // Exit code 1 means that the catalogue was written but with warnings, in contrast to the 2 of a
  // run that is refused.
  EXPECT_EQ(run.exitCode, 1) << run.out << run.err;
  EXPECT_NE(run.err.find("artikel.csv, Zeile 3, Listenpreis: Warnung: Listenpreis \"zwölf\" ist keine Zahl "
                         "(Zeile übersprungen)"),
            std::string::npos)
      << run.err;
  EXPECT_NE(run.err.find("artikel.csv, Zeile 4, Zeile: Warnung: Zeile nicht lesbar"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("artikel.csv, Zeile 5, Artikelnummer: Warnung: Artikelnummer \"100.0001\" doppelt"),
            std::string::npos)
      << run.err;
  const std::string written = target.Read("Artikel.dat");
  // Two of the five article lines are left. The size is asserted first because the substrings
  // below need both records to be there.
  ASSERT_EQ(written.size(), 2 * static_cast<size_t>(kRecordLength));
  EXPECT_EQ(written.substr(0, 18), "100.0001  Kessel  ");
  // Offset 95 is column 96, the price in cents, right-aligned in eight columns: "1.234,50" loses
  // its thousands point and becomes 123450.
  EXPECT_EQ(written.substr(95, 8), "  123450");
  // 121 is the length of one record with its line end, so this is column 11 of the second article.
  EXPECT_EQ(written.substr(121 + 10, 14), "Ventil; 1/2\"  ");
  EXPECT_EQ(written.substr(121 + 95, 8), "      99");
  // The first record in five digits, the code and the name. The text is cut after conversion to
  // UTF-8, where "ü" takes two bytes: 5 + 5 + 7 = 17.
  EXPECT_EQ(AnsiToUtf8(target.Read("Wgruppen.str")).substr(0, 17), "00001" "10101" "Kühler");
}

// Text said to be UTF-8 (--encoding utf8) that is not, for instance a
// table saved in Windows-1252, is named per line instead of turning every
// umlaut into "?"; nothing is written.
TEST_F(BuildCliTest, TextThatIsNotUtf8IsNamedWhenUtf8IsGiven) {
  const std::string articles_ok = "Artikelnummer;Bezeichnung 1;Listenpreis;Warengruppe\r\n100.0001;Kessel;5;10101\r\n";
  struct Case {
    const char* name;
    std::string articles;
    std::string groups;
    std::string message;
  };
  const Case cases[] = {
      {"article table", "Artikelnummer;Bezeichnung 1;Listenpreis;Warengruppe\r\n100.0001;Kessel;5;10101\r\n"
                        "100.0002;\xDC" "bergangsst\xFC" "ck;5;10101\r\n",
       "10101;Kessel\r\n", "artikel.csv, Zeile 3, Zeile: Fehler: Text ist kein UTF-8"},
      {"group table", articles_ok, "10101;K\xFChler\r\n", "gruppen.csv, Zeile 1, Zeile: Fehler: Text ist kein UTF-8"},
  };
  for (const Case& c : cases) {
    in_.Write("artikel.csv", c.articles);
    in_.Write("gruppen.csv", c.groups);
    // A fresh, empty folder lets the test prove that nothing was written simply by finding no
    // names in it.
    TempFolder target;
    const ProgramRun run = RunCli(work_, {"--catalog", target.path(), "build-catalog", "--encoding", "utf8", "--csv",
                                in_.path() + "artikel.csv", "--groups", in_.path() + "gruppen.csv"});
    EXPECT_EQ(run.exitCode, 2) << c.name << "\n" << run.err;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << c.name << "\n" << run.err;
    EXPECT_TRUE(Names(target.path()).empty()) << c.name;
  }
  // build-discount reads its tables under the same rule. With no earlier file at the output path,
  // the absence of one afterwards shows that nothing was written.
  in_.Write("k.csv", "A1;5;Kupferrohr \xD8 12\r\n");
  const std::string out = work_.path() + "k.ESK";
  const ProgramRun run = RunCli(work_, {"build-discount", "--customer", "1234567", "--out", out, "--encoding", "utf8",
                              "--conditions", in_.path() + "k.csv"});
  EXPECT_EQ(run.exitCode, 2) << run.err;
  EXPECT_NE(run.err.find("k.csv, Zeile 1, Zeile: Fehler: Text ist kein UTF-8"), std::string::npos) << run.err;
  EXPECT_FALSE(std::filesystem::exists(out));
}

// A byte-order mark makes a table UTF-8 without --encoding, for every table:
// a later line in Windows-1252 is named, not read as 8-bit text.
TEST_F(BuildCliTest, TableWithByteOrderMarkIsReadAsUtf8) {
  const std::string bom = "\xEF\xBB\xBF";
  const std::string articles = "Artikelnummer;Bezeichnung 1;Listenpreis;Warengruppe\r\n100.0001;Kessel;5;10101\r\n";
  struct Case {
    const char* name;
    std::string articles, groups, conditions, specials;
    std::string message;
  };
  // The first line of each table with a mark is plain ASCII and the bad byte comes on the second.
  // A reader that decided line by line, or fell back to 8-bit text, would accept it.
  const Case cases[] = {
      {"group table", articles, bom + "10101;Kessel\r\n10102;K\xFChler\r\n", "", "",
       "gruppen.csv, Zeile 2, Zeile: Fehler: Text ist kein UTF-8"},
      {"conditions table", "", "", bom + "A1;5;Rohr\r\nA2;5;Kupferrohr \xD8 12\r\n", "",
       "k.csv, Zeile 2, Zeile: Fehler: Text ist kein UTF-8"},
      {"special price table", "", "", "", bom + "100.0001;5,00\r\n100.0002\xB2;5,00\r\n",
       "s.csv, Zeile 2, Zeile: Fehler: Text ist kein UTF-8"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args;
    const std::string out = work_.path() + "k.ESK";
    TempFolder target;
    // The filled fields choose the command: a group table means build-catalog, otherwise
    // build-discount runs.
    if (!c.groups.empty()) {
      in_.Write("artikel.csv", c.articles);
      in_.Write("gruppen.csv", c.groups);
      args = {"--catalog", target.path(), "build-catalog", "--csv", in_.path() + "artikel.csv",
              "--groups", in_.path() + "gruppen.csv"};
    } else {
      args = {"build-discount", "--customer", "1234567", "--out", out};
      // The special price case gets a small valid conditions table, so the special price table is
      // the only one with a fault.
      in_.Write("k.csv", c.conditions.empty() ? "A1;5\r\n" : c.conditions);
      args.insert(args.end(), {"--conditions", in_.path() + "k.csv"});
      if (!c.specials.empty()) {
        in_.Write("s.csv", c.specials);
        args.insert(args.end(), {"--special-prices", in_.path() + "s.csv"});
      }
    }
    const ProgramRun run = RunCli(work_, args);
    EXPECT_EQ(run.exitCode, 2) << c.name << "\n" << run.err;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << c.name << "\n" << run.err;
    // Both places are checked whichever command ran; the one that the command does not use is
    // empty in any case.
    EXPECT_TRUE(Names(target.path()).empty()) << c.name;
    EXPECT_FALSE(std::filesystem::exists(out)) << c.name;
  }
}

// The old catalogue stays whole: without --overwrite nothing is touched;
// when the second rename fails (Wgruppen.str is a folder) the first file
// gets its old content back.
TEST_F(BuildCliTest, FailedRunLeavesTheOldCatalogueWhole) {
  const std::string v4 = Pad("V 010127Test", 123) + "04EUR\r\n";
  in_.Write("DATANORM.001", v4 + "A;N;1;00;Kessel;;1;0;St;100;K1;101;\r\nB;N;1;;;;0;;;;;10101;;;;\r\n");
  in_.Write("DATANORM.WRG", v4 + "S;;101;Heizung;10101;Kessel;\r\n");
  // The same valid input is used for all four runs. What differs is only the state of the target
  // folder, so each failure comes from there.
  const std::vector<std::string> build = {"build-catalog", "--datanorm", in_.path() + "DATANORM.001",
                                          "--groups", in_.path() + "DATANORM.WRG"};
  TempFolder target;
  target.Write("Artikel.dat", "old articles");
  target.Write("Wgruppen.str", "old groups");
  std::vector<std::string> args = {"--catalog", target.path()};
  args.insert(args.end(), build.begin(), build.end());
  ProgramRun run = RunCli(work_, args);
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_NE(run.err.find("Artikel.dat besteht schon"), std::string::npos) << run.err;
  EXPECT_EQ(target.Read("Artikel.dat"), "old articles");

  TempFolder blocked;
  blocked.Write("Artikel.dat", "old articles");
  // A file cannot be renamed over a folder, which makes the second replacement fail for certain,
  // after Artikel.dat has already been replaced.
  ASSERT_EQ(::mkdir((blocked.path() + "Wgruppen.str").c_str(), 0755), 0);
  args = {"--catalog", blocked.path()};
  args.insert(args.end(), build.begin(), build.end());
  args.push_back("--overwrite");
  run = RunCli(work_, args);
  EXPECT_EQ(run.exitCode, 2) << run.out;
  EXPECT_NE(run.err.find("Wgruppen.str kann nicht ersetzt werden; der bisherige Katalog bleibt"),
            std::string::npos)
      << run.err;
  EXPECT_EQ(blocked.Read("Artikel.dat"), "old articles");
  // Exactly these two names: neither the new files under their temporary names nor a saved copy of
  // the old one may remain.
  EXPECT_EQ(Names(blocked.path()), (std::vector<std::string>{"Artikel.dat", "Wgruppen.str"}));

  // A first build that fails the same way speaks of no catalogue that
  // stays: there is none.
  TempFolder first;
  ASSERT_EQ(::mkdir((first.path() + "Wgruppen.str").c_str(), 0755), 0);
  args = {"--catalog", first.path()};
  args.insert(args.end(), build.begin(), build.end());
  run = RunCli(work_, args);
  EXPECT_EQ(run.exitCode, 2) << run.out;
  EXPECT_NE(run.err.find("Wgruppen.str kann nicht ersetzt werden"), std::string::npos) << run.err;
  // Here the word must not be found, so the expected result is npos.
  EXPECT_EQ(run.err.find("bisherige"), std::string::npos) << run.err;
  // Artikel.dat was in place before the second file failed. With no old content to put back it has
  // to be removed, or half a catalogue would stay.
  EXPECT_FALSE(std::filesystem::exists(first.path() + "Artikel.dat"));

  // A folder that does not exist: nothing can be created there.
  args = {"--catalog", target.path() + "fehlt/"};
  args.insert(args.end(), build.begin(), build.end());
  run = RunCli(work_, args);
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_NE(run.err.find("kann keine Datei angelegt werden"), std::string::npos) << run.err;
}

// An error that the check after building finds is exit code 2, as input
// errors are: a release script that stops on 2 does not ship it. Here the
// customer number (six digits) does not fit the branch marker "D".
TEST_F(BuildCliTest, AnErrorOfTheCheckAfterBuildingIsExitCode2) {
  // The rebate file itself is in order: 3000 is 30,00 % in hundredths. Reading it gives no error,
  // so the exit code can come only from the check.
  const std::string rab = in_.Write("DATANORM.RAB", Pad("V 010127Rabatte", 123) + "04EUR\r\nR;;H10;1;3000;Heizung;\r\n");
  const std::string out = work_.path() + "fremd.ESK";
  const ProgramRun run = RunCli(work_, {"--catalog", demo_.path(), "build-discount", "--customer", "123456",
                                     "--rab", rab, "--out", out});
  EXPECT_EQ(run.exitCode, 2) << run.out << run.err;
  // The check writes its findings to standard output, unlike the input errors, which the other
  // tests look for in standard error.
  EXPECT_NE(run.out.find("Kundennummer \"123456\" passt nicht"), std::string::npos) << run.out;
}

// The prices of every article of the demo catalogue under a discount file.
std::vector<PriceInfo> PriceAll(const std::string& catalogue, const std::string& discount_path) {
  ArticleFile file;
  OpenArticleBytes(file, catalogue);
  std::vector<PriceInfo> prices;
  for (const Article& article : testing::PriceArticles(file, discount_path)) prices.push_back(article.price);
  return prices;
}

// Compares two price lists field by field; the first difference is named.
void ExpectSamePrices(const std::vector<PriceInfo>& a, const std::vector<PriceInfo>& b, const char* name) {
  // An ASSERT leaves only this function, not the test that called it, so the remaining sources are
  // still run after a difference. It also guards the loop, which indexes both lists by the size of
  // the first.
  ASSERT_EQ(a.size(), b.size()) << name;
  for (size_t i = 0; i < a.size(); ++i) {
    // The fields are put into one vector of integers, the special price flag as 0 or 1, so that a
    // single comparison covers them and googletest prints both rows when they differ.
    const auto key = [](const PriceInfo& p) {
      return std::vector<int64_t>{p.listPrice, p.priceUnit, p.discount, p.netPrice, p.isSpecialPrice,
                                  p.packUnit, p.packDiscount, p.packPrice};
    };
    ASSERT_EQ(key(a[i]), key(b[i])) << name << ": record " << i;
  }
}

TEST_F(BuildCliTest, DiscountFileRoundTripsThroughCsvAndRab) {
  const std::string esk = demo_.path() + "1234567.ESK";
  DiscountFile demo;
  // The header is read first and the body loaded into the same object after it.
  ReadDiscountHeader(demo, esk);
  LoadDiscountBody(demo);
  // Without special prices the tables made from them would be empty, and the round trip would
  // prove nothing about them.
  ASSERT_FALSE(demo.specialPrices.empty());
  std::string conditions = "Konditionsgruppe;Rabatt;Bezeichnung;VE-Rabatt\r\n";
  std::string rab = Pad("V 010127Rabatte", 123) + "04EUR\r\n";
  // Hundredths become a number with a decimal comma: 1250 gives "12,50" and 5 gives "0,05". It
  // serves for discounts in percent and, further down, for net prices in cents. The value must not
  // be negative.
  auto percent = [](int32_t hundredths) {
    return std::to_string(hundredths / 100) + "," + PadLeft(std::to_string(hundredths % 100), 2, '0');
  };
  for (const GroupDiscount& g : demo.groupDiscounts) {
    // The pack discount is written only when it differs from the group's discount. An empty cell
    // must therefore be read as "the same as the discount", or the pack prices compared at the end
    // would differ.
    const std::string pack = g.packDiscount != g.discount ? std::to_string(g.packDiscount) : "";
    conditions += g.conditionGroup + ";" + percent(g.discount) + ";\"" + g.description + "\";" +
                  (pack.empty() ? "" : percent(g.packDiscount)) + "\r\n";
    // The rebate record takes the discount as plain hundredths, without a comma, and the
    // description in code page 850, while the CSV line above has both in its own form.
    rab += "R;N;" + g.conditionGroup + ";1;" + std::to_string(g.discount) + ";" +
           AnsiToCp850(Utf8ToAnsi(g.description)) + ";" + pack + "\r\n";
  }
  std::string specials = "Artikelnummer;Nettopreis\r\n";
  std::string datpreis = Pad("V 010127Preise", 123) + "04EUR\r\n";
  for (size_t i = 0; i < demo.specialPrices.size(); ++i) {
    const SpecialPrice& s = demo.specialPrices[i];
    specials += s.articleNumber + ";" + percent(s.netPrice) + "\r\n";
    // Three articles to a P record; the first of each given as a price with 10 % off.
    if (i % 3 == 0) datpreis += (i > 0 ? "\r\nP;A;" : "P;A;");
    if (i % 3 == 0) {
      // Looks for a list price that gives exactly this net price after 10 % off with integer
      // division. The search starts just below the quotient: for a net price of 900 it tries 998
      // (998 - 99 = 899), then 999 (999 - 99 = 900) and stops. One cent more on the list price
      // raises the result by 0 or 1, so no net price is jumped over. The 64-bit type keeps the
      // multiplication by 10 from overflowing.
      int64_t list = int64_t{s.netPrice} * 10 / 9 - 2;
      while (list - list * 1000 / 10000 < s.netPrice) ++list;
      ASSERT_EQ(list - list * 1000 / 10000, s.netPrice) << "no list price gives " << s.netPrice;
      // Kind 1 is a list price followed by its discount, 1000 for 10 %; kind 2 below is a net
      // price. Both forms end after nine fields, so the next article of the record starts where
      // the reader expects it.
      datpreis += s.articleNumber + ";1;" + std::to_string(list) + ";1;1000;;;;;";
    } else {
      datpreis += s.articleNumber + ";2;" + std::to_string(s.netPrice) + ";;;;;;;";
    }
  }
  // Each new P record closes the one before it, so the last needs its line end here.
  datpreis += "\r\n";
  in_.Write("konditionen.csv", conditions);
  in_.Write("sonderpreise.csv", specials);
  in_.Write("DATANORM.RAB", rab);
  in_.Write("DATPREIS.001", datpreis);

  // The prices under the demo's own discount file are the reference; both rebuilt files must lead
  // to the same ones for each article.
  const std::vector<PriceInfo> before = PriceAll(demo_.Read("Artikel.dat"), esk);
  struct Source {
    const char* name;
    std::vector<std::string> args;
  };
  const Source sources[] = {
      {"CSV", {"--conditions", in_.path() + "konditionen.csv", "--special-prices", in_.path() + "sonderpreise.csv"}},
      {"RAB", {"--rab", in_.path() + "DATANORM.RAB", "--datpreis", in_.path() + "DATPREIS.001"}},
  };
  for (const Source& source : sources) {
    // The file is named after the source, so the two runs do not meet. CSV.ESK also stays for the
    // last part of the test, which needs a file that exists.
    const std::string out = work_.path() + source.name + ".ESK";
    // The customer data and the base discount stand in none of the tables and have to be given as
    // options. The base discount is in percent here and is read back as 300 hundredths.
    std::vector<std::string> args = {"--catalog", demo_.path(), "build-discount", "--customer", "1234567",
                                     "--valid", "Stand 01/2027", "--base-discount", "3", "--name",
                                     "Haustechnik Brenner GmbH", "--city", "31000 Beispielort", "--out", out};
    args.insert(args.end(), source.args.begin(), source.args.end());
    const ProgramRun run = RunCli(work_, args);
    EXPECT_EQ(run.exitCode, 0) << source.name << "\n" << run.out << run.err;
    ExpectSamePrices(PriceAll(demo_.Read("Artikel.dat"), out), before, source.name);
    // The finished file is checked once more by a run of its own, which has only what was written
    // to go on.
    const ProgramRun check = RunCli(work_, {"--catalog", demo_.path(), "check", "--discount", out});
    EXPECT_NE(check.out.find("0 Fehler"), std::string::npos) << source.name << "\n" << check.out;
    DiscountFile written;
    ReadDiscountHeader(written, out);
    LoadDiscountBody(written);
    EXPECT_EQ(HeaderLine(written, 7), "1234567");
    EXPECT_EQ(HeaderLine(written, 8), "Stand 01/2027");
    EXPECT_EQ(written.baseDiscount, 300) << source.name;
  }
  // A second run does not replace the file without --overwrite.
  const ProgramRun again = RunCli(work_, {"build-discount", "--customer", "1", "--out", work_.path() + "CSV.ESK",
                                "--conditions", in_.path() + "konditionen.csv"});
  // The file from the loop above is in the way. The conditions are the ones that were accepted
  // there, so they are not the cause of the refusal.
  EXPECT_EQ(again.exitCode, 2);
  EXPECT_NE(again.err.find("CSV.ESK besteht schon"), std::string::npos) << again.err;
}

TEST_F(BuildCliTest, BadConditionsAreNamed) {
  struct Case {
    const char* name;
    std::string conditions;
    std::string message;
  };
  const Case cases[] = {
      {"discount over 99,99 %", "A1;100\r\n", "k.csv, Zeile 1, Rabatt: Fehler: Rabatt \"100\" über 99,99 %"},
      {"key of 5", "ABCDE;5\r\n", "k.csv, Zeile 1, Konditionsgruppe: Fehler: Konditionsgruppe \"ABCDE\" länger als 4 Zeichen"},
      {"duplicate key", "A1;5\r\nA1;6\r\n", "k.csv, Zeile 2, Konditionsgruppe: Fehler: Konditionsgruppe \"A1\" doppelt"},
      {"no number", "A1;fünf\r\n", "k.csv, Zeile 1, Rabatt: Fehler: Rabatt \"fünf\" ist keine Zahl"},
  };
  for (const Case& c : cases) {
    in_.Write("k.csv", c.conditions);
    // The cases share one output path, so a file written by mistake would make the cases after it
    // fail as well; the first one named is the one to look at.
    const std::string out = work_.path() + "k.ESK";
    const ProgramRun run = RunCli(work_, {"build-discount", "--customer", "1234567", "--out", out, "--conditions",
                                in_.path() + "k.csv"});
    EXPECT_EQ(run.exitCode, 2) << c.name;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << c.name << "\n" << run.err;
    EXPECT_FALSE(std::filesystem::exists(out)) << c.name;
  }
}

}  // namespace
}  // namespace quendrik
