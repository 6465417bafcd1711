// Writing the product group file "Wgruppen.str" for a catalogue whose
// article records are already placed: the demo generator and the
// catalogue builder of publish/ both write it this way.
//
// Line layouts (8-bit text, every line ended by CR LF):
//   fixed columns: 1-5 number of the group's first record counted from 1,
//     right-aligned (a leaf group's number zero-filled, an upper level's
//     blank-filled), 6-10 code, 11-50 name, both blank-filled;
//   semicolon: number;code;name, the very first line with an empty number
//     so that the file begins with ";".
// The last line is the end marker "?????" "Ende" carrying the article
// count + 1.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace quendrik::publish {

// The fixed-column layout has five columns for a record number counted
// from 1; the end line carries the article count + 1.
inline constexpr int64_t kFixedLayoutMaxNumber = 99999;

// One line of the group file: a group with its first record.
struct GroupFileEntry {
  std::string code;         // 8-bit bytes, at most 5
  std::string name;         // 8-bit bytes, at most 40
  int64_t firstRecord = 0;  // 0-based record number of its first article
};

// Whether the record numbers of a catalogue of `article_count` articles no
// longer fit the five columns of the fixed layout (the semicolon layout is
// needed then).
bool GroupFileNeedsSemicolons(int64_t article_count);

// The whole group file: one line per entry in the given order, then the end
// marker. Expects codes of at most 5 and names of at most 40 bytes, no
// line breaks and, in the semicolon layout, no ";" in them.
std::string GroupFileText(const std::vector<GroupFileEntry>& entries, int64_t article_count,
                          bool semicolon);

}  // namespace quendrik::publish
