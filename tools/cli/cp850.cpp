/*
 * Converts text between code page 850 and Windows-1252, one byte for one byte, with Unicode as the
 * link. Both directions derive from Cp850ToUnicode and so from the single table of the upper half:
 * the forward table takes each byte through it, and the reverse table inverts the same mapping.
 * Each string function builds its lookup table on its first call and afterwards only reads it.
 */
#include "tools/cli/cp850.h"

#include <array>

#include "platform/codepage.h"

namespace quendrik::cli {

namespace {

// Unicode of the bytes 0x80 to 0xFF of code page 850.
constexpr std::array<char16_t, 128> kUpperHalf = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00F8, 0x00A3, 0x00D8, 0x00D7, 0x0192,
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,
    0x00BF, 0x00AE, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x00C1, 0x00C2, 0x00C0,
    0x00A9, 0x2563, 0x2551, 0x2557, 0x255D, 0x00A2, 0x00A5, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x00E3, 0x00C3,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x00A4,
    0x00F0, 0x00D0, 0x00CA, 0x00CB, 0x00C8, 0x0131, 0x00CD, 0x00CE,
    0x00CF, 0x2518, 0x250C, 0x2588, 0x2584, 0x00A6, 0x00CC, 0x2580,
    0x00D3, 0x00DF, 0x00D4, 0x00D2, 0x00F5, 0x00D5, 0x00B5, 0x00FE,
    0x00DE, 0x00DA, 0x00DB, 0x00D9, 0x00FD, 0x00DD, 0x00AF, 0x00B4,
    0x00AD, 0x00B1, 0x2017, 0x00BE, 0x00B6, 0x00A7, 0x00F7, 0x00B8,
    0x00B0, 0x00A8, 0x00B7, 0x00B9, 0x00B3, 0x00B2, 0x25A0, 0x00A0,
};

// The byte-for-byte table from 850 to Windows-1252.
std::array<char, 256> MakeToAnsi() {
  std::array<char, 256> table{};
  for (int b = 0; b < 256; ++b) {
    // Byte 0x84, for example, becomes U+00E4 and is stored as 0xE4. A character that Windows-1252
    // lacks gets whatever UnicodeToAnsi returns for it.
    table[static_cast<size_t>(b)] =
        static_cast<char>(UnicodeToAnsi(Cp850ToUnicode(static_cast<unsigned char>(b))));
  }
  return table;
}

// The byte-for-byte table from Windows-1252 to 850 ('?' where 850 lacks it).
std::array<char, 256> MakeToCp850() {
  std::array<char, 256> table{};
  // Entries that no 850 byte claims below keep this value, such as 0x80, the euro sign.
  table.fill('?');
  // The counter is an int because an unsigned one would never fall below 0 and end the loop.
  for (int b = 255; b >= 0; --b) {
    const unsigned char ansi = UnicodeToAnsi(Cp850ToUnicode(static_cast<unsigned char>(b)));
    // Only a character that survives the way back claims an entry. Byte 0x81 (U+00FC, 0xFC) does,
    // but the box line U+2500 of byte 0xC4 does not, so it can't take the place of the character
    // that really owns that Windows-1252 byte.
    if (AnsiToUnicode(ansi) == Cp850ToUnicode(static_cast<unsigned char>(b))) {
      table[ansi] = static_cast<char>(b);
    }
  }
  return table;
}

}  // namespace

// ASCII below 0x80, the table above it.
char32_t Cp850ToUnicode(unsigned char byte) {
  return byte < 0x80 ? char32_t{byte} : char32_t{kUpperHalf[byte - 0x80]};
}

// Through the table built once.
std::string Cp850ToAnsi(std::string_view bytes) {
  static const std::array<char, 256> kTable = MakeToAnsi();
  std::string out(bytes.size(), '\0');
  // Without the cast, a byte from 0x80 up would be a negative index where char is signed.
  for (size_t i = 0; i < bytes.size(); ++i) out[i] = kTable[static_cast<unsigned char>(bytes[i])];
  return out;
}

// Through the reverse table built once.
std::string AnsiToCp850(std::string_view bytes) {
  static const std::array<char, 256> kTable = MakeToCp850();
  std::string out(bytes.size(), '\0');
  // The output keeps the input's length, but characters replaced by '?' can't be recovered by
  // converting back.
  for (size_t i = 0; i < bytes.size(); ++i) out[i] = kTable[static_cast<unsigned char>(bytes[i])];
  return out;
}

}  // namespace quendrik::cli
