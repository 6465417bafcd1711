// The numbers in Artikel.dat of articles whose delivered number is longer
// than its 10 characters.
//
// Such an article gets a number of 10 characters that no other article of
// the catalogue has: the first 10 characters of its delivered number when
// they are free, else the first 9 followed by one of 0-9 and A-Z, else the
// first 8 followed by two, and so on, the first free one. An article
// whose delivered number has at most 10 characters always keeps it; a
// number in Artikel.dat is free when no such article has it and no other
// long number holds it.
//
// So that the same article gets the same number in the next delivery
// (saved orders, special prices and the customer's own lists name it),
// the numbers are kept in a mapping file beside the catalogue, which the
// next build reads first. Its lines (Windows-1252, CR LF; a line beginning
// with ";" is a comment) have fixed columns: 1-15 the delivered number,
// blank-padded, 16-25 its number in Artikel.dat, blank-padded. Numbers of
// articles that a delivery no longer has stay in the file, reserved for
// their article, unless an article of at most 10 characters now has that
// number.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>

namespace quendrik::publish {

// The mapping file's name in the catalogue folder.
inline constexpr const char* kNumberMapFileName = "Artikelnummern.map";

class NumberMap {
 public:
  // Reads the mapping file of an earlier build. False, with the reason
  // (naming the line), for a line that cannot be read; what was read
  // before it is kept.
  bool Load(std::string_view text, std::string& reason);

  // The number in Artikel.dat of the delivered number `delivered` (11 to
  // 15 bytes). `taken` tells whether an article of at most 10 characters
  // has a number. Numbers handed out stay taken for the next calls.
  // Empty when no number is free (never for real deliveries).
  std::string Assign(const std::string& delivered, const std::function<bool(std::string_view)>& taken);

  // The mapping file's text, every number kept.
  std::string Text() const;

  // How many numbers came from the mapping file, and how many were made.
  struct Counts {
    int64_t mapped = 0, assigned = 0;
  };
  Counts counts() const { return counts_; }

 private:
  std::map<std::string, std::string> numbers_;  // delivered -> number in Artikel.dat
  std::map<std::string, std::string> holders_;  // number in Artikel.dat -> delivered
  std::set<std::string> usedNow_;               // handed out in this build
  Counts counts_;
};

}  // namespace quendrik::publish
