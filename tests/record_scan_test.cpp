// The forward scan of a listing: searching a whole block for the anchor
// run lists exactly the records that testing each record in turn lists,
// over several scan blocks, across group ends, zero bytes and runs that
// straddle two records or lie outside the description.
#include "browse/record_scan.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "browse/search.h"
#include "catalog/article_file.h"
#include "platform/text.h"
#include "support/fixture.h"

namespace quendrik {
namespace {

using testing::MakeArticleFile;
using testing::RecordSpec;

// Descriptions put together from these pieces by a fixed pseudo-random
// sequence; some fill line 1 to its end so that a word runs on into line 2.
const char* const kPieces[] = {"Druckschalter", "Einbau", "KESSEL", "Kesselthermostat", "Straße",
                               "Kühlung", "22mm", "Rohr", "Ventil", "Druck", "schalter", "ae",
                               "Mäander", "X", "-", "  ", "einbau/Druck"};

// The catalogue: `count` records in groups of varying length (AB000,
// AB001, ...), numbers that sometimes hold the search words too, a zero
// byte now and then (in the description, the group code or the number).
std::string ScanCatalogue(int count) {
  std::vector<RecordSpec> specs(static_cast<size_t>(count));
  uint32_t seed = 12345;
  auto next = [&seed]() {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 16) & 0x7FFF;
  };
  int group = 0;
  for (int i = 0; i < count; ++i) {
    if (next() % 700 == 0) ++group;
    RecordSpec& spec = specs[static_cast<size_t>(i)];
    spec.number = next() % 50 == 0 ? "Druckscha" : testing::Numbered("N", i);
    std::string text;
    const int pieces = static_cast<int>(next() % 8);
    for (int p = 0; p < pieces; ++p) {
      text += kPieces[next() % (sizeof kPieces / sizeof kPieces[0])];
      if (next() % 3 != 0) text += ' ';
    }
    spec.line1 = text.substr(0, std::min<size_t>(text.size(), 40));
    if (text.size() > 40) spec.line2 = text.substr(40);
    if (next() % 9 == 0) spec.line1 = "                              Druckschal";  // runs on
    if (next() % 9 == 0) spec.line2 = "ter Einbau";
    spec.group = "AB" + std::string(3 - std::to_string(group % 1000).size(), '0') +
                 std::to_string(group % 1000);
  }
  std::string bytes = MakeArticleFile(specs);
  for (int i = 0; i < count; i += 997) bytes[static_cast<size_t>(i) * 121 + 30] = '\0';
  for (int i = 500; i < count; i += 1999) bytes[static_cast<size_t>(i) * 121 + 108] = '\0';
  for (int i = 700; i < count; i += 2999) bytes[static_cast<size_t>(i) * 121 + 2] = '\0';
  return bytes;
}

// The reference: every record from `first` read through the record
// window and tested on its own.
std::vector<int64_t> EachInTurn(ArticleFile& articles, int64_t first, std::string_view code,
                                const RecordFilter& filter, size_t limit) {
  std::vector<int64_t> hits;
  for (int64_t r = first; RecordExists(articles, r) && hits.size() < limit; ++r) {
    const std::string_view record = RecordBytes(articles, r);
    if (ByteSubstr(record, kGroupCodePos, static_cast<int64_t>(code.size())) != code) break;
    bool pass = true;
    if (filter.kind == RecordFilter::Kind::Number) {
      pass = StartsWith(record, filter.numberBytes);
    } else if (filter.kind == RecordFilter::Kind::Text) {
      const std::string_view description = ByteSubstr(record, kDescriptionPos, kDescriptionLen);
      pass = MatchesSearchWords(description, *filter.words);
    }
    if (pass) hits.push_back(r);
  }
  return hits;
}

TEST(RecordScanTest, ListsWhatTestingEachRecordLists) {
  const int count = static_cast<int>(kScanBlockRecords * 2 + 500);
  const std::string bytes = ScanCatalogue(count);
  ArticleFile articles;
  OpenArticleBytes(articles, bytes);

  const char* const searches[] = {"druckschalter einbau", "kessel", "ae", "22mm rohr", "strasse",
                                  "kühlung", "druck", "x", "--", "mäander ventil"};
  struct Start {
    int64_t first;
    std::string code;
  };
  std::vector<Start> starts = {{0, ""}, {-1, ""}, {count, ""}, {count - 3, ""}};
  // A group's first record and code, one group in the middle of a block
  // and the one that spans the first block end.
  for (const int64_t r : {int64_t{count / 2}, kScanBlockRecords - 10}) {
    int64_t first = r;
    const std::string code(bytes.substr(static_cast<size_t>(r) * 121 + 107, 5));
    while (first > 0 && bytes.substr(static_cast<size_t>(first - 1) * 121 + 107, 5) == code) --first;
    starts.push_back({first, code});
    starts.push_back({first, code.substr(0, 3)});
  }

  int listed = 0;
  for (const char* search : searches) {
    SearchWords words;
    PrepareSearchWords(search, words);
    RecordFilter filter;
    filter.kind = RecordFilter::Kind::Text;
    filter.words = &words;
    filter.anchor = ChooseSearchAnchor(words);
    for (const Start& start : starts) {
      for (const size_t limit : {size_t{1000000}, size_t{3}}) {
        const std::vector<int64_t> expected =
            EachInTurn(articles, start.first, start.code, filter, limit);
        std::vector<int64_t> got;
        ScanRecords(articles, start.first, start.code, filter, [&](int64_t r) {
          got.push_back(r);
          return got.size() < limit;
        });
        EXPECT_EQ(got, expected) << "\"" << search << "\" from " << start.first << " in \""
                                 << start.code << "\", at most " << limit;
        listed += static_cast<int>(got.size());
      }
    }
  }
  EXPECT_GT(listed, 0);

  RecordFilter number;
  number.kind = RecordFilter::Kind::Number;
  number.numberBytes = "Druckscha";
  RecordFilter all;
  for (const RecordFilter* filter : {&number, &all}) {
    std::vector<int64_t> got;
    ScanRecords(articles, 0, "", *filter, [&](int64_t r) {
      got.push_back(r);
      return true;
    });
    EXPECT_EQ(got, EachInTurn(articles, 0, "", *filter, 1000000));
  }
}

}  // namespace
}  // namespace quendrik
