// Every reader takes any bytes: empty files, zero bytes, no final line end,
// lone CRs, a huge line, numbers that overflow, broken byte-order marks and
// noise. Each case checks what the reader must still guarantee; the
// sanitizer run of the suite checks that nothing reads out of bounds.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "app/state.h"
#include "browse/listing.h"
#include "browse/search.h"
#include "catalog/article_file.h"
#include "catalog/company_files.h"
#include "catalog/group_file.h"
#include "orders/order_file.h"
#include "pricing/details.h"
#include "pricing/discount_file.h"
#include "pricing/price.h"
#include "settings/ini_store.h"
#include "support/fixture.h"
#include "support/scripted_ui.h"

namespace quendrik {
namespace {

using testing::ScriptedUi;
using testing::TempFolder;

// `lines` follows the 8-bit rule of CountLines, where a byte-order mark is ordinary text: the
// UTF-32 mark alone counts as one line. The tests use it as an exact number or as an upper limit.
struct BadInput {
  const char* name;
  std::string bytes;
  size_t lines;  // lines a line reader sees in it
};

// Deterministic noise: every byte value, line ends and zero bytes included.
std::string Noise(size_t size) {
  // The start value is fixed, so each run gets the same bytes and a failure can be repeated. It
  // must not be zero, because shifts and exclusive ors would then yield nothing but zeros.
  std::string bytes(size, '\0');
  uint64_t x = 0x9E3779B97F4A7C15u;
  for (char& c : bytes) {
    x ^= x << 13;
    x ^= x >> 7;
    x ^= x << 17;
    c = static_cast<char>(x & 0xFF);
  }
  return bytes;
}

// Lines of `bytes` as an 8-bit line reader ends them (CR LF, LF or CR).
size_t CountLines(const std::string& bytes) {
  // A line end at the very end opens no further empty line: "a\r\n" is one line, "a\r\nb" is two.
  size_t lines = 0;
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\r' || bytes[i] == '\n') {
      ++lines;
      // Steps over the LF so that the pair counts once. A CR without it is a line end of its own,
      // so "\r\r\r" gives 3.
      if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
    } else if (i + 1 == bytes.size()) {
      ++lines;  // a last line without a line end
    }
  }
  return lines;
}

// Inputs containing zero bytes are built with an explicit length, since a string made from the
// literal alone would end at the first zero. "\xFF\xFE" and "A" are separate literals because A is
// a hex digit and would be drawn into the escape.
std::vector<BadInput> BadInputs() {
  std::vector<BadInput> inputs = {
      {"empty", "", 0},
      {"zero byte", std::string(1, '\0'), 1},
      {"zeros inside lines", std::string("ab\0c\r\n\0\0;\0;x", 12), 2},
      {"no final line end", ">Titel", 1},
      {"lone CRs", "\r\r\r", 3},
      {"huge line", std::string(1 << 20, 'A'), 1},
      {"overflowing digits", "99999999999999999999999999;12345;Name\r\n"
                             "-99999999999999999999999999999999 x\r\n",
       2},
      {"semicolons only", ";;;;\r\n;\r\n", 2},
      {"UTF-16 mark and an odd byte", "\xFF\xFE" "A", 1},
      {"UTF-8 mark and broken sequences", "\xEF\xBB\xBF\xC3\x28\xE2\x82\r\n\xF0", 2},
      {"UTF-32 big-endian mark only", std::string("\0\0\xFE\xFF", 4), 1},
  };
  std::string noise = Noise(64 * 1024);
  inputs.push_back({"noise", noise, CountLines(noise)});
  return inputs;
}

TEST(BadInput, LineCountsOfTheCasesAreRight) {
  for (const BadInput& in : BadInputs()) {
    // The noise has its count from CountLines, so comparing it here would only check the function
    // against itself.
    if (std::string(in.name) == "noise") continue;
    EXPECT_EQ(CountLines(in.bytes), in.lines) << in.name;
  }
}

