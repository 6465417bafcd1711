// German number texts (decimal comma, "." between thousands) and the
// fixed-column line builder. Pure functions.
//
// Negative values are shown with a "-" in front of the text the positive
// value would give: -5 hundredths read -0,05, -100050 read -1.000,50.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace quendrik {

// `value` as a whole number, or as hundredths with two decimals when
// `decimals` is set; thousands grouped with "."; right-aligned to `width`
// (0: no alignment; a longer text stays whole). Takes 64-bit values, so
// that line amounts and order totals beyond the 32-bit range read right.
std::string FormatNumber(int64_t value, bool decimals, int width);

// A count (articles, lines, groups) as the screen and the messages write
// it: a whole number with "." between thousands, 5000 as 5.000.
std::string FormatCount(int64_t count);

// Hundredths without grouping: the whole part, then "," and two digits when
// the value has a fractional part or `force` is set. Takes 64-bit values.
std::string FormatDecimal(int64_t value, bool force);

// Hundredths of a unit: with two decimals when there is a fractional part,
// else whole units; grouped; right-aligned to `width`.
std::string FormatQuantity(int32_t value, int width);

// Overwrites `line` (UTF-8; columns are characters, 1-based, a column below
// 1 counts as 1) with `text` from `column` on. The line never grows; returns
// whether the whole text fitted.
bool PlaceText(std::string& line, int column, std::string_view text);

}  // namespace quendrik
