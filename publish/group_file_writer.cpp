#include "publish/group_file_writer.h"

#include <algorithm>

namespace quendrik::publish {

namespace {

// One line in the chosen layout, ended by CR LF. `number` counts from 1;
// 0 writes an empty number field (semicolon layout only).
std::string GroupLine(bool semicolon, int64_t number, bool zero_padded, const std::string& code,
                      const std::string& name) {
  std::string line;
  if (semicolon) {
    if (number > 0) line += std::to_string(number);
    line += ';';
    line += code;
    line += ';';
    line += name;
  } else {
    const std::string digits = std::to_string(number);
    line.assign(5 - std::min<size_t>(5, digits.size()), zero_padded ? '0' : ' ');
    line += digits;
    line += code;
    line.resize(10, ' ');
    line += name;
    line.resize(50, ' ');
  }
  line += "\r\n";
  return line;
}

}  // namespace

// article_count + 1 is the largest number the file holds (the end line).
bool GroupFileNeedsSemicolons(int64_t article_count) {
  return article_count + 1 > kFixedLayoutMaxNumber;
}

// Leaf groups (5-character codes) get zero-filled numbers, upper levels
// blank-filled ones; a semicolon file's first line has no number.
std::string GroupFileText(const std::vector<GroupFileEntry>& entries, int64_t article_count,
                          bool semicolon) {
  std::string text;
  bool first = true;
  for (const GroupFileEntry& entry : entries) {
    const int64_t number = (semicolon && first) ? 0 : entry.firstRecord + 1;
    text += GroupLine(semicolon, number, entry.code.size() == 5, entry.code, entry.name);
    first = false;
  }
  text += GroupLine(semicolon, article_count + 1, true, "?????", "Ende");
  return text;
}

}  // namespace quendrik::publish
