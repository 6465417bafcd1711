// quendrik-cli, run as a program on a small catalogue: output formats,
// messages on stderr and exit codes.
#include <gtest/gtest.h>

#include <filesystem>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/codepage.h"
#include "platform/file.h"
#include "platform/text.h"
#include "support/fixture.h"
#include "support/program_run.h"

namespace quendrik {
namespace {

using testing::AnsiLines;
using testing::MakeArticleFile;
using testing::MakeRecord;
using testing::RecordSpec;
using testing::RunCli;
using testing::TempFolder;

using CliRun = testing::ProgramRun;


// The catalogue: branch marker "D", groups AB001 (two articles) and AB002
// (two articles, one without a price), the customer 1234567 with 35,50 %
// on condition group V1 (40 % from one pack unit on).
class CliTest : public ::testing::Test {
 protected:
  // Every test starts from these four files, and the expected amounts and record numbers below are
  // worked out from them. A change to an article, its place or its discount therefore moves
  // expectations in several tests at once.
  void SetUp() override {
    // The first line is the branch marker and the company lines follow. After the bracketed
    // heading each line is one branch as name, street, town and fax number, separated by commas.
    // Branch 0 is the first of these, Nordstadt.
    cat_.Write("Quendrik.dat",
               AnsiLines({"D", "Musterfirma Großhandel GmbH", "Zentrale Nord",
                          "mailto:info@example.invalid", "", "", "", "[Verkaufshäuser]",
                          "Nordstadt,Hafenweg 7,21000 Nordstadt,040 1111",
                          "Südstadt,Ring 1,80000 Südstadt,089 2222"}));
    // Each line holds a record number in five places, counted from 1, then a code of five places
    // and the name. AB starts at the same record as its first subgroup AB001. The end marker
    // carries the number after the last article: four articles, so 5.
    cat_.Write("Wgruppen.str", AnsiLines({"    1AB   Armaturen und Rohre", "    1AB001Ventile",
                                          "    3AB002Rohre", "    5?????Ende"}));
    // List prices are in cents and pack units in hundredths: "12345" is 123,45 and "1000" is a
    // pack of 10 St. The articles of one group stand together, in the order of the group file,
    // which the check demands. The empty price of 130.2000 is there for the rows without a price.
    cat_.Write("Artikel.dat",
               MakeArticleFile({
                   {"120.4711", "Absperrventil 1/2 Zoll", "Messing, Lötanschluss", " ", "St",
                    "12345", "V1", "AB001", " ", "1000"},
                   {"120.4712", "Kugelhahn 3/4 Zoll", "", " ", "St", "2000", "V1", "AB001", " ", ""},
                   {"130.1000", "Kupferrohr 12 x 1,0 mm", "", " ", "m", "890", "R1", "AB002", " ",
                    ""},
                   {"130.2000", "Rohrschelle", "", " ", "St", "", "R1", "AB002", " ", ""},
               }));
    // The tail after the 44 places of key and description is a blank, then two discounts of four
    // digits in hundredths of a percent: 3550 is 35,50 % and 4000 is 40 % for whole packs. R1 has
    // no line, so its articles keep their list price.
    cat_.Write("1234567.ESK",
               AnsiLines({"Technik Meier GmbH", "Haustechnik", "", "Hauptstr. 5",
                          "31000 Beispielort", "X", "1234567", "2024", ":RABATT",
                          "V1  " + PadRight("Ventile", 40) + " 35504000"}));
  }

  // Runs with --catalog set to the catalogue.
  CliRun Cli(std::vector<std::string> args) {
    // The option goes in front of the command because a test may pass "--", after which arguments
    // starting with a hyphen are no longer options.
    args.insert(args.begin(), {"--catalog", cat_.path()});
    return RunCli(work_, args);
  }

