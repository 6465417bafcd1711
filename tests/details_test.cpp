// The price information window: its lines, the quantity input and
// ordering from it.
#include "pricing/details.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "app/details_window.h"
#include "orders/order_list.h"
#include "platform/text.h"
#include "support/fixture.h"
#include "support/scripted_ui.h"

namespace quendrik {
namespace {

using testing::RecordSpec;
using testing::ScriptedUi;
using testing::TempFolder;

// An article with only the fields the lines use.
Article Priced(const PriceInfo& price, const std::string& unit = "Stck") {
  // The price is assigned ready-made, so no price calculation runs and a case may combine values
  // that no discount would produce. Fields not set here keep their defaults.
  Article a;
  a.articleNumber = "12.345";
  a.unit = unit;
  a.price = price;
  return a;
}

// ListPrice 12345, Stck, Discount 3550, NetPrice 7963, PackUnit 10,
// PackDiscount 4000, PackPrice 7407.
const PriceInfo kWorked{12345, 1, 3550, 7963, false, 10, 4000, 7407};

// The columns count from 1 and both ends belong to the range. Each table covers columns 1 to 60
// without a gap, so a shifted blank fails as surely as a wrong digit.
TEST(DetailsTest, WorkedExampleColumnByColumn) {
  struct Column {
    size_t from, to;
    const char* text;
  };
  const Column price_columns[] = {
      {1, 3, "EUR"},   {4, 7, "    "},          {8, 13, "123,45"}, {14, 14, " "},
      {15, 15, "/"},   {16, 16, " "},           {17, 20, "Stck"},  {21, 25, "     "},
      {26, 32, "-35,50%"}, {33, 39, "       "}, {40, 44, "79,63"}, {45, 45, " "},
      {46, 50, "netto"}, {51, 60, "          "},
  };
  const Column pack_columns[] = {
      {1, 2, "VE"},    {3, 13, "           "}, {14, 15, "10"},     {16, 16, " "},
      {17, 20, "Stck"}, {21, 28, "        "},   {29, 32, "-40%"},  {33, 39, "       "},
      {40, 44, "74,07"}, {45, 45, " "},         {46, 50, "netto"}, {51, 60, "          "},
  };
  const Article a = Priced(kWorked);
  const std::string price = PriceLine(a, false);
  const std::string pack = PackLine(a, false);
  // The lengths are asserted first because substr throws when its start lies beyond the end of the
  // string.
  ASSERT_EQ(price.size(), 60u);
  ASSERT_EQ(pack.size(), 60u);
  for (const Column& c : price_columns) {
    // Converts to an offset from 0 and a length: columns 26 to 32 become substr(25, 7), which
    // gives "-35,50%".
    EXPECT_EQ(price.substr(c.from - 1, c.to - c.from + 1), c.text) << "price " << c.from;
  }
  for (const Column& c : pack_columns) {
    EXPECT_EQ(pack.substr(c.from - 1, c.to - c.from + 1), c.text) << "pack " << c.from;
  }
}

// Compares whole lines for price combinations that the worked example does not reach: missing
// prices, hidden net prices, surcharges, and amounts wider than their columns.
TEST(DetailsTest, PriceAndPackLineShapes) {
  struct Case {
    const char* name;
    PriceInfo price;
    bool netHidden;
    std::string priceLine;      // before padding to 60
    std::string packLine = "";  // likewise; all blanks without a pack offer
  };
  // A special price has no discount to show, so the line carries "----" in its place. With "/100"
  // the unit starts at column 20, and the blanks before the dashes take its fourth letter: "Stck"
  // reads "Stc".
  const PriceInfo special_per_100{12345, 100, 0, 5000, true, 0, 0, 0};
  const PriceInfo net_only{0, 1, 0, 5000, true, 0, 0, 0};
  const PriceInfo list_is_net{12345, 1, 0, 12345, false, 0, 0, 0};
  const PriceInfo no_price{0, 1, 0, 0, false, 0, 0, 0};
  // 19,99 less 20 % is 15,992, which gives the net price 1599.
  const PriceInfo per_10{1999, 10, 2000, 1599, false, 0, 0, 0};
  // A negative discount is a surcharge: the net price lies above the list price.
  const PriceInfo surcharge{10000, 1, -500, 10500, false, 10, -1050, 11050};
  // This head is 25 characters long, so the discount that follows starts at column 26, as in the
  // price line. The shorter "-40%" needs three blanks in front to end at column 32, while
  // "+10,50%" fills the field.
  const std::string pack_head = "VE" + std::string(8, ' ') + "   10 Stck" + std::string(5, ' ');
  // The list price has ten columns, 4 to 13. "1.234.567,89" needs twelve, so the unit, the
  // discount and the net price all move right by two and "netto" starts at column 48 instead of
  // 46.
  const Case cases[] = {
      {"placeholder over the unit", special_per_100, false,
       "EUR    123,45 /100 Stc   ----          50,00 netto"},
      {"net price only", net_only, false, "EUR     50,00 / Stck      netto"},
      {"net price only, hidden", net_only, true, "Preis auf Anfrage"},
      {"list equals net", list_is_net, false, "EUR    123,45 / Stck"},
      {"no price", no_price, false, "Preis auf Anfrage"},
      {"hidden shows the list price", kWorked, true, "EUR    123,45 / Stck"},
      {"price unit 10", per_10, false, "EUR     19,99 /10 Stck      -20%       15,99 netto"},
      {"surcharge reads plus", surcharge, false,
       "EUR    100,00 / Stck         +5%      105,00 netto",
       pack_head + "+10,50%      110,50 netto"},
      // A price too wide for its columns is shown whole and moves what follows.
      {"million list price", {123456789, 1, 3550, 79629630, false, 10, 4000, 74074073}, false,
       "EUR1.234.567,89 / Stck     -35,50%  796.296,30 netto",
       pack_head + "   -40%  740.740,73 netto"},
      {"largest list price, hidden net", {2147483647, 1, 3550, 1, false, 0, 0, 0}, true,
       "EUR21.474.836,47 / Stck"},
      {"wide list and net price", {2147483647, 1, 10, 2147483000, false, 0, 0, 0}, false,
       "EUR21.474.836,47 / Stck      -0,10%21.474.830,00 netto"},
      {"wide net price in the list position", {0, 1, 0, 123456789, true, 0, 0, 0}, false,
       "EUR1.234.567,89 / Stck      netto"},
      {"placeholder moves with the unit", {123456789, 100, 0, 100000000, true, 0, 0, 0}, false,
       "EUR1.234.567,89 /100 Stc   ----   1.000.000,00 netto"},
      {"ten million pack price", {1500000000, 1, 3550, 967500000, false, 10, 4000, 1234567890},
       false, "EUR15.000.000,00 / Stck     -35,50%9.675.000,00 netto",
       pack_head + "   -40%12.345.678,90 netto"},
  };
  for (const Case& c : cases) {
    const Article a = Priced(c.price);
    EXPECT_EQ(PriceLine(a, c.netHidden), PadRight(c.priceLine, 60)) << c.name;
    // An empty packLine pads to 60 blanks. That is also the expectation for kWorked with hidden
    // net prices, although its data holds a pack offer.
    EXPECT_EQ(PackLine(a, c.netHidden), PadRight(c.packLine, 60)) << c.name;
  }
}

// Three separate reasons blank the pack line: no pack unit, a pack discount equal to the normal
// one, and hidden net prices. Each check changes one thing about kWorked, which otherwise shows
// its offer.
TEST(DetailsTest, PackLineBlankWithoutOffer) {
  PriceInfo no_unit = kWorked;
  no_unit.packUnit = 0;
  PriceInfo same_discount = kWorked;
  same_discount.packDiscount = kWorked.discount;
  const std::string blank(60, ' ');
  EXPECT_EQ(PackLine(Priced(no_unit), false), blank);
  EXPECT_EQ(PackLine(Priced(same_discount), false), blank);
  EXPECT_EQ(PackLine(Priced(kWorked), true), blank);
}

// The result is in hundredths, so "2,5" gives 250 and "2,05" gives 205. Parsing is lenient: a
// third decimal is dropped, text after the number is ignored, and "1.000" stops at the point and
// gives 100. Too large a number wraps: 42949672,96 is 2^32 hundredths, whose low 32 bits are 0.
TEST(DetailsTest, ParseQuantity) {
  struct Case {
    const char* text;
    int32_t quantity;
  };
  const Case cases[] = {
      {"2", 200},     {"2,5", 250},   {"2,05", 205},  {",5", 50},
      {"1.000", 100}, {"abc", 0},     {"-2,5", -250}, {"2,567", 256},
      {"0,-1", -1},   {"2,5,7", 250}, {"", 0},        {"42949672,96", 0},  // low 32 bits
      // The sign belongs to the whole number, also when its whole part is 0.
      {"-0,5", -50},  {" \t-1,99", -199}, {"+2,5", 250}, {"-2,5,7", -250},
      {"-21474836,48", INT32_MIN},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseQuantity(c.text), c.quantity) << c.text;
}

// The strict counterpart of ParseQuantity: it refuses text that the parser would quietly turn into
// another number, such as "1.000" or "2,5,7". Surrounding blanks pass but a tab does not, and a
// comma needs a digit after it. The limits are those of int32_t in hundredths, 21474836,47 and
// -21474836,48. A third decimal is valid, though ParseQuantity drops it.
TEST(DetailsTest, QuantityTextIsValid) {
  struct Case {
    const char* text;
    bool valid;
  };
  const Case cases[] = {
      {"2", true},        {" 2,5 ", true},     {"+3", true},          {"-2,5", true},
      {",5", true},       {"0", true},         {"2,567", true},       {"007", true},
      {"21474836,47", true}, {"-21474836,48", true}, {"-1,99", true},  {"-0,01", true},
      {"", false},        {"abc", false},      {"1.000", false},      {"2 5", false},
      {"2,", false},      {",", false},        {"-", false},          {"-,5", false},
      {"2,5,7", false},   {"\t2", false},      {"0,-1", false},       {"-21474836,49", false},
      {"21474836,48", false}, {"-21474837", false}, {"99999999999999999999", false}, {"$FF", false},
  };
  for (const Case& c : cases) EXPECT_EQ(QuantityTextIsValid(c.text), c.valid) << c.text;
}

TEST(DetailsTest, NoticeLineAndCopperWeight) {
  struct Case {
    const char* type;
    const char* field;
    const char* line;
  };
  const Case cases[] = {
      {"K", "150", "Kupferzuschlag  (Cu-Gewicht: 1,50 kg)"},
      {"K", "50", "Kupferzuschlag  (Cu-Gewicht: ,50 kg)"},
      // A field written with leading zeros shows no zeros before the kilograms.
      {"K", "003204", "Kupferzuschlag  (Cu-Gewicht: 32,04 kg)"},
      {"K", "000150", "Kupferzuschlag  (Cu-Gewicht: 1,50 kg)"},
      {"K", "000050", "Kupferzuschlag  (Cu-Gewicht: ,50 kg)"},
      {"K", "100000", "Kupferzuschlag  (Cu-Gewicht: 1000,00 kg)"},
      {"K", "0", "Kupferzuschlag"},
      {"K", "", "Kupferzuschlag"},
      {"R", "150", "Preis auf Anfrage"},
      {"W", "", ""},
  };
  AppState state;
  // The first letter of a notice is matched with the price type and the text starts at the third
  // character, whatever the second one is. The first match wins, so "K zweite" must not appear,
  // and type W finds no notice and leaves the line empty.
  state.notices = {"", "K Kupferzuschlag", "R-Preis auf Anfrage", "K zweite"};
  for (const Case& c : cases) {
    Article a = Priced(kWorked);
    a.priceType = c.type;
    // For type K the pack unit field holds the copper weight in hundredths of a kilogram: "003204"
    // reads 32,04 kg. Zero or an empty field drops the bracket, and type R ignores the field.
    a.packUnitField = c.field;
    EXPECT_EQ(DetailsLines(a, state.settings.Display().netHidden, state.branch, state.discount,
                           state.notices, 0)[3],
              c.line)
        << c.type << " " << c.field;
  }
}

// The note depends on the first company line: "A" shows it, "D" suppresses it. A special price
// takes precedence over the base discount, hidden net prices suppress the special price note, and
// a whole percentage loses its decimals, so 300 reads "3%" but 250 reads "2,50%".
TEST(DetailsTest, SpecialPriceOrBaseDiscountNote) {
  struct Case {
    const char* marker;
    bool special;
    int32_t base;
    bool netHidden;
    const char* note;
  };
  const Case cases[] = {
      {"A", true, 300, false, "Sonder-Nettopreis"},
      {"A", false, 300, false, "3% Grundrabatt"},
      {"A", false, 250, false, "2,50% Grundrabatt"},
      {"A", false, 0, false, ""},
      {"D", true, 300, false, ""},
      {"D", false, 300, false, ""},
      {"A", true, 300, true, ""},
  };
  for (const Case& c : cases) {
    AppState state;
    state.branch.companyLines[0] = c.marker;
    state.discount.baseDiscount = c.base;
    state.settings.netHidden = c.netHidden;
    PriceInfo price = kWorked;
    price.isSpecialPrice = c.special;
    const auto lines = DetailsLines(Priced(price), state.settings.Display().netHidden, state.branch,
                                    state.discount, state.notices, 0);
    // Without an order quantity there are seven lines. The note at index 4 is aligned to the right
    // in 65 columns, so an empty note is a line of 65 blanks.
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_EQ(lines[4], PadLeft(c.note, 65)) << c.marker << c.special << c.base << c.netHidden;
  }
}

TEST(DetailsTest, LinesAndOrderLine) {
  struct Case {
    PriceInfo price;
    int32_t quantity;
    bool netHidden;
    const char* line8;  // nullptr: no line 8
  };
  const PriceInfo no_price{0, 1, 0, 0, false, 0, 0, 0};
  // 2,50 times 79,63 is 199,075 and 2,50 times 123,45 is 308,625; both amounts drop the half cent.
  // A quantity of 10 reaches the pack unit and takes the pack price, 10 times 74,07. A missing
  // price or a negative quantity leaves the amount out.
  const Case cases[] = {
      {kWorked, 250, false, "Bestellung: 2,50  Stck   199,07 netto"},
      {kWorked, 1000, false, "Bestellung: 10  Stck   740,70 netto"},  // pack price
      {kWorked, 250, true, "Bestellung: 2,50  Stck   308,62 EUR  "},
      {no_price, 300, false, "Bestellung: 3  Stck   "},
      {kWorked, -100, false, "Bestellung: -1  Stck   "},
      {kWorked, 0, false, nullptr},
  };
  for (const Case& c : cases) {
    AppState state;
    state.settings.netHidden = c.netHidden;
    Article a = Priced(c.price);
    a.descriptionLine1 = "Rohr";
    a.descriptionLine2 = "DN 20";
    const auto lines = DetailsLines(a, state.settings.Display().netHidden, state.branch,
                                    state.discount, state.notices, c.quantity);
    // Asserted before the lines are indexed, since lines[7] exists only for a quantity other than
    // 0.
    ASSERT_EQ(lines.size(), c.line8 ? 8u : 7u) << c.quantity;
    EXPECT_EQ(lines[0], "Artikel-Nr. 12.345");
    EXPECT_EQ(lines[1], "");
    EXPECT_EQ(lines[2], "Rohr DN 20");
    EXPECT_EQ(lines[5], PriceLine(a, c.netHidden));
    EXPECT_EQ(lines[6], PackLine(a, c.netHidden));
    if (c.line8) {
      EXPECT_EQ(lines[7], c.line8);
    }
  }
}

// A run with an article file of three articles and conditions for them.
class DetailsWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RecordSpec a;
    a.number = "10.001";
    a.line1 = "Rohr";
    a.unit = "Stck";
    a.listPrice = "12345";
    a.condition = "AB";
    a.pack = "1000";
    // Copying carries over every field set so far, so b and c override only what must differ. The
    // third record differs from the second in its number alone.
    RecordSpec b = a;
    b.number = "20.002";
    b.line1 = "Bogen";
    b.unit = "m";
    b.listPrice = "5000";
    b.condition = "CD";
    b.pack = "";
    RecordSpec c = b;
    c.number = "30.003";
    const std::string path =
        folder_.Write("Artikel.dat", testing::MakeArticleFile({a, b, c}));
    ASSERT_TRUE(OpenArticleFile(state_.articles, path));
    // AB has a better pack discount, 40 % against 35,50 %. For CD both are 20 %, so its articles
    // have no pack offer.
    state_.discount.groupDiscounts = {{"AB", "Rohre", 3550, 4000}, {"CD", "Bögen", 2000, 2000}};
    state_.branch.companyLines[0] = "A";
  }

