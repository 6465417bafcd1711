#include "publish/discount_file_writer.h"

namespace quendrik::publish {

namespace {

// `text` cut or filled with blanks on the right to `width` bytes.
std::string FitRight(std::string text, size_t width) {
  text.resize(width, ' ');
  return text;
}

// `value` in decimal, right-aligned in `width` bytes (longer stays whole).
std::string RightNumber(int64_t value, size_t width) {
  std::string digits = std::to_string(value);
  if (digits.size() < width) digits.insert(0, width - digits.size(), ' ');
  return digits;
}

}  // namespace

// Header, separator, entries, special prices; each line ended by CR LF.
std::string DiscountFileText(const std::vector<std::string>& header,
                             const std::vector<DiscountFileEntry>& entries,
                             const std::vector<DiscountFileSpecial>& specials) {
  std::string text;
  for (const std::string& line : header) text += line + "\r\n";
  text += ":RABATT\r\n";
  for (const DiscountFileEntry& e : entries) {
    std::string line = FitRight(e.key, 4) + FitRight(e.description, 40) + " " + RightNumber(e.discount, 4);
    if (e.packDiscount != 0) line += RightNumber(e.packDiscount, 4);
    text += line + "\r\n";
  }
  for (const DiscountFileSpecial& s : specials) {
    text += "*   ";
    text += FitRight(s.articleNumber, 10);
    text.append(31, ' ');
    text += RightNumber(s.netPrice, 8);
    text += "\r\n";
  }
  return text;
}

}  // namespace quendrik::publish