  // The catalogue is kept apart from the order files and output in work_, so a test can spoil or
  // replace one without touching the other.
  TempFolder cat_;
  TempFolder work_;
};

// The net price of 120.4711 is 123,45 x 0,645 = 79,62525, shown as 79,63; that of 120.4712 is
// 20,00 x 0,645 = 12,90. The description joins both text lines with a blank, which stays at the
// end when the second line is empty.
TEST_F(CliTest, ListPrintsRowsWithPriceTextAsShown) {
  struct Case {
    std::vector<std::string> options;
    std::string code;
    std::string expected;
  };
  // The star stands at the article with a pack unit and gives way to a blank under --net-hidden,
  // so the price text keeps its width. An article without a price ends right after the tab,
  // without even that blank.
  const Case cases[] = {
      {{}, "AB001",
       "120.4711\tAbsperrventil 1/2 Zoll Messing, Lötanschluss\t79,63*\n"
       "120.4712\tKugelhahn 3/4 Zoll \t12,90 \n"},
      {{}, "AB002", "130.1000\tKupferrohr 12 x 1,0 mm \t8,90 \n130.2000\tRohrschelle \t\n"},
      {{"--gross"}, "AB001",
       "120.4711\tAbsperrventil 1/2 Zoll Messing, Lötanschluss\t123,45*\n"
       "120.4712\tKugelhahn 3/4 Zoll \t20,00 \n"},
      {{"--net-hidden"}, "AB001",
       "120.4711\tAbsperrventil 1/2 Zoll Messing, Lötanschluss\t123,45 \n"
       "120.4712\tKugelhahn 3/4 Zoll \t20,00 \n"},
  };
  // The options come before the command here, while the search and document tests put theirs after
  // it, so the program has to accept both places.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code + (c.options.empty() ? "" : " " + c.options[0]));
    std::vector<std::string> args = c.options;
    args.insert(args.end(), {"list", c.code});
    const CliRun run = Cli(args);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out, c.expected);
    EXPECT_EQ(run.err, "");
  }
}

// An empty code stands for the root and lists the articles of all groups, here four rows. A code
// that is not in the group file is an error with exit code 2, not an empty list.
TEST_F(CliTest, ListFromTheRootAndUnknownGroup) {
  CliRun run = Cli({"list", ""});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 4);

  run = Cli({"list", "AB003"});
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "Unbekannte Warengruppe: AB003\n");
}

// Text search ignores case: "kugel" finds "Kugelhahn". Exit code 1 means that nothing was found
// and 2 that the call itself was wrong, so a script can tell them apart.
TEST_F(CliTest, SearchRowsMessagesAndOptionEnd) {
  CliRun run = Cli({"search", "kugel"});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.out, "120.4712\tKugelhahn 3/4 Zoll \t12,90 \n");

  // No hit: exit code 1, as for the details of an unknown number.
  run = Cli({"search", "--group", "AB002", "kugel"});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "Kein Artikel gefunden\n");

  // After "--" the argument is a search text although it starts with a hyphen, and it finds the
  // same article as "kugel". Without "--" the same argument is taken for an unknown option and the
  // usage text appears.
  run = Cli({"search", "--", "-kugel"});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.out, "120.4712\tKugelhahn 3/4 Zoll \t12,90 \n");

  run = Cli({"search", "-kugel"});
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_EQ(run.out, "");
  EXPECT_NE(run.err.find("Aufruf: quendrik-cli"), std::string::npos);

  // "120.47": the "." at the 4th place keeps the option chosen.
  run = Cli({"search", "--number", "120.47"});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 2);
  // The same input without --number is looked for in the descriptions, where it does not occur.
  // With the option it is the start of two article numbers, 120.4711 and 120.4712.
  run = Cli({"search", "120.47"});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "Kein Artikel gefunden\n");
}

TEST_F(CliTest, DetailsLinesWithAndWithoutTheOrder) {
  // The price and pack lines end in ten blanks that belong to the output; both come to 60 places,
  // so their discount and net columns stand under each other.
  const std::string blanks(10, ' ');
  const std::string price_line = "EUR" + std::string("    123,45") + " / St  " + "     " +
                                 "-35,50%" + "       79,63" + " netto" + blanks;
  // The pack line applies the second discount: 123,45 x 0,60 = 74,07. The pack unit "1000" prints
  // as 10, and a whole percentage prints without decimals, padded to the seven places of
  // "-35,50%".
  const std::string pack_line = "VE" + std::string(8, ' ') + "   10" + " St  " + "     " +
                                "   -40%" + "       74,07" + " netto" + blanks;
  const std::string base = "Artikel-Nr. 120.4711\n\nAbsperrventil 1/2 Zoll Messing, Lötanschluss\n\n" +
                           std::string(65, ' ') + "\n" + price_line + "\n" + pack_line + "\n";
  CliRun run = Cli({"details", "120.4711"});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.out, base);

  // Quantities in an order file are hundredths, so 250 is 2,50 St. The amount is worked out from
  // the rounded unit price: 2,50 x 79,63 = 199,075, and the half cent is dropped, giving 199,07.
  const std::string order = work_.Write("b.lst", "*Quendrik*\r\nAB001 120.4711 250\r\n");
  run = Cli({"details", "120.4711", "--order", order});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.out, base + "Bestellung: 2,50  St     199,07 netto\n");

  run = Cli({"details", "999.9999"});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.out, "");
}

