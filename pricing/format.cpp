// German number texts and the fixed-column line builder.
//
// Every formatter works on the magnitude of the value as an unsigned 64-bit
// number, so the most negative value has a magnitude like any other, and
// puts a "-" in front when the value was negative. A negative value therefore reads
// exactly like its positive counterpart with a leading minus sign.
#include "pricing/format.h"

#include <cstddef>
#include <utility>

#include "platform/text.h"

namespace quendrik {
namespace {

// Magnitude of a 64-bit value; exact for INT64_MIN.
uint64_t Magnitude(int64_t value) {
  const uint64_t bits = static_cast<uint64_t>(value);
  return value < 0 ? 0 - bits : bits;
}

// Decimal digits of `number`, without sign or grouping.
std::string Digits(uint64_t number) { return std::to_string(number); }

// "," and the two digits of `cents` (0..99), with a leading zero below 10.
std::string DecimalPart(uint64_t cents) {
  std::string text = ",";
  text += static_cast<char>('0' + cents / 10);
  text += static_cast<char>('0' + cents % 10);
  return text;
}

// Digits of `number` in groups of three from the right, separated by ".";
// 0 gives "0".
std::string Grouped(uint64_t number) {
  std::string text;
  do {
    uint64_t group = number % 1000;
    number /= 1000;
    std::string part = Digits(group);
    if (number != 0) {
      part.insert(0, 3 - part.size(), '0');
      part.insert(0, 1, '.');
    }
    text.insert(0, part);
  } while (number != 0);
  return text;
}

// `text` (ASCII) with blanks in front up to `width` characters; a width of
// 0 or less, or a longer text, leaves it unchanged.
std::string AlignRight(std::string text, int width) {
  if (width > 0 && text.size() < static_cast<size_t>(width)) {
    text.insert(0, static_cast<size_t>(width) - text.size(), ' ');
  }
  return text;
}

}  // namespace

// Takes any 64-bit value; returns the grouped German text ("1.234.567",
// "12.345,67", "-0,05"), right-aligned to `width` when it is shorter.
std::string FormatCount(int64_t count) { return FormatNumber(count, false, 0); }

std::string FormatNumber(int64_t value, bool decimals, int width) {
  uint64_t rest = Magnitude(value);
  std::string fraction;
  if (decimals) {
    fraction = DecimalPart(rest % 100);
    rest /= 100;
  }
  std::string text = value < 0 ? "-" : "";
  text += Grouped(rest);
  text += fraction;
  return AlignRight(std::move(text), width);
}

// Takes any 64-bit value in hundredths; returns the ungrouped text with two
// decimals when there is a fraction or `force` is set ("35", "35,50",
// "-0,05").
std::string FormatDecimal(int64_t value, bool force) {
  uint64_t rest = Magnitude(value);
  std::string text = value < 0 ? "-" : "";
  text += Digits(rest / 100);
  if (force || rest % 100 != 0) text += DecimalPart(rest % 100);
  return text;
}

// Takes any 32-bit value in hundredths of a unit; returns FormatNumber with
// decimals when there is a fraction, else FormatNumber of the whole units;
// right-aligned to `width`.
std::string FormatQuantity(int32_t value, int width) {
  if (value % 100 != 0) return FormatNumber(value, true, width);
  return FormatNumber(value / 100, false, width);
}

// Overwrites the characters of `line` from the 1-based character `column`
// (below 1: 1) on with the characters of `text`, never growing the line.
// Bytes outside the overwritten characters stay exactly as they were.
// Returns true when every character of `text` was placed.
bool PlaceText(std::string& line, int column, std::string_view text) {
  int64_t start = column < 1 ? 1 : column;
  std::string result;
  result.reserve(line.size() + text.size());
  size_t line_pos = 0;
  size_t text_pos = 0;
  int64_t index = 1;
  while (line_pos < line.size()) {
    size_t char_start = line_pos;
    DecodeUtf8(line, line_pos);
    if (index >= start && text_pos < text.size()) {
      size_t text_start = text_pos;
      DecodeUtf8(text, text_pos);
      result.append(text.substr(text_start, text_pos - text_start));
    } else {
      result.append(line, char_start, line_pos - char_start);
    }
    ++index;
  }
  line = std::move(result);
  return text_pos >= text.size();
}

}  // namespace quendrik
