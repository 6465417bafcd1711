// Article records and text lines built from readable fields. Free of the
// test framework, so that the fuzz targets can build their catalogues too.
#include <string>

#include "platform/codepage.h"
#include "support/fixture.h"

namespace quendrik::testing {

namespace {

// Windows-1252 form of `text`, blank-padded on the right (or cut) to width.
std::string Field(const std::string& text, size_t width, bool right_align = false) {
  std::string bytes = Utf8ToAnsi(text);
  if (bytes.size() > width) bytes.resize(width);
  std::string pad(width - bytes.size(), ' ');
  return right_align ? pad + bytes : bytes + pad;
}

}  // namespace

RecordSpec DescribedRecord(const std::string& number, const std::string& line1,
                           const std::string& line2) {
  RecordSpec spec;
  spec.number = number;
  spec.line1 = line1;
  spec.line2 = line2;
  return spec;
}

std::string MakeRecord(const RecordSpec& s) {
  std::string r;
  r += Field(s.number, 10);
  r += Field(s.line1, 40);
  r += Field(s.line2, 40);
  r += Field(s.priceUnitCode, 1);
  r += Field(s.unit, 4);
  r += Field(s.listPrice, 8, true);
  r += Field(s.condition, 4);
  r += Field(s.group, 5);
  r += Field(s.priceType, 1);
  r += Field(s.pack, 6, true);
  r += "\r\n";
  return r;
}

std::string MakeArticleFile(const std::vector<RecordSpec>& specs) {
  std::string bytes;
  for (const auto& s : specs) bytes += MakeRecord(s);
  return bytes;
}

std::string AnsiLines(const std::vector<std::string>& lines) {
  std::string bytes;
  for (const auto& l : lines) bytes += Utf8ToAnsi(l) + "\r\n";
  return bytes;
}

std::string Numbered(std::string_view prefix, int number) {
  std::string text(prefix);
  text += std::to_string(number);
  return text;
}

}  // namespace quendrik::testing