// The middle line of the order names an article that the catalogue lacks. It has to vanish from
// both outputs without leaving a gap, and be reported on stderr, so that redirected output stays a
// valid document or list.
TEST_F(CliTest, DocumentAndCsvBytes) {
  const std::string order = work_.Write(
      "b.lst", "*Quendrik*\r\nAB001 120.4711 500\r\nAB002 999.0000 100\r\nAB002 130.1000 250\r\n");
  const CliRun doc = Cli({"document", order, "--branch", "0", "--attention", "Herrn Schmidt",
                       "--date", "05.03.2018", "--windows-1252"});
  // The left column is filled to 35 places, so that supplier and customer stand side by side
  // whatever the length of the supplier's text.
  auto row = [](const std::string& left, const std::string& right) {
    return PadRight(left, 35) + right;
  };
  // Positions are numbered as printed: the pipe is the third line of the order file but gets 02
  // because the line before it is left out. Branch 0 supplies the street, town and fax number, the
  // discount file the customer's address and number.
  EXPECT_EQ(doc.out,
            AnsiLines({std::string(26, '-') + " Bestellung " + std::string(29, '-'),
                       row("an:", "von:") + std::string(22, ' ') + "1234567",
                       row("Musterfirma Großhandel GmbH", "Technik Meier GmbH"),
                       row("Zentrale Nord", "Haustechnik"), row("Hafenweg 7", "Hauptstr. 5"),
                       row("21000 Nordstadt", "31000 Beispielort"), "",
                       row("Fax: 040 1111", "05.03.2018"), "z.Hd.: Herrn Schmidt", "",
                       "Pos.    Menge   Nummer     Artikel", std::string(67, '-'),
                       "01:      5 St   120.4711   Absperrventil 1/2 Zoll",
                       std::string(27, ' ') + "Messing, Lötanschluss",
                       "02:   2,50 m    130.1000   Kupferrohr 12 x 1,0 mm", "", "***"}));
  // The line whose article is gone is named, and the exit code tells that
  // the output is not the whole order.
  const std::string left_out = "Nicht mehr im Katalog gefunden, ausgelassen: 999.0000\n";
  EXPECT_EQ(doc.exitCode, 1);
  EXPECT_EQ(doc.err, left_out);

  // The amounts are quantity times rounded net price: 5 x 79,63 = 398,15 and 2,50 x 8,90 = 22,25.
  // The CSV list writes whole quantities without decimals, as the document does.
  const std::string csv = AnsiLines({"Menge;Einheit;Artikel-Nr.;Bezeichnung;Netto",
                                     "5;St;120.4711;Absperrventil 1/2 Zoll Messing, Lötanschluss;398,15",
                                     "2,50;m;130.1000;Kupferrohr 12 x 1,0 mm ;22,25"});
  CliRun run = Cli({"csv", order, "--windows-1252"});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.out, csv);
  EXPECT_EQ(run.err, left_out);

  // UTF-8 unless Windows-1252 is asked for; the CSV list after its mark.
  run = Cli({"csv", order, "--out", work_.path() + "liste.csv"});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, left_out);
  // With --out the list goes to the file and stdout stays empty, while the note about the missing
  // line still goes to stderr. The three bytes in front are the UTF-8 byte order mark.
  EXPECT_EQ(work_.Read("liste.csv"), "\xEF\xBB\xBF" + AnsiToUtf8(csv));
  run = Cli({"document", order, "--branch", "0", "--attention", "Herrn Schmidt", "--date",
             "05.03.2018"});
  // The document in UTF-8 has the same text as the Windows-1252 one and, unlike the CSV file, no
  // byte order mark.
  EXPECT_EQ(run.out, AnsiToUtf8(doc.out));

  // Without the missing line: exit code 0 and nothing on stderr.
  const std::string whole = work_.Write(
      "ganz.lst", "*Quendrik*\r\nAB001 120.4711 500\r\nAB002 130.1000 250\r\n");
  run = Cli({"csv", whole, "--windows-1252"});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.err, "");
  // The order without the missing line gives exactly the bytes of the earlier list, so a line left
  // out leaves no trace in the list itself.
  EXPECT_EQ(run.out, csv);

  // The net-price copy of the same order ends with the total.
  run = Cli({"document", "--kind", "netto", whole});
  // The total is the sum of the printed line amounts: 398,15 + 22,25 = 420,40.
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_NE(run.out.find("Gesamt" + std::string(65, ' ') + "420,40\r\n"), std::string::npos);
}

