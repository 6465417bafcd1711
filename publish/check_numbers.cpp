// The article numbers of the catalogue check (see check_numbers.h).
#include "publish/check_numbers.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <utility>

namespace quendrik::publish {

namespace {

// Record bits at most: the hash keeps at least 24 bits.
constexpr int kMaxRecordBits = 40;
// Keys per page: at least 2^6; at most a sixteenth of the keys lie in the
// partly filled last pages of the 256 buckets.
constexpr int kMinPageBits = 6;
constexpr int kMaxPageBits = 16;

// The number's bytes, zero-filled to 10, cut after 10.
std::array<char, 10> KeyOf(std::string_view number) {
  std::array<char, 10> key{};
  if (!number.empty()) std::memcpy(key.data(), number.data(), std::min(number.size(), key.size()));
  return key;
}

// The last step of MurmurHash3: every input bit moves every output bit.
uint64_t Mix(uint64_t x) {
  x ^= x >> 33;
  x *= 0xff51afd7ed558ccdu;
  x ^= x >> 33;
  x *= 0xc4ceb9fe1a85ec53u;
  x ^= x >> 33;
  return x;
}

// Orders duplicates by number, then record.
bool Before(const DuplicateNumber& a, const DuplicateNumber& b) {
  return a.number != b.number ? a.number < b.number : a.record < b.record;
}

// Sorts `keys` that agree in their top 8 bits: least significant byte
// first, 7 counting passes through `spare` (resized to fit).
void RadixSort(std::vector<uint64_t>& keys, std::vector<uint64_t>& spare) {
  spare.resize(keys.size());
  for (int shift = 0; shift < 56; shift += 8) {
    std::array<size_t, 257> next{};
    for (const uint64_t key : keys) ++next[((key >> shift) & 0xFF) + 1];
    if (next[((keys.empty() ? 0 : keys[0]) >> shift & 0xFF) + 1] == keys.size()) continue;  // one value
    for (size_t b = 1; b < next.size(); ++b) next[b] += next[b - 1];
    for (const uint64_t key : keys) spare[next[(key >> shift) & 0xFF]++] = key;
    keys.swap(spare);
  }
}

}  // namespace

// The first 8 and the next 2 bytes as two words, with the length, mixed.
uint64_t HashArticleNumber(std::string_view number) {
  uint64_t low = 0, high = 0;
  const size_t n = std::min<size_t>(number.size(), 10);
  // An empty number may have no bytes at all to copy from.
  if (n > 0) std::memcpy(&low, number.data(), std::min<size_t>(n, 8));
  if (n > 8) std::memcpy(&high, number.data() + 8, n - 8);
  return Mix(low ^ Mix(high ^ (uint64_t{n} << 56)));
}

ArticleNumbers::ArticleNumbers(int64_t records, NumberHash hash) : hash_(hash) {
  const auto highest = static_cast<uint64_t>(std::max<int64_t>(records - 1, 1));
  recordBits_ = std::min(static_cast<int>(std::bit_width(highest)), kMaxRecordBits);
  // 256 pages of 2^pageBits_ keys at most 1/16 of the records.
  const auto per_bucket = static_cast<uint64_t>(std::max<int64_t>(records, 0)) / (kBuckets * 16);
  pageBits_ = std::clamp(static_cast<int>(std::bit_width(per_bucket)) - 1, kMinPageBits, kMaxPageBits);
}

// The hash's high bits, as many as the records leave.
uint64_t ArticleNumbers::HashPart(std::string_view number) const {
  return hash_(number.substr(0, std::min<size_t>(number.size(), 10))) >> recordBits_;
}

void ArticleNumbers::Add(std::string_view number, int64_t record) {
  const uint64_t key = HashPart(number) << recordBits_ | static_cast<uint64_t>(record);
  Bucket& bucket = buckets_[key >> (64 - kBucketBits)];
  if ((bucket.size >> pageBits_) == bucket.pages.size()) {
    bucket.pages.push_back(static_cast<uint32_t>(pages_.size()));
    pages_.push_back(std::make_unique_for_overwrite<uint64_t[]>(size_t{1} << pageBits_));
  }
  At(bucket, bucket.size++) = key;
  ++size_;
}

// Each bucket copied out of its pages, radix-sorted and copied back; the
// two work lists hold one bucket, about 1/256 of the keys.
void ArticleNumbers::Sort() {
  std::vector<uint64_t> keys, spare;
  for (const Bucket& bucket : buckets_) {
    keys.resize(bucket.size);
    for (size_t i = 0; i < bucket.size; ++i) keys[i] = At(bucket, i);
    RadixSort(keys, spare);
    for (size_t i = 0; i < bucket.size; ++i) At(bucket, i) = keys[i];
  }
}

// Runs of one hash part (never across buckets: the top bits are the
// hash's), in record order within; a run of two or more has its numbers
// read and each compared with the distinct numbers met before it in the
// run. With `keep` set, the smallest duplicates are kept and the list cut
// back whenever it grows past twice that.
std::vector<DuplicateNumber> ArticleNumbers::Duplicates(const NumberReader& read, int64_t keep,
                                                        int64_t& count) const {
  count = 0;
  std::vector<DuplicateNumber> found;
  const uint64_t record_mask = (uint64_t{1} << recordBits_) - 1;
  const auto cut_back = [&found, keep]() {
    const auto kept = static_cast<size_t>(keep);
    if (found.size() <= kept) return;
    std::nth_element(found.begin(), found.begin() + static_cast<std::ptrdiff_t>(kept), found.end(), Before);
    found.resize(kept);
  };
  std::vector<std::pair<std::string, int64_t>> distinct;  // number, its first record
  for (const Bucket& bucket : buckets_) {
    size_t i = 0;
    while (i < bucket.size) {
      const uint64_t part = At(bucket, i) >> recordBits_;
      size_t j = i + 1;
      while (j < bucket.size && (At(bucket, j) >> recordBits_) == part) ++j;
      if (j - i >= 2) {
        distinct.clear();
        for (size_t k = i; k < j; ++k) {
          const auto record = static_cast<int64_t>(At(bucket, k) & record_mask);
          std::string number = read(record);
          const auto same = std::find_if(distinct.begin(), distinct.end(),
                                         [&number](const auto& d) { return d.first == number; });
          if (same == distinct.end()) {
            distinct.emplace_back(std::move(number), record);
            continue;
          }
          ++count;
          found.push_back({KeyOf(number), record, same->second});
          if (keep >= 0 && found.size() > 2 * static_cast<size_t>(keep) + 1024) cut_back();
        }
      }
      i = j;
    }
  }
  if (keep >= 0) cut_back();
  std::sort(found.begin(), found.end(), Before);
  return found;
}

// A binary search in the number's bucket for its first key.
bool ArticleNumbers::Contains(std::string_view number, const NumberReader& read) const {
  const uint64_t part = HashPart(number);
  const uint64_t first_key = part << recordBits_;
  const uint64_t record_mask = (uint64_t{1} << recordBits_) - 1;
  const Bucket& bucket = buckets_[first_key >> (64 - kBucketBits)];
  size_t low = 0, high = bucket.size;
  while (low < high) {
    const size_t middle = low + (high - low) / 2;
    if (At(bucket, middle) < first_key) {
      low = middle + 1;
    } else {
      high = middle;
    }
  }
  for (size_t i = low; i < bucket.size && (At(bucket, i) >> recordBits_) == part; ++i) {
    if (read(static_cast<int64_t>(At(bucket, i) & record_mask)) == number) return true;
  }
  return false;
}

}  // namespace quendrik::publish
