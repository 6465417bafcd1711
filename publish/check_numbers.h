// Part of publish/, the wholesaler's side (publish/publish.h).
// The article numbers of the catalogue check in 8 bytes per article: per
// record one 64-bit key, a hash of its number in the high bits and the
// record in the low bits (as few as the records need), sorted once after
// the pass. Records whose hashes agree are only candidates: their numbers
// are read again from the file and compared, so two numbers that share a
// hash are never taken for one.
//
// The keys are kept in 256 buckets by their top 8 bits, each a list of
// pages filled in turn (the last page of a bucket partly filled: at most
// 1/16 of the keys, or 128 KB in all), so that the sort after the pass is
// one in-cache radix sort per bucket instead of one sort of the whole.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace quendrik::publish {

// A 64-bit hash of an article number (the trimmed bytes of the record).
uint64_t HashArticleNumber(std::string_view number);

using NumberHash = uint64_t (*)(std::string_view number);

// The article number of a record read again (trimmed, as it was added).
using NumberReader = std::function<std::string(int64_t record)>;

// A record whose number an earlier record has already: the first record
// with the number is the one every lookup finds.
struct DuplicateNumber {
  std::array<char, 10> number{};  // the number's bytes, zero-filled
  int64_t record = 0;
  int64_t winner = 0;
};

class ArticleNumbers {
 public:
  // Room for the records 0 .. records - 1, taken once (8 bytes each, at
  // most 2 GB; more grows as records are added). `hash` is replaceable for
  // tests of numbers that share a hash.
  explicit ArticleNumbers(int64_t records, NumberHash hash = HashArticleNumber);

  // Adds record `record`'s number (at most 10 bytes; more are cut). Records
  // come in rising order and below the count given.
  void Add(std::string_view number, int64_t record);

  // Sorts the keys; needed before Duplicates and Contains.
  void Sort();

  // Every record whose number an earlier record has, in the order of the
  // numbers (their zero-filled bytes compared as `char`), then of the
  // records; only the first `keep` are returned (-1: all). `count`
  // receives how many there are in all. Reads the candidates' numbers
  // with `read`.
  std::vector<DuplicateNumber> Duplicates(const NumberReader& read, int64_t keep,
                                          int64_t& count) const;

  // Whether some record has exactly `number`.
  bool Contains(std::string_view number, const NumberReader& read) const;

  int64_t Size() const { return size_; }

 private:
  static constexpr int kBucketBits = 8;
  static constexpr size_t kBuckets = size_t{1} << kBucketBits;

  // The keys of one bucket: pages_[pages[i]] in turn, `size` in all.
  struct Bucket {
    std::vector<uint32_t> pages;
    size_t size = 0;
  };

  uint64_t HashPart(std::string_view number) const;
  uint64_t& At(const Bucket& bucket, size_t i) const {
    return pages_[bucket.pages[i >> pageBits_]][i & ((size_t{1} << pageBits_) - 1)];
  }

  NumberHash hash_;
  int recordBits_ = 1;
  int pageBits_ = 6;
  int64_t size_ = 0;
  std::array<Bucket, kBuckets> buckets_;
  std::vector<std::unique_ptr<uint64_t[]>> pages_;  // keys: hash part << recordBits_ | record
};

}  // namespace quendrik::publish
