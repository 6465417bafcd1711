/*
 * Builds a complete run for the order tests in memory, with only the article file on disk. The
 * constructor writes and opens that file and fills groups, branch, customer and folders directly,
 * without the loading steps. Order goes through Select, which reads and parses a record into
 * state.current before the quantity is set on it.
 */
#include "support/order_fixture.h"

#include <gtest/gtest.h>

#include "catalog/article_file.h"
#include "orders/order_list.h"

namespace quendrik::testing {

// Writes "Artikel.dat" into the folder, opens it and fills the rest of the
// state as the header describes.
OrderFixture::OrderFixture() {
  // Fields left unset keep the defaults of RecordSpec, such as the unit "St". The last record gets
  // no list price on purpose.
  std::vector<RecordSpec> records(5);
  records[0].number = "120.4711";
  records[0].line1 = "Absperrventil 1/2 Zoll";
  records[0].line2 = "Messing, L\u00F6tanschluss";
  records[0].listPrice = "1234";
  records[0].group = "31210";
  records[1].number = "120.4715";
  records[1].line1 = "Kugelhahn 3/4 Zoll";
  records[1].line2 = "verchromt";
  records[1].listPrice = "2000";
  records[1].group = "31210";
  records[2].number = "120.5300";
  records[2].line1 = "Kupferrohr 12 x 1,0 mm";
  records[2].unit = "m";
  records[2].listPrice = "890";
  records[2].group = "31220";
  records[3].number = "310.0042";
  records[3].line1 = "Kabelbinder 200 mm";
  records[3].line2 = "schwarz";
  records[3].listPrice = "105";
  records[3].group = "40100";
  records[4].number = "410.0001";
  records[4].line1 = "Muster ohne Preis";
  records[4].group = "40100";
  const std::string path = folder.Write("Artikel.dat", MakeArticleFile(records));
  EXPECT_TRUE(OpenArticleFile(state.articles, path));

  // The first number is the group's first record, counted from 0. A heading shares it with its
  // first group, as "4" and "40100" both have 3, and the closing entry's 5 is one past the last
  // record.
  state.groups = {{0, "", "Quendrik Sortiment"}, {0, "3", "Sanit\u00E4r"},
                  {0, "31210", "Ventile"},       {2, "31220", "Rohre"},
                  {3, "4", "Elektro"},           {3, "40100", "Kabel"},
                  {5, "", ""}};
  state.browse.highestGroupCode = "40100";

  state.branch.companyLines[0] = "D";
  state.branch.companyLines[1] = "Musterfirma Gro\u00DFhandel GmbH";
  state.branch.companyLines[2] = "Zentrale Nord";
  state.branch.branchLines[0] = "Verkaufshaus Nordstadt,Hafenweg 7,21000 Nordstadt,040 1111";
  state.discount.header[0] = "Technik Meier GmbH";
  state.discount.header[1] = "Haustechnik";
  state.discount.header[3] = "Hauptstr. 5";
  state.discount.header[4] = "31000 Beispielort";
  state.discount.header[6] = "1234567";

  state.dataFolder = folder.path();
  state.tempFolder = folder.path();
  state.programFolder = folder.path();
  state.userName = "meier";
  state.todayText = "05.03.2018";
}

void OrderFixture::Select(int64_t record) {
  // Parsing works on what was just read, so a failed read ends here.
  ASSERT_TRUE(ReadArticleRecord(state.articles, record, state.current));
  ParseArticle(state.current);
}

bool OrderFixture::Order(int64_t record, int32_t quantity) {
  Select(record);
  return SetOrderQuantity(state.order, state.current, quantity);
}

}  // namespace quendrik::testing
