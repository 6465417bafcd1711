// Text helpers shared by every part of the system.
//
// How text is held in memory (decided once, here):
//   * Every text the system works with is UTF-8 in a std::string: messages,
//     captions, parsed fields, lines of the discount, branch, contact, notice
//     and INI files. Helpers that count characters (CharCount, CharSubstr,
//     PadLeft, PadRight) count Unicode code points, so a fixed-column line
//     with umlauts in a UTF-8 file still reads its columns right.
//   * The raw records of the article file and the lines of the product group
//     file are 8-bit text (Windows-1252) where one byte is one character.
//     They are kept as bytes and sliced by byte (ByteSubstr); only the fields
//     taken out of them are turned into UTF-8 (AnsiToUtf8 in codepage.h).
//   * Blanks are U+0020 only; trimming never removes tabs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace quendrik {

// Reads a number the way every numeric field and input is read: skips
// leading blanks and tabs, takes one optional "+" or "-", then "$" and
// hexadecimal digits, "%" and binary digits, or decimal digits, and stops at
// the first character that does not fit. No digits give 0. Digits beyond the
// 64-bit range wrap around (two's complement) instead of overflowing.
int64_t ParseInteger(std::string_view text);

// The low 32 bits of ParseInteger, as callers that keep 32-bit values use it.
int32_t ParseInteger32(std::string_view text);

// Trimming removes the blank U+0020 only.
std::string_view TrimBlanks(std::string_view text);
std::string_view TrimLeadingBlanks(std::string_view text);
std::string_view TrimTrailingBlanks(std::string_view text);

// Substring by 1-based byte position and byte length, for 8-bit text. A
// position below 1 counts as 1; the result is shorter or empty where the
// text ends. Never reads outside `text`.
std::string_view ByteSubstr(std::string_view text, int64_t position, int64_t length);

// Number of code points in UTF-8 text (an invalid byte counts as one).
size_t CharCount(std::string_view utf8);

// Substring by 1-based character position and character length, for UTF-8
// text; same rules as ByteSubstr.
std::string CharSubstr(std::string_view utf8, int64_t position, int64_t length);

// Fills `utf8` to `width` characters with `fill` on the left (PadLeft, the
// text right-aligned) or on the right (PadRight). Longer text stays whole.
std::string PadLeft(std::string_view utf8, size_t width, char fill = ' ');
std::string PadRight(std::string_view utf8, size_t width, char fill = ' ');

// Whether `text` begins with `prefix`.
bool StartsWith(std::string_view text, std::string_view prefix);

// Lower-case conversion of UTF-8 text for the letters of the Latin scripts
// (ASCII, Latin-1, Latin Extended-A and the capitals of Windows-1252), Greek
// and Cyrillic. Other characters stay as they are.
std::string ToLowerText(std::string_view utf8);

// ASCII-only lower case, for file extensions and similar names.
std::string ToLowerAscii(std::string_view text);

// Decodes the code point at byte `pos` of UTF-8 text and advances `pos`.
// An invalid or truncated sequence yields its first byte as U+FFFD and
// advances by one byte.
char32_t DecodeUtf8(std::string_view utf8, size_t& pos);

// Appends the UTF-8 form of `code_point` to `out`.
void AppendUtf8(std::string& out, char32_t code_point);

// The 64-bit FNV-1a hash of `bytes`: the checksum of the kept word list,
// the mark of an order file's content and of its fingerprint beside a
// recovery file. Not for anything an attacker chooses.
uint64_t Fnv1a64(std::string_view bytes);

}  // namespace quendrik
