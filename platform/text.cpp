#include "platform/text.h"

#include <algorithm>

namespace quendrik {

namespace {

// Value of a hexadecimal digit, or -1.
int HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Clamps a 1-based position and a length to the half-open range
// [begin, end) of indexes into a sequence of `count` elements. A position
// below 1 counts as 1 and the length is kept; a length below 1 gives an
// empty range.
void ClampRange(size_t count, int64_t position, int64_t length, size_t& begin, size_t& end) {
  if (position < 1) position = 1;
  if (length < 1 || static_cast<uint64_t>(position - 1) >= count) {
    begin = end = 0;
    return;
  }
  begin = static_cast<size_t>(position - 1);
  const size_t rest = count - begin;
  end = begin + (static_cast<uint64_t>(length) < rest ? static_cast<size_t>(length) : rest);
}

// Simple lower-case mapping of one code point for the scripts ToLowerText
// covers; everything else is returned unchanged.
char32_t LowerCodePoint(char32_t c) {
  if (c < 0x80) return (c >= 'A' && c <= 'Z') ? c + 0x20 : c;
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 0x20;  // À-Þ except ×
  if (c >= 0x100 && c <= 0x17F) {
    // Latin Extended-A: capital and small letters alternate, with the pair
    // parity switching at U+0139 and again at U+014A and U+0179.
    if (c == 0x130) return U'i';  // İ
    if (c == 0x178) return 0xFF;  // Ÿ
    if ((c <= 0x12F || (c >= 0x132 && c <= 0x137) || (c >= 0x14A && c <= 0x177)) && c % 2 == 0) {
      return c + 1;
    }
    if (((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E)) && c % 2 == 1) return c + 1;
    return c;
  }
  if (c >= 0x391 && c <= 0x3A9 && c != 0x3A2) return c + 0x20;  // Greek capitals
  if (c >= 0x410 && c <= 0x42F) return c + 0x20;                // Cyrillic А-Я
  if (c >= 0x400 && c <= 0x40F) return c + 0x50;                // Cyrillic Ѐ-Џ
  return c;
}

// Calls fn(start, end, code_point) for every code point of `utf8` in order,
// with its byte range [start, end); an invalid byte is one U+FFFD.
template <typename Fn>
void ForEachCodePoint(std::string_view utf8, Fn fn) {
  size_t pos = 0;
  while (pos < utf8.size()) {
    const size_t start = pos;
    const char32_t cp = DecodeUtf8(utf8, pos);
    fn(start, pos, cp);
  }
}

}  // namespace

// Reads a number as described in text.h; all arithmetic is unsigned so that
// an overlong number wraps instead of overflowing.
int64_t ParseInteger(std::string_view text) {
  size_t i = 0;
  const size_t n = text.size();
  while (i < n && (text[i] == ' ' || text[i] == '\t')) ++i;
  bool negative = false;
  if (i < n && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  uint64_t value = 0;
  if (i < n && text[i] == '$') {
    for (++i; i < n; ++i) {
      const int digit = HexDigitValue(text[i]);
      if (digit < 0) break;
      value = value * 16u + static_cast<uint64_t>(digit);
    }
  } else if (i < n && text[i] == '%') {
    for (++i; i < n && (text[i] == '0' || text[i] == '1'); ++i) {
      value = value * 2u + static_cast<uint64_t>(text[i] - '0');
    }
  } else {
    for (; i < n && text[i] >= '0' && text[i] <= '9'; ++i) {
      value = value * 10u + static_cast<uint64_t>(text[i] - '0');
    }
  }
  if (negative) value = 0u - value;
  return static_cast<int64_t>(value);  // modular since C++20
}

// The low 32 bits of ParseInteger as a signed value.
int32_t ParseInteger32(std::string_view text) {
  return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(ParseInteger(text))));
}

// `text` without blanks (U+0020) at both ends.
std::string_view TrimBlanks(std::string_view text) {
  return TrimTrailingBlanks(TrimLeadingBlanks(text));
}

// `text` without blanks at its start.
std::string_view TrimLeadingBlanks(std::string_view text) {
  size_t first = 0;
  while (first < text.size() && text[first] == ' ') ++first;
  return text.substr(first);
}

// `text` without blanks at its end.
std::string_view TrimTrailingBlanks(std::string_view text) {
  size_t end = text.size();
  while (end > 0 && text[end - 1] == ' ') --end;
  return text.substr(0, end);
}

// Bytes [max(position,1), max(position,1)+length) of `text`, 1-based, cut
// where the text ends; empty for length < 1. A view into `text`.
std::string_view ByteSubstr(std::string_view text, int64_t position, int64_t length) {
  size_t begin = 0;
  size_t end = 0;
  ClampRange(text.size(), position, length, begin, end);
  return text.substr(begin, end - begin);
}

