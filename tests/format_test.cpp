// German number texts and the fixed-column line builder.
#include "pricing/format.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

namespace quendrik {
namespace {

constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
constexpr int64_t kMin64 = std::numeric_limits<int64_t>::min();
constexpr int64_t kMax64 = std::numeric_limits<int64_t>::max();

enum class Fn { Number, NumberDecimals, Decimal, DecimalForced, Quantity };

struct FormatCase {
  Fn fn;
  int64_t value;  // FormatQuantity takes the low 32 bits (quantities are 32-bit)
  int width;  // FormatNumber and FormatQuantity only
  const char* expected;
};

// The text the formatter named by `c.fn` gives for the case.
std::string Format(const FormatCase& c) {
  switch (c.fn) {
    case Fn::Number: return FormatNumber(c.value, false, c.width);
    case Fn::NumberDecimals: return FormatNumber(c.value, true, c.width);
    case Fn::Decimal: return FormatDecimal(c.value, false);
    case Fn::DecimalForced: return FormatDecimal(c.value, true);
    case Fn::Quantity: return FormatQuantity(static_cast<int32_t>(c.value), c.width);
  }
  return {};
}

const FormatCase kFormatCases[] = {
    // Worked examples.
    {Fn::NumberDecimals, 1234567, 0, "12.345,67"},
    {Fn::Number, 1234567, 0, "1.234.567"},
    {Fn::NumberDecimals, 100000, 0, "1.000,00"},
    {Fn::NumberDecimals, 5, 0, "0,05"},
    {Fn::NumberDecimals, 0, 0, "0,00"},
    {Fn::NumberDecimals, 12345, 10, "    123,45"},
    {Fn::Decimal, 3550, 0, "35,50"},
    {Fn::Decimal, 3500, 0, "35"},
    {Fn::DecimalForced, 3500, 0, "35,00"},
    {Fn::DecimalForced, 123456, 0, "1234,56"},
    {Fn::Decimal, 5, 0, "0,05"},
    {Fn::Decimal, -350, 0, "-3,50"},
    {Fn::Quantity, 250, 0, "2,50"},
    {Fn::Quantity, 150000, 0, "1.500"},
    {Fn::Quantity, 100050, 0, "1.000,50"},
    {Fn::Quantity, 300, 7, "      3"},
    // Grouping boundaries, zero groups inside, width smaller than the text.
    {Fn::Number, 999, 0, "999"},
    {Fn::Number, 1000, 0, "1.000"},
    {Fn::Number, 1000000, 0, "1.000.000"},
    {Fn::Number, 0, 0, "0"},
    {Fn::Number, 1002003, 0, "1.002.003"},
    {Fn::NumberDecimals, 1234567, 5, "12.345,67"},
    {Fn::Number, 7, 1, "7"},
    {Fn::Decimal, 0, 0, "0"},
    {Fn::DecimalForced, 0, 0, "0,00"},
    {Fn::Decimal, 100, 0, "1"},
    {Fn::Decimal, 123456, 0, "1234,56"},
    {Fn::Quantity, 0, 0, "0"},
    {Fn::Quantity, 5, 7, "   0,05"},
    // Negative values read like the positive ones with a leading "-".
    {Fn::NumberDecimals, -5, 0, "-0,05"},
    {Fn::NumberDecimals, -100050, 0, "-1.000,50"},
    {Fn::NumberDecimals, -100000, 0, "-1.000,00"},
    {Fn::NumberDecimals, -12345, 10, "   -123,45"},
    {Fn::Number, -1000, 0, "-1.000"},
    {Fn::Number, -999, 0, "-999"},
    {Fn::Number, -1234567, 0, "-1.234.567"},
    {Fn::Decimal, -5, 0, "-0,05"},
    {Fn::Decimal, -100, 0, "-1"},
    {Fn::DecimalForced, -100, 0, "-1,00"},
    {Fn::DecimalForced, -123456, 0, "-1234,56"},
    {Fn::Quantity, -250, 0, "-2,50"},
    {Fn::Quantity, -5, 0, "-0,05"},
    {Fn::Quantity, -150000, 0, "-1.500"},
    {Fn::Quantity, -100050, 0, "-1.000,50"},
    {Fn::Quantity, -300, 7, "     -3"},
    // The ends of the 32-bit range.
    {Fn::Number, kMax, 0, "2.147.483.647"},
    {Fn::NumberDecimals, kMax, 0, "21.474.836,47"},
    {Fn::Decimal, kMax, 0, "21474836,47"},
    {Fn::Quantity, kMax, 0, "21.474.836,47"},
    {Fn::Number, kMin, 0, "-2.147.483.648"},
    {Fn::NumberDecimals, kMin, 0, "-21.474.836,48"},
    {Fn::Decimal, kMin, 0, "-21474836,48"},
    {Fn::DecimalForced, kMin, 0, "-21474836,48"},
    {Fn::Quantity, kMin, 0, "-21.474.836,48"},
    {Fn::Quantity, -2147483600, 0, "-21.474.836"},
    // Amounts and totals beyond the 32-bit range (two lines of 15 million
    // euro, one of 25 million) and the ends of the 64-bit range.
    {Fn::NumberDecimals, 3000000000, 0, "30.000.000,00"},
    {Fn::NumberDecimals, 2500000000, 14, " 25.000.000,00"},
    {Fn::NumberDecimals, -3000000000, 0, "-30.000.000,00"},
    {Fn::DecimalForced, 2500000000, 0, "25000000,00"},
    {Fn::Decimal, 2147483648, 0, "21474836,48"},
    {Fn::Number, kMax64, 0, "9.223.372.036.854.775.807"},
    {Fn::NumberDecimals, kMin64, 0, "-92.233.720.368.547.758,08"},
    {Fn::DecimalForced, kMin64, 0, "-92233720368547758,08"},
};

TEST(FormatTest, NumberTexts) {
  for (const FormatCase& c : kFormatCases) {
    SCOPED_TRACE(::testing::Message() << "fn " << static_cast<int>(c.fn) << " value "
                                      << c.value << " width " << c.width);
    EXPECT_EQ(Format(c), c.expected);
  }
}

struct PlaceCase {
  const char* line;
  int column;
  const char* text;
  const char* expected;
  bool fitted;
};

const PlaceCase kPlaceCases[] = {
    // Six characters at column 8 of a 10-character line: three fit.
    {"..........", 8, "abcdef", ".......abc", false},
    // Column 0 and negative columns count as column 1.
    {"..........", 0, "abcdef", "abcdef....", true},
    {"..........", -5, "ab", "ab........", true},
    {"..........", 5, "abcdef", "....abcdef", true},
    {"..........", 11, "x", "..........", false},
    {"..........", 3, "", "..........", true},
    {"", 1, "x", "", false},
    // Columns are characters: umlauts in the line and in the text.
    {"äöü.......", 4, "Größe", "äöüGröße..", true},
    {"äöü.......", 2, "€", "ä€ü.......", true},
    {"..........", 9, "ßüä", "........ßü", false},
};

TEST(FormatTest, PlaceTextOverwritesWithoutGrowing) {
  for (const PlaceCase& c : kPlaceCases) {
    SCOPED_TRACE(::testing::Message() << "line '" << c.line << "' column " << c.column
                                      << " text '" << c.text << "'");
    std::string line = c.line;
    EXPECT_EQ(PlaceText(line, c.column, c.text), c.fitted);
    EXPECT_EQ(line, c.expected);
  }
}

TEST(FormatTest, LaterPlacementOverwritesEarlier) {
  std::string line(12, ' ');
  EXPECT_TRUE(PlaceText(line, 1, "Artikel"));
  EXPECT_TRUE(PlaceText(line, 7, FormatNumber(12345, true, 5)));
  EXPECT_TRUE(PlaceText(line, 5, "xx"));
  EXPECT_EQ(line, "Artixx123,45");
}

}  // namespace
}  // namespace quendrik
