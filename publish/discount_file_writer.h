// Writing a customer's discount file ("<customer>.ESK") in the fixed-column
// body layout: the demo generator and the discount builder of publish/
// both write it this way.
//
// Layout (8-bit text, every line ended by CR LF): the header lines as
// given, then ":RABATT", then one line per discount entry
//   key 1-4, description 5-44 (both blank-filled or cut), blank 45,
//   discount 46-49, pack discount 50-53 (only when not 0), numbers in
//   hundredths of a percent, right-aligned;
// then one line per special price
//   "*" 1-4, article number 5-14 (blank-filled or cut), blanks 15-45,
//   net price in cents 46-53, right-aligned.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace quendrik::publish {

// One discount entry of the body.
struct DiscountFileEntry {
  std::string key;          // 8-bit bytes, at most 4
  std::string description;  // 8-bit bytes, at most 40
  int64_t discount = 0;     // hundredths of a percent, at most 9999
  int64_t packDiscount = 0; // hundredths of a percent from one pack unit on; 0: none
};

// One special price of the body.
struct DiscountFileSpecial {
  std::string articleNumber;  // 8-bit bytes, at most 10
  int64_t netPrice = 0;       // cents per price unit, at most 8 digits
};

// The whole discount file: `header` (8-bit lines without line ends, the
// lines before ":RABATT"), the separator, then the entries and the
// special prices in the given order.
std::string DiscountFileText(const std::vector<std::string>& header,
                             const std::vector<DiscountFileEntry>& entries,
                             const std::vector<DiscountFileSpecial>& specials);

}  // namespace quendrik::publish
