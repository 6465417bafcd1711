// The page layout of the order document: where the number and the
// description columns stand for short and for long article numbers.
#include "orders/document_pages.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quendrik {
namespace {

// The page item that shows `text` on the first page; fails when none does.
const PageItem& ItemOf(const DocumentPages& pages, const std::string& text) {
  for (const PageItem& item : pages.pages.at(0).items) {
    if (item.text == text) return item;
  }
  ADD_FAILURE() << "no item \"" << text << "\"";
  static const PageItem none;
  return none;
}

DocumentContent ContentWithNumbers(const std::vector<std::string>& numbers, bool amounts) {
  DocumentContent content;
  content.withAmounts = amounts;
  content.title = " Bestellung ";
  for (size_t i = 0; i < numbers.size(); ++i) {
    DocumentLine line;
    line.position = i + 1;
    line.quantity = 100;
    line.unit = "St  ";
    line.articleNumber = numbers[i];
    line.descriptionLine1 = "Beschreibung " + std::to_string(i + 1);
    line.descriptionLine2 = "Zeile zwei " + std::to_string(i + 1);
    line.amount = 1000;
    content.lines.push_back(line);
  }
  return content;
}

// Every line's description (both rows) and the head "Artikel" start at the
// same place, right of the number column, which is as wide as today for
// numbers of up to 10 characters and wider, for every line alike, when one
// number is longer; the amounts keep their column.
TEST(DocumentPages, TheNumberColumnIsAsWideAsTheLongestNumber) {
  struct Case {
    std::vector<std::string> numbers;
    int numberWidth;  // tenths of a millimetre
  };
  for (const bool amounts : {false, true}) {
    for (const Case& c : {Case{{"120.4711", "ABCDEFGHIJ"}, 230},
                          Case{{"120.4711", "AB-123456789", "4711-0815-20DN5"}, 230 + 5 * 26},
                          Case{{"AB-123456789", "120.4711"}, 230 + 2 * 26}}) {
      SCOPED_TRACE(c.numbers.back() + (amounts ? " with amounts" : ""));
      const DocumentPages pages = LayOutDocument(ContentWithNumbers(c.numbers, amounts), false);
      const PageItem& head = ItemOf(pages, "Artikel");
      EXPECT_EQ(ItemOf(pages, "Nummer").width, c.numberWidth);
      for (size_t i = 0; i < c.numbers.size(); ++i) {
        const PageItem& number = ItemOf(pages, c.numbers[i]);
        EXPECT_EQ(number.width, c.numberWidth);
        EXPECT_LT(number.x + number.width, head.x) << "the number column ends before the description";
        EXPECT_EQ(ItemOf(pages, "Beschreibung " + std::to_string(i + 1)).x, head.x);
        EXPECT_EQ(ItemOf(pages, "Zeile zwei " + std::to_string(i + 1)).x, head.x);
      }
      EXPECT_EQ(head.x - ItemOf(pages, "Nummer").x, c.numberWidth + 20);
      if (amounts) {
        EXPECT_EQ(ItemOf(pages, "Betrag").x, 1660);
        EXPECT_LE(head.x + head.width, 1640) << "the description ends before the amounts";
      }
    }
  }
}

}  // namespace
}  // namespace quendrik
