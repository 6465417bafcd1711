// Artikelnummern.dat as the wholesaler ships it beside a small Artikel.dat:
// the file opened with the article file, every record's numbers read, and
// every number the file or the catalogue names looked up. Whatever the file
// holds, an article found is a record of the catalogue that carries the
// number asked for, a line whose first 10 characters are not those of its
// record gives no numbers, and every number of Artikel.dat is found.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "catalog/article_file.h"
#include "catalog/article_numbers.h"
#include "fuzz/build_support.h"
#include "fuzz/fuzz_support.h"

using namespace quendrik;
using namespace quendrik::fuzzing;

namespace {

std::string Trimmed(std::string_view text) {
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return std::string(text.substr(first, text.find_last_not_of(' ') - first + 1));
}

// Whether the file's size fits the layout its header states, as a reader
// of the layout sees it.
bool SizeFitsHeader(std::string_view file, int64_t records) {
  if (file.size() < static_cast<size_t>(kNumberLineLength) || file.substr(0, 7) != "NUMMERN") return false;
  int64_t counts[3] = {};
  for (int i = 0; i < 3; ++i) {
    for (char c : file.substr(7 + 10 * static_cast<size_t>(i), 10)) {
      if (c < '0' || c > '9') return false;
      counts[i] = counts[i] * 10 + (c - '0');
    }
  }
  if (counts[0] != records || counts[1] > 1000000 || counts[2] > 1000000) return false;
  return static_cast<int64_t>(file.size()) == kNumberLineLength * (1 + records) +
                                                  kGtinLineLength * counts[1] +
                                                  kLongNumberLineLength * counts[2];
}

// The numbers a lookup is tried with: those of Artikel.dat, those the
// file's lines name, and a few the file cannot hold.
std::vector<std::string> Queries(std::string_view file, ArticleFile& articles) {
  std::vector<std::string> queries = {"", "0", "4006381333931", "ABCDEFGHIJ12345"};
  for (int64_t n = 0; n < ArticleCount(articles); ++n) {
    queries.push_back(Trimmed(RecordBytes(articles, n).substr(0, kArticleNumberLen)));
  }
  // The article lines' numbers and EANs, then the sorted lines' keys, at
  // the places the layout gives them (as far as the file reaches).
  const auto take = [&](size_t at, size_t length) {
    if (at < file.size()) queries.push_back(Trimmed(file.substr(at, length)));
  };
  const size_t articles_end = static_cast<size_t>(kNumberLineLength * (1 + ArticleCount(articles)));
  for (size_t at = kNumberLineLength; at < articles_end; at += kNumberLineLength) {
    take(at + 10, kDeliveredNumberLen);
    take(at + 25, kGtinLen);
  }
  for (size_t at = articles_end; at < file.size() && queries.size() < 300; at += kGtinLineLength) {
    take(at, kGtinLen);
  }
  for (size_t at = articles_end; at < file.size() && queries.size() < 600; at += kLongNumberLineLength) {
    take(at, kDeliveredNumberLen);
  }
  return queries;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 64 * 1024) return 0;
  const std::string_view file = AsText(data, size);
  static const std::string article_path = WriteScratchFile("Artikel.dat", SampleArticleBytes());
  WriteScratchFile("Artikelnummern.dat", file);

  ArticleFile articles;
  if (!OpenArticleFile(articles, article_path)) PropertyFailed("the article file cannot be opened");
  const int64_t records = ArticleCount(articles);
  if (articles.deliveredNumbers.usable && !SizeFitsHeader(file, records)) {
    PropertyFailed("a numbers file of another size than its header states is used");
  }

  // Every record's numbers: none from a line that is not the record's own.
  for (int64_t n = 0; n < records; ++n) {
    const std::string record(RecordBytes(articles, n));
    std::string delivered, gtin;
    NumbersOfRecord(articles.deliveredNumbers, n, record, delivered, gtin);
    const size_t line = static_cast<size_t>(kNumberLineLength * (1 + n));
    const bool own_line = articles.deliveredNumbers.usable && line + 10 <= file.size() &&
                          file.substr(line, 10) == std::string_view(record).substr(0, 10);
    if (!own_line && (!delivered.empty() || !gtin.empty())) {
      PropertyFailed("numbers taken from a line that does not belong to the record");
    }
    if (!gtin.empty() && GtinDigits(gtin) != gtin) PropertyFailed("an EAN with a wrong check digit is given");
    if (delivered.size() > kDeliveredNumberLen) PropertyFailed("a delivered number longer than 15 characters");
  }

  for (const std::string& typed : Queries(file, articles)) {
    const int64_t found = FindArticle(articles, typed);
    if (found == -1) continue;
    if (found < 0 || found >= records) PropertyFailed("a lookup gives no record of the catalogue");
    if (RecordCarriesArticleNumber(articles, found, typed)) continue;
    const std::string digits = GtinDigits(typed);
    std::string delivered, gtin;
    NumbersOfRecord(articles.deliveredNumbers, found, std::string(RecordBytes(articles, found)),
                    delivered, gtin);
    if (digits.empty() || gtin.empty() || Gtin14(digits) != Gtin14(gtin)) {
      PropertyFailed("an article found does not carry the number asked for");
    }
  }
  // The numbers of Artikel.dat are found whatever the numbers file says.
  for (int64_t n = 0; n < records; ++n) {
    const std::string number = Trimmed(RecordBytes(articles, n).substr(0, kArticleNumberLen));
    if (FindArticle(articles, number) < 0) PropertyFailed("a number of Artikel.dat is not found");
  }
  return 0;
}