// Number of code points; every byte that does not start a valid sequence
// counts as one.
size_t CharCount(std::string_view utf8) {
  size_t count = 0;
  ForEachCodePoint(utf8, [&](size_t, size_t, char32_t) { ++count; });
  return count;
}

// Characters [max(position,1), max(position,1)+length) of UTF-8 text,
// 1-based, cut where the text ends; empty for length < 1. The bytes are
// copied as they are (invalid bytes included).
std::string CharSubstr(std::string_view utf8, int64_t position, int64_t length) {
  if (position < 1) position = 1;
  if (length < 1) return std::string();
  const uint64_t first = static_cast<uint64_t>(position - 1);
  const uint64_t last = first + static_cast<uint64_t>(length);  // no overflow: both < 2^63
  uint64_t index = 0;
  size_t begin = utf8.size();
  size_t end = utf8.size();
  size_t pos = 0;
  while (pos < utf8.size()) {
    if (index == first) begin = pos;
    if (index == last) {
      end = pos;
      break;
    }
    DecodeUtf8(utf8, pos);
    ++index;
  }
  if (begin >= end) return std::string();
  return std::string(utf8.substr(begin, end - begin));
}

// `fill` characters before `utf8` up to `width` code points.
std::string PadLeft(std::string_view utf8, size_t width, char fill) {
  const size_t count = CharCount(utf8);
  std::string out;
  if (count < width) out.assign(width - count, fill);
  out.append(utf8);
  return out;
}

// `fill` characters after `utf8` up to `width` code points.
std::string PadRight(std::string_view utf8, size_t width, char fill) {
  const size_t count = CharCount(utf8);
  std::string out(utf8);
  if (count < width) out.append(width - count, fill);
  return out;
}

// Whether `text` begins with `prefix` (exact byte comparison).
bool StartsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, std::min(text.size(), prefix.size())) == prefix;
}

// UTF-8 text with the capitals of the covered scripts made small; invalid
// bytes are copied unchanged.
std::string ToLowerText(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  ForEachCodePoint(utf8, [&](size_t start, size_t end, char32_t cp) {
    const char32_t lower = LowerCodePoint(cp);
    if (lower == cp) {
      out.append(utf8.substr(start, end - start));
    } else {
      AppendUtf8(out, lower);
    }
  });
  return out;
}

// `text` with A-Z made a-z; other bytes unchanged.
std::string ToLowerAscii(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 0x20);
  }
  return out;
}

// Decodes one code point at `pos`. Accepts only well-formed UTF-8 (no
// overlong forms, no surrogates, nothing above U+10FFFF); anything else
// yields U+FFFD and advances one byte. `pos` at or past the end yields
// U+FFFD and leaves `pos` unchanged.
char32_t DecodeUtf8(std::string_view utf8, size_t& pos) {
  if (pos >= utf8.size()) return 0xFFFD;
  const unsigned char lead = static_cast<unsigned char>(utf8[pos]);
  if (lead < 0x80) {
    ++pos;
    return lead;
  }
  size_t extra = 0;
  char32_t cp = 0;
  char32_t minimum = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    extra = 1;
    cp = lead & 0x1F;
    minimum = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    extra = 2;
    cp = lead & 0x0F;
    minimum = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    extra = 3;
    cp = lead & 0x07;
    minimum = 0x10000;
  } else {
    ++pos;
    return 0xFFFD;
  }
  if (utf8.size() - pos <= extra) {
    ++pos;
    return 0xFFFD;
  }
  for (size_t k = 1; k <= extra; ++k) {
    const unsigned char next = static_cast<unsigned char>(utf8[pos + k]);
    if ((next & 0xC0) != 0x80) {
      ++pos;
      return 0xFFFD;
    }
    cp = (cp << 6) | (next & 0x3F);
  }
  if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
    ++pos;
    return 0xFFFD;
  }
  pos += extra + 1;
  return cp;
}

// Appends the UTF-8 form of `code_point`; surrogates and values above
// U+10FFFF are written as U+FFFD.
void AppendUtf8(std::string& out, char32_t code_point) {
  if (code_point > 0x10FFFF || (code_point >= 0xD800 && code_point <= 0xDFFF)) {
    code_point = 0xFFFD;
  }
  if (code_point < 0x80) {
    out.push_back(static_cast<char>(code_point));
  } else if (code_point < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (code_point >> 6)));
    out.push_back(static_cast<char>(0x80 | (code_point & 0x3F)));
  } else if (code_point < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (code_point >> 12)));
    out.push_back(static_cast<char>(0x80 | ((code_point >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (code_point & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (code_point >> 18)));
    out.push_back(static_cast<char>(0x80 | ((code_point >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((code_point >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (code_point & 0x3F)));
  }
}

uint64_t Fnv1a64(std::string_view bytes) {
  uint64_t h = 0xCBF29CE484222325u;
  for (const char c : bytes) h = (h ^ static_cast<unsigned char>(c)) * 0x100000001B3u;
  return h;
}

}  // namespace quendrik
