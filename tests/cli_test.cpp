// quendrik-cli, run as a program on a small catalogue: output formats,
// messages on stderr and exit codes.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/file.h"
#include "platform/text.h"
#include "support/fixture.h"

namespace quendrik {
namespace {

using testing::AnsiLines;
using testing::MakeArticleFile;
using testing::TempFolder;

struct CliRun {
  int exitCode = -1;
  std::string out;
  std::string err;
};

// Runs quendrik-cli with `args` (no shell involved), stdout and stderr
// into files of `tmp`.
CliRun RunCli(const TempFolder& tmp, const std::vector<std::string>& args) {
  const std::string out_path = tmp.path() + "stdout.bin";
  const std::string err_path = tmp.path() + "stderr.txt";
  std::vector<std::string> all = {QUENDRIK_CLI_BIN};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);

  CliRun run;
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int out = ::open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = ::open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (out < 0 || err < 0 || ::dup2(out, 1) < 0 || ::dup2(err, 2) < 0) ::_exit(127);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  if (pid < 0) {
    ADD_FAILURE() << "fork failed";
    return run;
  }
  int status = 0;
  if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) {
    ADD_FAILURE() << "quendrik-cli did not end normally";
    return run;
  }
  run.exitCode = WEXITSTATUS(status);
  run.out = tmp.Read("stdout.bin");
  run.err = tmp.Read("stderr.txt");
  return run;
}

// The catalogue: branch marker "D", groups AB001 (two articles) and AB002
// (two articles, one without a price), the customer 1234567 with 35,50 %
// on condition group V1 (40 % from one pack unit on).
class CliTest : public ::testing::Test {
 protected:
  void SetUp() override {
    cat_.Write("Quendrik.dat",
               AnsiLines({"D", "Musterfirma Großhandel GmbH", "Zentrale Nord",
                          "mailto:info@example.invalid", "", "", "", "[Verkaufshäuser]",
                          "Nordstadt,Hafenweg 7,21000 Nordstadt,040 1111",
                          "Südstadt,Ring 1,80000 Südstadt,089 2222"}));
    cat_.Write("Wgruppen.str", AnsiLines({"    1AB   Armaturen und Rohre", "    1AB001Ventile",
                                          "    3AB002Rohre", "    5?????Ende"}));
    cat_.Write("Artikel.dat",
               MakeArticleFile({
                   {"120.4711", "Absperrventil 1/2 Zoll", "Messing, Lötanschluss", " ", "St",
                    "12345", "V1", "AB001", " ", "1000"},
                   {"120.4712", "Kugelhahn 3/4 Zoll", "", " ", "St", "2000", "V1", "AB001", " ", ""},
                   {"130.1000", "Kupferrohr 12 x 1,0 mm", "", " ", "m", "890", "R1", "AB002", " ",
                    ""},
                   {"130.2000", "Rohrschelle", "", " ", "St", "", "R1", "AB002", " ", ""},
               }));
    cat_.Write("1234567.ESK",
               AnsiLines({"Technik Meier GmbH", "Haustechnik", "", "Hauptstr. 5",
                          "31000 Beispielort", "X", "1234567", "2024", ":RABATT",
                          "V1  " + PadRight("Ventile", 40) + " 35504000"}));
  }

  // Runs with --catalog set to the catalogue.
  CliRun Cli(std::vector<std::string> args) {
    args.insert(args.begin(), {"--catalog", cat_.path()});
    return RunCli(work_, args);
  }

  TempFolder cat_;
  TempFolder work_;
};

TEST_F(CliTest, ListPrintsRowsWithPriceTextAsShown) {
  struct Case {
    std::vector<std::string> options;
    std::string code;
    std::string expected;
  };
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

TEST_F(CliTest, ListFromTheRootAndUnknownGroup) {
  CliRun run = Cli({"list", ""});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 4);

  run = Cli({"list", "AB003"});
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "Unbekannte Warengruppe: AB003\n");
}

TEST_F(CliTest, SearchRowsMessagesAndOptionEnd) {
  CliRun run = Cli({"search", "kugel"});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.out, "120.4712\tKugelhahn 3/4 Zoll \t12,90 \n");

  // No hit: exit code 1, as for the details of an unknown number.
  run = Cli({"search", "--group", "AB002", "kugel"});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "Kein Artikel gefunden\n");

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
  run = Cli({"search", "120.47"});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "Kein Artikel gefunden\n");
}

TEST_F(CliTest, DetailsLinesWithAndWithoutTheOrder) {
  const std::string blanks(10, ' ');
  const std::string price_line = "EUR" + std::string("    123,45") + " / St  " + "     " +
                                 "-35,50%" + "       79,63" + " netto" + blanks;
  const std::string pack_line = "VE" + std::string(8, ' ') + "   10" + " St  " + "     " +
                                "   -40%" + "       74,07" + " netto" + blanks;
  const std::string base = "Artikel-Nr. 120.4711\n\nAbsperrventil 1/2 Zoll Messing, Lötanschluss\n\n" +
                           std::string(65, ' ') + "\n" + price_line + "\n" + pack_line + "\n";
  CliRun run = Cli({"details", "120.4711"});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.out, base);

  const std::string order = work_.Write("b.lst", "*Quendrik*\r\nAB001 120.4711 250\r\n");
  run = Cli({"details", "120.4711", "--order", order});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.out, base + "Bestellung: 2,50  St     199,07 netto\n");

  run = Cli({"details", "999.9999"});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.out, "");
}

TEST_F(CliTest, DocumentAndCsvBytes) {
  const std::string order = work_.Write(
      "b.lst", "*Quendrik*\r\nAB001 120.4711 500\r\nAB002 999.0000 100\r\nAB002 130.1000 250\r\n");
  const CliRun doc = Cli({"document", order, "--branch", "0", "--attention", "Herrn Schmidt",
                       "--date", "05.03.2018"});
  EXPECT_EQ(doc.exitCode, 0);
  auto row = [](const std::string& left, const std::string& right) {
    return PadRight(left, 35) + right;
  };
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
  EXPECT_EQ(doc.err, "");

  const std::string csv = AnsiLines({"Menge;Einheit;Artikel-Nr.;Bezeichnung;Netto",
                                     "5;St;120.4711;Absperrventil 1/2 Zoll Messing, Lötanschluss;398,15",
                                     "2,50;m;130.1000;Kupferrohr 12 x 1,0 mm ;22,25"});
  CliRun run = Cli({"csv", order});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.out, csv);

  run = Cli({"csv", order, "--out", work_.path() + "liste.csv"});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(work_.Read("liste.csv"), csv);

  // The net-price copy of the same order ends with the total.
  run = Cli({"document", "--kind", "netto", order});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_NE(run.out.find("Gesamt" + std::string(65, ' ') + "420,40\r\n"), std::string::npos);
}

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
  EXPECT_EQ(run.err, "Ungültige Rabattdatei\n");

  // Without a discount file the list prices apply.
  run = Cli({"--no-discount", "list", "AB002"});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.out, "130.1000\tKupferrohr 12 x 1,0 mm \t8,90 \n130.2000\tRohrschelle \t\n");
}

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

}  // namespace
}  // namespace quendrik
