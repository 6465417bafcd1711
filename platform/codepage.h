// 8-bit text (Windows-1252, the ANSI code page of German systems) and the
// byte-order marks of text files.
#pragma once

#include <string>
#include <string_view>

namespace quendrik {

// Windows-1252 byte to Unicode. The five bytes Windows-1252 leaves
// undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the C1 control of the same
// value, as Windows does.
char32_t AnsiToUnicode(unsigned char byte);

// Unicode to Windows-1252; characters it cannot encode give '?'.
unsigned char UnicodeToAnsi(char32_t code_point);

// Converts 8-bit text to UTF-8 and back ('?' for what cannot be encoded).
std::string AnsiToUtf8(std::string_view bytes);
std::string Utf8ToAnsi(std::string_view utf8);

// Code page 850, the character set of DATANORM files (DOS Western Europe).
// Bytes below 0x80 are ASCII.
char32_t Cp850ToUnicode(unsigned char byte);

// Code page 850 bytes as Windows-1252 bytes, byte for byte; a character
// Windows-1252 lacks (the box-drawing characters, for example) gives '?'.
std::string Cp850ToAnsi(std::string_view bytes);

// Windows-1252 bytes as code page 850 bytes; '?' for what 850 lacks; as a
// string of its own or appended to `out`.
std::string AnsiToCp850(std::string_view bytes);
void AppendAnsiAsCp850(std::string_view bytes, std::string& out);
// The same in place: `size` bytes of Windows-1252 text at `text` become
// code page 850.
void AnsiToCp850InPlace(char* text, size_t size);

// How a text file's bytes are to be read.
enum class TextEncoding { Ansi, Utf8, Utf16LE };

// Looks at the first bytes of a file. EF BB BF gives Utf8, FF FE gives
// Utf16LE; the UTF-16 big-endian mark FE FF and the UTF-32 big-endian mark
// 00 00 FE FF are skipped and the rest is Ansi; anything else is Ansi with
// nothing skipped. `mark_length` receives the number of bytes to skip.
TextEncoding DetectByteOrderMark(std::string_view head, size_t& mark_length);

// The byte-order mark written for an encoding (empty for Ansi).
std::string_view ByteOrderMark(TextEncoding encoding);

// Encodes UTF-8 text in `encoding` (no mark added).
std::string EncodeText(std::string_view utf8, TextEncoding encoding);

}  // namespace quendrik
