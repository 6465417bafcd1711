// The order document and the CSV list, byte for byte, and writing them.
#include "orders/document.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>

#include "catalog/article_file.h"
#include "catalog/article_numbers.h"
#include "catalog/file_names.h"
#include "platform/codepage.h"
#include "platform/file.h"
#include "platform/text.h"
#include "support/order_fixture.h"
#include "support/write_faults.h"

namespace quendrik {
namespace {

using testing::AnsiLines;
using testing::kBallValveRecord;
using testing::kNoPriceRecord;
using testing::kPipeRecord;
using testing::kTiesRecord;
using testing::kValveRecord;
using testing::OrderFixture;

// The worked order: 5 St 120.4711 (61,70), 2,5 m 120.5300 (22,25) and
// 1200 St 310.0042 (1.260,00).
void OrderWorkedExample(OrderFixture& f) {
  // Quantities are whole numbers in hundredths of a unit: 500 is 5 St, 250 is 2,50 m and 120000 is
  // 1.200 St. The three amounts add up to the 1.343,95 that the net-price copy prints as its
  // total.
  f.Order(kValveRecord, 500);
  f.Order(kPipeRecord, 250);
  f.Order(kTiesRecord, 120000);
}

// The layout tests compare Windows-1252 bytes (AnsiLines); the UTF-8 form
// of the same documents has a test of its own.
DocumentOptions Options(DocumentKind kind, std::string attention = "Herrn Schmidt") {
  // The encoding has to be set here because default-constructed options ask for UTF-8. The date is
  // plain text handed in, so the expected bytes do not depend on the day the tests run.
  DocumentOptions options;
  options.encoding = DocumentEncoding::Windows1252;
  options.kind = kind;
  options.branchIndex = 0;
  options.attention = std::move(attention);
  options.date = "05.03.2018";
  return options;
}

// Rules as wide as the layout they close. With numbers of at most 10 characters the description
// takes columns 28 to 67, and the net-price copy adds a 10-column amount field, 68 to 77. The
// title lines are padded to the same widths, for instance 26 + 12 + 29 = 67 for an order.
const std::string kDashes77(77, '-');
const std::string kDashes67(67, '-');

// The header rows after the title line (heading and rule excluded).
const std::vector<std::string> kAddressBlock = {
    "an:                                von:                      1234567",
    "Musterfirma Gro\u00DFhandel GmbH        Technik Meier GmbH",
    "Zentrale Nord                      Haustechnik",
    "Hafenweg 7                         Hauptstr. 5",
    "21000 Nordstadt                    31000 Beispielort",
    "",
    "Fax: 040 1111                      05.03.2018",
    "z.Hd.: Herrn Schmidt",
    "",
    "Pos.    Menge   Nummer     Artikel",
};

// The document's text lines (Windows-1252 bytes back to UTF-8, split at
// CR LF); fails when a line does not end with CR LF.
std::vector<std::string> DocumentLines(const std::string& bytes) {
  // Works only for Windows-1252 documents, where one byte is one character. The returned lines are
  // UTF-8, so size() and substr() match printed columns only on lines without umlauts. The CR LF
  // after the last line adds no empty entry, while a blank row inside the document comes back as
  // "".
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < bytes.size()) {
    const size_t end = bytes.find("\r\n", start);
    if (end == std::string::npos) {
      ADD_FAILURE() << "last line without CR LF";
      break;
    }
    std::string line;
    // The cast keeps bytes from 0x80 up positive where char is signed; the 0xDF of "ß" would
    // otherwise reach the conversion as a negative number.
    for (size_t i = start; i < end; ++i) AppendUtf8(line, AnsiToUnicode(static_cast<unsigned char>(bytes[i])));
    lines.push_back(line);
    start = end + 2;
  }
  return lines;
}

TEST(OrderDocument, NetPriceCopyOfTheWorkedOrder) {
  OrderFixture f;
  OrderWorkedExample(f);
  // Row order shared by the documents: title at index 0, the ten rows of kAddressBlock at 1 to 10,
  // the rule at 11, the first order line at 12. The tests that index into the lines count from
  // this.
  std::vector<std::string> expected = {
      std::string(22, '-') + " Beleg-Kopie mit Netto-Preisen" + std::string(25, '-')};
  expected.insert(expected.end(), kAddressBlock.begin(), kAddressBlock.end());
  // An order line takes two rows, the second one for the article's second text. The pipe has none
  // and still gets an empty row, so the rows per line stay constant. The amounts end in column 77,
  // as does the total.
  expected.insert(
      expected.end(),
      {kDashes77,
       "01:      5 St   120.4711   Absperrventil 1/2 Zoll                       61,70",
       "                           Messing, L\u00F6tanschluss",
       "02:   2,50 m    120.5300   Kupferrohr 12 x 1,0 mm                       22,25",
       "",
       "03:  1.200 St   310.0042   Kabelbinder 200 mm                        1.260,00",
       "                           schwarz",
       kDashes77,
       "Gesamt                                                               1.343,95"});
  EXPECT_EQ(OrderDocumentBytes(f.state.order, Pricing(f.state), f.state.branch,
                               Options(DocumentKind::NetCopy)),
            AnsiLines(expected));
  // The document leaves the last line's article as the current one.
  EXPECT_EQ(f.state.current.recordNumber, kTiesRecord);
}

TEST(OrderDocument, OrderAndEnquiryOfTheWorkedOrder) {
  // Order and enquiry differ in the title alone. Both leave out amounts and total, use the
  // 67-column rule once and close with "***".
  const std::vector<std::string> body = {
      kDashes67,
      "01:      5 St   120.4711   Absperrventil 1/2 Zoll",
      "                           Messing, L\u00F6tanschluss",
      "02:   2,50 m    120.5300   Kupferrohr 12 x 1,0 mm",
      "",
      "03:  1.200 St   310.0042   Kabelbinder 200 mm",
      "                           schwarz",
      "***"};
  struct Case {
    DocumentKind kind;
    std::string title;
  };
  for (const Case& c :
       {Case{DocumentKind::Order, std::string(26, '-') + " Bestellung " + std::string(29, '-')},
        Case{DocumentKind::Enquiry, std::string(28, '-') + " Anfrage " + std::string(30, '-')}}) {
    // A new fixture for each kind, so that order lines and the current article left by one round
    // cannot influence the next.
    OrderFixture f;
    OrderWorkedExample(f);
    std::vector<std::string> expected = {c.title};
    expected.insert(expected.end(), kAddressBlock.begin(), kAddressBlock.end());
    expected.insert(expected.end(), body.begin(), body.end());
    EXPECT_EQ(OrderDocumentBytes(f.state.order, Pricing(f.state), f.state.branch, Options(c.kind)),
              AnsiLines(expected))
        << c.title;
  }
}

// When the amounts come to nothing, the net-price copy takes the ending of an order: "***" in
// place of the second rule and the "Gesamt" row. The zero amount of the line itself is still
// printed.
TEST(OrderDocument, AllZeroNetCopyEndsWithStarsAndNoSecondRule) {
  OrderFixture f;
  f.Order(kNoPriceRecord, 300);
  const std::vector<std::string> lines = DocumentLines(OrderDocumentBytes(
      f.state.order, Pricing(f.state), f.state.branch, Options(DocumentKind::NetCopy)));
  // 12 rows up to and including the rule, 2 for the one order line and 1 for the stars.
  ASSERT_EQ(lines.size(), 15u);
  // The text ends in column 44; 29 blanks and the four characters of "0,00" bring the line to
  // column 77.
  EXPECT_EQ(lines[12], "01:      3 St   410.0001   Muster ohne Preis" + std::string(29, ' ') + "0,00");
  EXPECT_EQ(lines[13], "");
  EXPECT_EQ(lines[14], "***");
}

TEST(OrderDocument, PositionNumbersKeepTheirLastTwoDigits) {
  OrderFixture f;
  // The lines go straight into the order, 100 hundredths (1 m) of the pipe each. 101 of them are
  // the fewest that show both the step from 99 to 00 and the restart at 01.
  for (int i = 0; i < 101; ++i) f.state.order.lines.push_back({"31220", "120.5300", 100, kPipeRecord});
  const std::vector<std::string> lines = DocumentLines(OrderDocumentBytes(
      f.state.order, Pricing(f.state), f.state.branch, Options(DocumentKind::Order)));
  ASSERT_EQ(lines.size(), 12u + 2 * 101 + 1);
  // Position n starts at row 12 + 2 * (n - 1), as each order line fills two rows: position 100 is
  // found at index 210. The three characters taken are the two digits and the colon.
  const auto position = [&lines](int n) { return lines[12 + 2 * (n - 1)].substr(0, 3); };
  EXPECT_EQ(position(1), "01:");
  EXPECT_EQ(position(9), "09:");
  EXPECT_EQ(position(10), "10:");
  EXPECT_EQ(position(99), "99:");
  EXPECT_EQ(position(100), "00:");
  EXPECT_EQ(position(101), "01:");
}

// Quantities longer than their seven columns are printed whole, with one
// blank before the unit; the texts after them move right only as far as
// needed.
TEST(OrderDocument, LongQuantityTextsPushTheUnitToTheRight) {
  OrderFixture f;
  f.Order(kValveRecord, 100050);    // 1.000,50: 8 characters, up to column 11
  f.Order(kPipeRecord, 100000000);  // 1.000.000: 9 characters, up to column 12
  f.Order(kTiesRecord, 1234567);    // 12.345,67
  const std::vector<std::string> lines = DocumentLines(OrderDocumentBytes(
      f.state.order, Pricing(f.state), f.state.branch, Options(DocumentKind::Order)));
  // Index 16, the first row of the third order line, is the highest one read below, so 17 rows are
  // the least needed.
  ASSERT_GE(lines.size(), 17u);
  // The number still starts in column 17 in these three rows. Here the quantity ends in column 11,
  // the blank is column 12 and "St" takes 13 and 14, which leaves two blanks. In the third row the
  // quantity ends in column 12 and "St" in column 15, so one blank is left.
  EXPECT_EQ(lines[12], "01:1.000,50 St  120.4711   Absperrventil 1/2 Zoll");
  EXPECT_EQ(lines[14], "02:1.000.000 m  120.5300   Kupferrohr 12 x 1,0 mm");
  EXPECT_EQ(lines[16], "03:12.345,67 St 310.0042   Kabelbinder 200 mm");
}

// Texts that fill their columns exactly keep the fixed layout (a 40-column
// description is followed directly by a 10-column amount); longer amounts
// are printed whole, right-aligned to column 77 where the description
// leaves room, else after it with the line growing past column 77.
TEST(OrderDocument, LongAmountsAndFullLinesArePrintedWhole) {
  OrderFixture f;
  // This file takes the place of the fixture's articles, so from here on the records are addressed
  // by their index in specs, 0 and 1, and not by the constants for the fixture's own records.
  std::vector<testing::RecordSpec> specs(2);
  specs[0].number = "123.456789";  // 10 characters
  specs[0].line1 = "Flanschdichtung DN 50 PN 16 Klingerit 20";  // 40 characters
  specs[0].unit = "Paar";
  specs[0].listPrice = "99999999";  // 999.999,99
  specs[1].number = "123.4";
  specs[1].line1 = "Dichtung";
  specs[1].listPrice = "99999999";
  ASSERT_TRUE(OpenArticleFile(f.state.articles,
                              f.folder.Write("Lang.dat", testing::MakeArticleFile(specs))));
  f.Order(0, 100);                                                     // 999.999,99
  // Appended directly as a second line for record 0, so one long article appears with amounts of
  // different lengths. The third field is the quantity in hundredths, the fourth the record.
  f.state.order.lines.push_back({"AB001", "123.456789", 200, 0});      // 1.999.999,98
  f.Order(1, 200);                                                     // 1.999.999,98
  f.state.order.lines.push_back({"AB001", "123.456789", 1234567, 0});  // 12.345.669.876,54
  const std::vector<std::string> lines = DocumentLines(OrderDocumentBytes(
      f.state.order, Pricing(f.state), f.state.branch, Options(DocumentKind::NetCopy)));
  // 12 rows of header, 4 order lines with 2 rows each, the second rule and the total.
  ASSERT_EQ(lines.size(), 22u);
  const std::string description = "Flanschdichtung DN 50 PN 16 Klingerit 20";
  // The description fills columns 28 to 67 and the 10 characters of the amount fill 68 to 77, so
  // no blank stands between them.
  EXPECT_EQ(lines[12], "01:      1 Paar 123.456789 " + description + "999.999,99");
  // 12 characters do not fit behind a full description. One blank is put in and the line ends in
  // column 80.
  EXPECT_EQ(lines[14], "02:      2 Paar 123.456789 " + description + " 1.999.999,98");
  // The same amount after a short text stays right-aligned: the description ends in column 35, and
  // 30 blanks plus 12 characters reach column 77.
  EXPECT_EQ(lines[16],
            "03:      2 St   123.4      Dichtung" + std::string(30, ' ') + "1.999.999,98");
  // Both overflows at once. The quantity ends in column 12, which puts "Paar" in 14 to 17, the
  // number in 19 to 28 and the description in 30 to 69. The amount follows after one blank and
  // ends in column 87. It is 12.345,67 x 999.999,99, rounded to cents.
  EXPECT_EQ(lines[18], "04:12.345,67 Paar 123.456789 " + description + " 12.345.669.876,54");
  EXPECT_EQ(lines[21], "Gesamt" + std::string(54, ' ') + "12.350.669.876,49");
}

// A document with article numbers longer than 10 characters widens the
// number column to its longest number (here 15): every line's description,
// second line, amount and the total stand 5 columns further right, the
// heading and the rules with them, so the lines stay aligned with each other
// and with a short number's line.
TEST(OrderDocument, LongNumbersWidenTheNumberColumnForEveryLine) {
  OrderFixture f;
  std::vector<testing::RecordSpec> specs(3);
  specs[0].number = "LN00000001";
  specs[0].line1 = "Kugelhahn DN 50";
  specs[0].line2 = "Messing vernickelt";
  specs[0].listPrice = "12345";
  specs[1].number = "120.9";
  specs[1].line1 = "Flanschdichtung DN 50 PN 16 Klingerit 20";  // 40 characters
  specs[1].unit = "Paar";
  specs[1].listPrice = "999999";
  specs[2].number = "LN00000002";
  specs[2].line1 = "Dichtung";
  specs[2].line2 = "Klingerit";
  specs[2].listPrice = "500";
  // Maps the numbers in the article records to the ones that are printed. The record numbers have
  // at most 10 characters and would fit the normal column; it is the 15 characters of
  // "4711-0815-20DN5" that widen it.
  f.folder.Write(kNumberFileName, NumberFileBytes({{"LN00000001", "4711-0815-20DN5", ""},
                                                   {"120.9", "120.9", ""},
                                                   {"LN00000002", "AB-123456789", ""}}));
  ASSERT_TRUE(OpenArticleFile(f.state.articles,
                              f.folder.Write("Lang.dat", testing::MakeArticleFile(specs))));
  // Without usable delivered numbers the short record numbers would be printed and no column would
  // move, so the layout checks below would fail for the wrong reason. The test stops here instead.
  ASSERT_TRUE(f.state.articles.deliveredNumbers.usable);
  f.Order(0, 100);
  f.Order(1, 200);
  f.Order(2, 300);

  std::vector<std::string> expected = {std::string(29, '-') + " Bestellung " + std::string(31, '-')};
  // The last row of kAddressBlock is the column heading, which is replaced by a wider one below.
  // The address rows do not move with the number column: the right-hand texts still start in
  // column 36.
  expected.insert(expected.end(), kAddressBlock.begin(), kAddressBlock.end() - 1);
  // Descriptions start in column 33 here instead of 28, so a second text is indented by 32 blanks.
  // The rule grows by the same five columns, from 67 to 72.
  const std::string indent(32, ' ');
  expected.insert(expected.end(),
                  {"Pos.    Menge   Nummer          Artikel",
                   std::string(72, '-'),
                   "01:      1 St   4711-0815-20DN5 Kugelhahn DN 50",
                   indent + "Messing vernickelt",
                   "02:      2 Paar 120.9           Flanschdichtung DN 50 PN 16 Klingerit 20",
                   "",
                   "03:      3 St   AB-123456789    Dichtung",
                   indent + "Klingerit",
                   "***"});
  EXPECT_EQ(OrderDocumentBytes(f.state.order, Pricing(f.state), f.state.branch,
                               Options(DocumentKind::Order)),
            AnsiLines(expected));

  // The net-price copy: the amounts right-aligned to column 82 (a full
  // description followed directly by its amount), the total under them.
  const std::vector<std::string> lines = DocumentLines(OrderDocumentBytes(
      f.state.order, Pricing(f.state), f.state.branch, Options(DocumentKind::NetCopy)));
  // 12 rows of header, 3 order lines with 2 rows each, the second rule and the total.
  ASSERT_EQ(lines.size(), 20u);
  EXPECT_EQ(lines[0], std::string(25, '-') + " Beleg-Kopie mit Netto-Preisen" + std::string(27, '-'));
  EXPECT_EQ(lines[10], "Pos.    Menge   Nummer          Artikel");
  EXPECT_EQ(lines[11], std::string(82, '-'));
  EXPECT_EQ(lines[18], std::string(82, '-'));
  // Two entries per order line, in row order: an even index is the first text with the amount
  // behind it, an odd index the second text alone. The texts are plain ASCII, so byte positions
  // equal columns.
  const std::vector<std::string> descriptions = {"Kugelhahn DN 50", "Messing vernickelt",
                                                 "Flanschdichtung DN 50 PN 16 Klingerit 20", "",
                                                 "Dichtung", "Klingerit"};
  for (size_t i = 0; i < descriptions.size(); ++i) {
    const std::string& line = lines[12 + i];
    SCOPED_TRACE(line);
    if (descriptions[i].empty()) {
      EXPECT_EQ(line, "");
      continue;
    }
    ASSERT_GE(line.size(), 32 + descriptions[i].size());
    EXPECT_EQ(line.substr(32, descriptions[i].size()), descriptions[i]);
    // Index 31 is column 32, the blank that stays free even behind the longest number, which fills
    // columns 17 to 31.
    EXPECT_EQ(line[31], ' ');
    if (i % 2 == 0) {  // the first line of an order line ends with its amount at column 82
      EXPECT_EQ(line.size(), 82u);
      EXPECT_NE(line[81], ' ');
      // The last blank marks the start of the amount. This holds for the full 40-character
      // description too, because its amount, 19.999,98, has 9 characters and leaves column 73
      // blank. A 10-character amount would join the text, and the blank found would be one inside
      // the description.
      const size_t amount = line.find_last_of(' ') + 1;
      EXPECT_GE(amount, 72u) << "the amount field is columns 73-82";
      // Nothing but digits and separators may follow, which shows that no part of the description
      // has run into the amount.
      EXPECT_EQ(line.substr(amount).find_first_not_of("0123456789.,"), std::string::npos);
    } else {
      EXPECT_EQ(line.substr(0, 32), indent);
    }
  }
  EXPECT_EQ(lines[12].substr(0, 32), "01:      1 St   4711-0815-20DN5 ");
  EXPECT_EQ(lines[14].substr(0, 32), "02:      2 Paar 120.9           ");
  EXPECT_EQ(lines[16].substr(0, 32), "03:      3 St   AB-123456789    ");
  EXPECT_EQ(lines[19].substr(0, 6), "Gesamt");
  EXPECT_EQ(lines[19].size(), 82u) << "the total ends under the amounts";
}

TEST(OrderDocument, EmptyAttentionAndMissingBranchAndDiscountFile) {
  OrderFixture f;
  f.Order(kValveRecord, 100);
  f.state.discount.header = {};
  f.state.discount.header[0] = "Listenpreise";  // as without a discount file
  DocumentOptions options = Options(DocumentKind::Order, "");
  // One index below the range and one above it. Both must give the same header: the street and
  // town on the left are gone, while the first two rows of the address and the first discount
  // header text remain.
  for (int branch : {-1, 33}) {
    options.branchIndex = branch;
    const std::vector<std::string> lines =
        DocumentLines(OrderDocumentBytes(f.state.order, Pricing(f.state), f.state.branch, options));
    ASSERT_GE(lines.size(), 10u);
    // Rows 1 to 9, without the title and the column heading. An empty attention drops the whole
    // "z.Hd.:" row text, and rows without a right-hand text carry no trailing blanks.
    const std::vector<std::string> header(lines.begin() + 1, lines.begin() + 10);
    EXPECT_EQ(header, (std::vector<std::string>{
                          "an:                                von:",
                          "Musterfirma Gro\u00DFhandel GmbH        Listenpreise",
                          "Zentrale Nord",
                          "",
                          "",
                          "",
                          "Fax:" + std::string(31, ' ') + "05.03.2018",
                          "",
                          ""}))
        << "branch " << branch;
  }
}

TEST(OrderDocument, ALongLeftTextIsOverwrittenFromColumn36) {
  OrderFixture f;
  // The right-hand text is laid over the left one and does not cut it off. The first 35 characters
  // end with "Vertrieb", "Kurz" replaces the four characters "s Gm" in columns 36 to 39, and "bH &
  // Co. KG" shows again behind it. The order has no lines here; the header is written all the
  // same.
  f.state.branch.companyLines[1] = "Musterfirma Gro\u00DFhandel und Vertriebs GmbH & Co. KG";
  f.state.discount.header[0] = "Kurz";
  const std::vector<std::string> lines = DocumentLines(OrderDocumentBytes(
      f.state.order, Pricing(f.state), f.state.branch, Options(DocumentKind::Order)));
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines[2], "Musterfirma Gro\u00DFhandel und VertriebKurzbH & Co. KG");
}

