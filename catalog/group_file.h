// The product group file "Wgruppen.str".
//
// Layouts (8-bit text, no byte-order mark; the first byte of the file
// chooses the layout of every line):
//   fixed columns (first byte not ";"):
//     1-5    number of the group's first record, counted from 1 (blank: 0)
//     6-10   code, trailing blanks removed
//     11-50  name, trailing blanks removed
//   semicolon (first byte ";"): number;code;name, untrimmed, further fields
//     ignored; an empty or non-numeric number gives first record -1.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quendrik {

inline constexpr size_t kLeafCodeLength = 5;
// The code of the line that ends the catalogue's groups.
inline constexpr const char* kEndOfCatalogueCode = "?????";

// One entry of the group tree. The code stays in the file's 8-bit bytes (it
// is compared with the GroupCode bytes of article records); the name is
// UTF-8 for display.
struct ProductGroup {
  int32_t firstRecord = 0;
  std::string code;
  std::string name;
};

// The root "Quendrik Sortiment" followed by one entry per line of the file.
using GroupTree = std::vector<ProductGroup>;

// Reads `path` into `tree` (root first, then one entry per line, empty
// lines included) and runs the backward pass that gives every entry without
// a 5-character code the first record of the next 5-character entry.
// False, with `tree` emptied, when the file cannot be opened.
bool LoadProductGroups(const std::string& path, GroupTree& tree);

// What LoadProductGroups found at most `max_lines` lines for.
enum class GroupFileLoad { Loaded, Missing, TooManyLines };

// LoadProductGroups for a reader that shows every entry (the group tree of
// the main window): a file of more than `max_lines` lines is not read past
// that line and gives TooManyLines, with `tree` emptied, so that no such
// file holds the start up or fills the memory.
GroupFileLoad LoadProductGroups(const std::string& path, GroupTree& tree, size_t max_lines);

// The same from the bytes of a group file.
void ParseProductGroups(std::string_view bytes, GroupTree& tree);

}  // namespace quendrik
