// The discount file: header, both body formats, the conditions rows, the
// validity rule and the labels of the conditions tab.
#include "pricing/discount_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/codepage.h"
#include "platform/file.h"
#include "platform/text.h"
#include "support/fixture.h"

namespace quendrik {
namespace {

using testing::AnsiLines;
using testing::TempFolder;
using namespace std::string_literals;

// A fixed-format body line: key in 1-4, text in 5-44, a blank at 45, then
// `from46` (discount in 46-49 and pack discount in 50-53, or a net price in
// 46-53).
std::string Fixed(const std::string& key, const std::string& text, const std::string& from46) {
  // The padded parts make 4 + 40 + 1 = 45 characters, so `from46` starts in column 46 as long as
  // key and text fit their widths. The padding has to count characters, not bytes, because the
  // encoding test below passes umlauts through here.
  return PadRight(key, 4) + PadRight(text, 40) + " " + from46;
}

// Header lines 1-5, line 6 as given, line 7 the customer number.
std::vector<std::string> Header(const std::string& line6, const std::string& customer = "1234567") {
  return {"Muster GmbH", "Haustechnik", "", "Hauptstr. 1", "12345 Musterstadt", line6, customer};
}

// Reads header and body of a file with `bytes` as its content.
DiscountFile Load(const TempFolder& folder, const std::string& bytes) {
  // The order matters: ReadDiscountHeader leaves the file open in `discount`, and LoadDiscountBody
  // goes on from where the header ended. The name is fixed, so a second Load in the same folder
  // writes to the same path, and the Labels test expects exactly this name in the tooltip.
  DiscountFile discount;
  ReadDiscountHeader(discount, folder.Write("K.ESK", bytes));
  LoadDiscountBody(discount);
  return discount;
}

// `lines` followed by `more`.
std::vector<std::string> With(std::vector<std::string> lines, const std::vector<std::string>& more) {
  // `lines` is a copy, so a caller's vector such as `five` below can be extended again and again
  // from the same start.
  lines.insert(lines.end(), more.begin(), more.end());
  return lines;
}

TEST(DiscountFileTest, FixedFormatBody) {
  TempFolder folder;
  auto lines = With(Header("X 250"), {
      ":RABATT",
      Fixed("  AB", "Rohre und Fittings   ", "35504000"),
      Fixed("000", "Sonstiges", "1000"),
      Fixed("CD", "Armaturen", "2000    "),
      Fixed("000", "Sonstiges neu", "1200"),
      Fixed("4071", "verdeckt", "2000"),
      Fixed("*", "  12.345    Rest wird ignoriert", "  4711  "),
      "",
      Fixed("AB", "zweiter Eintrag", "9900"),
  });
  DiscountFile d = Load(folder, AnsiLines(lines));

  EXPECT_FALSE(d.semicolonFormat);
  // Discounts are held in hundredths of a percent, so 250 means 2,50%.
  EXPECT_EQ(d.baseDiscount, 250);
  EXPECT_EQ(d.defaultDiscount, 1200);  // the last "000" entry wins
  EXPECT_EQ(HeaderLine(d, 1), "Muster GmbH");
  EXPECT_EQ(HeaderLine(d, 7), "1234567");
  EXPECT_EQ(HeaderLine(d, 8), "");

  // Eight lines follow the separator. The "*" line goes to specialPrices and the other seven stay
  // here in file order, including the empty line and the second "AB".
  ASSERT_EQ(d.groupDiscounts.size(), 7u);
  const GroupDiscount& ab = d.groupDiscounts[0];
  // In the fixed format the blanks around key and text are padding and are removed: "  AB" becomes
  // "AB". The semicolon format keeps them, see SemicolonFormatKinds.
  EXPECT_EQ(ab.conditionGroup, "AB");
  EXPECT_EQ(ab.description, "Rohre und Fittings");
  // "35504000" splits into 3550 from columns 46-49 and 4000 from 50-53.
  EXPECT_EQ(ab.discount, 3550);
  EXPECT_EQ(ab.packDiscount, 4000);
  EXPECT_EQ(d.groupDiscounts[2].packDiscount, 2000);  // blank 50-53: pack = discount
  // A "407..." group is stored like the others; it is left out of conditionRows alone.
  EXPECT_EQ(d.groupDiscounts[4].conditionGroup, "4071");
  EXPECT_EQ(d.groupDiscounts[5].conditionGroup, "");  // the empty line
  EXPECT_EQ(d.groupDiscounts[5].discount, 0);

  ASSERT_EQ(d.specialPrices.size(), 1u);
  // For a "*" line the article number is the first word of the text, without the blanks before it.
  // The price fills all eight columns 46-53, so "  4711  " is read as one number and not as two
  // discounts.
  EXPECT_EQ(d.specialPrices[0].articleNumber, "12.345");
  EXPECT_EQ(d.specialPrices[0].netPrice, 4711);

  // Rows: every group discount except "407..." ones; none for special prices.
  std::vector<ConditionRow> expected = {
      {"AB", "Rohre und Fittings", "35,50%  VE: 40%"},
      {"000", "Sonstiges", "10%"},
      {"CD", "Armaturen", "20%"},
      {"000", "Sonstiges neu", "12%"},
      {"", "", ""},
      {"AB", "zweiter Eintrag", "99%"},
  };
  // Six rows remain from seven groups, since "4071" is left out. Duplicates are not merged, and
  // the empty line still gives an empty row, so a row's index can differ from that of its group
  // discount.
  EXPECT_EQ(d.conditionRows, expected);
}

TEST(DiscountFileTest, ConditionsDiscountColumn) {
  struct Case {
    const char* fields;  // positions 46-53
    const char* text;
  };
  // The pack part appears when it differs from the discount: 3550/3550 gives "35,50%", 3500/4000
  // gives "35%  VE: 40%". A discount of zero or below prints nothing, but the two blanks before
  // "VE:" stay, so "-100-200" gives "  VE: -2%". Whole percentages lose their decimals.
  const Case cases[] = {
      {"35503550", "35,50%"}, {"35003500", "35%"}, {"35004000", "35%  VE: 40%"},
      {"   0 500", "  VE: 5%"}, {"   0   0", ""}, {"-100-200", "  VE: -2%"},
  };
  // With the separator as first line the file has no header of its own, which means the fixed
  // format.
  TempFolder folder;
  std::vector<std::string> lines = {":RABATT"};
  for (const Case& c : cases) lines.push_back(Fixed("G", "", c.fields));
  DiscountFile d = Load(folder, AnsiLines(lines));
  // Checked with ASSERT because the loop indexes conditionRows by case number.
  ASSERT_EQ(d.conditionRows.size(), std::size(cases));
  for (size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(d.conditionRows[i][2], cases[i].text) << cases[i].fields;
  }
}

TEST(DiscountFileTest, HeaderFormatLine) {
  struct Case {
    std::vector<std::string> head;  // lines before the body line
    bool semicolon;
    int32_t base;
  };
  const std::vector<std::string> five = {"a", "b", "c", "d", "e"};
  const Case cases[] = {
      {{":RABATT"}, false, 0},
      {With(five, {"!", "", ":RABATT"}), true, 0},
      {With(five, {"!300", "", ":RABATT"}), true, 300},
      {With(five, {"!  300  ", "", ":RABATT"}), true, 300},
      {With(five, {"X 250", "", ":RABATT"}), false, 250},
      // A leading blank is the marker itself, not padding before it.
      {With(five, {" 250", "", ":RABATT"}), false, 250},
      {With(five, {"  250  ", "", ":RABATT"}), false, 250},
      {With(five, {" !300", "", ":RABATT"}), false, 0},
      {With(five, {"   ", "", ":RABATT"}), false, 0},
      {With(five, {"!300  ", "", ":RABATT"}), true, 300},
      {With(five, {"", "", ":RABATT"}), false, 0},
      {With(five, {"!abc", "", ":RABATT"}), true, 0},
  };
  for (const Case& c : cases) {
    TempFolder folder;
    // The body line shows which format was really used. Split at semicolons it has 1000 in field
    // 4; read by columns its 11 characters end long before column 46, so the discount is 0.
    DiscountFile d = Load(folder, AnsiLines(With(c.head, {"AB;x;-;1000"})));
    // The first case has a single head line, so there is no element 5 to use as its label.
    std::string label = c.head.size() > 5 ? c.head[5] : c.head[0];
    EXPECT_EQ(d.semicolonFormat, c.semicolon) << label;
    EXPECT_EQ(d.baseDiscount, c.base) << label;
    ASSERT_EQ(d.groupDiscounts.size(), 1u) << label;
    EXPECT_EQ(d.groupDiscounts[0].discount, c.semicolon ? 1000 : 0) << label;
  }
}

TEST(DiscountFileTest, SeparatorAsFirstLineKeepsListPrices) {
  TempFolder folder;
  DiscountFile d = Load(folder, AnsiLines({":RABATT", Fixed("AB", "x", "1000")}));
  EXPECT_EQ(HeaderLine(d, 1), "Listenpreise");
  for (int n = 2; n <= 10; ++n) EXPECT_EQ(HeaderLine(d, n), "") << n;
  // The body behind the separator is still read.
  ASSERT_EQ(d.groupDiscounts.size(), 1u);
}

TEST(DiscountFileTest, MoreThanTenHeaderLinesSpillIntoTheBody) {
  TempFolder folder;
  std::vector<std::string> lines;
  for (int n = 1; n <= 12; ++n) lines.push_back(n == 6 ? "!" : "  Z" + std::to_string(n) + " ");
  lines.push_back(":RABATT");
  lines.push_back("AB;Rohre;-;1000");
  DiscountFile d = Load(folder, AnsiLines(lines));

  EXPECT_EQ(HeaderLine(d, 1), "Z1");
  // HeaderLine gives the header lines without the blanks around them.
  EXPECT_EQ(HeaderLine(d, 10), "Z10");
  ASSERT_EQ(d.groupDiscounts.size(), 4u);
  EXPECT_EQ(d.groupDiscounts[0].conditionGroup, "  Z11 ");  // not trimmed
  // Without a semicolon the whole line is the key. ":RABATT" has 7 characters, which still makes
  // it a group discount and not a special price.
  EXPECT_EQ(d.groupDiscounts[2].conditionGroup, ":RABATT");
  EXPECT_EQ(d.groupDiscounts[2].description, "");
  EXPECT_EQ(d.groupDiscounts[3].conditionGroup, "AB");
}

TEST(DiscountFileTest, NoSeparatorTenLinesOfHeader) {
  TempFolder folder;
  std::vector<std::string> lines(10, "kopf");
  lines.push_back(Fixed("AB", "x", "1000"));
  DiscountFile d = Load(folder, AnsiLines(lines));
  EXPECT_EQ(HeaderLine(d, 10), "kopf");
  ASSERT_EQ(d.groupDiscounts.size(), 1u);
  EXPECT_EQ(d.groupDiscounts[0].discount, 1000);
}

TEST(DiscountFileTest, SemicolonFormatKinds) {
  TempFolder folder;
  // The fields are key, text, one that these checks do not touch, discount or net price, and pack
  // discount. The key alone decides the kind: a leading "*" or 8 characters make a special price.
  auto lines = With(Header("!"), {
      ":RABATT",
      "1234567; Rohre ;-;3550;4000",  // 7 characters: group discount
      "12345678;egal;-;999",          // 8 characters: special price
      "*AB;egal;-;555",               // "*" key: special price with the "*"
      "AB;Armaturen;-;2000",          // no field 5: pack = discount
      " 000 ;Blanks;-;700",           // key with blanks is not "000"
      "4072;verdeckt;-;100",
  });
  DiscountFile d = Load(folder, AnsiLines(lines));
  // The checks below hold for the semicolon format alone, so the test stops here if the marker was
  // not recognised.
  ASSERT_TRUE(d.semicolonFormat);
  ASSERT_EQ(d.groupDiscounts.size(), 4u);
  EXPECT_EQ(d.groupDiscounts[0].conditionGroup, "1234567");
  // Blanks are content in this format and are kept in texts as well as in keys.
  EXPECT_EQ(d.groupDiscounts[0].description, " Rohre ");
  EXPECT_EQ(d.groupDiscounts[0].discount, 3550);
  EXPECT_EQ(d.groupDiscounts[0].packDiscount, 4000);
  EXPECT_EQ(d.groupDiscounts[1].packDiscount, 2000);
  EXPECT_EQ(d.groupDiscounts[2].conditionGroup, " 000 ");
  // " 000 " does not match "000", so its 700 stays an ordinary group discount and the default
  // remains 0.
  EXPECT_EQ(d.defaultDiscount, 0);
  ASSERT_EQ(d.specialPrices.size(), 2u);
  EXPECT_EQ(d.specialPrices[0].articleNumber, "12345678");
  EXPECT_EQ(d.specialPrices[0].netPrice, 999);
  // Here the key itself is the article number, "*" included; in the fixed format the number comes
  // from the text column instead.
  EXPECT_EQ(d.specialPrices[1].articleNumber, "*AB");
  EXPECT_EQ(d.specialPrices[1].netPrice, 555);
  // "4072" is left out as in the fixed format, which leaves three of the four groups.
  ASSERT_EQ(d.conditionRows.size(), 3u);
  EXPECT_EQ(d.conditionRows[1], (ConditionRow{"AB", "Armaturen", "20%"}));
}

// The fixed columns are characters of the decoded line, whatever the
// file's encoding, so umlauts before column 46 do not shift the numbers.
TEST(DiscountFileTest, FixedColumnsAreCharactersInEveryEncoding) {
  std::vector<std::string> lines = With(Header("X"), {
      ":RABATT",
      Fixed("ÄÖ", "Größe Übergänge", "35504000"),
      Fixed("*", "Ü-1", "   12345"),
  });
  // One text is encoded three ways, so any difference between the passes comes from decoding.
  std::string text;
  for (const auto& l : lines) text += l + "\r\n";

  const TextEncoding encodings[] = {TextEncoding::Ansi, TextEncoding::Utf8, TextEncoding::Utf16LE};
  for (TextEncoding encoding : encodings) {
    TempFolder folder;
    // The mark has to stand before the encoded text, as the reader sees it as the first bytes of
    // the file.
    DiscountFile d =
        Load(folder, std::string(ByteOrderMark(encoding)) + EncodeText(text, encoding));
    SCOPED_TRACE(static_cast<int>(encoding));
    ASSERT_EQ(d.groupDiscounts.size(), 1u);
    EXPECT_EQ(d.groupDiscounts[0].conditionGroup, "ÄÖ");
    EXPECT_EQ(d.groupDiscounts[0].description, "Größe Übergänge");
    // Key and text hold six characters that take two bytes in UTF-8, so the discount starts at
    // byte 52 there, although it is in column 46. Cutting by bytes would find blanks and give 0.
    EXPECT_EQ(d.groupDiscounts[0].discount, 3550);
    EXPECT_EQ(d.groupDiscounts[0].packDiscount, 4000);
    ASSERT_EQ(d.specialPrices.size(), 1u);
    EXPECT_EQ(d.specialPrices[0].articleNumber, "Ü-1");
    EXPECT_EQ(d.specialPrices[0].netPrice, 12345);
  }
}

// Between header and body the file is held shared: another reader (a
// second run of the program) opens it too, a writer (who takes it not
// shared) does not until the body has been read.
TEST(DiscountFileTest, FileIsHeldAgainstWritersButNotReadersUntilTheBodyIsRead) {
  TempFolder folder;
  DiscountFile d;
  const std::string path = folder.Write("K.ESK", AnsiLines({":RABATT", Fixed("AB", "x", "1")}));
  ReadDiscountHeader(d, path);
  File reader, writer;
  EXPECT_TRUE(reader.Open(path, FileAccess::Read, FileSharing::SharedRead));
  EXPECT_FALSE(writer.Open(path, FileAccess::Read, FileSharing::NotShared));
  reader.Close();
  LoadDiscountBody(d);
  EXPECT_TRUE(writer.Open(path, FileAccess::Read, FileSharing::NotShared));
  EXPECT_EQ(d.groupDiscounts.size(), 1u);
  EXPECT_FALSE(d.unreadable);
}

// A writer that holds the file (the wholesaler's installer): reading waits
// for it and then reads the file it put in place; one that holds it longer
// than the wait leaves the file unreadable, with the reason, and no prices
// but list prices.
TEST(DiscountFileTest, ReadingWaitsForAWriterAndNamesOneThatHoldsOn) {
  TempFolder folder;
  const std::string path = folder.Write("K.ESK", AnsiLines(With(Header("!", "1111111"), {":RABATT", "A1;x;-;500"})));
  const std::string fresh = folder.Write("neu.tmp", AnsiLines(With(Header("!", "2222222"), {":RABATT", "A1;x;-;700"})));
  for (const int hold_ms : {300, kDiscountLockWaitMs + 1500}) {
    SCOPED_TRACE(hold_ms);
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t writer = ::fork();
    if (writer == 0) {
      const int fd = ::open(path.c_str(), O_RDONLY);
      if (fd < 0 || ::flock(fd, LOCK_EX) != 0) ::_exit(1);
      (void)!::write(ready[1], "x", 1);
      ::usleep(static_cast<useconds_t>(hold_ms) * 1000);
      if (hold_ms < kDiscountLockWaitMs) ::rename(fresh.c_str(), path.c_str());  // the new file in place
      ::_exit(0);
    }
    char c = 0;
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    DiscountFile d;
    ReadDiscountHeader(d, path);
    LoadDiscountBody(d);
    ::kill(writer, SIGKILL);
    ::waitpid(writer, nullptr, 0);
    ::close(ready[0]);
    ::close(ready[1]);
    if (hold_ms < kDiscountLockWaitMs) {
      EXPECT_FALSE(d.unreadable);
      EXPECT_EQ(HeaderLine(d, 7), "2222222");
      ASSERT_EQ(d.groupDiscounts.size(), 1u);
      EXPECT_EQ(d.groupDiscounts[0].discount, 700);
    } else {
      EXPECT_TRUE(d.unreadable);
      EXPECT_EQ(d.unreadableReason, "von einem anderen Programm gesperrt");
      EXPECT_TRUE(d.groupDiscounts.empty());
      EXPECT_NE(DiscountUnreadableMessage(d).find(path), std::string::npos);
      EXPECT_TRUE(DiscountFileIsValid(d, BranchFile{}));
    }
  }
}

TEST(DiscountFileTest, MissingFileAndRereadStartFromListPrices) {
  TempFolder folder;
  // The first file sets a base discount, a customer number, a default discount and the semicolon
  // format, so that anything left over after the second read is noticed.
  DiscountFile d = Load(folder, AnsiLines(With(Header("!300"), {":RABATT", "000;x;-;500"})));
  ASSERT_EQ(d.defaultDiscount, 500);
  // Any value other than -1 will do: it shows that the reread resets the field.
  d.cachedGroup = 0;

  // LoadDiscountBody may be called after a header that found no file; it then leaves the lists
  // empty.
  ReadDiscountHeader(d, folder.path() + "fehlt.ESK");
  LoadDiscountBody(d);
  EXPECT_EQ(HeaderLine(d, 1), "Listenpreise");
  EXPECT_EQ(HeaderLine(d, 7), "");
  EXPECT_EQ(d.baseDiscount, 0);
  EXPECT_EQ(d.defaultDiscount, 0);
  EXPECT_FALSE(d.semicolonFormat);
  EXPECT_TRUE(d.groupDiscounts.empty());
  EXPECT_TRUE(d.specialPrices.empty());
  EXPECT_TRUE(d.conditionRows.empty());
  EXPECT_EQ(d.cachedGroup, -1);
  // Without a customer number the label names the list prices, and the tooltip tells how to get
  // conditions and shows no path.
  EXPECT_EQ(CustomerNumberLabel(d), "Kundennummer: (Listenpreise)");
  EXPECT_EQ(CustomerNumberTooltip(d), "Konditionen erhalten Sie per Email");
  // A base discount of 0 gives an empty label, not "0,00%".
  EXPECT_EQ(BaseDiscountLabel(d), "");
}

TEST(DiscountFileTest, Labels) {
  TempFolder folder;
  DiscountFile d = Load(folder, AnsiLines(With(Header("!300", "7654321"), {":RABATT"})));
  EXPECT_EQ(CustomerNumberLabel(d), "Kundennummer: 7654321");
  EXPECT_EQ(CustomerNumberTooltip(d), folder.path() + "K.ESK");
  // This label keeps two decimals for whole percentages, unlike the rows of the conditions tab,
  // where 300 would read "3%".
  EXPECT_EQ(BaseDiscountLabel(d), "Grundrabatt: 3,00%");
}

// What may be installed as a discount file: a plain file whose header
// reads as a valid discount file for the branch. Anything else is named
// with its reason, and reading it never waits or grows without bound.
TEST(DiscountFileTest, InstallCheck) {
  TempFolder folder;
  BranchFile branch;
  // "D" asks for a customer number of exactly 7 characters, which lets the second case fail by its
  // 6 alone.
  branch.companyLines[0] = "D";
  std::string random;
  uint32_t x = 12345;
  for (int i = 0; i < 5000; ++i) {
    // A fixed seed and wrapping 32-bit arithmetic give the same bytes on each run, so a failure
    // can be repeated. The top byte is taken because the low bits of such a generator repeat after
    // short periods.
    x = x * 1103515245u + 12345u;
    random += static_cast<char>(x >> 24);
  }
  // Opening a FIFO for reading normally blocks until a writer appears. There is none here, so a
  // check that simply opened the path would hang the test.
  ASSERT_EQ(mkfifo((folder.path() + "fifo.ESK").c_str(), 0600), 0);
  struct Case {
    const char* name;
    std::string path;
    DiscountFileProblem expected;
  };
  // The zero-byte content needs the `s` suffix: as a plain literal it would end at "Haus" and the
  // case would test something else. The "endless" line has 300000 characters and no line end.
  const Case cases[] = {
      {"valid", folder.Write("gut.ESK", AnsiLines(With(Header("!300"), {":RABATT", "000;x;-;500"}))),
       DiscountFileProblem::None},
      {"customer number of 6 for D",
       folder.Write("kurz.ESK", AnsiLines(With(Header("!300", "123456"), {":RABATT"}))),
       DiscountFileProblem::Invalid},
      {"random bytes", folder.Write("zufall.ESK", random), DiscountFileProblem::Invalid},
      {"a zero byte in the header",
       folder.Write("null.ESK", "Muster\r\nHaus\0technik\r\n:RABATT\r\n"s),
       DiscountFileProblem::Invalid},
      {"an endless first line", folder.Write("lang.ESK", std::string(300000, 'x')),
       DiscountFileProblem::Invalid},
      {"a FIFO", folder.path() + "fifo.ESK", DiscountFileProblem::NotPlainFile},
      {"/dev/zero", "/dev/zero", DiscountFileProblem::NotPlainFile},
      {"missing", folder.path() + "fehlt.ESK", DiscountFileProblem::Unreadable},
  };
  for (const Case& c : cases) {
    // What is no plain file, what cannot be read and what reads as invalid are kept apart, as each
    // is reported with its own reason.
    EXPECT_EQ(CheckDiscountFile(c.path, branch), c.expected) << c.name;
  }
}

// Start-up reads what it is given with the same bounds: a device, a FIFO
// or an endless header makes an invalid discount file (the user is told),
// read without waiting and without holding more than a bounded header.
TEST(DiscountFileTest, StartUpRefusesWhatIsNoDiscountFile) {
  TempFolder folder;
  ASSERT_EQ(mkfifo((folder.path() + "fifo.ESK").c_str(), 0600), 0);
  BranchFile branch;
  // "A" accepts any customer number, so the refusals below cannot come from the number rule.
  branch.companyLines[0] = "A";
  for (const std::string& path : {"/dev/zero"s, folder.path() + "fifo.ESK",
                                  folder.Write("lang.ESK", std::string(300000, '7'))}) {
    DiscountFile d;
    ReadDiscountHeader(d, path);
    // `refused` is what makes the file invalid here: the header falls back to list prices with an
    // empty customer number, which would pass as valid on its own.
    EXPECT_TRUE(d.refused) << path;
    // The reader is closed again, so no body can be read from the refused path.
    EXPECT_FALSE(d.reader.IsOpen()) << path;
    EXPECT_FALSE(DiscountFileIsValid(d, branch)) << path;
    EXPECT_EQ(HeaderLine(d, 1), "Listenpreise") << path;
  }
  // A folder (no discount file in the data folder) and a missing file are
  // no discount file at all: list prices, valid.
  for (const std::string& path : {folder.path(), folder.path() + "fehlt.ESK"}) {
    DiscountFile d;
    ReadDiscountHeader(d, path);
    // Nothing was refused, and the empty customer number of the list prices is valid under any
    // marker.
    EXPECT_FALSE(d.refused) << path;
    EXPECT_TRUE(DiscountFileIsValid(d, branch)) << path;
  }
}

TEST(DiscountFileTest, ValidityRule) {
  struct Case {
    const char* marker;
    const char* customer;
    bool valid;
  };
  // An empty number is valid for any marker. Otherwise "D" needs exactly 7 characters, "A" takes
  // any length, and other markers accept no number at all; the comparison is case-sensitive, so
  // "d" is not "D".
  const Case cases[] = {
      {"D", "", true},         {"A", "", true},        {"X", "", true},
      {"D", "123456", false},  {"D", "1234567", true}, {"D", "12345678", false},
      {"D", "Müller1", true},  // 7 characters, 8 bytes
      {"A", "123456", true},   {"A", "12345678", true},
      {"X", "1234567", false}, {"", "1234567", false}, {"d", "1234567", false},
  };
  for (const Case& c : cases) {
    DiscountFile d;
    d.header[6] = c.customer;
    BranchFile branch;
    branch.companyLines[0] = c.marker;
    EXPECT_EQ(DiscountFileIsValid(d, branch), c.valid) << c.marker << " / " << c.customer;
  }
}

}  // namespace
}  // namespace quendrik
