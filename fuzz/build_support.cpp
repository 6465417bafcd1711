/*
 * Gives the build targets a folder to work in and judges the files a build leaves there. A target
 * writes its input with WriteScratchFile, runs a build into a folder from EmptyScratchFolder,
 * compares FolderNames with the names it expects and then calls one of the two checks. The checks
 * compare raw bytes with what the program's readers return and end the process through
 * PropertyFailed at the first broken rule. Later tests therefore rely on the earlier ones having
 * held. The folder path is the one state shared between calls.
 */
#include "fuzz/build_support.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include "catalog/article_file.h"
#include "catalog/article_numbers.h"
#include "catalog/group_file.h"
#include "fuzz/fuzz_support.h"
#include "platform/file.h"

namespace quendrik::fuzzing {

namespace fs = std::filesystem;

namespace {

// Empty until the folder exists, then its path with the closing slash; ScratchFolder and
// RemoveScratch both test for empty.
std::string scratch;

// Runs as an exit handler, so it takes an error code instead of letting an exception out.
// PropertyFailed aborts, which skips exit handlers, so the files of a failing input stay on disk.
void RemoveScratch() {
  std::error_code ignored;
  if (!scratch.empty()) fs::remove_all(scratch, ignored);
}

}  // namespace

const std::string& ScratchFolder() {
  if (scratch.empty()) {
    std::error_code error;
    const fs::path base = fs::is_directory("/dev/shm", error) ? fs::path("/dev/shm") : fs::temp_directory_path();
    // The process id keeps fuzzers running side by side out of each other's files.
    const fs::path folder = base / ("quendrik-fuzz-" + std::to_string(getpid()));
    // An ended process with the same id may have left its folder behind. It has to go first,
    // because create_directories also returns false for a folder that already exists.
    fs::remove_all(folder, error);
    if (!fs::create_directories(folder, error)) PropertyFailed("scratch folder cannot be made");
    scratch = folder.string() + "/";
    std::atexit(RemoveScratch);
  }
  return scratch;
}

std::string WriteScratchFile(const std::string& name, std::string_view bytes) {
  const std::string path = ScratchFolder() + name;
  // Truncating matters because names are reused from input to input: a shorter file must not keep
  // the tail of a longer one.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // A failed open or write leaves the stream in a failed state, so this one test covers opening,
  // writing and flushing.
  if (!out.flush()) PropertyFailed("scratch file cannot be written");
  return path;
}

std::string EmptyScratchFolder(const std::string& name) {
  const std::string folder = ScratchFolder() + name + "/";
  std::error_code error;
  fs::remove_all(folder, error);
  if (!fs::create_directories(folder, error)) PropertyFailed("scratch folder cannot be made");
  return folder;
}

// Directory order is unspecified, so the sort is what lets callers compare with a fixed list. A
// folder that cannot be opened gives an empty list, as an empty one does.
std::vector<std::string> FolderNames(const std::string& folder) {
  std::vector<std::string> names;
  std::error_code error;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// The parts are views into `input`, whose bytes must outlive them. There is at least one part,
// even for empty input: "a\0b\0c" with `parts` 2 gives "a" and "b\0c".
std::vector<std::string_view> SplitAtZeros(std::string_view input, size_t parts) {
  std::vector<std::string_view> result;
  while (result.size() + 1 < parts) {
    const size_t zero = input.find('\0');
    if (zero == std::string_view::npos) break;
    result.push_back(input.substr(0, zero));
    input.remove_prefix(zero + 1);
  }
  result.push_back(input);
  return result;
}

void CheckWrittenCatalogue(const std::string& folder, bool below_uppers) {
  std::string records;
  if (!ReadWholeFile(folder + "Artikel.dat", records)) PropertyFailed("Artikel.dat not written");
  // Refusing an empty file makes `count` at least 1 from here on.
  if (records.empty() || records.size() % kRecordLength != 0) PropertyFailed("Artikel.dat not whole 121-byte records");
  const int64_t count = static_cast<int64_t>(records.size()) / kRecordLength;

  ArticleFile articles;
  if (!OpenArticleFile(articles, folder + "Artikel.dat") || !ValidateArticleFile(articles)) {
    PropertyFailed("Artikel.dat refused by the program's reader");
  }
  if (ArticleCount(articles) != count) PropertyFailed("article count differs from the records written");
  if (!articles.deliveredNumbers.usable) PropertyFailed("Artikelnummern.dat not written or not usable");
  std::vector<std::string> codes;
  Article article;
  for (int64_t n = 0; n < count; ++n) {
    const std::string_view record = std::string_view(records).substr(static_cast<size_t>(n * kRecordLength), kRecordLength);
    if (record.substr(kRecordDataLength) != "\r\n") PropertyFailed("record not ended by CR LF");
    // The length 3 is given because the zero byte would otherwise end the literal.
    if (record.substr(0, kRecordDataLength).find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos) {
      PropertyFailed("CR, LF or zero byte inside a record");
    }
    if (!ReadArticleRecord(articles, n, article)) PropertyFailed("record cannot be read back");
    ParseArticle(article);
    // Every article is found again by the number it is shown with (an
    // ASCII one: others may have no Windows-1252 form to search by).
    const bool ascii = std::all_of(article.articleNumber.begin(), article.articleNumber.end(),
                                   [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    // Comparing with `n` also means that two records showing the same ASCII number cannot both
    // pass.
    if (ascii && !article.articleNumber.empty() && FindArticle(articles, article.articleNumber) != n) {
      PropertyFailed("an article is not found by the number it is shown with");
    }
    if (article.record.size() != static_cast<size_t>(kRecordLength)) PropertyFailed("record read back not 121 bytes");
    if (article.articleNumber.empty()) PropertyFailed("record without an article number");
    if (article.priceUnit != 1 && article.priceUnit != 10 && article.priceUnit != 100 && article.priceUnit != 1000) {
      PropertyFailed("record with a price unit not 1, 10, 100 or 1000");
    }
    if (article.listPriceField < 0) PropertyFailed("record with a negative list price");
    // kGroupCodePos counts from 1, hence the minus 1. The code comes from the raw bytes, not from
    // the parsed article.
    codes.emplace_back(record.substr(kGroupCodePos - 1, kGroupCodeLen));
  }
  CloseArticleFile(articles);
  if (!std::is_sorted(codes.begin(), codes.end())) PropertyFailed("records not sorted by group");

  GroupTree tree;
  if (!LoadProductGroups(folder + "Wgruppen.str", tree)) PropertyFailed("Wgruppen.str not written");
  if (tree.size() < 2 || tree.back().code != kEndOfCatalogueCode) PropertyFailed("group file without its end marker");
  if (tree.back().firstRecord != count) PropertyFailed("end marker does not carry the article count");
  std::set<std::string> uppers;
  std::set<std::string> leaves;
  // Entry 0 and the end marker are left out.
  for (size_t i = 1; i + 1 < tree.size(); ++i) {
    const ProductGroup& group = tree[i];
    if (group.code.empty() || group.code.size() > kLeafCodeLength) PropertyFailed("group code empty or too long");
    if (group.code == kEndOfCatalogueCode) PropertyFailed("end marker before the end of the group file");
    // Length alone tells the kinds apart: a code shorter than kLeafCodeLength is an upper group,
    // whose first record is not checked.
    if (group.code.size() < kLeafCodeLength) {
      if (!uppers.insert(group.code).second) PropertyFailed("upper group listed twice");
      continue;
    }
    if (!leaves.insert(group.code).second) PropertyFailed("leaf group listed twice");
    const int64_t first = group.firstRecord;  // counted from 0 once read
    // The range tests come first because they guard the indexing. As the codes are sorted, a
    // different code just before `first` proves it starts the group: with 12100 in records 0-2 and
    // 12200 in 3-5, 12200 must give 3, while 4 fails because record 3 has the same code.
    if (first < 0 || first >= count || codes[static_cast<size_t>(first)] != group.code ||
        (first > 0 && codes[static_cast<size_t>(first - 1)] == group.code)) {
      PropertyFailed("leaf group does not point at its first record");
    }
  }
  for (const std::string& code : codes) {
    if (!leaves.count(code)) PropertyFailed("record in no leaf group of the tree");
  }
  if (!below_uppers) return;
  for (const std::string& upper : uppers) {
    for (const std::string& other : uppers) {
      // Upper codes 12 and 121 fail here, 12 and 13 pass.
      if (other != upper && other.compare(0, upper.size(), upper) == 0) PropertyFailed("an upper code begins with another");
    }
  }
  for (const std::string& leaf : leaves) {
    const auto above = std::count_if(uppers.begin(), uppers.end(),
                                     [&](const std::string& upper) { return leaf.compare(0, upper.size(), upper) == 0; });
    // Two uppers that both begin one leaf would also begin one another, which the loop before
    // rules out, so what is caught here is a leaf with none.
    if (above != 1) PropertyFailed("a leaf not below exactly one upper group");
  }
}

DiscountFile CheckWrittenDiscountFile(const std::string& path, const std::string& customer, int32_t base) {
  DiscountFile discount;
  ReadDiscountHeader(discount, path);
  if (discount.refused || !discount.reader.IsOpen()) PropertyFailed("discount file written does not open");
  if (HeaderLine(discount, 7) != customer) PropertyFailed("discount file without its customer number");
  LoadDiscountBody(discount);
  if (discount.semicolonFormat) PropertyFailed("discount file body not in fixed columns");
  if (discount.baseDiscount != base) PropertyFailed("discount file with another base discount");
  std::set<std::string> keys;
  for (const GroupDiscount& group : discount.groupDiscounts) {
    if (group.conditionGroup.empty() || !keys.insert(group.conditionGroup).second) {
      PropertyFailed("discount of an empty key or of a key twice");
    }
    // Hundredths of a percent: 250 is 2,5 %, and 10000, a full 100 %, fails.
    if (group.discount < 0 || group.discount > 9999 || group.packDiscount < 0 || group.packDiscount > 9999) {
      PropertyFailed("discount outside 0 to 99,99 %");
    }
  }
  // Kept apart from `keys`, since an article number may read the same as a condition group.
  std::set<std::string> numbers;
  for (const SpecialPrice& special : discount.specialPrices) {
    if (special.articleNumber.empty() || !numbers.insert(special.articleNumber).second) {
      PropertyFailed("special price of an empty number or of a number twice");
    }
    if (special.netPrice <= 0 || special.netPrice > 99999999) PropertyFailed("special price outside 1 to 99999999 cents");
  }
  return discount;
}

}  // namespace quendrik::fuzzing
