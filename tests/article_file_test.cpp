// The article file: record count, the record window, reading by number
// (including numbers where no record begins) and the parsing of fields.
#include "catalog/article_file.h"

#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/fixture.h"

namespace quendrik {
namespace {

using testing::MakeArticleFile;
using testing::MakeRecord;
using testing::Numbered;
using testing::RecordSpec;
using testing::TempFolder;

// `count` records whose article numbers are "A" followed by the record
// number, so every read can be checked against the record it should be.
std::string NumberedRecords(int count) {
  // Only the article number is set; the other fields keep what a default RecordSpec gives.
  // Numbering starts at "A0", so the record with number n holds "A" followed by n.
  std::vector<RecordSpec> specs(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) specs[static_cast<size_t>(i)].number = Numbered("A", i);
  return MakeArticleFile(specs);
}

// An article whose record text is `record`, with its fields parsed.
Article ParsedRecord(const std::string& record) {
  // Needs no file: the text goes straight into `record`, whatever its length. recordNumber keeps
  // its default here, so it says nothing about where the text came from.
  Article article;
  article.record = record;
  ParseArticle(article);
  return article;
}

// Two numbers are kept apart here. The count is the file size divided by 121, rounded down, while
// a record can be read as soon as its first byte is in the file. Three records and two more bytes
// are 365 bytes: the count is 3, yet record 3 can be read and is 2 bytes long.
TEST(ArticleFileTest, CountsWholeRecordsAndReadsAnUnterminatedLastRecordInFull) {
  TempFolder folder;
  const std::string three = NumberedRecords(3);
  RecordSpec last_spec;
  last_spec.number = "A3";
  last_spec.line1 = "Letzter";
  const std::string last = MakeRecord(last_spec);
  struct Case {
    const char* name;
    std::string bytes;
    int64_t count;
    int64_t readable;           // records 0 .. readable-1 exist
    size_t last_record_length;  // length of the last readable record
  } cases[] = {
      {"whole records", three, 3, 3, 121},
      {"last record without CR LF", three + last.substr(0, 119), 3, 4, 119},
      {"a few bytes of a record", three + "A3", 3, 4, 2},
      {"empty file", "", 0, 0, 0},
  };
  for (const Case& c : cases) for (bool from_memory : {false, true}) {
    SCOPED_TRACE(std::string(c.name) + (from_memory ? ", from memory" : ", from the file"));
    ArticleFile articles;
    if (from_memory) {
      OpenArticleBytes(articles, c.bytes);
    } else {
      ASSERT_TRUE(OpenArticleFile(articles, folder.Write("Artikel.dat", c.bytes)));
    }
    EXPECT_EQ(ArticleCount(articles), c.count);
    Article article;
    for (int64_t n = 0; n < c.readable; ++n) {
      ASSERT_TRUE(ReadArticleRecord(articles, n, article)) << n;
      EXPECT_EQ(article.recordNumber, n);
    }
    // The number after the last readable record, 0 for the empty file, is the first one that must
    // not exist.
    EXPECT_FALSE(RecordExists(articles, c.readable));
    if (c.readable > 0) {
      // `article` still holds the last record the loop read. The empty file is left out, as
      // nothing was read and the offset below would be negative.
      EXPECT_EQ(article.record.size(), c.last_record_length);
      // The last readable record reaches to the end of the file, so the substring needs no length.
      // With four readable records it starts at 121 * 3 = 363.
      EXPECT_EQ(article.record, c.bytes.substr(static_cast<size_t>(121 * (c.readable - 1))));
    }
    CloseArticleFile(articles);
  }
}

// A load takes up to 200 records beginning with the one asked for, so the order of the steps
// matters. Record 0 loads 0-199, which also serves 150 and 199; 220 loads 220-419. Record 219 lies
// just before that window and loads 219-418, which still holds 220; 499 is outside it and makes
// the fourth load.
TEST(ArticleFileTest, WindowLoadsAtTheRecordOutsideIt) {
  TempFolder folder;
  ArticleFile articles;
  ASSERT_TRUE(OpenArticleFile(articles, folder.Write("Artikel.dat", NumberedRecords(500))));
  struct Step {
    int64_t record;
    int64_t loads_after;
  } steps[] = {{0, 1}, {150, 1}, {199, 1}, {220, 2}, {419, 2}, {219, 3}, {220, 3}, {499, 4}};
  Article article;
  for (const Step& s : steps) {
    ASSERT_TRUE(ReadArticleRecord(articles, s.record, article)) << s.record;
    ParseArticle(article);
    EXPECT_EQ(article.articleNumber, "A" + std::to_string(s.record));
    EXPECT_EQ(article.record.size(), 121u);
    EXPECT_EQ(articles.windowLoads, s.loads_after) << "after record " << s.record;
  }
  // The window at record 499 is cut at the end of the file.
  EXPECT_EQ(articles.window.start, 499 * 121);
  // Start and end are byte offsets, the end being one past the last byte: 60379 to 60500, one
  // record instead of 200.
  EXPECT_EQ(articles.window.end, 500 * 121);
}

TEST(ArticleFileTest, NumbersWithoutARecordLeaveTheArticleUnchanged) {
  TempFolder folder;
  ArticleFile articles;
  ASSERT_TRUE(OpenArticleFile(articles, folder.Write("Artikel.dat", NumberedRecords(3))));
  Article article;
  ASSERT_TRUE(ReadArticleRecord(articles, 1, article));
  const std::string before = article.record;
  // 3 is the first number behind the last record. INT64_MAX / 121 + 1 is the smallest number whose
  // byte offset, 121 times the number, no longer fits in 64 bits, so a range check made after the
  // multiplication would come too late.
  for (int64_t n : {int64_t{-1}, int64_t{3}, int64_t{4}, INT64_MAX / 121 + 1, INT64_MAX, INT64_MIN}) {
    EXPECT_FALSE(RecordExists(articles, n)) << n;
    EXPECT_FALSE(ReadArticleRecord(articles, n, article)) << n;
    EXPECT_TRUE(RecordBytes(articles, n).empty()) << n;
    // A failed read must not touch the article: text and number stay those of record 1, read
    // before the loop.
    EXPECT_EQ(article.record, before);
    EXPECT_EQ(article.recordNumber, 1);
  }
  CloseArticleFile(articles);
  EXPECT_FALSE(ReadArticleRecord(articles, 0, article));
}

TEST(ArticleFileTest, ShortLastRecordTakesNoBytesLeftInTheWindow) {
  // The window first holds records 0-199; the load at record 201 reads only
  // 5 bytes, and the bytes behind them in the buffer are record 0's.
  TempFolder folder;
  ArticleFile articles;
  // 201 whole records and 5 bytes of record 201, which begins at byte 201 * 121 = 24321.
  ASSERT_TRUE(OpenArticleFile(articles, folder.Write("Artikel.dat", NumberedRecords(201) + "Z9876")));
  Article article;
  ASSERT_TRUE(ReadArticleRecord(articles, 0, article));
  ASSERT_TRUE(ReadArticleRecord(articles, 201, article));
  EXPECT_EQ(article.record, "Z9876");
  ParseArticle(article);
  EXPECT_EQ(article.articleNumber, "Z9876");
  // The description lies behind the five bytes that exist, so it must come out empty and not show
  // what the earlier load left in the buffer.
  EXPECT_EQ(article.descriptionLine1, "");
}

TEST(ArticleFileTest, FileCutAfterOpeningGivesOnlyTheBytesStillThere) {
  // The size is taken at opening; reads after the file was cut return fewer
  // bytes than the window expects, and only those may be used.
  TempFolder folder;
  const std::string path = folder.Write("Artikel.dat", NumberedRecords(300));
  ArticleFile articles;
  ASSERT_TRUE(OpenArticleFile(articles, path));
  Article article;
  ASSERT_TRUE(ReadArticleRecord(articles, 0, article));
  // Leaves 250 whole records and 3 bytes. Of the "A250" that began record 250 only "A25" remains.
  std::filesystem::resize_file(path, 250 * 121 + 3);
  ASSERT_TRUE(ReadArticleRecord(articles, 250, article));
  EXPECT_EQ(article.record, "A25");
  EXPECT_EQ(article.recordNumber, 250);
  // Record 260 lies inside the size taken at opening, but none of its bytes are there any more.
  // The read fails and the article stays at record 250.
  EXPECT_FALSE(ReadArticleRecord(articles, 260, article));
  EXPECT_EQ(article.recordNumber, 250);
  // Record 249 is in front of the window loaded at 250, so it needs a new load; it is still whole
  // in the shortened file.
  EXPECT_TRUE(ReadArticleRecord(articles, 249, article));
  EXPECT_EQ(article.record.substr(0, 4), "A249");
}

TEST(ArticleFileTest, AChangeUnderTheProgramIsTakenUpOnce) {
  TempFolder folder;
  const std::string path = folder.Write("Artikel.dat", NumberedRecords(300));
  ArticleFile articles;
  ASSERT_TRUE(OpenArticleFile(articles, path));
  Article article;
  ASSERT_TRUE(ReadArticleRecord(articles, 10, article));
  EXPECT_FALSE(TakeArticleFileChange(articles));

  // Another catalogue of the same size written over it in place: the
  // window still holds the old records until the change is taken up.
  std::string other = NumberedRecords(300);
  // Records start at multiples of 121 and their first byte is the "A" of the number, so "A10"
  // becomes "B10" and no length changes.
  for (size_t i = 0; i < other.size(); i += 121) other[i] = 'B';
  {
    // With `in` beside `out` the file is not emptied on opening; the new bytes go over the old
    // ones from the start.
    std::ofstream out(path, std::ios::binary | std::ios::in | std::ios::out);
    out.write(other.data(), static_cast<std::streamsize>(other.size()));
  }
  // The size is the same as at opening, which leaves the write time to show the change. A second
  // is added in case both writes fall within one step of the file system's clock.
  std::filesystem::last_write_time(
      path, std::filesystem::last_write_time(path) + std::chrono::seconds(1));
  EXPECT_TRUE(TakeArticleFileChange(articles));
  // The first call made the new state the known one, so a second call finds nothing until the file
  // changes again.
  EXPECT_FALSE(TakeArticleFileChange(articles));
  // Record 10 was in the window loaded before the change; "B10" shows that those old bytes were
  // given up.
  ASSERT_TRUE(ReadArticleRecord(articles, 10, article));
  EXPECT_EQ(article.record.substr(0, 3), "B10");

  // Cut to half: fewer records exist from now on.
  std::filesystem::resize_file(path, 150 * 121);
  EXPECT_TRUE(TakeArticleFileChange(articles));
  EXPECT_EQ(ArticleCount(articles), 150);
  EXPECT_FALSE(RecordExists(articles, 150));
}

// The zero byte shortens the text of its own record but not the 121-byte spacing: record 1 is read
// behind a record 0 with the same zero byte. Parsing treats what follows the zero as missing, so
// price unit and unit survive while list price, group and price type come out as 0 or empty.
TEST(ArticleFileTest, ZeroByteEndsTheRecord) {
  TempFolder folder;
  RecordSpec spec;
  spec.number = "123.456";
  spec.line1 = "Kugelhahn";
  spec.priceUnitCode = "2";
  spec.unit = "m";
  spec.listPrice = "12345";
  spec.group = "AB001";
  std::string record = MakeRecord(spec);
  record[95] = '\0';  // position 96, the first byte of the list price
  ArticleFile articles;
  ASSERT_TRUE(OpenArticleFile(articles, folder.Write("Artikel.dat", record + record)));
  Article article;
  ASSERT_TRUE(ReadArticleRecord(articles, 1, article));
  EXPECT_EQ(article.record, record.substr(0, 95));
  ParseArticle(article);
  EXPECT_EQ(article.priceUnit, 100);
  EXPECT_EQ(article.unit, "m   ");
  EXPECT_EQ(article.listPriceField, 0);
  EXPECT_EQ(article.groupCode, "");
  EXPECT_EQ(article.priceType, "");

  // A zero byte at position 91 also loses the price unit code.
  EXPECT_EQ(ParsedRecord(record.substr(0, 90)).priceUnit, 1);
}

// The first line decides: it must have 119 bytes, ended by CR LF, LF, CR or the end of the file. A
// first line of 118 bytes fails although the second one has 119.
TEST(ArticleFileTest, ValidatesTheFirstLineLength) {
  TempFolder folder;
  const std::string data119(119, 'x');
  struct Case {
    const char* name;
    std::string bytes;
    bool valid;
  } cases[] = {
      {"119 + CR LF", data119 + "\r\n" + data119, true},
      {"119 + LF", data119 + "\n", true},
      {"119 + CR", data119 + "\r", true},
      {"119, no line end", data119, true},
      {"118 + CR LF", std::string(118, 'x') + "\r\n" + data119 + "\r\n", false},
      {"120 + CR LF", std::string(120, 'x') + "\r\n", false},
      {"120, no line end", std::string(120, 'x'), false},
      {"long line", std::string(5000, 'x'), false},
      {"short file", "abc", false},
      {"empty file", "", false},
      {"line end first", "\r\n" + data119 + "\r\n", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ArticleFile in_memory;
    OpenArticleBytes(in_memory, c.bytes);
    EXPECT_EQ(ValidateArticleFile(in_memory), c.valid) << "from memory";
    ArticleFile articles;
    ASSERT_TRUE(OpenArticleFile(articles, folder.Write("Artikel.dat", c.bytes)));
    EXPECT_EQ(ValidateArticleFile(articles), c.valid);
    // After validation the file must stand at its beginning again, for refused files too: the next
    // bytes read are the first three of the file, or fewer if it is shorter.
    char head[3] = {};
    const int64_t got = articles.file.Read(head, 3);
    EXPECT_EQ(std::string(head, static_cast<size_t>(got)), c.bytes.substr(0, 3));
  }
}

// Codes 1, 2 and 3 give 10, 100 and 1000; the other codes tried, blank included, give 1. The list
// price is a whole number of cents read up to the first character that does not fit, so "12 45   "
// is 12 and a field without digits is 0.
TEST(ArticleFileTest, PriceUnitCodeAndListPriceForms) {
  struct UnitCase {
    const char* code;
    int32_t unit;
  } units[] = {{"1", 10}, {"2", 100}, {"3", 1000}, {"0", 1}, {" ", 1}, {"4", 1}, {"A", 1}};
  for (const UnitCase& c : units) {
    RecordSpec spec;
    spec.priceUnitCode = c.code;
    EXPECT_EQ(ParsedRecord(MakeRecord(spec)).priceUnit, c.unit) << c.code;
  }

  struct PriceCase {
    const char* field;  // positions 96-103 as stored
    int32_t cents;
  } prices[] = {
      {"00012345", 12345}, {"   12345", 12345}, {"        ", 0}, {"  -00100", -100},
      {"99999999", 99999999}, {"12 45   ", 12}, {"  abc   ", 0},
  };
  for (const PriceCase& c : prices) {
    std::string record = MakeRecord(RecordSpec{});
    // Put into the finished record so that the eight characters stand as given, without padding by
    // MakeRecord. Index 95 is position 96; a text of another length would shift the fields behind
    // it.
    record.replace(95, 8, c.field);
    EXPECT_EQ(ParsedRecord(record).listPriceField, c.cents) << '"' << c.field << '"';
  }
}

// Trimming differs by field: the number loses its leading blank, the first description line keeps
// its own, the second loses blanks at both ends, and the unit keeps its full four characters.
// Descriptions are decoded to UTF-8, while the group code keeps the record's bytes, 0xC4 and the
// trailing blank included.
TEST(ArticleFileTest, ParsesFieldsWithTheirTrimmingAndDecodesWindows1252) {
  const std::string record = MakeRecord(RecordSpec{
      " 123.456",
      "  Flanschdichtung gro\xC3\x9F",
      "  Geh\xC3\xA4use Messing  ",
      "1",
      "m",
      "4711",
      " 40",
      "AB\xC3\x84" "1",  // "ABÄ1": one byte 0xC4 in the record
      "K",
      "1200",
  });
  // The non-ASCII letters take two bytes each in the literals but one in the record; a length of
  // 121 shows that they were converted and moved no later field.
  ASSERT_EQ(record.size(), 121u);
  const Article a = ParsedRecord(record);
  EXPECT_EQ(a.articleNumber, "123.456");
  EXPECT_EQ(a.descriptionLine1, "  Flanschdichtung gro\xC3\x9F");
  EXPECT_EQ(a.descriptionLine2, "Geh\xC3\xA4use Messing");
  EXPECT_EQ(a.priceUnit, 10);
  EXPECT_EQ(a.unit, "m   ");
  EXPECT_EQ(a.listPriceField, 4711);
  EXPECT_EQ(a.conditionGroup, "40");
  EXPECT_EQ(a.groupCode, "AB\xC4" "1 ");
  EXPECT_EQ(a.priceType, "K");
  EXPECT_EQ(a.packUnitField, "1200");

  // A record cut after the second description line.
  const Article cut = ParsedRecord(record.substr(0, 60));
  EXPECT_EQ(cut.articleNumber, "123.456");
  // The cut at 60 bytes falls within the text of this line: its first word is left, "Messing" is
  // lost, and the fields further back are empty.
  EXPECT_EQ(cut.descriptionLine2, "Geh\xC3\xA4use");
  EXPECT_EQ(cut.unit, "");
  EXPECT_EQ(cut.packUnitField, "");
  EXPECT_EQ(ParsedRecord("").articleNumber, "");
}

TEST(ArticleFileTest, FileDateIsTheUtcDateOfTheLastWrite) {
  TempFolder folder;
  const std::string path = folder.Write("Artikel.dat", NumberedRecords(1));
  using namespace std::chrono;
  // At 23:30 UTC a clock one hour ahead already shows 5 March, so a date formed in such a local
  // time would be a day off.
  const sys_seconds written = sys_days{year{2021} / 3 / 4} + hours{23} + minutes{30};
  std::filesystem::last_write_time(path, file_clock::from_sys(written));
  ArticleFile articles;
  ASSERT_TRUE(OpenArticleFile(articles, path));
  EXPECT_EQ(ArticleFileDate(articles), "04.03.2021");
  CloseArticleFile(articles);
  // The date belongs to the open file; once it is closed there is none to give.
  EXPECT_EQ(ArticleFileDate(articles), "");
  EXPECT_FALSE(OpenArticleFile(articles, folder.path() + "fehlt.dat"));
}

}  // namespace
}  // namespace quendrik