TEST(BadInput, GroupFileMakesOneEntryPerLine) {
  TempFolder folder;
  for (const BadInput& in : BadInputs()) {
    SCOPED_TRACE(in.name);
    GroupTree tree;
    ASSERT_TRUE(LoadProductGroups(folder.Write("Wgruppen.str", in.bytes), tree));
    // Entry 0 is the root, whose name does not come from the file, hence one entry more than
    // lines. The empty file gives a tree of one, the three lone CRs a tree of four.
    EXPECT_EQ(tree.size(), in.lines + 1);
    EXPECT_EQ(tree[0].name, "Quendrik Sortiment");
  }
}

TEST(BadInput, BranchContactAndNoticeFilesKeepTheirLimits) {
  TempFolder folder;
  for (const BadInput& in : BadInputs()) {
    SCOPED_TRACE(in.name);
    const std::string path = folder.Write("f.txt", in.bytes);
    BranchFile branch;
    ASSERT_TRUE(LoadBranchFile(path, branch));
    // The last slot must stay empty however many lines the file has.
    EXPECT_TRUE(branch.companyLines[kCompanySlots - 1].empty());

    std::vector<std::string> contacts;
    LoadContacts(path, contacts);
    for (const std::string& entry : contacts) {
      EXPECT_EQ(entry.front(), '>');
      // An entry carries its line ends with it, so one whose last line was ended by the end of the
      // file must still close with CR LF.
      EXPECT_EQ(entry.substr(entry.size() - 2), "\r\n");
      ContactTitle(entry);
    }
    // Written under another name, so f.txt still holds the input when LoadNotices reads it below.
    EXPECT_TRUE(WriteContactFile(folder.path() + "Kontakt.txt", contacts));

    std::vector<std::string> notices;
    LoadNotices(path, notices);
    // The texts are not compared; the calls only have to return, for the empty key as well.
    for (const char* key : {"R", "K", ""}) NoticeText(notices, key);
  }
}

TEST(BadInput, DiscountFileKeepsAtMostTenHeaderLines) {
  TempFolder folder;
  for (const BadInput& in : BadInputs()) {
    SCOPED_TRACE(in.name);
    DiscountFile discount;
    ReadDiscountHeader(discount, folder.Write("K.ESK", in.bytes));
    // Takes no path but goes on with what ReadDiscountHeader left in `discount`, so the two calls
    // must come in this order. Afterwards the reader must be closed.
    LoadDiscountBody(discount);
    EXPECT_FALSE(discount.reader.IsOpen());
    if (in.lines == 0) {
      EXPECT_EQ(discount.header[0], "Listenpreise");
    }
    for (const ConditionRow& row : discount.conditionRows) {
      // Searching backwards from position 0 can match only at the start, so this refuses rows that
      // begin with 407 and allows it further inside.
      EXPECT_NE(row[0].rfind("407", 0), 0u);
    }
    BranchFile branch;
    branch.companyLines[0] = "D";
    DiscountFileIsValid(discount, branch);
    CustomerNumberLabel(discount);
    BaseDiscountLabel(discount);
  }
}

TEST(BadInput, IniStoreReadsAndWritesBackAnything) {
  TempFolder folder;
  for (const BadInput& in : BadInputs()) {
    SCOPED_TRACE(in.name);
    IniStore ini;
    ini.path = folder.Write("u.ini", in.bytes);
    ASSERT_TRUE(ini.Load());
    // Fewer lines are possible because empty ones are dropped: the three lone CRs leave none.
    EXPECT_LE(ini.lines.size(), in.lines);
    ini.currentSection = "Settings";
    // No input holds this key, so Access hands back the "7" it was given as the default.
    EXPECT_EQ(ini.IniInt(kIniRead, "ListBrutto", 7), 7);
    ini.Access(kIniRead, "?", "");
    // Where the section is missing, the write adds two lines behind all that was read:
    // "[Settings]" and "ListBrutto=1".
    ini.IniInt(kIniWrite, "ListBrutto", 1);
    if (ini.keptAsRead) {
      // Read as 8-bit text after a big-endian mark: never written over.
      EXPECT_FALSE(ini.Save());
      // The write above changed only the lines in memory; on disk the input must be the same byte
      // for byte.
      EXPECT_EQ(folder.Read("u.ini"), in.bytes);
      continue;
    }
    ASSERT_TRUE(ini.Save());
    IniStore again;
    again.path = ini.path;
    ASSERT_TRUE(again.Load());
    again.currentSection = "Settings";
    // The second store knows only what the file holds. Its default is 0, so a write lost on the
    // way would show as 0 and not as 1.
    EXPECT_EQ(again.IniInt(kIniRead, "ListBrutto", 0), 1);
  }
}

