// The EANs of the demo articles and the numbers file "Artikelnummern.dat"
// that carries them.
//
// About 85 of 100 articles have an EAN, as in a wholesaler's delivery
// where some articles (cut goods, the wholesaler's own services) have none.
// Which ones, and their digits, follow from the seed and the record number
// alone, from a generator of their own, so the article file's bytes are
// those of a demo without EANs. The EANs are GTIN-13 of the German prefix
// "40": "40", ten digits that an invertible map of the record number gives
// (so no two articles share one), and the check digit.

#include <algorithm>

#include "catalog/article_file.h"
#include "catalog/article_numbers.h"
#include "catalog/file_names.h"
#include "tools/demo/demo.h"

namespace quendrik::demo {

namespace {

constexpr uint64_t kEanSalt = 0x45414E2D44454D4FULL;  // what sets the EANs apart from the records' generator
constexpr uint64_t kEanShare = 85;                   // of 100 articles
constexpr uint64_t kItemRange = 10000000000ULL;      // the ten digits after the prefix
constexpr int kRecordBits = 23;                      // a record number in the sort key
static_assert(kMaxArticles < (int64_t{1} << kRecordBits));
constexpr size_t kChunkLines = 65536;

// The number of an item, `item` below kItemRange: the record number's
// image under n -> (a n + b) mod 10^10, where a is coprime to 10.
struct ItemMap {
  uint64_t a = 1, b = 0;
};

ItemMap MapOf(uint64_t seed) {
  Rng rng(seed ^ kEanSalt);
  ItemMap map;
  map.a = rng.Below(kItemRange) | 1;
  if (map.a % 5 == 0) map.a += 2;
  map.b = rng.Below(kItemRange);
  return map;
}

bool HasEan(uint64_t seed, int64_t record) {
  return Rng((seed ^ kEanSalt) + static_cast<uint64_t>(record) * 0x2545F4914F6CDD1DULL).Next() % 100 <
         kEanShare;
}

uint64_t ItemOf(const ItemMap& map, int64_t record) {
  return (map.a * static_cast<uint64_t>(record) + map.b) % kItemRange;
}

// "40", `item` in ten digits and the GTIN-13 check digit.
std::string EanText(uint64_t item) {
  std::string digits = "40";
  std::string item_digits = std::to_string(item);
  digits.append(10 - item_digits.size(), '0');
  digits += item_digits;
  int sum = 0;
  for (size_t i = 0; i < digits.size(); ++i) sum += (digits[i] - '0') * (i % 2 == 0 ? 1 : 3);
  digits += static_cast<char>('0' + (10 - sum % 10) % 10);
  return digits;
}

}  // namespace

std::string DemoEan(uint64_t seed, int64_t record) {
  if (!HasEan(seed, record)) return {};
  return EanText(ItemOf(MapOf(seed), record));
}

bool NumberFileWriter::Begin(publish::OutputSet& set, const std::string& folder, uint64_t seed,
                             int64_t articles) {
  seed_ = seed;
  file_ = set.Begin(folder + kNumberFileName);
  if (file_ == nullptr) return false;
  int64_t with_ean = 0;
  for (int64_t n = 0; n < articles; ++n) with_ean += HasEan(seed, n) ? 1 : 0;
  keys_.reserve(static_cast<size_t>(with_ean));
  AppendNumberFileHeader(buffer_, articles, with_ean, 0);
  return true;
}

bool NumberFileWriter::Add(std::string_view record) {
  const std::string_view file_number = record.substr(0, kArticleNumberLen);
  const std::string_view delivered = file_number.substr(0, file_number.find_last_not_of(' ') + 1);
  std::string ean;
  if (HasEan(seed_, next_)) {
    const uint64_t item = ItemOf(MapOf(seed_), next_);
    ean = EanText(item);
    keys_.push_back(item << kRecordBits | static_cast<uint64_t>(next_));
  }
  AppendArticleNumberLine(buffer_, file_number, delivered, ean);
  ++next_;
  return Flush(false);
}

bool NumberFileWriter::Finish() {
  // Every EAN starts with the same "40", so the EANs sort as their items.
  std::sort(keys_.begin(), keys_.end());
  for (const uint64_t key : keys_) {
    AppendGtinLine(buffer_, Gtin14(EanText(key >> kRecordBits)),
                   static_cast<int64_t>(key & ((uint64_t{1} << kRecordBits) - 1)));
    if (!Flush(false)) return false;
  }
  return Flush(true);
}

bool NumberFileWriter::Flush(bool all) {
  if (!all && buffer_.size() < kChunkLines * static_cast<size_t>(kNumberLineLength)) return true;
  const bool written = file_->Write(buffer_);
  buffer_.clear();
  return written;
}

}  // namespace quendrik::demo