  // Reads and parses record `n` into state.current, as a listing would.
  void Load(int64_t n) {
    // Record numbers count from 0. Each call overwrites state_.current, which some tests use to
    // put a different article there while the window is open.
    ASSERT_TRUE(ReadArticleRecord(state_.articles, n, state_.current));
    ParseArticle(state_.current);
  }

  // Members are destroyed in reverse order, so the folder outlives the state that has opened the
  // article file inside it.
  TempFolder folder_;
  AppState state_;
  ScriptedUi ui_;
};

TEST_F(DetailsWindowTest, ShowOrderChangeAndRemove) {
  Load(0);
  ShowArticleDetails(state_, ui_);
  ASSERT_TRUE(ui_.detailsOpen);
  EXPECT_TRUE(state_.details.open);
  EXPECT_EQ(state_.details.article.articleNumber, "10.001");
  // Load passes no conditions, so this price shows that opening the window applied the AB
  // discount: 12345 less 35,50 % is 7962,525, rounded to 7963.
  EXPECT_EQ(state_.details.article.price.netPrice, 7963);
  EXPECT_EQ(ui_.details.lines.size(), 7u);
  EXPECT_FALSE(ui_.details.selectOrderLine);
  EXPECT_EQ(ui_.details.quantityText, "");
  EXPECT_EQ(ui_.details.unit, "Stck");
  EXPECT_EQ(ui_.statusFields[2], "Kond: AB");
  EXPECT_EQ(ui_.focused.back(), kQuantityText);

  // Blanks around the number are accepted. Afterwards the window is rebuilt from the stored
  // quantity, which is why the input reads back as "2,50".
  OrderFromDetails(state_, ui_, " 2,5 ");
  ASSERT_EQ(state_.order.lines.size(), 1u);
  EXPECT_EQ(state_.order.lines[0].quantity, 250);
  EXPECT_TRUE(state_.order.changed);
  // Each order line takes two rows in the order view.
  EXPECT_EQ(ui_.orderRows.size(), 2u);  // the order view was refreshed
  ASSERT_EQ(ui_.details.lines.size(), 8u);
  EXPECT_EQ(ui_.details.lines[7], "Bestellung: 2,50  Stck   199,07 netto");
  EXPECT_TRUE(ui_.details.selectOrderLine);
  EXPECT_EQ(ui_.details.quantityText, "2,50");
  EXPECT_EQ(ui_.focused.back(), kDetailsCloseButton);

  OrderFromDetails(state_, ui_, "3");
  ASSERT_EQ(state_.order.lines.size(), 1u);
  EXPECT_EQ(state_.order.lines[0].quantity, 300);  // replaced, not added

  // Zero is valid input and removes the order line, unlike an empty input, which is refused.
  OrderFromDetails(state_, ui_, "0");
  EXPECT_TRUE(state_.order.lines.empty());
  EXPECT_EQ(ui_.details.lines.size(), 7u);
  EXPECT_EQ(ui_.details.quantityText, "");
  EXPECT_EQ(ui_.statusFields[4], "");

  CloseArticleDetails(state_.details, ui_);
  EXPECT_FALSE(ui_.detailsOpen);
  EXPECT_FALSE(state_.details.open);
  EXPECT_EQ(ui_.statusFields[2], "");
}