TEST(CsvList, TheWorkedOrder) {
  OrderFixture f;
  OrderWorkedExample(f);
  // Numbers are written for a spreadsheet: decimal comma but no thousands dots, so 1200 and
  // 1260,00. Whole quantities lose their decimals, others keep two. The description is both texts
  // joined by a blank, which stays at the end when the second text is empty, as with the pipe.
  // There is no total row.
  EXPECT_EQ(CsvListBytes(f.state.order, Pricing(f.state), DocumentEncoding::Windows1252),
            AnsiLines({"Menge;Einheit;Artikel-Nr.;Bezeichnung;Netto",
                       "5;St;120.4711;Absperrventil 1/2 Zoll Messing, L\u00F6tanschluss;61,70",
                       "2,50;m;120.5300;Kupferrohr 12 x 1,0 mm ;22,25",
                       "1200;St;310.0042;Kabelbinder 200 mm schwarz;1260,00"}));
}

// Line amounts and totals beyond the 32-bit range are written whole.
TEST(CsvList, AmountsBeyondTheThirtyTwoBitRange) {
  OrderFixture f;
  f.Order(kBallValveRecord, 125000000);  // 1.250.000 x 20,00 = 25.000.000,00
  EXPECT_EQ(CsvListBytes(f.state.order, Pricing(f.state), DocumentEncoding::Windows1252),
            AnsiLines({"Menge;Einheit;Artikel-Nr.;Bezeichnung;Netto",
                       "1250000;St;120.4715;Kugelhahn 3/4 Zoll verchromt;25000000,00"}));
}

