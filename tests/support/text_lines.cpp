/*
 * Walks the bytes once from front to back, copying out one line per pass.
 */
#include "support/text_lines.h"

namespace quendrik::testing {

std::vector<std::string> TextLines(const std::string& bytes) {
  std::vector<std::string> lines;
  size_t at = 0;
  while (at < bytes.size()) {
    size_t end = bytes.find('\n', at);
    if (end == std::string::npos) end = bytes.size();
    std::string line = bytes.substr(at, end - at);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
    // Skips the LF or steps past the end, so "a\n" gives one line, not two.
    at = end + 1;
  }
  return lines;
}

}  // namespace quendrik::testing
