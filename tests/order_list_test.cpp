// The order in memory: SetOrderQuantity's rules, the two-row view with its
// summary, picking and removing lines.
#include "orders/order_list.h"

#include <gtest/gtest.h>

#include "support/order_fixture.h"
#include "support/scripted_ui.h"

namespace quendrik {
namespace {

using testing::kBallValveRecord;
using testing::kNoPriceRecord;
using testing::kPipeRecord;
using testing::kTiesRecord;
using testing::kValveRecord;
using testing::OrderFixture;
using testing::ScriptedUi;

std::vector<std::pair<std::string, int32_t>> Lines(const OrderState& order) {
  std::vector<std::pair<std::string, int32_t>> lines;
  for (const OrderLine& line : order.lines) lines.emplace_back(line.articleNumber, line.quantity);
  return lines;
}

using LineList = std::vector<std::pair<std::string, int32_t>>;

TEST(SetOrderQuantity, ReplacesInsteadOfAdding) {
  OrderFixture f;
  EXPECT_TRUE(f.Order(kValveRecord, 500));
  // A second quantity for the same article overwrites the first: 500 then 300 gives one line of
  // 300, not 800 and not two lines.
  EXPECT_TRUE(f.Order(kValveRecord, 300));
  EXPECT_EQ(Lines(f.state.order), (LineList{{"120.4711", 300}}));
  EXPECT_TRUE(f.state.order.changed);
  EXPECT_EQ(OrderedQuantity(f.state.order, "120.4711"), 300);
  EXPECT_EQ(OrderedQuantity(f.state.order, "120.4715"), 0);
}

TEST(SetOrderQuantity, NewLinesTakeGroupAndRecordOfTheArticleAndGoToTheEnd) {
  OrderFixture f;
  f.Order(kTiesRecord, 120000);
  f.Order(kValveRecord, -150);  // negative quantities are stored as given
  // Stops the test here if the second line is missing, since lines[1] below would read past the
  // end.
  ASSERT_EQ(f.state.order.lines.size(), 2u);
  const OrderLine& line = f.state.order.lines[1];
  EXPECT_EQ(line.articleNumber, "120.4711");
  EXPECT_EQ(line.groupCode, "31210");
  EXPECT_EQ(line.recordNumber, kValveRecord);
  EXPECT_EQ(line.quantity, -150);
}

// The result reports the order's changed flag, not whether this call altered something. That is
// why a zero for an absent article gives false on a fresh order but true once another line has
// been added.
TEST(SetOrderQuantity, ZeroRemovesTheLineOrChangesNothing) {
  OrderFixture f;
  // Not in the order: nothing changes, the result is OrderChanged as it is.
  EXPECT_FALSE(f.Order(kValveRecord, 0));
  EXPECT_FALSE(f.state.order.changed);
  EXPECT_TRUE(f.state.order.lines.empty());

  f.Order(kValveRecord, 500);
  EXPECT_TRUE(f.Order(kPipeRecord, 0));  // changed from before
  EXPECT_EQ(f.state.order.lines.size(), 1u);

  // Cleared so that the true results below can come only from this removal, not from the earlier
  // additions.
  f.state.order.changed = false;  // as after a save
  EXPECT_TRUE(f.Order(kValveRecord, 0));
  EXPECT_TRUE(f.state.order.lines.empty());
  EXPECT_TRUE(f.state.order.changed);
}

// selectedLine is an index, not tied to an article. Removing the last of three lines while 2 is
// selected lowers it to 1, the new last index. Removing a line in front of it leaves the number
// alone as long as it is in range, so it then names a different article. It stops at 0, also for
// an empty list.
TEST(SetOrderQuantity, RemovingLowersSelectedLineIntoTheList) {
  OrderFixture f;
  f.Order(kValveRecord, 100);
  f.Order(kPipeRecord, 100);
  f.Order(kTiesRecord, 100);
  f.state.order.selectedLine = 2;
  f.Order(kTiesRecord, 0);
  EXPECT_EQ(f.state.order.selectedLine, 1);
  f.Order(kTiesRecord, 100);
  f.Order(kValveRecord, 0);  // SelectedLine 1 still names a line: kept
  EXPECT_EQ(f.state.order.selectedLine, 1);
  f.Order(kTiesRecord, 0);
  EXPECT_EQ(f.state.order.selectedLine, 0);
  f.Order(kPipeRecord, 0);
  EXPECT_EQ(f.state.order.selectedLine, 0);
  EXPECT_TRUE(f.state.order.lines.empty());
}

// The search ends at the first line with the article's number. If that line holds 0 it counts as
// not ordered, so a new line of 200 goes directly behind it at index 1, not to the end, and the
// later line of 700 stays untouched. OrderedQuantity also stops at the first match and gives 0.
TEST(SetOrderQuantity, ALoadedZeroLineIsNotFoundAndGetsTheNewLineBehindIt) {
  OrderFixture f;
  // A loaded file can hold a line with quantity 0 and repeated numbers.
  f.state.order.lines = {{"31210", "120.4711", 0, kValveRecord},
                         {"40100", "310.0042", 100, kTiesRecord},
                         {"31210", "120.4711", 700, kValveRecord}};
  EXPECT_TRUE(f.Order(kValveRecord, 200));
  EXPECT_EQ(Lines(f.state.order), (LineList{{"120.4711", 0},
                                            {"120.4711", 200},
                                            {"310.0042", 100},
                                            {"120.4711", 700}}));
  EXPECT_EQ(OrderedQuantity(f.state.order, "120.4711"), 0);
}

TEST(OrderSummary, SingularPluralAndEmpty) {
  EXPECT_EQ(OrderSummary(3, 123456), "+++  3 Bestellungen - \u20AC 1.234,56  +++");
  EXPECT_EQ(OrderSummary(1, 0), "+++  1 Bestellung - \u20AC 0,00  +++");
  EXPECT_EQ(OrderSummary(1000, 5), "+++  1.000 Bestellungen - \u20AC 0,05  +++");  // counts grouped as everywhere
  EXPECT_EQ(OrderSummary(0, 0), "");
  // Totals beyond the 32-bit range read whole.
  EXPECT_EQ(OrderSummary(2, 3000000003), "+++  2 Bestellungen - \u20AC 30.000.000,03  +++");
  EXPECT_EQ(OrderSummary(1, -2500000000), "+++  1 Bestellung - \u20AC -25.000.000,00  +++");
}

// Two lines of 15 million euro each: the total is their sum, not a 32-bit
// sum that has turned negative.
TEST(RefreshOrderView, TotalsBeyondTheThirtyTwoBitRange) {
  OrderFixture f;
  ScriptedUi ui;
  f.Order(kBallValveRecord, 75000000);  // 750.000 x 20,00 = 15.000.000,00
  f.Order(kValveRecord, 121555916);     // 1.215.559,16 x 12,34 = 15.000.000,03
  RefreshOrderView(f.state.order, Pricing(f.state), ui);
  EXPECT_EQ(ui.statusFields[4], "+++  2 Bestellungen - \u20AC 30.000.000,03  +++");
}

TEST(RefreshOrderView, TwoRowsPerLineAndTheSummary) {
  OrderFixture f;
  ScriptedUi ui;
  f.Order(kValveRecord, 150);
  f.Order(kPipeRecord, 100000);
  // A line without a price still counts in the summary's number of orders.
  f.Order(kNoPriceRecord, 100);  // price 0: shown, adds 0,00
  f.state.order.selectedLine = 1;
  RefreshOrderView(f.state.order, Pricing(f.state), ui);

  using Row = std::array<std::string, 4>;
  // The first row of a pair holds quantity, unit, number and first text; the second holds just the
  // second text, or nothing. Quantities are padded to seven characters and drop the decimals when
  // whole: 100000 becomes "  1.000".
  const std::vector<Row> rows = {
      {"   1,50", "St  ", "120.4711", "Absperrventil 1/2 Zoll"},
      {"", "", "", "Messing, L\u00F6tanschluss"},
      {"  1.000", "m   ", "120.5300", "Kupferrohr 12 x 1,0 mm"},
      {"", "", "", ""},
      {"      1", "St  ", "410.0001", "Muster ohne Preis"},
      {"", "", "", ""},
  };
  EXPECT_EQ(ui.orderRows, rows);
  EXPECT_EQ(ui.selectedOrderRow, 2);
  // 1,5 x 12,34 = 18,51 plus 1000 x 8,90 = 8.900,00.
  EXPECT_EQ(ui.statusFields[4], "+++  3 Bestellungen - \u20AC 8.918,51  +++");
}

TEST(RefreshOrderView, LeavesTheCurrentArticleAsItWas) {
  OrderFixture f;
  ScriptedUi ui;
  f.Order(kValveRecord, 100);
  f.Order(kTiesRecord, 100);
  // This article is in neither order line, so data left behind by pricing a line would show up in
  // the comparisons below.
  f.Select(kBallValveRecord);
  f.state.current.price.netPrice = 4242;  // whatever the caller computed
  const Article before = f.state.current;
  RefreshOrderView(f.state.order, Pricing(f.state), ui);
  EXPECT_EQ(f.state.current.recordNumber, before.recordNumber);
  EXPECT_EQ(f.state.current.record, before.record);
  EXPECT_EQ(f.state.current.articleNumber, before.articleNumber);
  EXPECT_EQ(f.state.current.groupCode, before.groupCode);
  EXPECT_EQ(f.state.current.price.netPrice, 4242);
}

// Number and quantity come from the order line itself and survive; the unit needs the article
// record and stays empty. The line counts in the summary but adds no amount, so the total is the
// valve's 12,34 alone.
TEST(RefreshOrderView, ALineWhoseRecordIsGoneShowsWithoutArticleData) {
  OrderFixture f;
  ScriptedUi ui;
  f.Order(kValveRecord, 100);
  f.state.order.lines.push_back({"31210", "999.9999", 300, 99});
  RefreshOrderView(f.state.order, Pricing(f.state), ui);
  ASSERT_EQ(ui.orderRows.size(), 4u);
  EXPECT_EQ(ui.orderRows[2],
            (std::array<std::string, 4>{"      3", "", "999.9999", "(nicht mehr im Katalog)"}));
  EXPECT_EQ(ui.orderRows[3], (std::array<std::string, 4>{"", "", "", ""}));
  EXPECT_EQ(ui.statusFields[4], "+++  2 Bestellungen - \u20AC 12,34  +++");
}

// Even rows name a line by row / 2; odd rows are second rows and pick nothing. With two lines the
// rows run from 0 to 3, so row 4 is refused, yet selectedLine becomes 2. A false result therefore
// does not promise that the selection is unchanged, as it is for -1, 1 and 3.
TEST(PickOrderLine, OnlyFirstRowsOfExistingLines) {
  OrderFixture f;
  ScriptedUi ui;
  f.Order(kValveRecord, 100);
  f.Order(kPipeRecord, 100);
  f.state.order.selectedLine = 0;
  RefreshOrderView(f.state.order, Pricing(f.state), ui);
  ASSERT_EQ(ui.orderRows.size(), 4u);

  struct Case {
    int row;
    bool picked;
    int selectedLine;
  };
  // Each case starts from SelectedLine 0.
  for (const Case& c : {Case{-1, false, 0}, Case{1, false, 0}, Case{3, false, 0},
                        Case{2, true, 1}, Case{0, true, 0}, Case{4, false, 2}}) {
    f.state.order.selectedLine = 0;
    ui.selectedOrderRow = c.row;
    EXPECT_EQ(PickOrderLine(f.state.order, ui), c.picked) << "row " << c.row;
    EXPECT_EQ(f.state.order.selectedLine, c.selectedLine) << "row " << c.row;
  }
}

// RemoveOrderLine takes out the selected line and redraws the view itself: the rows and the
// summary are checked without a RefreshOrderView call here.
TEST(RemoveOrderLine, RemovesMarksTheOrderChangedAndLowersTheSelection) {
  OrderFixture f;
  ScriptedUi ui;
  f.Order(kValveRecord, 100);
  f.Order(kPipeRecord, 200);
  f.state.order.changed = false;  // as after opening an order file
  f.state.order.selectedLine = 1;
  RemoveOrderLine(f.state.order, Pricing(f.state), ui);
  EXPECT_EQ(Lines(f.state.order), (LineList{{"120.4711", 100}}));
  EXPECT_EQ(f.state.order.selectedLine, 0);
  EXPECT_TRUE(f.state.order.changed);
  EXPECT_EQ(ui.orderRows.size(), 2u);
  EXPECT_EQ(ui.statusFields[4], "+++  1 Bestellung - \u20AC 12,34  +++");

  f.state.order.changed = false;
  RemoveOrderLine(f.state.order, Pricing(f.state), ui);
  EXPECT_TRUE(f.state.order.lines.empty());
  EXPECT_TRUE(f.state.order.changed);
  EXPECT_EQ(f.state.order.selectedLine, 0);
  EXPECT_TRUE(ui.orderRows.empty());
  // An empty order clears the summary field instead of showing a count of zero.
  EXPECT_EQ(ui.statusFields[4], "");

  // Reset again, so the final check proves that a call on an empty order leaves the flag alone.
  f.state.order.changed = false;
  RemoveOrderLine(f.state.order, Pricing(f.state),
                  ui);  // nothing left to remove: harmless, no change
  EXPECT_TRUE(f.state.order.lines.empty());
  EXPECT_FALSE(f.state.order.changed);
}

}  // namespace
}  // namespace quendrik