TEST(OrderDocument, TotalBeyondTheThirtyTwoBitRange) {
  OrderFixture f;
  f.Order(kBallValveRecord, 75000000);  // 15.000.000,00
  // 1.215.559,16 x 12,34 = 15.000.000,0344, rounded to 15.000.000,03. The odd cents show that the
  // total keeps its last digits.
  f.Order(kValveRecord, 121555916);     // 15.000.000,03
  const std::vector<std::string> lines = DocumentLines(OrderDocumentBytes(
      f.state.order, Pricing(f.state), f.state.branch, Options(DocumentKind::NetCopy)));
  // back() on an empty vector is undefined, so the test has to stop here if no line came out.
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back(), "Gesamt" + std::string(58, ' ') + "30.000.000,03");  // ends in column 77
}

// A field with ";" or a double quote is quoted the usual way, so that a
// spreadsheet reads five fields on every line; other fields stay bare.
TEST(CsvList, FieldsWithSemicolonsOrQuotesAreQuoted) {
  OrderFixture f;
  // The records cover a quote in the first text, a semicolon together with quotes in the second, a
  // semicolon in the number with quotes in the unit, and a comma. The comma does not separate
  // fields here and must not cause quoting.
  std::vector<testing::RecordSpec> specs(4);
  specs[0].number = "200.0001";
  specs[0].line1 = "Rohrschelle 1/2\"";
  specs[0].line2 = "verzinkt";
  specs[1].number = "200.0002";
  specs[1].line1 = "Schraube M8; verzinkt";
  specs[1].line2 = "\"DIN 933\"";
  specs[2].number = "200;0003";
  specs[2].line1 = "Mutter";
  specs[2].unit = "\"Pk\"";
  specs[3].number = "200.0004";
  specs[3].line1 = "Unterlegscheibe";
  specs[3].line2 = "blank, 100 St\u00FCck";
  ASSERT_TRUE(OpenArticleFile(f.state.articles,
                              f.folder.Write("Csv.dat", testing::MakeArticleFile(specs))));
  for (int64_t record = 0; record < 4; ++record) f.Order(record, 100);
  // The two texts are joined first and quoted as one field. Quotes inside are doubled before the
  // outer pair is added: a unit of "Pk" with its own quotes ends up with three on either side.
  EXPECT_EQ(CsvListBytes(f.state.order, Pricing(f.state), DocumentEncoding::Windows1252),
            AnsiLines({"Menge;Einheit;Artikel-Nr.;Bezeichnung;Netto",
                       "1;St;200.0001;\"Rohrschelle 1/2\"\" verzinkt\";0,00",
                       "1;St;200.0002;\"Schraube M8; verzinkt \"\"DIN 933\"\"\";0,00",
                       "1;\"\"\"Pk\"\"\";\"200;0003\";Mutter ;0,00",
                       "1;St;200.0004;Unterlegscheibe blank, 100 St\u00FCck;0,00"}));
}

