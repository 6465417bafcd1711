// Price computation: discounts, special prices, pack offers, line totals
// and the article list's price column.
#include "pricing/price.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "support/fixture.h"

namespace quendrik {
namespace {

using testing::RecordSpec;

// An article parsed from a record built from `fields`.
Article MakeArticle(const RecordSpec& fields) {
  // The record has to be in place before ParseArticle runs, since the parser is given nothing but
  // the article itself.
  Article a;
  a.record = testing::MakeRecord(fields);
  a.recordNumber = 0;
  ParseArticle(a);
  return a;
}

// Record fields of article 12.345 (Rohr, Stck) with the given list price,
// condition group, price type and pack field.
RecordSpec Fields(const std::string& list_price, const std::string& condition,
                const std::string& price_type = " ", const std::string& pack = "") {
  // The default price type is a blank, so none of the special rules for "R", "W" or "K" applies,
  // and the default pack field is empty, which gives no pack offer.
  RecordSpec s;
  s.number = "12.345";
  s.line1 = "Rohr";
  s.unit = "Stck";
  s.listPrice = list_price;
  s.condition = condition;
  s.priceType = price_type;
  s.pack = pack;
  return s;
}

// A discount file with group discounts AB 3550 (pack 4000), CD 2000 (no
// pack discount), 4071 2000, a dearer pack entry EF 3000 (pack 1000) and a
// special price for "77.777".
DiscountFile Conditions(int32_t base = 0, int32_t default_discount = 0) {
  DiscountFile d;
  d.baseDiscount = base;
  d.defaultDiscount = default_discount;
  // The order matters: the cache test expects "AB" at index 0, "CD" at 1 and "EF" at 3. In each
  // entry the third value is the normal discount and the fourth the one for whole packs.
  d.groupDiscounts = {
      {"AB", "Rohre", 3550, 4000},
      {"CD", "Armaturen", 2000, 2000},
      {"4071", "verdeckt", 2000, 3000},
      {"EF", "Pumpen", 3000, 1000},
  };
  // The 5000 is a final net price. Neither the base discount nor a group discount is taken off it.
  d.specialPrices = {{"77.777", 5000}};
  return d;
}

// Discounts are hundredths of a percent and multiply instead of adding up. 12345 less 3550 is
// 7962.525, rounded to 7963. With base 300 it is 12345 * 0.97 * 0.645 = 7723.65, so 7724, whereas
// a single discount of 3850 would give 7592. A result that does not fit 32 bits becomes 0 and does
// not wrap.
TEST(PriceTest, ApplyDiscounts) {
  struct Case {
    int32_t price, base, discount, result;
  };
  const Case cases[] = {
      {12345, 0, 3550, 7963},
      {12345, 300, 3550, 7724},
      {12345, 300, 0, 11975},
      {12345, 0, 0, 12345},
      {1, 0, 5000, 1},
      {0, 300, 3550, 0},
      // A damaged file: products beyond 64 bits, results beyond 32 bits.
      {INT32_MAX, INT32_MIN, INT32_MIN, 0},
      {INT32_MAX, -10000, 0, 0},
      {INT32_MAX, 0, 0, INT32_MAX},
      {1000, 0, 20000, -999},  // -999.5: the half is added before truncating
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ApplyDiscounts(c.price, c.base, c.discount), c.result)
        << c.price << " " << c.base << " " << c.discount;
  }
}

TEST(PriceTest, LookupGroupDiscountFirstEntryAndCache) {
  DiscountFile d = Conditions(0, 700);
  // This second "AB" goes to index 4. The first entry must win, so 1111 and 2222 must not turn up
  // below.
  d.groupDiscounts.push_back({"AB", "doppelt", 1111, 2222});
  struct Step {
    const char* key;
    bool pack;
    int32_t result;
    int cached;
  };
  const Step steps[] = {
      {"AB", false, 3550, 0}, {"CD", true, 2000, 1},  {"AB", true, 4000, 0},
      {"XX", false, 700, -1}, {"XX", true, 700, -1},  // no entry: the default, both ways
      {"AB", false, 3550, 0}, {"EF", true, 1000, 3},  {"EF", false, 3000, 3},
      {"ab", false, 700, -1},
  };
  // The steps share one DiscountFile and their order counts: each lookup starts with the index the
  // previous one cached. A hit stores its index, a miss stores -1, and keys are compared with
  // case, so "ab" misses.
  for (const Step& s : steps) {
    EXPECT_EQ(LookupGroupDiscount(d, s.key, s.pack), s.result) << s.key << " " << s.pack;
    EXPECT_EQ(d.cachedGroup, s.cached) << s.key;
  }
  // Index 99 lies past the five entries, so trusting it unchecked would read outside the list.
  d.cachedGroup = 99;  // a stale index is never used
  EXPECT_EQ(LookupGroupDiscount(d, "CD", false), 2000);
}

// Keys match as a whole and literally: "*AB" is a key of its own and no pattern, so "AB" finds
// nothing, nor does the prefix "12.34". The first of two equal keys wins, and 0 means there is no
// special price.
TEST(PriceTest, LookupSpecialPrice) {
  DiscountFile d;
  d.specialPrices = {{"12.345", 100}, {"*AB", 200}, {"12.345", 300}};
  EXPECT_EQ(LookupSpecialPrice(d, "12.345"), 100);
  EXPECT_EQ(LookupSpecialPrice(d, "*AB"), 200);
  EXPECT_EQ(LookupSpecialPrice(d, "AB"), 0);
  EXPECT_EQ(LookupSpecialPrice(d, "12.34"), 0);
}

// A pack field of "000250" gives pack unit 250 / 100 = 2, and 12345 less 4000 gives pack price
// 7407. "000050" comes to 0 units, so there is no offer. For "EF" the pack price would be 11111
// against a net price of 8642, so the offer is dropped. Condition groups starting with "407"
// report list price 0 but still compute the net price from 12345, and only if a discount is found;
// otherwise the net price would equal the hidden list price.
TEST(PriceTest, ComputePriceInfo) {
  struct Case {
    const char* name;
    RecordSpec fields;
    int32_t base, defaultDiscount;
    PriceInfo expected;
  };
  // Changing the number to the one entry in the special prices is enough to switch a case to the
  // special price; the condition group stays and must then be ignored.
  auto special = [](RecordSpec s) {
    s.number = "77.777";
    return s;
  };
  // Code "2" stands for a price per 100 units, as the expected priceUnit shows.
  auto unit100 = [](RecordSpec s) {
    s.priceUnitCode = "2";
    return s;
  };
  // PriceInfo fields: list, unit, discount, net, special, packUnit, packDiscount, packPrice.
  const Case cases[] = {
      {"group discount", Fields("12345", "AB"), 0, 0, {12345, 1, 3550, 7963, false, 0, 0, 0}},
      {"base and group", Fields("12345", "AB"), 300, 0, {12345, 1, 3550, 7724, false, 0, 0, 0}},
      {"special price without base", special(Fields("12345", "AB")), 300, 0,
       {12345, 1, 0, 5000, true, 0, 0, 0}},
      {"R without special", Fields("12345", "AB", "R"), 0, 0, {0, 1, 0, 0, false, 0, 0, 0}},
      {"W with special", special(Fields("12345", "AB", "W")), 0, 0, {0, 1, 0, 5000, true, 0, 0, 0}},
      {"407 without entry", Fields("12345", "4079"), 0, 0, {0, 1, 0, 0, false, 0, 0, 0}},
      {"407 with entry", Fields("12345", "4071"), 0, 0, {0, 1, 2000, 9876, false, 0, 0, 0}},
      {"407 with default", Fields("12345", "4079"), 0, 1000, {0, 1, 1000, 11111, false, 0, 0, 0}},
      {"no entry, default", Fields("12345", "XY"), 0, 1000, {12345, 1, 1000, 11111, false, 0, 0, 0}},
      {"no entry, no default", Fields("12345", "XY"), 0, 0, {12345, 1, 0, 12345, false, 0, 0, 0}},
      {"price unit 100", unit100(Fields("1250", "CD")), 0, 0, {1250, 100, 2000, 1000, false, 0, 0, 0}},
      {"pack 000250", Fields("12345", "AB", " ", "000250"), 0, 0,
       {12345, 1, 3550, 7963, false, 2, 4000, 7407}},
      {"pack 1000 with base", Fields("12345", "AB", " ", "1000"), 300, 0,
       {12345, 1, 3550, 7724, false, 10, 4000, 7185}},
      {"pack 999900", Fields("12345", "AB", " ", "999900"), 0, 0,
       {12345, 1, 3550, 7963, false, 0, 0, 0}},
      {"pack blank", Fields("12345", "AB", " ", ""), 0, 0, {12345, 1, 3550, 7963, false, 0, 0, 0}},
      {"pack K", Fields("12345", "AB", "K", "000250"), 0, 0, {12345, 1, 3550, 7963, false, 0, 0, 0}},
      {"pack 000050", Fields("12345", "AB", " ", "000050"), 0, 0,
       {12345, 1, 3550, 7963, false, 0, 0, 0}},
      {"pack negative", Fields("12345", "AB", " ", "-00250"), 0, 0,
       {12345, 1, 3550, 7963, false, 0, 0, 0}},
      {"pack without own discount", Fields("12345", "CD", " ", "000500"), 0, 0,
       {12345, 1, 2000, 9876, false, 5, 2000, 9876}},
      // Choices for pack offers that would not be sound.
      {"pack, no entry, default", Fields("12345", "XY", " ", "000500"), 0, 1000,
       {12345, 1, 1000, 11111, false, 5, 1000, 11111}},
      {"pack dearer than net", Fields("12345", "EF", " ", "000500"), 0, 0,
       {12345, 1, 3000, 8642, false, 0, 0, 0}},
      {"pack on special price", special(Fields("12345", "AB", " ", "000500")), 0, 0,
       {12345, 1, 0, 5000, true, 0, 0, 0}},
      {"pack on R", special(Fields("12345", "AB", "R", "000500")), 0, 0,
       {0, 1, 0, 5000, true, 0, 0, 0}},
      {"pack on 407", Fields("12345", "4071", " ", "000500"), 0, 0,
       {0, 1, 2000, 9876, false, 0, 0, 0}},
      {"pack without price", Fields("0", "AB", " ", "000500"), 0, 0, {0, 1, 3550, 0, false, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    // Each case gets a fresh discount file, so no cached group index carries over from the case
    // before.
    DiscountFile d = Conditions(c.base, c.defaultDiscount);
    Article a = MakeArticle(c.fields);
    a.price.packUnit = 99;  // left over from an earlier article
    ComputePriceInfo(a, d);
    const PriceInfo& p = a.price;
    const PriceInfo& e = c.expected;
    SCOPED_TRACE(c.name);
    EXPECT_EQ(p.listPrice, e.listPrice);
    EXPECT_EQ(p.priceUnit, e.priceUnit);
    EXPECT_EQ(p.discount, e.discount);
    EXPECT_EQ(p.netPrice, e.netPrice);
    EXPECT_EQ(p.isSpecialPrice, e.isSpecialPrice);
    EXPECT_EQ(p.packUnit, e.packUnit);
    // Without a pack unit the other two pack fields have no meaning, so their values are left open
    // here.
    if (e.packUnit != 0) {
      EXPECT_EQ(p.packDiscount, e.packDiscount);
      EXPECT_EQ(p.packPrice, e.packPrice);
    }
    // Quantities are in hundredths, so this compares 1000 units with 1000 times one unit. 100 lies
    // below every pack threshold in the table (the lowest is 200) and 100000 above every one (the
    // highest is 1000). Totals are truncated, but the totals for 100 come out exact here, so
    // multiplying by 1000 adds no rounding error.
    EXPECT_LE(LineTotal(a, 100000, false), LineTotal(a, 100, false) * 1000)
        << "buying more never costs more per unit";
  }
}

// A PriceInfo as ComputePriceInfo leaves it, for totals and texts.
Article Priced(int32_t list, int32_t net, int32_t unit = 1, int32_t pack_unit = 0,
               int32_t pack_price = 0) {
  Article a;
  // The pack discount is 4000 even when pack_unit is 0. Those cases therefore also show that a
  // zero unit alone rules out the pack price; otherwise their totals would come from pack price 0.
  a.price = PriceInfo{list, unit, 3550, net, false, pack_unit, 4000, pack_price};
  return a;
}

// The total is price * quantity / (100 * price unit), cut towards zero and not rounded: 7963 * 250
// / 100 = 19907.5 gives 19907, and -250 gives -19907. With price unit 100, 1250 * 300 / 10000 =
// 37.5 gives 37.
TEST(PriceTest, LineTotal) {
  struct Case {
    Article article;
    int32_t quantity;
    // When net prices are hidden the list price is totalled and the pack price is ignored too: 200
    // at list price 12345 gives 24690, although the pack threshold is reached.
    bool netHidden;
    // The product has to be formed in 64 bits before dividing. Its extreme, about 4.6e18, still
    // fits a signed 64-bit integer.
    int64_t total;
  };
  const Case cases[] = {
      {Priced(9999, 7963), 250, false, 19907},
      {Priced(9999, 1250, 100), 300, false, 37},
      {Priced(9999, 1999, 10), 150, false, 299},
      {Priced(9999, 7963), 0, false, 0},
      {Priced(9999, 7963), -250, false, -19907},
      {Priced(9999, 7963), 250, true, 24997},  // list price
      {Priced(0, 9876), 500, true, 0},         // "407": no list price to total
      // Pack price from PackUnit * 100 on: 2 units switch at 200, not 250.
      {Priced(12345, 7963, 1, 2, 7407), 199, false, 15846},
      {Priced(12345, 7963, 1, 2, 7407), 200, false, 14814},
      {Priced(12345, 7963, 1, 2, 7407), 200, true, 24690},
      // Totals are 64-bit amounts: 15 and 25 million euro, and the extremes
      // of a 32-bit price times a 32-bit quantity, come out whole.
      {Priced(0, 1500000000), 100, false, 1500000000},
      {Priced(0, 2000), 125000000, false, 2500000000},
      {Priced(0, INT32_MAX), 100, false, INT32_MAX},
      {Priced(0, INT32_MAX - 1), 100, false, INT32_MAX - 1},
      {Priced(0, INT32_MAX), INT32_MAX, false, 46116860141324206},
      {Priced(0, INT32_MAX), INT32_MIN, false, -46116860162799042},
      {Priced(0, INT32_MIN), 100, false, INT32_MIN},
      {Priced(0, 100, 0), 100, false, 100},  // no price unit counts as 1
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LineTotal(c.article, c.quantity, c.netHidden), c.total)
        << c.article.price.netPrice << " x " << c.quantity << " hidden " << c.netHidden;
  }
}

TEST(PriceTest, PackOfferAndPriceColumn) {
  struct Case {
    PriceInfo price;
    // Both flags put the list price in the column, but only netHidden also removes the offer and
    // its star.
    bool listGross, netHidden;
    bool offer;
    // The last character is a star for a pack offer or a blank in its place, so the text is
    // equally long either way. A price of 0 gives an empty text without the blank.
    const char* column;
  };
  const PriceInfo pack{12345, 1, 3550, 7963, false, 10, 4000, 7407};
  // A pack unit alone makes no offer: here the pack price equals the net price, so there is
  // nothing to announce.
  const PriceInfo same{12345, 1, 3550, 7963, false, 10, 3550, 7963};
  const PriceInfo plain{12345, 1, 3550, 7963, false, 0, 0, 0};
  // With no list price, the two flags that ask for it must leave the column empty and not fall
  // back to the net price of 50,00.
  const PriceInfo net_only{0, 1, 0, 5000, true, 0, 0, 0};
  const Case cases[] = {
      {pack, false, false, true, "79,63*"},
      {pack, true, false, true, "123,45*"},
      {pack, false, true, false, "123,45 "},
      {pack, true, true, false, "123,45 "},
      {same, false, false, false, "79,63 "},
      {plain, false, false, false, "79,63 "},
      {net_only, false, false, false, "50,00 "},
      {net_only, true, false, false, ""},
      {net_only, false, true, false, ""},
      {PriceInfo{123456789, 1, 0, 123456789, false, 0, 0, 0}, false, false, false, "1.234.567,89 "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.column);
    // HasPackOffer is not told about listGross, which is why the star stays beside a list price
    // when only that flag is set.
    EXPECT_EQ(HasPackOffer(c.price, c.netHidden), c.offer);
    EXPECT_EQ(PriceColumnText(c.price, PriceDisplay{c.listGross, c.netHidden}), c.column);
  }
}

}  // namespace
}  // namespace quendrik
