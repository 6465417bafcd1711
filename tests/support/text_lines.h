// The lines of a text file as a test reads them back.
#pragma once

#include <string>
#include <vector>

namespace quendrik::testing {

// The lines of `bytes`, split at LF, each without its LF and a CR before
// it; a last line without LF counts, an empty text has no lines.
std::vector<std::string> TextLines(const std::string& bytes);

}  // namespace quendrik::testing
