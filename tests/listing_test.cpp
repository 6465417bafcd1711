// The group tree, the "Auflisten" rule and the article listing on small
// catalogues written to a temp folder.
#include "browse/listing.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "support/fixture.h"
#include "support/scripted_ui.h"

namespace quendrik {
namespace {

using testing::MakeArticleFile;
using testing::RecordSpec;
using testing::ScriptedUi;
using testing::TempFolder;

// One fixed-column line of the group file: number counted from 1, code,
// name.
std::string GroupLine(int number, const std::string& code, const std::string& name) {
  // Room for exactly the ten fixed columns and the terminating zero: GroupLine(1, "AB001",
  // "Ventile") gives four blanks, "1", "AB001", and then the name from column 10 on. A short code
  // such as "A" is padded to five, so the name stays in its column.
  char head[11];
  std::snprintf(head, sizeof head, "%5d%-5s", number, code.c_str());
  return head + name;
}

// Also records every selection of an article row (select and scroll into
// view), so that a selection made again is seen even when the row was
// already selected.
class ListUi : public ScriptedUi {
 public:
  std::vector<int> rowSelections;

  void SelectArticleRow(int row) override {
    // Noted before the base class acts, and without comparing it with the row selected so far; a
    // repeated selection of row 3 therefore adds a second 3.
    rowSelections.push_back(row);
    ScriptedUi::SelectArticleRow(row);
  }
};

// A catalogue on disk loaded into a fresh state, with the tree filled.
struct Catalogue {
  // Members are destroyed in reverse order, so the state holding the open article file goes before
  // the folder the file lies in.
  TempFolder folder;
  AppState state;
  ListUi ui;

  // The checks here are EXPECT and not ASSERT, because a fatal assertion returns from its function
  // in a way a constructor does not allow.
  Catalogue(const std::vector<std::string>& group_lines, const std::string& article_bytes) {
    const std::string groups = folder.Write("Wgruppen.str", testing::AnsiLines(group_lines));
    EXPECT_TRUE(LoadProductGroups(groups, state.groups));
    EXPECT_TRUE(OpenArticleFile(state.articles, folder.Write("Artikel.dat", article_bytes)));
    // Comes last because it needs both files loaded: the groups to fill the tree from, and the
    // article count for the end marker when the group file has no question marks.
    FillGroupTree(state.groups, state.browse, ui, ArticleCount(state.articles));
  }

  // Selects the entry with `code` and lists it.
  int List(const std::string& code) {
    // The first match wins. The root and the end marker both have an empty code, so "" finds the
    // root at index 0.
    for (size_t i = 0; i < state.groups.size(); ++i) {
      if (state.groups[i].code == code) {
        SelectGroup(state.groups, state.browse, ui, static_cast<int>(i));
        // The listing is not told which group to list; it takes the selection that SelectGroup has
        // just left in the browse state.
        return ListArticles(state.browse, state.groups, Pricing(state), ui);
      }
    }
    ADD_FAILURE() << "no group " << code;
    // No listing returns a negative row count in these tests, so a mistyped code also fails the
    // caller's comparison.
    return -1;
  }