// A catalogue whose every file holds the same bad bytes: start-up's readers,
// the listing, the search, the details and an order file all get through it.
TEST(BadInput, WholeCatalogueOfBadFiles) {
  for (const BadInput& in : BadInputs()) {
    SCOPED_TRACE(in.name);
    TempFolder folder;
    AppState state;
    ScriptedUi ui;
    const std::string articles = folder.Write("Artikel.dat", in.bytes);
    ASSERT_TRUE(OpenArticleFile(state.articles, articles));
    // Validation refuses each input but leaves the file open, and the reads below go on with it.
    EXPECT_FALSE(ValidateArticleFile(state.articles));
    const int64_t count = ArticleCount(state.articles);
    // Rounded down: the huge line of 1048576 bytes makes 8665 whole records with 111 bytes over.
    EXPECT_EQ(count, static_cast<int64_t>(in.bytes.size()) / kRecordLength);
    for (int64_t n = -2; n <= count + 2; ++n) {
      // One byte inside the file is enough for a record to exist. For the huge line, record 8665
      // with its 111 bytes exists and 8666 does not; the loop also tries two numbers below zero.
      const bool exists = n >= 0 && n * kRecordLength < static_cast<int64_t>(in.bytes.size());
      Article article;
      EXPECT_EQ(ReadArticleRecord(state.articles, n, article), exists) << n;
      if (!exists) continue;
      // An upper limit only, since the last record may be short and a zero byte ends a record
      // early.
      EXPECT_LE(article.record.size(), static_cast<size_t>(kRecordLength));
      ParseArticle(article);
      // state.discount was never loaded, so this works on default discount data. The results here
      // and below are dropped; the calls only have to cope with the fields.
      ComputePriceInfo(article, state.discount);
      PriceLine(article, false);
      PackLine(article, false);
      DetailsLines(article, state.settings.Display().netHidden, state.branch, state.discount,
                   state.notices, 250);
    }

    ASSERT_TRUE(LoadProductGroups(folder.Write("Wgruppen.str", in.bytes), state.groups));
    FillGroupTree(state.groups, state.browse, ui, count);
    // Item 0 is the root, the others stand for one line of the file each; the row limit must hold
    // for every one of them.
    for (int item = 0; item < static_cast<int>(state.groups.size()); ++item) {
      SelectGroup(state.groups, state.browse, ui, item);
      EXPECT_LE(ListArticles(state.browse, state.groups, Pricing(state), ui), kRowLimit);
    }
    // The loop left the last item selected; both searches are to run with the root selected.
    SelectGroup(state.groups, state.browse, ui, 0);
    EXPECT_LE(SearchArticles(state.browse, state.groups, Pricing(state), ui, "ab"), kRowLimit);
    state.browse.searchByNumber = true;
    EXPECT_LE(SearchArticles(state.browse, state.groups, Pricing(state), ui, "123.4567"),
              kRowLimit);

    std::vector<OrderLine> lines;
    // Without "*Quendrik*" as its first line the text is refused; with that line in front the same
    // bytes are accepted, whatever they are.
    EXPECT_FALSE(ReadOrderLines(Lookup(state), in.bytes, lines));
    EXPECT_TRUE(ReadOrderLines(Lookup(state), "*Quendrik*\r\n" + in.bytes, lines));
    // The number `count` itself is allowed: it is the short record behind the last whole one,
    // which can be read too.
    for (const OrderLine& line : lines) EXPECT_LT(line.recordNumber, count + 1);
  }
}

}  // namespace
}  // namespace quendrik