TEST(CsvList, SmallQuantitiesZeroAmountsAndHiddenNetPrices) {
  OrderFixture f;
  f.state.discount.baseDiscount = 1000;  // net 12,34 less 10 % = 11,11
  // The net unit price is rounded before it is multiplied: 12,34 less 10 % is 11,106, rounded to
  // 11,11, and 5 x 11,11 = 55,55. Rounding only the line amount would give 55,53.
  f.Order(kValveRecord, 500);
  // 5 hundredths, the quantity 0,05: a value below one keeps its leading zero.
  f.Order(kNoPriceRecord, 5);
  const std::string net = CsvListBytes(f.state.order, Pricing(f.state), DocumentEncoding::Windows1252);
  EXPECT_EQ(net, AnsiLines({"Menge;Einheit;Artikel-Nr.;Bezeichnung;Netto",
                            "5;St;120.4711;Absperrventil 1/2 Zoll Messing, L\u00F6tanschluss;55,55",
                            "0,05;St;410.0001;Muster ohne Preis ;0,00"}));
  // The discount of 10 % is still set, yet the amount returns to 5 x 12,34 = 61,70. Pricing is
  // built again from the state for this call, after the setting has changed.
  f.state.settings.netHidden = 1;  // amounts from list prices
  EXPECT_NE(CsvListBytes(f.state.order, Pricing(f.state), DocumentEncoding::Windows1252).find(";61,70\r\n"), std::string::npos);
}