TEST_F(DetailsWindowTest, EmptyAndRefusedInputChangeNothing) {
  Load(0);
  ShowArticleDetails(state_, ui_);
  OrderFromDetails(state_, ui_, "5");
  // Cleared after the valid order, so that the check at the end can tell whether a refused input
  // set it again.
  state_.order.changed = false;

  for (const char* empty : {"", "   "}) {
    OrderFromDetails(state_, ui_, empty);
    // The accepted order moved the focus to the close button, so this shows that an empty input
    // brings it back.
    EXPECT_EQ(ui_.focused.back(), kQuantityText);
  }
  EXPECT_EQ(ui_.beeps, 2);
  EXPECT_TRUE(ui_.messages.empty());

  // ParseQuantity would turn "1.000" into 100 and wrap the numbers that are too large, so the text
  // must be checked before it is parsed.
  const char* refused[] = {"abc", "1.000", "2 5", "-21474836,49", "99999999999"};
  for (const char* text : refused) OrderFromDetails(state_, ui_, text);
  EXPECT_EQ(ui_.MessageTexts(), std::vector<std::string>(std::size(refused), "Ungültige Eingabe"));
  EXPECT_EQ(ui_.messages.back().kind, MessageKind::Warning);
  ASSERT_EQ(state_.order.lines.size(), 1u);
  EXPECT_EQ(state_.order.lines[0].quantity, 500);
  EXPECT_FALSE(state_.order.changed);
}

