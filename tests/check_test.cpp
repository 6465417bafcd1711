// The catalogue check on article files that are larger or stranger than a
// catalogue: duplicate article numbers in runs, empty numbers, numbers that
// share a hash, a catalogue followed by zero bytes, and a switch of the
// pair that a killed build left.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/file_switch.h"
#include "platform/system.h"
#include "support/fixture.h"
#include "publish/check.h"
#include "publish/check_numbers.h"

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
  publish::CheckOptions options;
  options.folder = folder.path();
  options.catalogueOnly = true;
  std::ostringstream out;
  code = publish::RunCheck(options, out);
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

// Hashes for the duplicate check that make different numbers collide.
uint64_t SameHashForAll(std::string_view) { return 0x8000000000000000u; }
uint64_t HashOfLength(std::string_view number) { return uint64_t{number.size()} << 60; }
uint64_t HashOfFirstByte(std::string_view number) {
  return number.empty() ? 0 : uint64_t{static_cast<unsigned char>(number[0])} << 56;
}

// The duplicates as the whole numbers give them: each record whose number
// an earlier record has, with the first record of that number, ordered by
// the zero-filled number bytes, then the record.
std::vector<publish::DuplicateNumber> ExpectedDuplicates(const std::vector<std::string>& numbers) {
  std::map<std::string, int64_t> first;
  std::vector<publish::DuplicateNumber> expected;
  for (size_t r = 0; r < numbers.size(); ++r) {
    const auto [it, fresh] = first.emplace(numbers[r], static_cast<int64_t>(r));
    if (fresh) continue;
    publish::DuplicateNumber d;
    std::memcpy(d.number.data(), numbers[r].data(), numbers[r].size());
    d.record = static_cast<int64_t>(r);
    d.winner = it->second;
    expected.push_back(d);
  }
  std::sort(expected.begin(), expected.end(), [](const auto& a, const auto& b) {
    return a.number != b.number ? a.number < b.number : a.record < b.record;
  });
  return expected;
}

// The duplicate check with its hash replaced by ones under which different
// numbers share a hash (all, those of one length, those of one first
// byte) finds exactly the duplicates of the numbers themselves, lists the
// first `keep` of them in order and counts all, and finds every number
// that some record has and none other.
TEST(CheckTest, NumbersThatShareAHashAreNoDuplicates) {
  std::vector<std::string> many;
  for (int i = 0; i < 3000; ++i) many.push_back(testing::Numbered("N", i % 1234 * 7));
  struct Case {
    const char* what;
    std::vector<std::string> numbers;
  };
  const std::vector<Case> cases = {
      {"no duplicates", {"A1", "B2", "C3", "AB", "BA"}},
      {"runs and empty numbers", {"A1", "B2", "A1", "", "A1", "", "B2", "C3"}},
      {"one number everywhere", {"X", "X", "X", "X"}},
      {"ten bytes, high bytes", {"123.456789", "\xE4\xF6X1", "123.456789", "\xE4\xF6X1", "123.456788"}},
      {"3000 records", many},
  };
  struct Hash {
    const char* what;
    publish::NumberHash hash;
  };
  const std::vector<Hash> hashes = {{"own hash", publish::HashArticleNumber},
                                    {"one hash for all", SameHashForAll},
                                    {"hash of the length", HashOfLength},
                                    {"hash of the first byte", HashOfFirstByte}};
  for (const Case& c : cases) {
    const std::vector<publish::DuplicateNumber> expected = ExpectedDuplicates(c.numbers);
    for (const Hash& h : hashes) {
      SCOPED_TRACE(std::string(c.what) + ", " + h.what);
      publish::ArticleNumbers numbers(static_cast<int64_t>(c.numbers.size()), h.hash);
      for (size_t r = 0; r < c.numbers.size(); ++r) numbers.Add(c.numbers[r], static_cast<int64_t>(r));
      numbers.Sort();
      int reads = 0;
      const publish::NumberReader read = [&](int64_t record) {
        ++reads;
        return c.numbers.at(static_cast<size_t>(record));
      };
      for (const int64_t keep : {int64_t{-1}, int64_t{2}, int64_t{0}}) {
        int64_t count = -1;
        const std::vector<publish::DuplicateNumber> got = numbers.Duplicates(read, keep, count);
        EXPECT_EQ(count, static_cast<int64_t>(expected.size())) << "keep " << keep;
        const size_t listed =
            keep < 0 ? expected.size() : std::min(expected.size(), static_cast<size_t>(keep));
        ASSERT_EQ(got.size(), listed) << "keep " << keep;
        for (size_t i = 0; i < listed; ++i) {
          EXPECT_EQ(got[i].number, expected[i].number) << i;
          EXPECT_EQ(got[i].record, expected[i].record) << i;
          EXPECT_EQ(got[i].winner, expected[i].winner) << i;
        }
      }
      for (const std::string& number : c.numbers) EXPECT_TRUE(numbers.Contains(number, read)) << number;
      for (const std::string absent : {"A2", "Z", "123.456787", "N1", "XX"}) {
        const bool present = std::find(c.numbers.begin(), c.numbers.end(), absent) != c.numbers.end();
        EXPECT_EQ(numbers.Contains(absent, read), present) << absent;
      }
      // Only candidates are read again: under the own hash, the records of
      // duplicate numbers and the lookups' own hits.
      if (h.hash == publish::HashArticleNumber && expected.empty()) {
        EXPECT_LE(reads, static_cast<int>(c.numbers.size()));
      }
    }
  }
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
    const bool stopped = out.find("Satz 3, Satz: Fehler: Ab hier 1.000 und mehr Sätze aus Nullbytes: "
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
  ASSERT_EQ(FilePart(waiting), ".Wgruppen.str.999999-0.tmp");
  const std::string journal = folder.Write(
      kSwitchJournalName,
      "Dateiwechsel 2 vor\nArtikel.dat\t.Artikel.dat.999999-0.tmp\t\t0\n"
      "Wgruppen.str\t.Wgruppen.str.999999-0.tmp\t\t0\n");
  ASSERT_EQ(::chmod(journal.c_str(), 0600), 0);  // as the program writes it
  int code = 0;
  const std::string out = Check(folder, code);
  EXPECT_EQ(out, "0 Fehler, 0 Warnungen\n");
  EXPECT_EQ(code, 0);
  EXPECT_EQ(folder.Read("Wgruppen.str"), Groups(3));
  EXPECT_EQ(folder.Read(kSwitchJournalName), "");
}

}  // namespace
}  // namespace quendrik