// The marker in the first line is compared with its case: "*QUENDRIK*" does not pass for
// "*Quendrik*", although the line below it is well formed.
TEST_F(CliTest, OrderFileWithoutMarkerOrUnreadable) {
  const std::string order = work_.Write("b.lst", "*QUENDRIK*\r\nAB001 120.4711 500\r\n");
  for (const char* command : {"document", "csv"}) {
    const CliRun run = Cli({command, order});
    EXPECT_EQ(run.exitCode, 2) << command;
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "Keine gültige Bestelldatei\n");
  }
  // Order files are opened for reading only: a missing one is not created.
  const std::string missing = work_.path() + "fehlt.lst";
  const CliRun run = Cli({"details", "120.4711", "--order", missing});
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "Datei kann nicht ge\u00F6ffnet werden: " + missing + "\n");
  EXPECT_FALSE(FileExists(missing));
}

// An order file past its bound is refused with its name, without being
// read; a line without an article is named by a short piece of it.
TEST_F(CliTest, AnOrderFileOfAnySize) {
  const std::string huge = work_.path() + "gross.lst";
  // Growing the file by its size alone gives 1 GiB of zero bytes after a valid marker without
  // writing them, far above the 16 MB bound. The marker makes sure that the size, not the content,
  // is the reason for the refusal.
  std::filesystem::resize_file(work_.Write("gross.lst", "*Quendrik*\r\n"), int64_t{1} << 30);
  for (const char* command : {"document", "csv"}) {
    const CliRun run = Cli({command, huge});
    EXPECT_EQ(run.exitCode, 2) << command;
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "Die Bestelldatei " + huge +
                           " ist zu gro\u00DF (mehr als 16 MB) und wird nicht gelesen.\n");
  }
  // The line of 200000 letters has no quantity or known article, yet it does not make the file
  // invalid: the first line is still used and the exit code is 1, not 2. The note shows 40 letters
  // and an ellipsis.
  const std::string long_line =
      work_.Write("lang.lst", "*Quendrik*\r\nAB001 120.4711 500\r\n" + std::string(200000, 'Z') + "\r\n");
  const CliRun run = Cli({"csv", long_line});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.err, "Nicht mehr im Katalog gefunden, ausgelassen: " + std::string(40, 'Z') +
                         "\u2026\n");
}

// All missing files are named in one message, so that the user need not run the program once per
// file. The first run bypasses Cli() because that would pass the fixture's complete catalogue.
TEST_F(CliTest, IncompleteOrInvalidCatalogue) {
  TempFolder incomplete;
  incomplete.Write("Wgruppen.str", cat_.Read("Wgruppen.str"));
  CliRun run = RunCli(work_, {"--catalog", incomplete.path(), "list", ""});
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "Quendrik-Preisliste nicht vollständig!\nEs fehlt:  Quendrik.dat Artikel.dat\n");

  const std::string invalid =
      work_.Write("Kunde.ESK", AnsiLines({"Kunde", "", "", "", "", "", "123456", ":RABATT"}));
  run = Cli({"--discount", invalid, "list", ""});
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "Ungültige Rabattdatei\n" + invalid + "\n");

  // Without a discount file the list prices apply.
  run = Cli({"--no-discount", "list", "AB002"});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.out, "130.1000\tKupferrohr 12 x 1,0 mm \t8,90 \n130.2000\tRohrschelle \t\n");
}

