// Code page 850, the character set of DATANORM files, and its conversion
// to and from the 8-bit text of the catalogue (Windows-1252).
#pragma once

#include <string>
#include <string_view>

namespace quendrik::cli {

// Code page 850 byte to Unicode (bytes below 0x80 are ASCII).
char32_t Cp850ToUnicode(unsigned char byte);

// Code page 850 bytes as Windows-1252 bytes, byte for byte; a character
// Windows-1252 lacks (the box-drawing characters, for example) gives '?'.
std::string Cp850ToAnsi(std::string_view bytes);

// Windows-1252 bytes as code page 850 bytes; '?' for what 850 lacks.
std::string AnsiToCp850(std::string_view bytes);

}  // namespace quendrik::cli
