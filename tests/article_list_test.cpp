// A list of articles as copied from a spreadsheet or a mail, line by line
// with its outcome; and the message that names every line not taken.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "orders/article_list.h"

namespace quendrik {
namespace {

// The catalogue of these cases: three numbers and their records.
int64_t Find(const std::string& code) {
  static const std::map<std::string, int64_t> known = {
      {"120.4711", 0}, {"310.0042", 1}, {"4711", 2}};
  const auto it = known.find(code);
  return it == known.end() ? -1 : it->second;
}

TEST(ArticleListTest, EveryLineWithItsOutcome) {
  struct Case {
    const char* line;
    ListLineOutcome outcome;
    int64_t record;    // Ordered only
    int32_t quantity;  // Ordered only
  };
  using O = ListLineOutcome;
  const Case cases[] = {
      {"120.4711\t5", O::Ordered, 0, 500},          // spreadsheet: number, tab, quantity
      {"5\t120.4711", O::Ordered, 0, 500},          // quantity first
      {"4011;20", O::NotFound, -1, 0},              // semicolon; a number nobody has
      {"310.0042;2,5", O::Ordered, 1, 250},         // decimal comma
      {"  120.4711    12  ", O::Ordered, 0, 1200},  // blanks around and between
      {"310.0042", O::Ordered, 1, 100},             // no quantity: 1
      {"", O::Empty, -1, 0},
      {"   \t ", O::Empty, -1, 0},
      {"120.4711 fünf", O::BadQuantity, -1, 0},  // found, the quantity is not one
      {"120.4711 0", O::BadQuantity, -1, 0},     // a list orders; 0 removes nothing
      {"120.4711 -3", O::BadQuantity, -1, 0},
      {"120.4711 1.000", O::BadQuantity, -1, 0},  // "." is no decimal sign
      {"999.9999 5", O::NotFound, -1, 0},
      {"5 999.9999", O::NotFound, -1, 0},
      {"Hallo Herr Meier,", O::NotUnderstood, -1, 0},
      {"5 St 120.4711", O::Ordered, 0, 500},  // a unit between them
      {"120.4711 Absperrventil", O::BadQuantity, -1, 0},
      {"120.4711 Absperrventil Messing", O::Ordered, 0, 100},  // words only: 1
      {"120.4711 5 7", O::NotUnderstood, -1, 0},               // which is the quantity?
      {"4711 4711", O::Ordered, 2, 471100},        // the first that works: number, quantity
      {"\"120.4711\";\"3\"", O::Ordered, 0, 300},  // quoted CSV fields
      {"120.4711;;4", O::Ordered, 0, 400},         // an empty spreadsheet cell
  };
  std::vector<std::string> lines;
  for (const Case& c : cases) lines.push_back(c.line);
  const std::vector<ListLine> read = ReadArticleList(lines, Find);
  ASSERT_EQ(read.size(), lines.size());
  for (size_t i = 0; i < read.size(); ++i) {
    const Case& c = cases[i];
    EXPECT_EQ(read[i].lineNumber, i + 1);
    EXPECT_EQ(read[i].text, c.line);
    EXPECT_EQ(static_cast<int>(read[i].outcome), static_cast<int>(c.outcome)) << c.line;
    if (c.outcome == O::Ordered) {
      EXPECT_EQ(read[i].record, c.record) << c.line;
      EXPECT_EQ(read[i].quantity, c.quantity) << c.line;
    }
  }
}

// The program's own CSV list, and a spreadsheet with a heading row: the
// heading says which column is the number and which the quantity.
TEST(ArticleListTest, AHeadingNamesTheColumns) {
  const std::vector<ListLine> own =
      ReadArticleList(ListTextLines("Menge;Einheit;Artikel-Nr.;Bezeichnung;Netto\r\n"
                                    "2,5;m;310.0042;\"Kabelbinder; schwarz\";12,50\r\n"
                                    "3;St;999.9999;Unbekannt;1,00\r\n"
                                    "x;St;120.4711;Absperrventil;0,00\r\n"),
                      Find);
  ASSERT_EQ(own.size(), 4u);
  EXPECT_EQ(own[0].outcome, ListLineOutcome::Heading);
  EXPECT_EQ(own[1].outcome, ListLineOutcome::Ordered);
  EXPECT_EQ(own[1].record, 1);
  EXPECT_EQ(own[1].quantity, 250);
  EXPECT_EQ(own[2].outcome, ListLineOutcome::NotFound);
  EXPECT_EQ(own[3].outcome, ListLineOutcome::BadQuantity);

  const std::vector<ListLine> sheet =
      ReadArticleList(ListTextLines("Artikelnummer\tBezeichnung\n120.4711\tVentil 2 Zoll\n"), Find);
  ASSERT_EQ(sheet.size(), 2u);
  EXPECT_EQ(sheet[1].outcome, ListLineOutcome::Ordered);
  EXPECT_EQ(sheet[1].quantity, 100);  // no quantity column: 1 each
}

TEST(ArticleListTest, TheReportNamesEveryLineNotTakenAndNothingElse) {
  const std::vector<ListLine> read = ReadArticleList(
      ListTextLines("120.4711 5\n\n999.9999;2\n120.4711 x\r\nnur Text hier\n"), Find);
  EXPECT_EQ(ArticleListReport(read, 1),
            "Aus der Liste \u00FCbernommen: 1 Artikel.\n"
            "Nicht \u00FCbernommen (3 Zeilen):\n"
            "Zeile 3: 999.9999;2 \u2013 Artikel nicht gefunden\n"
            "Zeile 4: 120.4711 x \u2013 Menge ung\u00FCltig\n"
            "Zeile 5: nur Text hier \u2013 nicht verstanden (Artikelnummer und Menge erwartet)\n");
  EXPECT_EQ(ArticleListReport(ReadArticleList(ListTextLines("120.4711\n\n"), Find), 1), "");
}

}  // namespace
}  // namespace quendrik
