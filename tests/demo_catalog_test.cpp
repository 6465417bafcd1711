// The demo catalogue generator: record layout, group file consistency,
// determinism and the variety the price rules need.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <numeric>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <sys/stat.h>

#include "catalog/article_file.h"
#include "catalog/company_files.h"
#include "catalog/group_file.h"
#include "platform/codepage.h"
#include "tools/demo/assortment.h"

namespace {

namespace fs = std::filesystem;

constexpr size_t kRecord = 121;

// Runs the generator with `arguments` (output discarded); true when it
// ended with status 0.
bool RunDemo(const std::string& arguments) {
  std::string command =
      std::string("\"") + QUENDRIK_DEMO_BIN + "\" " + arguments + " >/dev/null 2>&1";
  return std::system(command.c_str()) == 0;
}

// `path` in double quotes, as one argument of the shell command. Built by
// appending: prefixing a literal to a temporary string makes g++ 12 at -O3
// report a false overlap (-Wrestrict).
std::string Quoted(const fs::path& path) {
  std::string text(1, '"');
  text += path.string();
  text += '"';
  return text;
}

// The whole content of a file; empty when it cannot be read.
std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The lines of a CR LF text, without their line ends.
std::vector<std::string> CrLfLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find("\r\n", start);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

// Every description the assortment can give an article, in Windows-1252:
// each stem alone and followed by a blank and each of its sizes.
std::set<std::string> PossibleDescriptions() {
  std::set<std::string> texts;
  for (const quendrik::demo::GroupDefinition& group : quendrik::demo::BuildAssortment()) {
    for (const quendrik::demo::ArticleKind& kind : group.kinds) {
      const std::string stem = quendrik::Utf8ToAnsi(kind.stem);
      texts.insert(stem);
      for (const std::string& size : kind.sizes) {
        std::string text = stem;
        text += ' ';
        text += quendrik::Utf8ToAnsi(size);
        if (!size.empty()) texts.insert(text);
      }
    }
  }
  return texts;
}

// `text` without its trailing blanks.
std::string TrimRight(std::string text) {
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

struct GroupLine {
  long number = 0;  // counted from 1; 0 when the field is empty
  std::string code;
};

// Reads the group file in the layout its first byte chooses.
std::vector<GroupLine> ReadGroups(const fs::path& path, bool& semicolon) {
  std::string text = ReadAll(path);
  semicolon = !text.empty() && text[0] == ';';
  std::vector<GroupLine> groups;
  for (const std::string& line : CrLfLines(text)) {
    GroupLine group;
    if (semicolon) {
      size_t first = line.find(';');
      size_t second = line.find(';', first + 1);
      group.number = std::atol(line.substr(0, first).c_str());
      group.code = line.substr(first + 1, second - first - 1);
    } else {
      group.number = std::atol(line.substr(0, 5).c_str());
      group.code = line.substr(5, 5);
      group.code.erase(group.code.find_last_not_of(' ') + 1);
    }
    groups.push_back(group);
  }
  return groups;
}

// Whether the 13 digits of `ean` end with the GTIN-13 check digit of the
// first twelve (weights 1 and 3 from the left).
bool Gtin13CheckDigitHolds(const std::string& ean) {
  if (ean.size() != 13 || ean.find_first_not_of("0123456789") != std::string::npos) return false;
  int sum = 0;
  for (size_t i = 0; i < 12; ++i) sum += (ean[i] - '0') * (i % 2 == 0 ? 1 : 3);
  return (10 - sum % 10) % 10 == ean[12] - '0';
}

// Checks the numbers file beside the `count` records of `articles` as its
// published layout has it: every article line carries its record's number,
// most but not all articles an EAN with a valid check digit, no EAN is
// given twice, and the sorted EAN lines name exactly the articles' EANs.
void CheckNumberFile(const std::string& numbers, const std::string& articles, long count) {
  ASSERT_GE(numbers.size(), 41u);
  ASSERT_EQ(numbers.substr(0, 7), "NUMMERN");
  ASSERT_EQ(std::atol(numbers.substr(7, 10).c_str()), count);
  const long eans = std::atol(numbers.substr(17, 10).c_str());
  ASSERT_EQ(numbers.substr(27, 14), "0000000000  \r\n");  // no numbers longer than 10
  ASSERT_EQ(numbers.size(), static_cast<size_t>(41 * (1 + count) + 26 * eans));
  std::vector<std::string> expected_lines;
  for (long r = 0; r < count; ++r) {
    const std::string line = numbers.substr(static_cast<size_t>(41 * (1 + r)), 41);
    const std::string number = articles.substr(r * kRecord, 10);
    ASSERT_EQ(line.substr(0, 10), number) << "record " << r;
    ASSERT_EQ(TrimRight(line.substr(10, 15)), TrimRight(number)) << "record " << r;
    ASSERT_EQ(line.substr(39), "\r\n") << "record " << r;
    const std::string ean = TrimRight(line.substr(25, 14));
    if (ean.empty()) continue;
    ASSERT_TRUE(Gtin13CheckDigitHolds(ean)) << "record " << r << ": " << ean;
    std::string record_digits = std::to_string(r);
    expected_lines.push_back("0" + ean + std::string(10 - record_digits.size(), '0') + record_digits + "\r\n");
  }
  ASSERT_EQ(static_cast<long>(expected_lines.size()), eans);
  std::sort(expected_lines.begin(), expected_lines.end());
  for (size_t k = 1; k < expected_lines.size(); ++k) {
    ASSERT_NE(expected_lines[k].substr(0, 14), expected_lines[k - 1].substr(0, 14)) << "EAN given twice";
  }
  EXPECT_EQ(numbers.substr(static_cast<size_t>(41 * (1 + count))),
            std::accumulate(expected_lines.begin(), expected_lines.end(), std::string()));
  if (count >= 40) {
    EXPECT_LT(eans, count) << "some articles have none";
  }
  if (count >= 10000) {
    EXPECT_GT(eans * 100, count * 80) << "most articles have an EAN";
    EXPECT_LT(eans * 100, count * 90) << "about 15 of 100 have none";
  }
}

class DemoCatalogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::path(::testing::TempDir()) / "quendrik_demo_XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
  }
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(root_, ignored);
  }

  // Checks one generated folder for `count` articles: record layout,
  // unique article numbers, contiguous groups that the group file points at,
  // the end line, and special prices that name existing articles.
  void CheckCatalogue(const fs::path& folder, long count, bool expect_semicolon) {
    std::string articles = ReadAll(folder / "Artikel.dat");
    ASSERT_EQ(articles.size(), count * kRecord);
    std::set<std::string> numbers;
    for (long r = 0; r < count; ++r) {
      std::string record = articles.substr(r * kRecord, kRecord);
      ASSERT_EQ(record.substr(119), "\r\n") << "record " << r;
      ASSERT_EQ(record.substr(0, 119).find_first_of(std::string("\r\n\0", 3)), std::string::npos)
          << "record " << r;
      std::string number = record.substr(0, 10);
      for (size_t i : {0, 1, 2, 4, 5, 6, 7}) ASSERT_TRUE(std::isdigit(number[i])) << number;
      ASSERT_EQ(number.substr(3, 1) + number.substr(8), ".  ") << number;
      ASSERT_TRUE(numbers.insert(number.substr(0, 8)).second) << "duplicate " << number;
    }
    CheckNumberFile(ReadAll(folder / "Artikelnummern.dat"), articles, count);

    bool semicolon = false;
    std::vector<GroupLine> groups = ReadGroups(folder / "Wgruppen.str", semicolon);
    EXPECT_EQ(semicolon, expect_semicolon);
    ASSERT_GE(groups.size(), 2u);
    EXPECT_EQ(groups.back().code, "?????");
    EXPECT_EQ(groups.back().number, count + 1);

    // The leaf groups, in file order, must cover the records one after the
    // other; an upper level must be a prefix of the next leaf.
    long expected_first = 1;
    for (size_t i = 0; i + 1 < groups.size(); ++i) {
      const GroupLine& group = groups[i];
      if (group.code.size() != 5) {
        ASSERT_TRUE(group.code.size() == 1 || group.code.size() == 3) << group.code;
        ASSERT_EQ(groups[i + 1].code.compare(0, group.code.size(), group.code), 0) << group.code;
        continue;
      }
      ASSERT_EQ(group.number, expected_first) << group.code;
      long next = count + 1;
      for (size_t j = i + 1; j < groups.size(); ++j) {
        if (groups[j].code.size() == 5) {
          next = groups[j].number;
          break;
        }
      }
      ASSERT_GT(next, group.number) << "empty group " << group.code;
      for (long r = group.number - 1; r < next - 1; ++r) {
        ASSERT_EQ(articles.substr(r * kRecord + 107, 5), group.code) << "record " << r;
      }
      expected_first = next;
    }
    EXPECT_EQ(expected_first, count + 1);

    std::vector<std::string> discount = CrLfLines(ReadAll(folder / "1234567.ESK"));
    ASSERT_GE(discount.size(), 10u);
    EXPECT_EQ(discount[5], "F 300");  // fixed body layout, base discount 3,00 %
    EXPECT_EQ(discount[6], "1234567");
    EXPECT_EQ(discount[8], ":RABATT");
    int specials = 0;
    for (const std::string& line : discount) {
      if (line.rfind("*   ", 0) != 0) continue;
      ++specials;
      std::string number = line.substr(4, 10);
      number.erase(number.find_last_not_of(' ') + 1);
      EXPECT_TRUE(numbers.count(number)) << "special price for unknown article " << number;
      EXPECT_GT(std::atol(line.substr(45, 8).c_str()), 0) << line;
    }
    EXPECT_GT(specials, 0);
  }

  fs::path root_;
};