// The documents and the CSV list in UTF-8, the default: the same text as in
// Windows-1252, the CSV list after a byte-order mark; characters that
// Windows-1252 lacks stay (there they become "?").
TEST(OrderDocument, Utf8AndWindows1252) {
  OrderFixture f;
  OrderWorkedExample(f);
  // The "Č" in the name has no place in Windows-1252, so this one character is where the two
  // encodings must differ.
  DocumentOptions utf8 = Options(DocumentKind::NetCopy, "Herrn \u010Cech");
  utf8.encoding = DocumentEncoding::Utf8;
  EXPECT_EQ(DocumentOptions().encoding, DocumentEncoding::Utf8);
  const std::string ansi = OrderDocumentBytes(f.state.order, Pricing(f.state), f.state.branch,
                                              Options(DocumentKind::NetCopy, "Herrn \u010Cech"));
  const std::string text =
      OrderDocumentBytes(f.state.order, Pricing(f.state), f.state.branch, utf8);
  EXPECT_NE(text.find("Musterfirma Gro\u00DFhandel GmbH"), std::string::npos) << text;
  EXPECT_NE(text.find("z.Hd.: Herrn \u010Cech\r\n"), std::string::npos) << text;
  EXPECT_NE(ansi.find("z.Hd.: Herrn ?ech\r\n"), std::string::npos) << ansi;
  // The expected UTF-8 text is derived from the Windows-1252 bytes, with the lost character put
  // back. "Herrn ?ech" is 10 characters long. Comparing whole documents shows that the encoding
  // changes neither layout nor padding.
  std::string expected = AnsiToUtf8(ansi);
  expected.replace(expected.find("Herrn ?ech"), 10, "Herrn \u010Cech");
  EXPECT_EQ(text, expected);
  EXPECT_NE(text.substr(0, 3), "\xEF\xBB\xBF") << "a text editor needs no mark";

  const std::string csv = CsvListBytes(f.state.order, Pricing(f.state), DocumentEncoding::Utf8);
  // The CSV list starts with the three bytes of the UTF-8 mark and is otherwise the converted
  // Windows-1252 list. The name in the attention row does not occur in it, so nothing has to be
  // put back.
  EXPECT_EQ(csv, "\xEF\xBB\xBF" + AnsiToUtf8(CsvListBytes(f.state.order, Pricing(f.state),
                                                         DocumentEncoding::Windows1252)));
  EXPECT_NE(csv.find("Messing, L\u00F6tanschluss;61,70\r\n"), std::string::npos) << csv;
}

