#include "platform/codepage.h"

#include <array>
#include <cstdint>

#include "platform/text.h"

namespace quendrik {

namespace {

// Unicode of the Windows-1252 bytes 0x80-0x9F. The five bytes the code page
// leaves undefined keep their own value (a C1 control). 0x00-0x7F are ASCII
// and 0xA0-0xFF are U+00A0-U+00FF.
constexpr char32_t kHighControls[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80-87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 88-8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90-97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 98-9F
};

constexpr unsigned char kNotEncodable = '?';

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
    table[static_cast<size_t>(b)] =
        static_cast<char>(UnicodeToAnsi(Cp850ToUnicode(static_cast<unsigned char>(b))));
  }
  return table;
}

// The byte-for-byte table from Windows-1252 to 850 ('?' where 850 lacks it).
std::array<char, 256> MakeToCp850() {
  std::array<char, 256> table{};
  table.fill('?');
  for (int b = 255; b >= 0; --b) {
    const unsigned char ansi = UnicodeToAnsi(Cp850ToUnicode(static_cast<unsigned char>(b)));
    if (AnsiToUnicode(ansi) == Cp850ToUnicode(static_cast<unsigned char>(b))) {
      table[ansi] = static_cast<char>(b);
    }
  }
  return table;
}


}  // namespace

// Windows-1252 byte to its Unicode code point (never fails).
char32_t AnsiToUnicode(unsigned char byte) {
  if (byte >= 0x80 && byte <= 0x9F) return kHighControls[byte - 0x80];
  return byte;
}

// Code point to its Windows-1252 byte, or '?' when the code page has none.
unsigned char UnicodeToAnsi(char32_t code_point) {
  if (code_point < 0x80 || (code_point >= 0xA0 && code_point <= 0xFF)) {
    return static_cast<unsigned char>(code_point);
  }
  for (unsigned i = 0; i < 32; ++i) {
    if (kHighControls[i] == code_point) return static_cast<unsigned char>(0x80 + i);
  }
  return kNotEncodable;
}

// Every byte becomes the UTF-8 form of its code point.
std::string AnsiToUtf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size() + bytes.size() / 4);
  for (char c : bytes) {
    const unsigned char byte = static_cast<unsigned char>(c);
    if (byte < 0x80) {
      out.push_back(c);
    } else {
      AppendUtf8(out, AnsiToUnicode(byte));
    }
  }
  return out;
}

// Every code point becomes one byte; invalid UTF-8 bytes and characters the
// code page lacks become '?'.
std::string Utf8ToAnsi(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  size_t pos = 0;
  while (pos < utf8.size()) {
    // A literal U+FFFD in the text and an invalid byte both give '?'.
    const char32_t cp = DecodeUtf8(utf8, pos);
    out.push_back(static_cast<char>(UnicodeToAnsi(cp)));
  }
  return out;
}

// Byte-order marks recognised at the start of a text file:
//   00 00 FE FF  UTF-32 big-endian  -> skipped, Ansi
//   EF BB BF     UTF-8              -> Utf8
//   FF FE        UTF-16 LE          -> Utf16LE
//   FE FF        UTF-16 big-endian  -> skipped, Ansi
// Anything else (also a head too short for a mark) is Ansi with nothing
// skipped.
TextEncoding DetectByteOrderMark(std::string_view head, size_t& mark_length) {
  if (head.size() >= 4 && head.substr(0, 4) == std::string_view("\x00\x00\xFE\xFF", 4)) {
    mark_length = 4;
    return TextEncoding::Ansi;
  }
  if (head.size() >= 3 && head.substr(0, 3) == "\xEF\xBB\xBF") {
    mark_length = 3;
    return TextEncoding::Utf8;
  }
  if (head.size() >= 2 && head.substr(0, 2) == "\xFF\xFE") {
    mark_length = 2;
    return TextEncoding::Utf16LE;
  }
  if (head.size() >= 2 && head.substr(0, 2) == "\xFE\xFF") {
    mark_length = 2;
    return TextEncoding::Ansi;
  }
  mark_length = 0;
  return TextEncoding::Ansi;
}

// EF BB BF for Utf8, FF FE for Utf16LE, nothing for Ansi.
std::string_view ByteOrderMark(TextEncoding encoding) {
  switch (encoding) {
    case TextEncoding::Utf8:
      return "\xEF\xBB\xBF";
    case TextEncoding::Utf16LE:
      return "\xFF\xFE";
    case TextEncoding::Ansi:
      break;
  }
  return {};
}

// UTF-8 text in the given encoding: Ansi via Utf8ToAnsi, Utf8 as it is,
// Utf16LE as little-endian code units with surrogate pairs above U+FFFF
// (invalid UTF-8 bytes become U+FFFD).
std::string EncodeText(std::string_view utf8, TextEncoding encoding) {
  switch (encoding) {
    case TextEncoding::Ansi:
      return Utf8ToAnsi(utf8);
    case TextEncoding::Utf8:
      return std::string(utf8);
    case TextEncoding::Utf16LE:
      break;
  }
  std::string out;
  out.reserve(utf8.size() * 2);
  auto put_unit = [&out](uint32_t unit) {
    out.push_back(static_cast<char>(unit & 0xFF));
    out.push_back(static_cast<char>((unit >> 8) & 0xFF));
  };
  size_t pos = 0;
  while (pos < utf8.size()) {
    const char32_t cp = DecodeUtf8(utf8, pos);
    if (cp >= 0x10000) {
      const uint32_t v = static_cast<uint32_t>(cp) - 0x10000;
      put_unit(0xD800 + (v >> 10));
      put_unit(0xDC00 + (v & 0x3FF));
    } else {
      put_unit(static_cast<uint32_t>(cp));
    }
  }
  return out;
}

// ASCII below 0x80, the table above it.
char32_t Cp850ToUnicode(unsigned char byte) {
  return byte < 0x80 ? char32_t{byte} : char32_t{kUpperHalf[byte - 0x80]};
}

// Through the table built once.
std::string Cp850ToAnsi(std::string_view bytes) {
  static const std::array<char, 256> kTable = MakeToAnsi();
  std::string out(bytes.size(), '\0');
  for (size_t i = 0; i < bytes.size(); ++i) out[i] = kTable[static_cast<unsigned char>(bytes[i])];
  return out;
}

// Through the reverse table built once.
std::string AnsiToCp850(std::string_view bytes) {
  std::string out;
  AppendAnsiAsCp850(bytes, out);
  return out;
}

// Through the reverse table built once, behind what `out` holds.
void AppendAnsiAsCp850(std::string_view bytes, std::string& out) {
  static const std::array<char, 256> kTable = MakeToCp850();
  const size_t at = out.size();
  out.resize(at + bytes.size());
  for (size_t i = 0; i < bytes.size(); ++i) out[at + i] = kTable[static_cast<unsigned char>(bytes[i])];
}

// Printable ASCII is the same in both code pages (checked once on the
// table): only the other bytes are looked up and stored.
void AnsiToCp850InPlace(char* text, size_t size) {
  static const std::array<char, 256> kTable = MakeToCp850();
  static const bool kAsciiSame = [] {
    for (int b = 0x20; b < 0x7F; ++b) {
      if (kTable[static_cast<size_t>(b)] != static_cast<char>(b)) return false;
    }
    return true;
  }();
  for (size_t i = 0; i < size; ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (kAsciiSame && byte - 0x20u < 0x5Fu) continue;
    text[i] = kTable[byte];
  }
}

}  // namespace quendrik