TEST_F(DemoCatalogTest, WritesConsistentCataloguesOfEverySize) {
  struct Case {
    std::string options;
    long count;
    bool semicolon;
  };
  const Case cases[] = {
      {"--articles 40", 40, false},
      {"--articles 40 --semicolon", 40, true},
      {"--articles 7", 7, false},  // fewer articles than leaf groups
      // Record numbers beyond five digits need the semicolon layout.
      {"--articles 99998", 99998, false},
      {"--articles 99999", 99999, true},
  };
  int k = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.options);
    fs::path folder = root_ / ("case" + std::to_string(k++)) / "neu";  // created by the tool
    ASSERT_TRUE(RunDemo(c.options + " " + Quoted(folder)));
    CheckCatalogue(folder, c.count, c.semicolon);
  }
}

TEST_F(DemoCatalogTest, SameSeedGivesSameBytes) {
  ASSERT_TRUE(RunDemo("--articles 300 --seed 5 " + Quoted(root_ / "a")));
  ASSERT_TRUE(RunDemo("--articles 300 --seed 5 " + Quoted(root_ / "b")));
  ASSERT_TRUE(RunDemo("--articles 300 --seed 6 " + Quoted(root_ / "c")));
  int files = 0;
  for (const auto& entry : fs::directory_iterator(root_ / "a")) {
    std::string name = entry.path().filename().string();
    std::string bytes = ReadAll(entry.path());
    EXPECT_FALSE(bytes.empty()) << name;
    EXPECT_EQ(bytes, ReadAll(root_ / "b" / name)) << name;
    ++files;
  }
  EXPECT_EQ(files, 8);
  EXPECT_NE(ReadAll(root_ / "a" / "Artikel.dat"), ReadAll(root_ / "c" / "Artikel.dat"));
  EXPECT_NE(ReadAll(root_ / "a" / "Artikelnummern.dat"), ReadAll(root_ / "c" / "Artikelnummern.dat"));
}