// A fixed time makes the file names predictable. Month, day, minute and second have one digit
// each, so the names also show the padding with zeros.
const LocalDateTime kWrittenAt{{2027, 1, 3}, 14, 5, 9};

TEST(WriteOutput, NamesSayTheKindAndTheTime) {
  struct Case {
    DocumentKind kind;
    LocalDateTime at;
    int n;
    const char* name;
  };
  // The number is the attempt at a free name: 1 adds nothing, higher ones are appended as "_2" or
  // "_12" before the extension.
  const Case cases[] = {
      {DocumentKind::Order, kWrittenAt, 1, "Bestellung_2027-01-03_14-05-09.txt"},
      {DocumentKind::Enquiry, kWrittenAt, 1, "Anfrage_2027-01-03_14-05-09.txt"},
      {DocumentKind::NetCopy, kWrittenAt, 2, "Beleg-Nettopreise_2027-01-03_14-05-09_2.txt"},
      {DocumentKind::Order, LocalDateTime{{2027, 12, 31}, 23, 59, 58}, 12,
       "Bestellung_2027-12-31_23-59-58_12.txt"},
  };
  for (const Case& c : cases) EXPECT_EQ(OutputFileName(c.kind, c.at, c.n), c.name);
  EXPECT_EQ(CsvFileName(kWrittenAt, 1), "CSV-Liste_2027-01-03_14-05-09.csv");
}