  std::vector<std::string> Numbers() const {
    std::vector<std::string> numbers;
    for (const auto& row : ui.articleRows) numbers.push_back(row[0]);
    return numbers;
  }
};

// `count` records of `group`, numbered from "N0".
std::vector<RecordSpec> Records(int count, const std::string& group, int first = 0) {
  std::vector<RecordSpec> specs;
  for (int i = 0; i < count; ++i) {
    RecordSpec spec;
    // With `first` a later batch goes on counting: Records(1, "AC001", 3) gives "N3". In a joined
    // catalogue the number then still tells the record's position.
    spec.number = "N" + std::to_string(first + i);
    spec.line1 = "Artikel";
    spec.group = group;
    specs.push_back(spec);
  }
  return specs;
}

// A record of group AB001 with number, list price, condition and pack field.
RecordSpec Priced(const std::string& number, const std::string& list_price,
                  const std::string& condition = "", const std::string& pack = "") {
  // The group is not set here but comes from the default of RecordSpec. Tests that list AB001 over
  // these records depend on that default.
  RecordSpec spec;
  spec.number = number;
  spec.listPrice = list_price;
  spec.condition = condition;
  spec.pack = pack;
  return spec;
}

std::vector<RecordSpec> Join(std::vector<RecordSpec> a, const std::vector<RecordSpec>& b) {
  // `a` is the function's own copy, so it can be extended and handed back while the caller's
  // vector stays as it was; this also lets calls be nested.
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST(GroupTreeTest, EndMarkerFromTheGroupFileOrAppended) {
  struct Case {
    const char* name;
    std::vector<std::string> lines;
    int64_t articleCount;
    // Each item is the text with the length of its group code: 0 for the root, 1 for "A", 5 for
    // "AB001".
    std::vector<std::pair<std::string, int>> items;
    size_t entries;      // GroupTree size afterwards
    int endMarker;
    // Counted from 0, while the group file counts from 1: the line with 5001 gives 5000. Not
    // compared when endMarker is -1.
    int32_t endRecord;
    std::string highest;
    std::string label;   // the whole catalogue's size, "Auflisten" disabled
  };
  // The root takes index 0, so the third line of the first case is entry 3. ZZ001 behind it is
  // still loaded and counts towards the size, but gets no tree item and does not become the
  // highest code.
  const std::vector<Case> cases = {
      {"question marks end the tree",
       {GroupLine(1, "A", "Armaturen"), GroupLine(1, "AB001", "Ventile"),
        GroupLine(5001, "?????", "Ende"), GroupLine(6001, "ZZ001", "Dahinter")},
       7000,
       {{"Quendrik Sortiment", 0}, {"Armaturen", 1}, {"Ventile", 5}},
       6, 3, 5000, "AB001", "7.000 Artikel"},
      {"no question marks: marker at the article count",
       {GroupLine(1, "A", "Armaturen"), GroupLine(1, "AB001", "Ventile")},
       7000,
       {{"Quendrik Sortiment", 0}, {"Armaturen", 1}, {"Ventile", 5}},
       4, 3, 7000, "AB001", "7.000 Artikel"},
      {"root alone: nothing appended",
       {},
       42,
       {{"Quendrik Sortiment", 0}},
       1, -1, 0, "", "42 Artikel"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder folder;
    AppState state;
    ScriptedUi ui;
    ui.listButtonEnabled = true;  // so that disabling it shows
    ASSERT_TRUE(LoadProductGroups(folder.Write("Wgruppen.str", testing::AnsiLines(c.lines)),
                                  state.groups));
    FillGroupTree(state.groups, state.browse, ui, c.articleCount);
    EXPECT_EQ(ui.treeItems, c.items);
    // Fatal, because the marker's index is used on the vector below and must lie inside it.
    ASSERT_EQ(state.groups.size(), c.entries);
    EXPECT_EQ(state.browse.endMarker, c.endMarker);
    if (c.endMarker >= 0) {
      EXPECT_EQ(state.groups[c.endMarker].code, "");
      EXPECT_EQ(state.groups[c.endMarker].firstRecord, c.endRecord);
    }
    EXPECT_EQ(state.browse.highestGroupCode, c.highest);
    EXPECT_FALSE(ui.listButtonEnabled);
    EXPECT_EQ(ui.selectedGroupLabel, c.label);
    EXPECT_EQ(ui.focused.back(), kGroupTreeView);
  }
}

// A leaf's size is the distance to the next leaf's first record, and an inner entry adds up its
// leaves: AB is (201 - 151) + (302 - 201) = 151. The 1 given to the inner entries plays no part in
// this.
TEST(GroupTreeTest, SelectGroupShowsCodeSizeAndTheListRule) {
  // Estimates: AA 150 (two leaves), AB 151 (two leaves), AC 151 (one leaf),
  // AC001 151 (a leaf), B 1548 (two leaves), root 2000.
  Catalogue cat({GroupLine(1, "A", "A"),          // 1
                 GroupLine(1, "AA", "AA"),        // 2
                 GroupLine(1, "AA001", "AA1"),    // 3
                 GroupLine(101, "AA002", "AA2"),  // 4
                 GroupLine(1, "AB", "AB"),        // 5
                 GroupLine(151, "AB001", "AB1"),  // 6
                 GroupLine(201, "AB002", "AB2"),  // 7
                 GroupLine(1, "AC", "AC"),        // 8
                 GroupLine(302, "AC001", "AC1"),  // 9
                 GroupLine(1, "B", "B"),          // 10
                 GroupLine(453, "B0001", "B1"),   // 11
                 GroupLine(601, "B0002", "B2"),   // 12
                 GroupLine(2001, "?????", "")},   // 13: the end marker, at 2000
                "");
  // The cases address entries by index, so a shifted tree would make them all meaningless.
  ASSERT_EQ(cat.state.browse.endMarker, 13);

  struct Case {
    int item;
    std::string status;
    std::string label;
    bool enabled;
  };
  // AA and AB sit on either side of the limit: with two leaves, 150 may be listed and 151 may not.
  // AC has 151 as well but a single leaf, which is enough to allow it whatever the size.
  const std::vector<Case> cases = {
      {0, "Gruppe: 0", "2.000 Artikel", false},
      {1, "Gruppe: A", "452 Artikel", false},
      {2, "Gruppe: AA", "150 Artikel", true},
      {5, "Gruppe: AB", "151 Artikel", false},
      {8, "Gruppe: AC", "151 Artikel", true},
      {9, "Gruppe: AC001", "151 Artikel", true},
      {10, "Gruppe: B", "1.548 Artikel", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.item);
    SelectGroup(cat.state.groups, cat.state.browse, cat.ui, c.item);
    EXPECT_EQ(cat.state.browse.selectedGroup, c.item);
    EXPECT_EQ(cat.ui.statusFields[0], c.status);
    EXPECT_EQ(cat.ui.selectedGroupLabel, c.label);
    EXPECT_EQ(cat.ui.listButtonEnabled, c.enabled);
  }

  // Starts at a value no count can have, so that a call which leaves it unset is noticed. The five
  // leaves of A are AA001, AA002, AB001, AB002 and AC001.
  int leaves = -1;
  EXPECT_EQ(GroupSizeEstimate(cat.state.groups, 1, &leaves), 452);
  EXPECT_EQ(leaves, 5);

  // Items outside the tree (the end marker has none) change nothing.
  for (int item : {-1, cat.state.browse.endMarker, 99}) {
    SelectGroup(cat.state.groups, cat.state.browse, cat.ui, item);
    // Entry 10 is what the last case above selected, so the order of that table matters here.
    EXPECT_EQ(cat.state.browse.selectedGroup, 10);
    EXPECT_EQ(cat.ui.statusFields[0], "Gruppe: B");
  }
}

// Three rows tell the rule apart from its neighbours: going by the group file's start of AC001
// would give six, and picking out every AB001 record would give five.
TEST(ListingTest, LeafGroupStopsAtTheFirstRecordOfAnotherGroup) {
  // The group file places AC001 at record 6, but record 3 already belongs
  // to it; the AB001 records after it are not part of the listing.
  std::vector<RecordSpec> specs = Join(Join(Records(3, "AB001"), Records(1, "AC001", 3)),
                                       Records(2, "AB001", 4));
  specs[0].line1 = "Kugelhahn";
  // The leading blanks must not reach the list: the two lines are joined with a single blank.
  specs[0].line2 = "  DN 20";
  Catalogue cat({GroupLine(1, "AB001", "Kugelh\u00e4hne"), GroupLine(7, "AC001", "Ventile")},
                MakeArticleFile(specs));

  EXPECT_EQ(cat.List("AB001"), 3);
  EXPECT_EQ(cat.Numbers(), (std::vector<std::string>{"N0", "N1", "N2"}));
  EXPECT_EQ(cat.state.browse.rowRecords, (std::vector<int64_t>{0, 1, 2}));
  EXPECT_EQ(cat.ui.articleRows[0][1], "Kugelhahn DN 20");
  EXPECT_EQ(cat.ui.listCaption, "Kugelh\u00e4hne");
  EXPECT_EQ(cat.ui.listInfo, "");
  EXPECT_EQ(cat.ui.statusFields[1], "3 Artikel");
  const std::string& ms = cat.ui.statusFields[3];
  // At least one digit and "ms". The time itself varies, so just its form is checked, and the
  // subtraction below needs this length.
  ASSERT_GE(ms.size(), 3u);
  EXPECT_EQ(ms.substr(ms.size() - 2), "ms");
  EXPECT_EQ(ms.find_first_not_of("0123456789"), ms.size() - 2);
  EXPECT_EQ(cat.ui.tabsShown, std::vector<int>{kTabArticleList});
  EXPECT_EQ(cat.ui.focused.back(), kArticleListView);
  EXPECT_EQ(cat.ui.selectedArticleRow, 0);
  // The last record listed, neither record 3, which ended the scan, nor record 0 of the selected
  // row.
  EXPECT_EQ(cat.state.current.recordNumber, 2);
}

TEST(ListingTest, ScanEndsAtTheRowLimitOrTheEndOfTheFile) {
  struct Case {
    const char* name;
    std::vector<std::string> groupLines;
    std::string listed;  // code of the listed entry ("" = root)
    std::string articles;
    int rows;
    const char* count;  // the status field, thousands grouped as on screen
  };
  // 1500 records in three groups, more than the row limit: with the root listed, a change of group
  // must not end the scan, so the limit does.
  const std::string mixed = MakeArticleFile(
      Join(Join(Records(700, "AB001"), Records(700, "XY123", 700)), Records(100, "Q", 1400)));
  std::string unterminated = MakeArticleFile(Join(Records(2, "AB001"), Records(1, "ZZ999", 2)));
  unterminated.resize(unterminated.size() - 2);  // the last record lacks CR LF
  // The two starts outside the file come from line number 4, which is record 3 in a file holding 0
  // to 2, and from a semicolon line whose number field is empty. Both must give an empty list and
  // not an error.
  const std::vector<Case> cases = {
      {"group of 1500 records", {GroupLine(1, "AB001", "Gruppe")}, "AB001",
       MakeArticleFile(Records(1500, "AB001")), kRowLimit, "1.000 Artikel"},
      {"root alone over mixed groups", {}, "", mixed, kRowLimit, "1.000 Artikel"},
      {"root alone, last record without line end", {}, "", unterminated, 3, "3 Artikel"},
      {"group whose first record is past the end", {GroupLine(4, "AB001", "Gruppe")}, "AB001",
       MakeArticleFile(Records(3, "AB001")), 0, "0 Artikel"},
      {"group whose first record is negative", {";AB001;Gruppe"}, "AB001",
       MakeArticleFile(Records(3, "AB001")), 0, "0 Artikel"},
      {"empty article file", {}, "", "", 0, "0 Artikel"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Catalogue cat(c.groupLines, c.articles);
    EXPECT_EQ(cat.List(c.listed), c.rows);
    EXPECT_EQ(cat.ui.articleRows.size(), static_cast<size_t>(c.rows));
    EXPECT_EQ(cat.state.browse.rowRecords.size(), static_cast<size_t>(c.rows));
    EXPECT_EQ(cat.ui.statusFields[1], c.count);
    EXPECT_EQ(cat.ui.selectedArticleRow, c.rows > 0 ? 0 : -1);
    if (c.rows > 0) {
      // Each listing with rows starts at record 0 and skips none, so the last row's record is the
      // row count less one.
      EXPECT_EQ(cat.state.browse.rowRecords.back(), c.rows - 1);
    }
  }
}

TEST(ListingTest, NumberSearchAndPendingSearch) {
  Catalogue cat({GroupLine(1, "AB001", "Gruppe")},
                MakeArticleFile({Priced("123.4567", ""), Priced("123.4567", ""),
                                 Priced("123.4599", ""), Priced("223.4567", "")}));
  struct Case {
    std::string search;
    std::vector<std::string> numbers;
  };
  // The two records with the same number show the difference: the full number stops at the first,
  // a shorter beginning collects both. "x23.4567" differs in its first character alone, so that
  // one must be compared too.
  const std::vector<Case> cases = {
      {"123.4567", {"123.4567"}},                         // 8 characters: first hit only
      {"123.45", {"123.4567", "123.4567", "123.4599"}},   // shorter: every hit
      {"123.4", {"123.4567", "123.4567", "123.4599"}},
      {"x23.4567", {}},
  };
  cat.state.browse.searchByNumber = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.search);
    // Set anew for each case, because a listing uses it up.
    cat.state.browse.pendingSearch = c.search;
    EXPECT_EQ(cat.List("AB001"), static_cast<int>(c.numbers.size()));
    EXPECT_EQ(cat.Numbers(), c.numbers);
    EXPECT_EQ(cat.ui.listInfo, "Nummer:  " + c.search);
    EXPECT_EQ(cat.state.browse.pendingSearch, "");
  }
  // The emptied pending search makes the next listing a plain one.
  EXPECT_EQ(cat.List("AB001"), 4);
  EXPECT_EQ(cat.ui.listInfo, "");
}

TEST(ListingTest, PriceColumnAndRefreshAfterSwitchingListGross) {
  Catalogue cat({GroupLine(1, "AB001", "Gruppe")},
                MakeArticleFile({Priced("P0", "0"), Priced("PLAIN", "123456"),
                                 Priced("PACK", "123456", "P", "500"),
                                 Priced("HALF", "123456", "H")}));
  // The third and fourth values are in hundredths of a percent: for H, 5000 halves 1.234,56 to
  // 617,28. For P the third is 0, so the price stays and the row gets the star.
  cat.state.discount.groupDiscounts = {{"P", "", 0, 1000}, {"H", "", 5000, 5000}};

  ASSERT_EQ(cat.List("AB001"), 4);
  std::vector<std::string> prices;
  for (const auto& row : cat.ui.articleRows) prices.push_back(row[2]);
  // The last character is kept for the star or a blank, so the figures line up. A price of 0
  // leaves the cell empty.
  EXPECT_EQ(prices, (std::vector<std::string>{"", "1.234,56 ", "1.234,56*", "617,28 "}));

  cat.ui.SelectArticleRow(3);
  // Drops the selections made by the listing and by the line above, so that what is found later
  // comes from the refresh.
  cat.ui.rowSelections.clear();
  cat.state.settings.listGross = 1;
  RefreshListPrices(cat.state.browse, Pricing(cat.state), cat.ui);
  // HALF now shows its list price without the discount, while the star on PACK is not affected by
  // this setting.
  EXPECT_EQ(cat.ui.articleRows[3][2], "1.234,56 ");
  EXPECT_EQ(cat.ui.articleRows[2][2], "1.234,56*");
  EXPECT_EQ(cat.ui.articleRows[3][0], "HALF");
  // The noted row is selected again, which scrolls it into view.
  EXPECT_EQ(cat.ui.rowSelections, std::vector<int>{3});
  EXPECT_EQ(cat.ui.articleRows.size(), 4u);

  // Hidden net prices drop the pack mark.
  cat.ui.rowSelections.clear();
  // listGross is still 1, so this checks both settings together; the price stays and a blank takes
  // the star's place.
  cat.state.settings.netHidden = 1;
  RefreshListPrices(cat.state.browse, Pricing(cat.state), cat.ui);
  EXPECT_EQ(cat.ui.articleRows[2][2], "1.234,56 ");
  EXPECT_EQ(cat.ui.rowSelections, std::vector<int>{3});
}

}  // namespace
}  // namespace quendrik