// The default catalogue must hold what the price rules and the listing
// limits distinguish.
TEST_F(DemoCatalogTest, DefaultCatalogueExercisesThePriceRules) {
  fs::path folder = root_ / "default";
  ASSERT_TRUE(RunDemo(Quoted(folder)));
  std::string articles = ReadAll(folder / "Artikel.dat");
  ASSERT_EQ(articles.size(), 5000 * kRecord);
  std::map<std::string, int> seen;
  std::map<std::string, long> group_sizes;
  for (size_t offset = 0; offset < articles.size(); offset += kRecord) {
    std::string record = articles.substr(offset, kRecord);
    ++seen["type " + record.substr(112, 1)];
    ++seen["unit code " + record.substr(90, 1)];
    ++seen["pack " + record.substr(113, 6)];
    if (record.compare(103, 3, "407") == 0) ++seen["407"];
    if (record[95] == '0') ++seen["price zero-padded"];
    if (record[95] == ' ') ++seen["price blank-padded"];
    if (record.substr(95, 8) == "        ") ++seen["no price"];
    if (record[49] != ' ') ++seen["line 1 full"];
    if (record.substr(50, 40) == std::string(40, ' ')) ++seen["line 2 empty"];
    if (record.find_first_of("\xE4\xF6\xFC\xDF") < 90) ++seen["umlaut"];
    ++group_sizes[record.substr(107, 5)];
  }
  for (const char* key : {"type  ", "type R", "type W", "type K", "type N", "unit code  ",
                          "unit code 1", "unit code 2", "unit code 3", "pack 999900",
                          "pack       ", "pack 001000", "407", "price zero-padded",
                          "price blank-padded", "no price", "line 1 full", "line 2 empty",
                          "umlaut"}) {
    EXPECT_GT(seen[key], 0) << key;
  }
  long smallest = 5000, largest = 0;
  for (const auto& [code, size] : group_sizes) {
    smallest = std::min(smallest, size);
    largest = std::max(largest, size);
  }
  EXPECT_LT(smallest, 150);
  EXPECT_GT(largest, 1000);

  std::string discount = ReadAll(folder / "1234567.ESK");
  for (const char* key : {"\r\n000 ", "\r\n4071", "\r\nA12 "}) {
    EXPECT_NE(discount.find(key), std::string::npos) << key;
  }
}