TEST(WriteOutput, WritesIntoTheTempFolderAndRecordsThePath) {
  OrderFixture f;
  OrderWorkedExample(f);
  ASSERT_TRUE(WriteOrderDocument(f.state.order, Pricing(f.state), f.state.branch,
                                 f.state.tempFolder, Options(DocumentKind::NetCopy), kWrittenAt));
  // The folder path is joined to the name without a separator, so path() has to end with one.
  const std::string document = f.folder.path() + "Beleg-Nettopreise_2027-01-03_14-05-09.txt";
  EXPECT_EQ(f.state.order.outputPath, document);
  // The file holds exactly what OrderDocumentBytes returns for the same order and options; writing
  // adds and converts nothing.
  EXPECT_EQ(f.folder.Read("Beleg-Nettopreise_2027-01-03_14-05-09.txt"),
            OrderDocumentBytes(f.state.order, Pricing(f.state), f.state.branch,
                               Options(DocumentKind::NetCopy)));

  ASSERT_TRUE(WriteCsvList(f.state.order, Pricing(f.state), f.state.tempFolder,
                           DocumentEncoding::Utf8, kWrittenAt));
  const std::string csv = f.folder.path() + "CSV-Liste_2027-01-03_14-05-09.csv";
  // outputPath names the latest output, while outputFiles collects the paths in the order they
  // were written.
  EXPECT_EQ(f.state.order.outputPath, csv);
  EXPECT_EQ(f.folder.Read("CSV-Liste_2027-01-03_14-05-09.csv"),
            CsvListBytes(f.state.order, Pricing(f.state), DocumentEncoding::Utf8));
  EXPECT_EQ(f.state.order.outputFiles, (std::vector<std::string>{document, csv}));
}

// Each output is a file of its own: an editor that still shows an earlier
// one (even holding it not shared) is never handed it again with other
// contents, also within the same second.
TEST(WriteOutput, AnEarlierOutputIsNeverReplaced) {
  OrderFixture f;
  OrderWorkedExample(f);
  // Takes the first name for this second before anything is written, so the writer has to move on
  // to "_2". The handle stays open until the test ends, which covers both writes.
  const std::string held = f.folder.Write("Bestellung_2027-01-03_14-05-09.txt", "offen im Editor");
  File editor;
  ASSERT_TRUE(editor.Open(held, FileAccess::Read, FileSharing::NotShared));
  ASSERT_TRUE(WriteOrderDocument(f.state.order, Pricing(f.state), f.state.branch,
                                 f.state.tempFolder, Options(DocumentKind::Order), kWrittenAt));
  EXPECT_EQ(f.state.order.outputPath, f.folder.path() + "Bestellung_2027-01-03_14-05-09_2.txt");
  ASSERT_TRUE(WriteOrderDocument(f.state.order, Pricing(f.state), f.state.branch,
                                 f.state.tempFolder, Options(DocumentKind::Order), kWrittenAt));
  EXPECT_EQ(f.state.order.outputPath, f.folder.path() + "Bestellung_2027-01-03_14-05-09_3.txt");
  EXPECT_EQ(f.folder.Read("Bestellung_2027-01-03_14-05-09.txt"), "offen im Editor");
  // The same order gives the same bytes, and still the second write gets a name of its own instead
  // of reusing "_2".
  EXPECT_EQ(f.folder.Read("Bestellung_2027-01-03_14-05-09_2.txt"),
            f.folder.Read("Bestellung_2027-01-03_14-05-09_3.txt"));
  // The file that was there before is not counted: only what this order wrote is recorded.
  EXPECT_EQ(f.state.order.outputFiles.size(), 2u);
}

// The output holds the customer's net prices: only the user may read it,
// under the usual umask 022.
TEST(WriteOutput, OutputFilesAreReadableByTheirOwnerOnly) {
  OrderFixture f;
  OrderWorkedExample(f);
  // Set explicitly, so the result does not depend on the environment the tests run in. This mask
  // alone would turn 0666 into 0644, so the 0600 expected below has to come from the writer.
  const mode_t old_umask = ::umask(022);
  ASSERT_TRUE(WriteOrderDocument(f.state.order, Pricing(f.state), f.state.branch,
                                 f.state.tempFolder, Options(DocumentKind::NetCopy), kWrittenAt));
  ASSERT_TRUE(WriteCsvList(f.state.order, Pricing(f.state), f.state.tempFolder,
                           DocumentEncoding::Utf8, kWrittenAt));
  ::umask(old_umask);
  for (const std::string& path : f.state.order.outputFiles) {
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0) << path;
    // The mask 0777 strips the file type bits that stat() reports along with the permissions.
    EXPECT_EQ(info.st_mode & 0777, 0600u) << path;
  }
  EXPECT_EQ(f.state.order.outputFiles.size(), 2u);
}

