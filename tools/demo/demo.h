// The demo catalogue generator: writes a complete catalogue folder of a
// technical wholesaler (heating, plumbing, refrigeration, electrical) for
// trying out and measuring the price list.
//
// Everything it writes is determined by the article count and the seed: the
// same arguments give the same bytes on every machine (own random number
// generator, no floating point in the data).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "publish/output_files.h"

namespace quendrik::demo {

// What the command line asks for.
struct DemoOptions {
  int64_t articles = 5000;
  uint64_t seed = 1;
  bool semicolonGroups = false;  // product group file in the semicolon layout
  std::string folder;
};

inline constexpr int64_t kMinArticles = 1;
inline constexpr int64_t kMaxArticles = 8000000;

// Random numbers of the generator (splitmix64): fixed output for a seed on
// every platform and library version.
class Rng {
 public:
  explicit Rng(uint64_t seed) : state_(seed) {}
  // Next 64 random bits.
  uint64_t Next() {
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
  }
  // A number in [0, n); 0 when n is 0.
  uint64_t Below(uint64_t n) { return n == 0 ? 0 : Next() % n; }
  // A number in [low, high]; low when high < low.
  int64_t Between(int64_t low, int64_t high) {
    if (high <= low) return low;
    return low + static_cast<int64_t>(Below(static_cast<uint64_t>(high - low) + 1));
  }
  // True with a chance of percent / 100.
  bool Chance(int percent) { return Below(100) < static_cast<uint64_t>(percent); }

 private:
  uint64_t state_;
};

// One article chosen for a special price in the customer's discount file.
struct SpecialPriceCandidate {
  std::string articleNumber;  // as in the record, without padding
  int32_t netPrice = 0;       // cents per price unit
};

// One condition group of the catalogue with the discount the demo customer
// gets for it. A key without an entry in the discount file has hasEntry false.
struct ConditionGroupTerms {
  std::string key;
  std::string description;  // UTF-8
  int32_t discount = 0;     // hundredths of a percent
  int32_t packDiscount = 0; // 0 = same as discount
  bool hasEntry = true;
};

// What the article generator leaves for the other files.
struct CatalogSummary {
  int64_t articleCount = 0;
  int64_t groupLines = 0;
  bool semicolonGroups = false;
  std::vector<SpecialPriceCandidate> specialPrices;
  std::vector<ConditionGroupTerms> conditionGroups;
};

// The demo catalogue is one output set (publish/output_files.h): every file
// goes into a new file beside its target, and all of them are put in place
// together when the caller commits the set, so that a failed or killed run
// leaves the folder's old catalogue whole. New files follow the umask (the
// catalogue beside an installed program is read by every user).

// Adds `bytes` as the whole content of `path` to `set`. False when its new
// file cannot be created or written.
bool WriteBytes(publish::OutputSet& set, const std::string& path, std::string_view bytes);

// Adds "Artikel.dat", "Artikelnummern.dat" and "Wgruppen.str" in `folder` (ending with "/") to
// `set` and fills `summary`. False, with a German message in `error`, when a
// file cannot be written or the article numbers run out.
bool WriteArticlesAndGroups(publish::OutputSet& set, const DemoOptions& options,
                            const std::string& folder, CatalogSummary& summary,
                            std::string& error);

// The EAN (GTIN-13) of the demo article in record `record` (from 0) for
// `seed`: 13 digits with their check digit, or empty for the articles
// without one (about 15 of 100).
std::string DemoEan(uint64_t seed, int64_t record);

// Writes "Artikelnummern.dat" of the demo catalogue into an output set by
// the catalogue's own writer of the file (catalog/article_numbers.h): the
// records' numbers as they stand and their EANs. Begin, then Add for every
// record in order, then Finish; each false when the file cannot be created
// or written.
class NumberFileWriter {
 public:
  bool Begin(publish::OutputSet& set, const std::string& folder, uint64_t seed, int64_t articles);
  // `record`: the record's bytes, its number at positions 1-10.
  bool Add(std::string_view record);
  bool Finish();

 private:
  bool Flush(bool all);

  File* file_ = nullptr;
  uint64_t seed_ = 0;
  int64_t next_ = 0;
  std::string buffer_;
  std::vector<uint64_t> keys_;  // per EAN its item number and record number, for sorting
};

// Adds "Quendrik.dat", "Kontakt.txt", "Hinweise.txt", "logo60a.bmp" and the
// customer's discount file "1234567.ESK" in `folder` (ending with "/") to
// `set`. False, with a German message in `error`, when a file cannot be
// written.
bool WriteCompanyFiles(publish::OutputSet& set, const std::string& folder,
                       const CatalogSummary& summary, std::string& error);

}  // namespace quendrik::demo