// A description too long for line 1 breaks at a blank, as the wholesaler's
// own export does: line 1, a blank and line 2 give the whole description.
TEST_F(DemoCatalogTest, LongDescriptionsBreakBetweenWords) {
  fs::path folder = root_ / "default";
  ASSERT_TRUE(RunDemo(Quoted(folder)));
  const std::string articles = ReadAll(folder / "Artikel.dat");
  ASSERT_EQ(articles.size(), 5000 * kRecord);
  const std::set<std::string> known = PossibleDescriptions();
  long whole_in_line1 = 0, broken = 0, cut_in_a_word = 0;
  std::string example;
  for (size_t offset = 0; offset < articles.size(); offset += kRecord) {
    const std::string line1 = TrimRight(articles.substr(offset + 10, 40));
    const std::string line2 = TrimRight(articles.substr(offset + 50, 40));
    if (known.count(line1)) {
      ++whole_in_line1;  // line 2 is one of the group's second lines
    } else if (known.count(line1 + " " + line2)) {
      ++broken;
    } else {
      if (example.empty()) example = line1 + "|" + line2;
      ++cut_in_a_word;
    }
  }
  EXPECT_EQ(cut_in_a_word, 0) << "first: " << example;
  EXPECT_GT(whole_in_line1, 0);
  EXPECT_GT(broken, 0);
}