// Exit code 2 is shared with unreadable files and bad catalogues, so the usage text on stderr is
// what shows that the arguments were refused. RunCli is called directly, since Cli() would add
// --catalog and the empty call could not be tested.
TEST_F(CliTest, UsageErrors) {
  const std::vector<std::vector<std::string>> cases = {
      {},
      {"--unbekannt", "list", ""},
      {"ausgeben", "x"},
      {"list"},
      {"list", "AB001", "AB002"},
      {"document", "b.lst", "--kind", "brief"},
      {"document", "b.lst", "--branch", "33"},
      {"details", "120.4711", "--order"},
      {"--discount", "a.ESK", "--no-discount", "list", ""},
  };
  for (const auto& args : cases) {
    const CliRun run = RunCli(work_, args);
    EXPECT_EQ(run.exitCode, 2) << ::testing::PrintToString(args);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find("Aufruf: quendrik-cli"), std::string::npos);
  }
}


// A fixed-format discount body line: key (4 places), description padded to
// 40, then `tail` from position 45 on.
std::string BodyLine(const std::string& key, const std::string& description,
                     const std::string& tail) {
  // The key fills places 1 to 4 and the description 5 to 44. In a tail such as " 35x04000" the
  // blank is place 45, the discount "35x0" places 46 to 49 and the pack discount "4000" places 50
  // to 53.
  std::string line = PadRight(key, 4);
  line.append(PadRight(description, 40));
  line.append(tail);
  return line;
}

