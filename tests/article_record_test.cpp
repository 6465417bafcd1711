// The builder's record writer read back by the price list's reader: every
// field at its width, 8-bit text at the field edges, empty fields, and
// texts too long for their field, which are cut and never run into the
// next field.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "catalog/article_file.h"
#include "publish/catalog_build.h"

namespace quendrik {
namespace {

using publish::AppendArticleRecord;
using publish::ArticleFields;

TEST(ArticleRecordTest, WrittenFieldsAreReadBackAsWritten) {
  const std::string line1_full = std::string(39, 'x').append("\xE4");  // ends with "ä" in column 50
  const std::string line2_full = std::string("\xDF").append(38, 'y').append("z");  // "ß" in column 51
  const std::string line1_read = std::string(39, 'x').append("\xC3\xA4");
  const std::string line2_read = std::string("\xC3\x9F").append(38, 'y').append("z");
  const std::string line1_long = std::string(40, 'a').append("-Rest");
  const std::string number_long = "123456789012";
  struct Case {
    const char* name;
    ArticleFields fields;
    // What the reader gives (UTF-8): number, line 1, line 2, price unit,
    // unit, list price, condition group, group code, price type, pack field.
    std::vector<std::string> read;
  };
  auto fields = [](std::string_view number, std::string_view line1, std::string_view line2, char unit_code,
                   std::string_view unit, std::string price, std::string_view condition, std::string_view group,
                   char price_type, std::string pack) {
    ArticleFields f;
    f.number = number;
    f.line1 = line1;
    f.line2 = line2;
    f.priceUnitCode = unit_code;
    f.unit = unit;
    f.priceField = std::move(price);
    f.condition = condition;
    f.group = group;
    f.priceType = price_type;
    f.packField = std::move(pack);
    return f;
  };
  const std::vector<Case> cases = {
      {"every field full, largest price and pack",
       fields("1234567890", line1_full, line2_full, '3', "St\xFC" "k", "99999999", "407A", "9\xC4" "999", 'K',
              "999999"),
       {"1234567890", line1_read, line2_read, "1000",
        "St\xC3\xBCk", "99999999", "407A", "9\xC4" "999", "K", "999999"}},
      {"empty fields",
       fields("1", "", "", ' ', "", "        ", "", "", ' ', "      "),
       {"1", "", "", "1", "    ", "0", "", "     ", " ", ""}},
      {"leading zeros and blanks",
       fields("100.0001", "Rohr", "  DN 15", '1', "m", "00000050", "1", "10101", 'R', "000250"),
       {"100.0001", "Rohr", "DN 15", "10", "m   ", "50", "1", "10101", "R", "000250"}},
      {"texts too long are cut at the field's width",
       fields(number_long, line1_long, "", '2', "Stueck", "    1234", "40712", "1010101", 'W', "   100"),
       {"1234567890", std::string(40, 'a'), "", "100", "Stue", "1234", "4071", "10101", "W", "100"}},
  };
  std::string file;
  for (const Case& c : cases) AppendArticleRecord(c.fields, file);
  ASSERT_EQ(file.size(), cases.size() * static_cast<size_t>(kRecordLength));

  ArticleFile articles;
  OpenArticleBytes(articles, file);
  EXPECT_TRUE(ValidateArticleFile(articles));
  ASSERT_EQ(ArticleCount(articles), static_cast<int64_t>(cases.size()));
  for (size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.name);
    Article article;
    ASSERT_TRUE(ReadArticleRecord(articles, static_cast<int64_t>(i), article));
    EXPECT_EQ(article.record.size(), static_cast<size_t>(kRecordLength));
    EXPECT_EQ(article.record.substr(kRecordDataLength), "\r\n");
    ParseArticle(article);
    const std::vector<std::string> read = {
        article.articleNumber,   article.descriptionLine1,
        article.descriptionLine2, std::to_string(article.priceUnit),
        article.unit,            std::to_string(article.listPriceField),
        article.conditionGroup,  article.groupCode,
        article.priceType,       article.packUnitField};
    EXPECT_EQ(read, c.read);
  }
  CloseArticleFile(articles);
}

}  // namespace
}  // namespace quendrik