// The end of the run removes its outputs and nothing else: not the files
// of the same names' kind that another instance wrote, nor other files.
TEST(WriteOutput, TheRunsOutputsAreRemovedAtItsEnd) {
  OrderFixture f;
  OrderWorkedExample(f);
  // A name of the same pattern, one second earlier, that this order never recorded. Removing by
  // name pattern would delete it; removing by the recorded paths leaves it alone.
  const std::string other = f.folder.Write("Anfrage_2027-01-03_14-05-08.txt", "andere Sitzung");
  ASSERT_TRUE(WriteOrderDocument(f.state.order, Pricing(f.state), f.state.branch,
                                 f.state.tempFolder, Options(DocumentKind::Enquiry), kWrittenAt));
  ASSERT_TRUE(WriteCsvList(f.state.order, Pricing(f.state), f.state.tempFolder,
                           DocumentEncoding::Utf8, kWrittenAt));
  // A copy, because RemoveOutputFiles empties the list and the paths are still needed for the
  // checks afterwards.
  const std::vector<std::string> written = f.state.order.outputFiles;
  ASSERT_EQ(written.size(), 2u);
  // A recorded file that no longer exists must not keep the others from being removed, nor its
  // path from leaving the list.
  ASSERT_TRUE(RemoveFile(written[1]));  // the user removed one already
  RemoveOutputFiles(f.state.order);
  for (const std::string& path : written) EXPECT_FALSE(FileExists(path)) << path;
  EXPECT_TRUE(FileExists(other));
  EXPECT_TRUE(f.state.order.outputFiles.empty());
}

// A write that fails at any step leaves nothing behind that looks like a
// finished document, and no output is recorded. A name taken by a link
// to a device is not written through.
TEST(WriteOutput, AFailedWriteLeavesNothingThatLooksComplete) {
  namespace fs = std::filesystem;
  OrderFixture f;
  OrderWorkedExample(f);
  // The device is there on Linux but not on every system, so this part is skipped without it.
  // Writes to it fail for lack of space; the write below succeeds because the name taken by the
  // link is passed over for "_2".
  if (fs::exists("/dev/full")) {
    fs::create_symlink("/dev/full", f.folder.path() + "Beleg-Nettopreise_2027-01-03_14-05-09.txt");
    ASSERT_TRUE(WriteOrderDocument(f.state.order, Pricing(f.state), f.state.branch,
                                   f.state.tempFolder, Options(DocumentKind::NetCopy),
                                   kWrittenAt));
    EXPECT_TRUE(fs::is_character_file("/dev/full"));  // a device is never replaced
    EXPECT_EQ(f.state.order.outputPath,
              f.folder.path() + "Beleg-Nettopreise_2027-01-03_14-05-09_2.txt");
    // Removes the link itself and not the device it points to, which frees the first name again.
    // The outputs are removed as well, since the loop below expects an empty list.
    fs::remove(f.folder.path() + "Beleg-Nettopreise_2027-01-03_14-05-09.txt");
    RemoveOutputFiles(f.state.order);
  }

  // Without arguments it lets the write succeed and records the steps taken. The loop then fails
  // one step after another. The count comes from a CSV list and is used for documents, so it
  // relies on both being written in the same steps.
  quendrik::testing::StepFaults counter;
  f.state.order.faults = &counter;
  ASSERT_TRUE(WriteCsvList(f.state.order, Pricing(f.state), f.state.tempFolder,
                           DocumentEncoding::Utf8, kWrittenAt));
  RemoveOutputFiles(f.state.order);
  // The folder's contents before the failing writes, taken after the counted CSV list is removed.
  // The order of directory_iterator is unspecified, so both listings are sorted before they are
  // compared.
  std::vector<fs::path> before;
  for (const auto& entry : fs::directory_iterator(f.folder.path())) before.push_back(entry.path());
  std::sort(before.begin(), before.end());
  // Steps are numbered from 1, the recorded list from 0, hence k - 1.
  for (int k = 1; k <= counter.count(); ++k) {
    if (counter.steps()[k - 1] == WriteStep::SyncFolder) continue;  // renamed by then
    quendrik::testing::StepFaults faults(k, FaultAction::Fail);
    // The order keeps a pointer to the fault object, so it must be set anew in each round and the
    // object must outlive the write.
    f.state.order.faults = &faults;
    // Emptied so that a path found afterwards can only come from the write that failed, not from
    // an earlier successful one.
    f.state.order.outputPath.clear();
    EXPECT_FALSE(WriteOrderDocument(f.state.order, Pricing(f.state), f.state.branch,
                                    f.state.tempFolder, Options(DocumentKind::NetCopy), kWrittenAt))
        << "step " << k;
    std::vector<fs::path> after;
    for (const auto& entry : fs::directory_iterator(f.folder.path())) after.push_back(entry.path());
    std::sort(after.begin(), after.end());
    // Comparing the whole listing also catches a leftover under a temporary name, which a check of
    // the document's own name would miss.
    EXPECT_EQ(after, before) << "step " << k;
    EXPECT_EQ(f.state.order.outputPath, "") << "step " << k;
    EXPECT_TRUE(f.state.order.outputFiles.empty()) << "step " << k;
  }
}

}  // namespace
}  // namespace quendrik