// The catalogue of the fixture passes the check; each case spoils one file
// in one way and names the file, place, field and weight expected first.
TEST_F(CliTest, CheckFindsOneFaultPerFixture) {
  const std::string good_articles = cat_.Read("Artikel.dat");
  const std::string good_groups = cat_.Read("Wgruppen.str");
  const std::string good_branch = cat_.Read("Quendrik.dat");
  const RecordSpec ventil{"120.4711", "Ventil", "", " ", "St", "100", "V1", "AB001", " ", ""};
  const RecordSpec rohr{"130.1000", "Rohr", "", " ", "m", "890", "R1", "AB002", " ", ""};
  // The article is taken by value, so changing one field through the member pointer leaves ventil
  // and rohr intact for the other cases.
  auto with = [](RecordSpec spec, std::string RecordSpec::*field, std::string value) {
    spec.*field = std::move(value);
    return MakeRecord(spec);
  };
  std::string zero = MakeRecord(ventil);
  // Index 20 counts from 0, the message counts from 1, hence "Position 21".
  zero[20] = '\0';
  std::string broken = MakeRecord(ventil);
  // The two bytes inserted push the record to 123, and cutting it back to 121 drops its own line
  // end. The file size stays a multiple of 121, so the check gets as far as the record instead of
  // stopping at the size.
  broken.insert(30, "\r\n");
  broken.resize(121);
  const std::string only_ventil = AnsiLines({"    1AB001Ventile", "    2?????Ende"});
  // With the pipe as record 1 the spoiled valve is record 2, and the group file matches that
  // order, so no group problem comes before the expected one.
  const std::string rohr_first = AnsiLines({"    1AB002Rohre", "    2AB001Ventile", "    3?????Ende"});
  struct Case {
    const char* name;
    std::string file;    // file of the catalogue replaced
    std::string bytes;
    std::string groups;  // the group file to go with it
    int exitCode;
    std::string expected;  // start of the text output
  };
  const Case cases[] = {
      {"size", "Artikel.dat", good_articles + "xyz", good_groups, 2,
       "Artikel.dat, Dateigröße: Fehler: Größe 487 ist kein Vielfaches von 121"},
      {"line end missing", "Artikel.dat", good_articles.substr(0, 121 * 4 - 2), good_groups, 1,
       "Artikel.dat, Satz 4, Zeilenende: Warnung:"},
      {"zero byte", "Artikel.dat", MakeRecord(rohr) + zero, rohr_first, 2,
       "Artikel.dat, Satz 2, Satz: Fehler: Nullbyte an Position 21"},
      {"line break in record", "Artikel.dat", MakeRecord(rohr) + broken, rohr_first, 2,
       "Artikel.dat, Satz 2, Zeilenende: Fehler:"},
      {"price", "Artikel.dat", with(ventil, &RecordSpec::listPrice, "12,50"), only_ventil, 2,
       "Artikel.dat, Satz 1, Listenpreis: Fehler: Listenpreis \"12,50\" nicht numerisch, "
       "gelesen als 12 Cent"},
      {"price unit", "Artikel.dat", with(ventil, &RecordSpec::priceUnitCode, "X"), only_ventil, 1,
       "Artikel.dat, Satz 1, Preiseinheit: Warnung:"},
      {"pack unit", "Artikel.dat", with(ventil, &RecordSpec::pack, "1O"), only_ventil, 1,
       "Artikel.dat, Satz 1, Verpackungseinheit: Warnung:"},
      {"price type", "Artikel.dat", with(ventil, &RecordSpec::priceType, "Q"), only_ventil, 1,
       "Artikel.dat, Satz 1, Preisart: Warnung:"},
      {"unknown group", "Artikel.dat", with(ventil, &RecordSpec::group, "ZZ001"), only_ventil, 2,
       "Artikel.dat, Satz 1, Warengruppe: Fehler: Warengruppe \"ZZ001\" fehlt in Wgruppen.str: "
       "Artikel erscheint in keiner Liste"},
      {"group split", "Artikel.dat", MakeRecord(ventil) + MakeRecord(rohr) + MakeRecord(ventil),
       AnsiLines({"    1AB001Ventile", "    2AB002Rohre", "    4?????Ende"}), 2,
       "Artikel.dat, Satz 3, Warengruppe: Fehler: Artikel der Warengruppe \"AB001\" liegen nicht "
       "zusammen"},
      {"duplicate number", "Artikel.dat",
       MakeRecord(ventil) + MakeRecord(ventil) + MakeRecord(rohr),
       AnsiLines({"    1AB001Ventile", "    3AB002Rohre", "    4?????Ende"}), 1,
       "Artikel.dat, Satz 2, Artikelnummer: Warnung: Artikelnummer \"120.4711\" doppelt: es gilt "
       "Satz 1"},
      {"group not first record", "Wgruppen.str",
       AnsiLines({"    1AB   A", "    2AB001Ventile", "    3AB002Rohre", "    5?????Ende"}), "", 2,
       "Wgruppen.str, Zeile 2, Satznummer: Fehler: Satznummer 2 ist nicht der erste Artikel"},
      {"group outside", "Wgruppen.str",
       AnsiLines({";;Sortiment", "1;AB001;Ventile", "9;AB002;Rohre", "5;?????;Ende"}), "", 2,
       "Wgruppen.str, Zeile 3, Satznummer: Fehler: Satznummer 9 liegt außerhalb"},
      {"no end marker", "Wgruppen.str", AnsiLines({"    1AB001Ventile", "    3AB002Rohre"}), "", 1,
       "Wgruppen.str, Endmarke: Warnung:"},
      {"empty group", "Wgruppen.str",
       AnsiLines({"    1AB001Ventile", "    3AB002Rohre", "    5AB003Leer", "    5?????Ende"}),
       "", 1, "Wgruppen.str, Zeile 3, Code: Warnung: Warengruppe \"AB003\" hat keine Artikel"},
      {"fax", "Quendrik.dat", AnsiLines({"D", "Firma", "", "", "", "", "", "[", "Nord,Weg 1,Ort"}),
       "", 1, "Quendrik.dat, Zeile 9, Faxnummer: Warnung:"},
      {"too many company lines", "Quendrik.dat",
       AnsiLines({"D", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "Nord,W,O,1"}), "",
       1, "Quendrik.dat, Zeile 13, Firmenzeilen: Warnung:"},
      {"notice twice", "Hinweise.txt", AnsiLines({"R Anfrage", "R Nochmal"}), "", 1,
       "Hinweise.txt, Zeile 2, Preisart: Warnung:"},
  };
  // The untouched catalogue has to pass first; otherwise a problem in the fixture could be taken
  // for the fault of a case.
  CliRun run = Cli({"check"});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.out, "0 Fehler, 0 Warnungen\n");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The files are put back before each case, so that no fault carries over to the next. The
    // case's own file is written last because it may replace one of those just restored, such as
    // the group file.
    cat_.Write("Artikel.dat", good_articles);
    cat_.Write("Wgruppen.str", c.groups.empty() ? good_groups : c.groups);
    cat_.Write("Quendrik.dat", good_branch);
    cat_.Write("Hinweise.txt", "");
    cat_.Write(c.file, c.bytes);
    run = Cli({"check"});
    EXPECT_EQ(run.exitCode, c.exitCode);
    // Only the start is compared, since one fault can lead to further problems and the summary
    // follows; the expected problem has to be the first one listed.
    EXPECT_EQ(run.out.substr(0, c.expected.size()), c.expected) << run.out;
  }
}