TEST_F(DetailsWindowTest, OrdersItsOwnArticleNotTheCurrentOne) {
  Load(0);
  ShowArticleDetails(state_, ui_);
  // This replaces state_.current. The order must still be for record 0, because the window keeps
  // its own article.
  Load(1);  // a listing in between reads another article
  OrderFromDetails(state_, ui_, "1");
  ASSERT_EQ(state_.order.lines.size(), 1u);
  EXPECT_EQ(state_.order.lines[0].articleNumber, "10.001");
  EXPECT_EQ(state_.order.lines[0].recordNumber, 0);
  EXPECT_EQ(ui_.details.lines[0], "Artikel-Nr. 10.001");
  EXPECT_EQ(ui_.statusFields[2], "Kond: AB");
}

TEST_F(DetailsWindowTest, OpenListedArticle) {
  // Maps each listed row to a record number. The file has records 0 to 2, so row 2, which names
  // record 7, cannot be read.
  state_.browse.rowRecords = {2, 1, 7};
  EXPECT_FALSE(OpenListedArticle(state_, ui_));  // no row selected
  ui_.selectedArticleRow = 2;                     // a record the file does not have
  EXPECT_FALSE(OpenListedArticle(state_, ui_));
  ui_.selectedArticleRow = 3;                     // no such row
  EXPECT_FALSE(OpenListedArticle(state_, ui_));
  EXPECT_FALSE(ui_.detailsOpen);

  ui_.selectedArticleRow = 1;
  ASSERT_TRUE(OpenListedArticle(state_, ui_));
  EXPECT_EQ(ui_.details.lines[0], "Artikel-Nr. 20.002");
  // The unit keeps the trailing blanks of its four-character field.
  EXPECT_EQ(ui_.details.unit, "m   ");
  EXPECT_EQ(ui_.statusFields[2], "Kond: CD");
}

TEST_F(DetailsWindowTest, OpenOrderedArticle) {
  for (int64_t n : {0, 1}) {
    Load(n);
    SetOrderQuantity(state_.order, state_.current, n == 0 ? 100 : 350);
  }
  RefreshOrderView(state_.order, Pricing(state_), ui_);
  ASSERT_EQ(ui_.orderRows.size(), 4u);

  // Rows 2 and 3 belong to the order line with index 1, and only the first row of a pair opens the
  // window.
  ui_.selectedOrderRow = 3;  // second row of a line
  EXPECT_FALSE(OpenOrderedArticle(state_, ui_));
  EXPECT_FALSE(ui_.detailsOpen);

  Load(2);
  ui_.selectedOrderRow = 2;
  ASSERT_TRUE(OpenOrderedArticle(state_, ui_));
  EXPECT_EQ(state_.order.selectedLine, 1);
  EXPECT_EQ(ui_.details.lines[0], "Artikel-Nr. 20.002");
  ASSERT_EQ(ui_.details.lines.size(), 8u);
  EXPECT_EQ(ui_.details.quantityText, "3,50");
  EXPECT_TRUE(ui_.details.selectOrderLine);
}

}  // namespace
}  // namespace quendrik
