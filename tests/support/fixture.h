// Small catalogues on disk for tests.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "app/state.h"

namespace quendrik::testing {

// A fresh folder under the test temp folder, removed with its files at
// destruction. path() ends with "/".
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::string& path() const { return path_; }
  // Writes `bytes` as the file `name` in the folder; returns its path.
  std::string Write(const std::string& name, const std::string& bytes) const;
  // Reads a file of the folder ("" when missing).
  std::string Read(const std::string& name) const;

 private:
  std::string path_;
};

// The fields of one article record, as UTF-8 texts; each is converted to
// Windows-1252 and blank-padded (or cut) to its width.
struct RecordSpec {
  std::string number;             // 1-10
  std::string line1;              // 11-50
  std::string line2;              // 51-90
  std::string priceUnitCode = " ";// 91
  std::string unit = "St";        // 92-95
  std::string listPrice;          // 96-103, right-aligned
  std::string condition;          // 104-107
  std::string group = "AB001";    // 108-112
  std::string priceType = " ";    // 113
  std::string pack;               // 114-119, right-aligned
};

// A record of group AB001 with number and description lines, the rest as
// RecordSpec has it.
RecordSpec DescribedRecord(const std::string& number, const std::string& line1,
                           const std::string& line2 = "");

// One 121-byte record (119 bytes and CR LF).
std::string MakeRecord(const RecordSpec& spec);

// Records joined into the bytes of an article file.
std::string MakeArticleFile(const std::vector<RecordSpec>& specs);

// `prefix` followed by the decimal digits of `number` ("A" and 7 give "A7").
// Built by appending: prefixing a literal to a temporary string makes g++ 12
// at -O3 report a false overlap (-Wrestrict) in the string's insert.
std::string Numbered(std::string_view prefix, int number);

// Text lines joined with CR LF (and a final CR LF), converted to
// Windows-1252.
std::string AnsiLines(const std::vector<std::string>& lines);

}  // namespace quendrik::testing