// Discount files: the header's marker and base discount, the customer
// number against the branch marker, and the body lines.
TEST_F(CliTest, CheckDiscountFiles) {
  const std::string esk = work_.Write(
      "k.ESK", AnsiLines({"Kunde", "", "", "", "", "300", "123456", "", ":RABATT",
                          BodyLine("V1", "Ventile", " 35x04000"), BodyLine("V1", "Nochmal", " 2000"),
                          BodyLine("R1", "Rohre", " 40003000"), BodyLine("Z1", "Zuviel", " -500"),
                          BodyLine("*", "999.9999", std::string(3, ' ') + "100")}));
  const CliRun run = Cli({"check", "--discount", esk});
  EXPECT_EQ(run.exitCode, 2);
  const std::vector<std::string> expected = {
      esk + ", Zeile 7, Kundennummer: Fehler:",
      esk + ", Zeile 6, Grundrabatt: Warnung: Erstes Zeichen \"3\" gilt als Formatkennung: "
            "Grundrabatt gelesen als 0",
      esk + ", Zeile 10, Rabatt: Warnung: Rabatt \"35x0\" nicht numerisch, gelesen als 35",
      esk + ", Zeile 11, Konditionsgruppe: Warnung: Konditionsgruppe \"V1\" doppelt: es gilt "
            "Zeile 10",
      esk + ", Zeile 12, VE-Rabatt: Warnung: VE-Rabatt kleiner als Rabatt",
      esk + ", Zeile 13, Rabatt: Fehler: Rabatt -500 außerhalb 0 bis 100 %",
      esk + ", Zeile 14, Artikelnummer: Warnung: Artikel \"999.9999\" nicht im Katalog",
      "2 Fehler, 5 Warnungen",
  };
  std::vector<std::string> lines;
  for (size_t start = 0, end; (end = run.out.find('\n', start)) != std::string::npos;
       start = end + 1) {
    lines.push_back(run.out.substr(start, end - start));
  }
  // This has to stop the test on a mismatch, because the loop below uses the same index for both
  // lists.
  ASSERT_EQ(lines.size(), expected.size()) << run.out;
  for (size_t i = 0; i < lines.size(); ++i) {
    EXPECT_EQ(lines[i].substr(0, expected[i].size()), expected[i]);
  }
}

// JSON: --max limits the listed problems, the summary counts all; strings
// are escaped.
TEST_F(CliTest, CheckJsonAndMax) {
  // The number contains a quote and a backslash, both of which JSON has to escape. Three equal
  // records give two duplicates, records 2 and 3, and with --max 1 only record 2 is listed while
  // the summary still says two warnings.
  const RecordSpec quoted{"12\"4\\5", "X", "", " ", "St", "1", "", "AB001", " ", ""};
  cat_.Write("Artikel.dat", MakeArticleFile({quoted, quoted, quoted}));
  cat_.Write("Wgruppen.str", AnsiLines({"    1AB001Ventile", "    4?????Ende"}));
  CliRun run = Cli({"check", "--format", "json", "--max", "1"});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.out,
            "{\"problems\":[\n{\"file\":\"Artikel.dat\",\"record\":2,\"field\":\"Artikelnummer\","
            "\"severity\":\"warning\",\"message\":\"Artikelnummer \\\"12\\\"4\\\\5\\\" doppelt: es "
            "gilt Satz 1, dieser Satz wird nie gefunden\"}\n],\"summary\":{\"errors\":0,"
            "\"warnings\":2}}\n");
  run = Cli({"check", "--format", "json"});
  size_t listed = 0;
  // Moving pos on by one keeps the next search from finding the same entry again.
  for (size_t pos = 0; (pos = run.out.find("{\"file\":", pos)) != std::string::npos; ++pos) ++listed;
  EXPECT_EQ(listed, 2u);

  for (const std::vector<std::string>& bad : std::vector<std::vector<std::string>>{
           {"check", "--format", "xml"}, {"check", "--max", "-1"}, {"check", "extra"}}) {
    EXPECT_EQ(Cli(bad).exitCode, 2) << ::testing::PrintToString(bad);
  }
}

