// The build commands' bounds on their inputs: a line longer than any
// record is refused with the file and the line named (one line of
// gigabytes is never held whole), a flood of bad records lists the first
// few hundred and counts the rest, and a catalogue whose group file the
// program would refuse to start with is neither written nor passed by
// the check.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "app/startup.h"
#include "platform/file.h"
#include "support/fixture.h"
#include "publish/catalog_build.h"
#include "publish/check.h"
#include "publish/input_text.h"

namespace quendrik {
namespace {

using testing::MakeArticleFile;
using testing::Numbered;
using testing::TempFolder;

// The V header of a DATANORM 4 file.
std::string Header() { return "V 010127Test" + std::string(123 - 12, ' ') + "04EUR\r\n"; }

struct BuildRun {
  int code = 0;
  std::string out;
  std::string err;
};

BuildRun Build(const publish::CatalogBuildOptions& options) {
  std::ostringstream out;
  std::ostringstream err;
  BuildRun run;
  run.code = publish::RunBuildCatalog(options, out, err);
  run.out = out.str();
  run.err = err.str();
  return run;
}

size_t Lines(const std::string& text) { return static_cast<size_t>(std::count(text.begin(), text.end(), '\n')); }

// A line longer than kMaxInputLineBytes, in each kind of input, ends the
// reading of that file with its name and the line's number; a line of
// the bound itself is read (and judged as a record).
TEST(InputBoundsTest, ALineLongerThanTheBoundIsRefusedWithFileAndLine) {
  const std::string a = "A;N;1;00;Kessel;;1;0;St;100;K1;101;\r\n";
  const std::string b = "B;N;1;;;;0;;;;;10101;;;;\r\n";
  const std::string wrg = Header() + "S;;101;Heizung;10101;Kessel;\r\n";
  const std::string csv_head = "Artikelnummer;Bezeichnung 1;Listenpreis;Warengruppe\r\n";
  struct Case {
    const char* what;
    const char* file;     // the input with the long line
    std::string bytes;
    const char* message;  // empty: no refusal for the length
  };
  const std::string over(publish::kMaxInputLineBytes + 1, 'x');
  const std::string at(publish::kMaxInputLineBytes, 'x');
  const Case cases[] = {
      {"DATANORM article file", "DATANORM.001", Header() + a + b + "A;N;2;00;" + over + "\r\n",
       "DATANORM.001: Fehler: Zeile 4 ist länger als 1024 KiB (1048576 Bytes)"},
      {"DATANORM line without an end", "DATANORM.001", Header() + over,
       "DATANORM.001: Fehler: Zeile 2 ist länger als 1024 KiB"},
      {"DATANORM.WRG", "DATANORM.WRG", Header() + over + "\n", "DATANORM.WRG: Fehler: Zeile 2 ist länger als"},
      {"article table", "artikel.csv", csv_head + over + "\r\n", "artikel.csv: Fehler: Zeile 2 ist länger als"},
      {"a line of the bound", "DATANORM.001", Header() + a + b + at + "\r\n", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempFolder in;
    TempFolder target;
    const std::string file = c.file;
    in.Write("DATANORM.001", Header() + a + b);
    in.Write("DATANORM.WRG", wrg);
    in.Write("artikel.csv", csv_head + "100.0001;Kessel;5;10101\r\n");
    in.Write("gruppen.csv", "10101;Kessel\r\n");
    in.Write(file, c.bytes);
    publish::CatalogBuildOptions options;
    options.folder = target.path();
    if (file == "artikel.csv") {
      options.csv = in.path() + "artikel.csv";
      options.groups = in.path() + "gruppen.csv";
    } else {
      options.datanorm = {in.path() + "DATANORM.001"};
      options.groups = in.path() + "DATANORM.WRG";
    }
    const BuildRun run = Build(options);
    const bool refused = *c.message != '\0';
    if (refused) {
      EXPECT_EQ(run.code, 2) << run.err.substr(0, 2000);
      EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err.substr(0, 2000);
    } else {
      // Read, and passed over as a record of a kind the build does not use.
      EXPECT_NE(run.code, 2) << run.err.substr(0, 2000);
      EXPECT_EQ(run.err.find("länger als"), std::string::npos) << run.err.substr(0, 2000);
    }
    EXPECT_LT(run.err.size(), 4096u) << "the long line is not quoted";
    EXPECT_EQ(FileExists(target.path() + "Artikel.dat"), !refused);
  }
}

// B records without their A record, many more than are listed: the first
// kMaxListedProblems are listed, the rest counted, and the total is told.
TEST(InputBoundsTest, AFloodOfBadRecordsListsTheFirstFewHundredAndCountsTheRest) {
  TempFolder in;
  TempFolder target;
  constexpr int kBad = 5000;
  std::string bytes = Header();
  for (int i = 1; i <= kBad; ++i) bytes += Numbered("B;N;", i) + ";;;;0;;;;;10101;;;;\r\n";
  in.Write("DATANORM.001", bytes);
  in.Write("DATANORM.WRG", Header() + "S;;101;Heizung;10101;Kessel;\r\n");
  publish::CatalogBuildOptions options;
  options.folder = target.path();
  options.datanorm = {in.path() + "DATANORM.001"};
  options.groups = in.path() + "DATANORM.WRG";
  const BuildRun run = Build(options);
  EXPECT_EQ(run.code, 2);
  EXPECT_EQ(Lines(run.err), static_cast<size_t>(publish::kMaxListedProblems) + 2) << run.err.substr(0, 500);
  // The counts with their thousands grouped, as everywhere.
  static_assert(kBad - publish::kMaxListedProblems == 4800);
  const std::string end = "(4.800 weitere Meldungen nicht aufgeführt)\nNichts geschrieben: 5.000 Fehler";
  EXPECT_NE(run.err.find(end), std::string::npos)
      << run.err.substr(run.err.size() > 500 ? run.err.size() - 500 : 0);
}

// A group table of more groups than the program's group tree takes: the
// build writes nothing and says why; a group file of more lines than the
// program starts with is an error of the check, as at the start.
TEST(InputBoundsTest, GroupsThatTheProgramWouldRefuseAreRefusedByBuildAndCheck) {
  struct Case {
    const char* what;
    int groups;
    bool refused;
  };
  for (const Case c : {Case{"one line below the bound", static_cast<int>(kMaxGroupLines) - 1, false},
                       Case{"one more than the bound", static_cast<int>(kMaxGroupLines), true}}) {
    SCOPED_TRACE(c.what);
    TempFolder in;
    TempFolder target;
    std::string articles = "Artikelnummer;Bezeichnung 1;Listenpreis;Warengruppe\r\n";
    std::string groups;
    char code[16];
    for (int i = 0; i < c.groups; ++i) {
      std::snprintf(code, sizeof code, "%05d", i);
      articles += Numbered("A", i) + ";Kessel;5;" + code + "\r\n";
      groups += std::string(code) + ";" + Numbered("Gruppe ", i) + "\r\n";
    }
    in.Write("artikel.csv", articles);
    in.Write("gruppen.csv", groups);
    publish::CatalogBuildOptions options;
    options.folder = target.path();
    options.csv = in.path() + "artikel.csv";
    options.groups = in.path() + "gruppen.csv";
    const BuildRun run = Build(options);
    if (c.refused) {
      EXPECT_EQ(run.code, 2);
      EXPECT_NE(run.err.find("Nichts geschrieben: " + std::to_string(c.groups) +
                             " Warengruppen ergeben eine Wgruppen.str von " + std::to_string(c.groups + 1) +
                             " Zeilen; das Programm startet mit höchstens 50.000 Zeilen"),
                std::string::npos)
          << run.err.substr(0, 2000);
      EXPECT_FALSE(FileExists(target.path() + "Wgruppen.str"));
    } else {
      EXPECT_NE(run.code, 2) << run.err.substr(0, 2000);
      EXPECT_NE(run.out.find("0 Fehler"), std::string::npos) << run.out.substr(0, 2000);
    }
  }
  // The check reads the group file as the program does.
  for (const size_t lines : {kMaxGroupLines, kMaxGroupLines + 1}) {
    TempFolder folder;
    std::string bytes;
    char line[64];
    for (size_t i = 0; i + 1 < lines; ++i) {
      std::snprintf(line, sizeof line, "%5d%05zu%s\r\n", 1, i, "Gruppe");
      bytes += line;
    }
    bytes += "    2?????Ende\r\n";
    folder.Write("Wgruppen.str", bytes);
    folder.Write("Artikel.dat", MakeArticleFile({{"1", "Kessel", "", " ", "St", "5", "", "00000", " ", ""}}));
    publish::CheckOptions options;
    options.folder = folder.path();
    options.catalogueOnly = true;
    std::ostringstream out;
    publish::RunCheck(options, out);
    const bool refused = out.str().find("Wgruppen.str: Fehler: mehr als 50.000 Zeilen: das Programm startet nicht") !=
                         std::string::npos;
    EXPECT_EQ(refused, lines > kMaxGroupLines) << lines << "\n" << out.str().substr(0, 2000);
  }
}

}  // namespace
}  // namespace quendrik
