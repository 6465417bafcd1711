// The catalogue check on article files that are larger or stranger than a
// catalogue: duplicate article numbers in runs, empty numbers, a catalogue
// followed by zero bytes, and a switch of the pair that a killed build left.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "platform/file_switch.h"
#include "support/fixture.h"
#include "tools/cli/check.h"

namespace quendrik {
namespace {

using testing::AnsiLines;
using testing::MakeArticleFile;
using testing::RecordSpec;
using testing::TempFolder;

// Groups AB001 and the end marker, for `count` articles.
std::string Groups(int count) {
  return AnsiLines({"    1AB   Armaturen", "    1AB001Ventile",
                    std::string(5 - std::to_string(count + 1).size(), ' ') +
                        std::to_string(count + 1) + "?????Ende"});
}

RecordSpec Article(const std::string& number) {
  return {number, "Ventil", "", " ", "St", "100", "V1", "AB001", " ", "1"};
}

// Runs the check of the article and group files; the text output.
std::string Check(const TempFolder& folder, int& code) {
  cli::CheckOptions options;
  options.folder = folder.path();
  options.catalogueOnly = true;
  std::ostringstream out;
  code = cli::RunCheck(options, out);
  return out.str();
}

// Each copy of a number after its first record is named with the record
// that wins, also for runs of one number and for records without a number.
TEST(CheckTest, EveryDuplicateNamesTheRecordThatWins) {
  TempFolder folder;
  const std::vector<std::string> numbers = {"A1", "B2", "A1", "", "A1", "", "B2", "C3"};
  std::vector<RecordSpec> specs;
  for (const std::string& n : numbers) specs.push_back(Article(n));
  folder.Write("Artikel.dat", MakeArticleFile(specs));
  folder.Write("Wgruppen.str", Groups(static_cast<int>(specs.size())));
  int code = 0;
  const std::string out = Check(folder, code);
  const std::vector<std::string> expected = {
      "Satz 3, Artikelnummer: Warnung: Artikelnummer \"A1\" doppelt: es gilt Satz 1,",
      "Satz 5, Artikelnummer: Warnung: Artikelnummer \"A1\" doppelt: es gilt Satz 1,",
      "Satz 6, Artikelnummer: Warnung: Artikelnummer \"\" doppelt: es gilt Satz 4,",
      "Satz 7, Artikelnummer: Warnung: Artikelnummer \"B2\" doppelt: es gilt Satz 2,",
  };
  for (const std::string& line : expected) EXPECT_NE(out.find(line), std::string::npos) << line << "\n" << out;
  EXPECT_NE(out.find("0 Fehler, 4 Warnungen"), std::string::npos) << out;
  EXPECT_EQ(code, 1);
}

// A catalogue followed by zero bytes is no catalogue: one error where the
// zeros begin, instead of one per record, and the pass stops there. A few
// zero records among good ones are still named one by one.
TEST(CheckTest, ACatalogueFollowedByZerosStopsWithOneError) {
  struct Case {
    const char* what;
    int zero_records;
    bool stops;
  };
  for (const Case c : {Case{"20,000 zero records", 20000, true}, Case{"3 zero records", 3, false}}) {
    SCOPED_TRACE(c.what);
    TempFolder folder;
    const std::vector<RecordSpec> specs = {Article("A1"), Article("A2")};
    folder.Write("Artikel.dat",
                 MakeArticleFile(specs) + std::string(static_cast<size_t>(c.zero_records) * 121, '\0'));
    folder.Write("Wgruppen.str", Groups(2));
    int code = 0;
    const std::string out = Check(folder, code);
    EXPECT_EQ(code, 2);
    const bool stopped = out.find("Satz 3, Satz: Fehler: Ab hier 1000 und mehr Sätze aus Nullbytes: "
                                  "keine Artikeldatei, Prüfung der Artikel abgebrochen") !=
                         std::string::npos;
    EXPECT_EQ(stopped, c.stops) << out.substr(0, 2000);
    if (c.stops) {
      EXPECT_EQ(out.find("Nullbyte an Position"), std::string::npos) << out.substr(0, 2000);
      EXPECT_NE(out.find("\n1 Fehler, "), std::string::npos) << out.substr(0, 2000);
    } else {
      EXPECT_NE(out.find("Satz 5, Satz: Fehler: Nullbyte an Position 1"), std::string::npos) << out;
    }
  }
}

// A build killed in the middle of its switch left the new article file
// beside the old group file; the check completes the switch first and sees
// the new pair whole.
TEST(CheckTest, AKilledSwitchIsCompletedBeforeTheCheck) {
  TempFolder folder;
  const std::vector<RecordSpec> old_specs = {Article("A1")};
  const std::vector<RecordSpec> new_specs = {Article("A1"), Article("A2"), Article("A3")};
  folder.Write("Artikel.dat", MakeArticleFile(new_specs));  // already renamed
  folder.Write("Wgruppen.str", Groups(1));
  const std::string waiting = folder.Write(".Wgruppen.str.999999-0.tmp", Groups(3));
  folder.Write(kSwitchJournalName,
               "Dateiwechsel 1 vor\n" + folder.path() + "Artikel.dat\t" + folder.path() +
                   ".Artikel.dat.999999-0.tmp\t\t0\n" + folder.path() + "Wgruppen.str\t" + waiting +
                   "\t\t0\n");
  int code = 0;
  const std::string out = Check(folder, code);
  EXPECT_EQ(out, "0 Fehler, 0 Warnungen\n");
  EXPECT_EQ(code, 0);
  EXPECT_EQ(folder.Read("Wgruppen.str"), Groups(3));
  EXPECT_EQ(folder.Read(kSwitchJournalName), "");
}

}  // namespace
}  // namespace quendrik