// The files read back through the catalogue readers as the program reads
// them at start-up, for a small catalogue in both layouts and for one of a
// million articles.
TEST_F(DemoCatalogTest, CatalogueReadersAcceptTheFiles) {
  struct Case {
    long count;
    std::string layout;
  };
  for (const Case& c : {Case{500, ""}, Case{500, "--semicolon"}, Case{1000000, ""}}) {
    const std::string options = "--articles " + std::to_string(c.count) + " " + c.layout;
    SCOPED_TRACE(options);
    fs::path folder = root_ / ("catalogue" + std::to_string(c.count) + c.layout);
    ASSERT_TRUE(RunDemo(options + " " + Quoted(folder)));

    quendrik::ArticleFile articles;
    ASSERT_TRUE(quendrik::OpenArticleFile(articles, (folder / "Artikel.dat").string()));
    EXPECT_TRUE(quendrik::ValidateArticleFile(articles));
    ASSERT_EQ(quendrik::ArticleCount(articles), c.count);
    EXPECT_TRUE(articles.deliveredNumbers.usable) << "Artikelnummern.dat is read with the catalogue";

    quendrik::GroupTree tree;
    ASSERT_TRUE(quendrik::LoadProductGroups((folder / "Wgruppen.str").string(), tree));
    ASSERT_GE(tree.size(), 3u);
    EXPECT_EQ(tree.back().code, "?????");
    EXPECT_EQ(tree.back().firstRecord, c.count);
    quendrik::Article article;
    for (size_t i = 0; i + 1 < tree.size(); ++i) {
      const quendrik::ProductGroup& group = tree[i];
      ASSERT_TRUE(quendrik::ReadArticleRecord(articles, group.firstRecord, article)) << group.code;
      quendrik::ParseArticle(article);
      EXPECT_EQ(article.groupCode.compare(0, group.code.size(), group.code), 0)
          << group.code << " at " << group.firstRecord;
    }
    quendrik::CloseArticleFile(articles);
    fs::remove(folder / "Artikel.dat");

    quendrik::BranchFile branch;
    ASSERT_TRUE(quendrik::LoadBranchFile((folder / "Quendrik.dat").string(), branch));
    EXPECT_EQ(branch.companyLines[0], "D");
    EXPECT_EQ(branch.companyLines[3].substr(0, 7), "mailto:");
    EXPECT_EQ(quendrik::BranchField(branch.branchLines[0], 1), "Verkaufshaus Nordstadt");
  }
}

TEST_F(DemoCatalogTest, RefusesWrongArguments) {
  const std::string folder = Quoted(root_ / "x");
  for (const std::string& arguments :
       {std::string(), "--articles 0 " + folder, "--articles zehn " + folder,
        "--articles 8000001 " + folder, "--farbig " + folder, folder + " " + folder,
        std::string("--articles")}) {
    SCOPED_TRACE(arguments);
    EXPECT_FALSE(RunDemo(arguments));
  }
  EXPECT_FALSE(fs::exists(root_ / "x"));
}

// The catalogue beside an installed program is read by every user: its
// files follow the umask as other programs' files do. And it is one set: a
// file that cannot be replaced (here a folder in the place of the logo)
// stops the run with every old file as it was and nothing left beside them.
TEST_F(DemoCatalogTest, WritesFilesForEveryUserAndAsOneSet) {
  const fs::path folder = root_ / "set";
  const mode_t old_mask = ::umask(022);
  const bool written = RunDemo("--articles 300 " + Quoted(folder));
  ::umask(old_mask);
  ASSERT_TRUE(written);
  int files = 0;
  for (const auto& entry : fs::directory_iterator(folder)) {
    struct stat info {};
    ASSERT_EQ(::stat(entry.path().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0644u) << entry.path().filename();
    ++files;
  }
  EXPECT_EQ(files, 8);

  const std::string old_articles = ReadAll(folder / "Artikel.dat");
  const std::string old_groups = ReadAll(folder / "Wgruppen.str");
  const std::string old_numbers = ReadAll(folder / "Artikelnummern.dat");
  fs::remove(folder / "logo60a.bmp");
  fs::create_directory(folder / "logo60a.bmp");
  EXPECT_FALSE(RunDemo("--articles 500 " + Quoted(folder)));
  EXPECT_EQ(ReadAll(folder / "Artikel.dat"), old_articles);
  EXPECT_EQ(ReadAll(folder / "Wgruppen.str"), old_groups);
  EXPECT_EQ(ReadAll(folder / "Artikelnummern.dat"), old_numbers);
  files = 0;
  for (const auto& entry : fs::directory_iterator(folder)) {
    (void)entry;
    ++files;
  }
  EXPECT_EQ(files, 8) << "no new or temporary file stays beside the old set";
}

}  // namespace
