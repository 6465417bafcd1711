#include "platform/codepage.h"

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

}  // namespace quendrik