// The demo catalogue that quendrik-demo writes is clean.
TEST_F(CliTest, CheckPassesTheDemoCatalogue) {
  TempFolder demo;
  ASSERT_EQ(testing::RunProgram(work_, QUENDRIK_DEMO_BIN, {"--articles", "3000", demo.path()}).exitCode, 0);
  const CliRun run = RunCli(work_, {"--catalog", demo.path(), "check", "--discount",
                                    demo.path() + "1234567.ESK"});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.out, "0 Fehler, 0 Warnungen\n");
}

// The demo catalogue's EANs open their articles: the details and the number
// search of the EANs that Artikelnummern.dat gives the first, a middle and
// the last article with one (blanks inside an EAN as a scanner or a data
// sheet may give them); a wrong check digit finds nothing.
TEST_F(CliTest, TheDemoCataloguesEansOpenTheirArticles) {
  TempFolder demo;
  ASSERT_EQ(testing::RunProgram(work_, QUENDRIK_DEMO_BIN, {"--articles", "3000", demo.path()}).exitCode, 0);
  const std::string numbers = demo.Read("Artikelnummern.dat");
  // A line has 41 bytes: the article number in bytes 0 to 9, the EAN in bytes 25 to 38, padded
  // with blanks, and the line end in bytes 39 and 40.
  constexpr size_t kLine = 41;
  struct Found {
    std::string number, ean;
  };
  std::vector<Found> with_ean;
  size_t without = 0;
  // Reading starts at the second line, and ends at a line that is cut short, at one without its
  // line end in place, or after 3000 articles.
  for (size_t offset = kLine; offset + kLine <= numbers.size() && numbers.compare(offset + 39, 2, "\r\n") == 0 &&
                              with_ean.size() + without < 3000;
       offset += kLine) {
    const std::string number(TrimBlanks(numbers.substr(offset, 10)));
    const std::string ean(TrimBlanks(numbers.substr(offset + 25, 14)));
    if (ean.empty()) {
      ++without;
    } else {
      with_ean.push_back({number, ean});
    }
  }
  // A line out of shape ends the loop early, and the count then falls short of the 3000 articles
  // ordered. The next two checks make sure that articles with and without an EAN both occur, and
  // that front() and back() have something to return.
  ASSERT_EQ(with_ean.size() + without, 3000u);
  ASSERT_GT(without, 0u);
  ASSERT_GT(with_ean.size(), 2000u);
  for (const Found& article : {with_ean.front(), with_ean[with_ean.size() / 2], with_ean.back()}) {
    SCOPED_TRACE(article.ean);
    ASSERT_EQ(article.ean.size(), 13u);
    // The 13 digits are split 1, 6 and 6 and passed as a single argument, so the blanks reach the
    // program as part of the number.
    const std::string spaced = article.ean.substr(0, 1) + " " + article.ean.substr(1, 6) + " " + article.ean.substr(7);
    for (const std::string& typed : {article.ean, spaced}) {
      const CliRun details = RunCli(work_, {"--catalog", demo.path(), "details", typed});
      EXPECT_EQ(details.exitCode, 0) << details.err;
      EXPECT_EQ(details.out.substr(0, details.out.find('\n')), "Artikel-Nr. " + article.number);
    }
    const CliRun search = RunCli(work_, {"--catalog", demo.path(), "search", "--number", article.ean});
    EXPECT_EQ(search.exitCode, 0) << search.err;
    EXPECT_EQ(search.out.substr(0, search.out.find('\t')), article.number);

    std::string wrong = article.ean;
    // Raising the last digit by one, with 9 turning to 0, is certain to give a wrong EAN, because
    // the first twelve digits allow just one check digit. The result is the exit code of an
    // unknown number, not of a wrong call.
    wrong.back() = static_cast<char>('0' + (wrong.back() - '0' + 1) % 10);
    const CliRun refused = RunCli(work_, {"--catalog", demo.path(), "details", wrong});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_EQ(refused.out, "");
  }
}

}  // namespace
}  // namespace quendrik
