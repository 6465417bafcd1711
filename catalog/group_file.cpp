// The product group file: both line layouts and the backward pass that
// gives upper-level groups the first record of their first leaf group. The
// layouts are stated once, in catalog/group_file.h.
#include "catalog/group_file.h"

#include <cstdint>
#include <string_view>

#include "platform/codepage.h"
#include "platform/text.h"
#include "platform/textfile.h"

namespace quendrik {

namespace {

constexpr int64_t kNumberColumn = 1, kNumberWidth = 5;
constexpr int64_t kCodeColumn = 6, kCodeWidth = 5;
constexpr int64_t kNameColumn = 11, kNameWidth = 40;

// A record number counted from 1, as read from the file, turned into a
// 0-based record number. Keeps the low 32 bits and wraps instead of
// overflowing, as every 32-bit number of the catalogue does.
int32_t ZeroBased(std::string_view number) {
  return static_cast<int32_t>(static_cast<uint32_t>(ParseInteger32(number)) - 1u);
}

// Fills `group` from one fixed-column line (bytes; columns are bytes).
// Columns 1-5: number (leading blanks removed; nothing left keeps 0),
// 6-10: code, 11-50: name, both without trailing blanks. Short lines give
// short or empty fields; bytes after column 50 are ignored.
void ReadFixedLine(std::string_view line, ProductGroup& group) {
  const std::string_view number = TrimLeadingBlanks(ByteSubstr(line, kNumberColumn, kNumberWidth));
  if (!number.empty()) group.firstRecord = ZeroBased(number);
  group.code = std::string(TrimTrailingBlanks(ByteSubstr(line, kCodeColumn, kCodeWidth)));
  group.name = AnsiToUtf8(TrimTrailingBlanks(ByteSubstr(line, kNameColumn, kNameWidth)));
}

// Fills `group` from one semicolon line "number;code;name;...": fields
// untrimmed, further fields ignored, missing fields empty. An empty or
// non-numeric number reads as 0 and so gives first record -1.
void ReadSemicolonLine(std::string_view line, ProductGroup& group) {
  std::string_view fields[3];
  size_t start = 0;
  for (size_t i = 0; i < 3 && start <= line.size(); ++i) {
    const size_t end = line.find(';', start);
    if (end == std::string_view::npos) {
      fields[i] = line.substr(start);
      break;
    }
    fields[i] = line.substr(start, end - start);
    start = end + 1;
  }
  group.firstRecord = ZeroBased(fields[0]);
  group.code = std::string(fields[1]);
  group.name = AnsiToUtf8(fields[2]);
}

// Walks the tree from the last entry to the root with a carry starting at
// 0: a 5-character code sets the carry to its first record, every other
// entry takes the carry as its first record.
void CarryLeafRecordsBack(GroupTree& tree) {
  int32_t carry = 0;
  for (auto it = tree.rbegin(); it != tree.rend(); ++it) {
    if (it->code.size() == kLeafCodeLength) {
      carry = it->firstRecord;
    } else {
      it->firstRecord = carry;
    }
  }
}

}  // namespace

// Reads the text of `reader` (opened) as 8-bit bytes, without byte-order
// mark detection, into `tree`: the root "Quendrik Sortiment", then one
// entry per line (empty lines included) in the layout chosen by the first
// byte, then the backward pass. The reader is closed afterwards. A line
// after the first `max_lines` stops the reading: `tree` is emptied and the
// result is false.
static bool ReadProductGroups(TextFileReader& reader, GroupTree& tree, size_t max_lines) {
  tree.clear();
  tree.push_back(ProductGroup{0, std::string(), "Quendrik Sortiment"});

  // The first line starts with the file's first byte unless the file starts
  // with a line end, which is not ";" either; so the first line decides.
  bool semicolon_layout = false;
  bool first_line = true;
  std::string line;
  while (reader.ReadRawLine(line)) {
    if (tree.size() > max_lines) {
      reader.Close();
      tree.clear();
      tree.shrink_to_fit();
      return false;
    }
    if (first_line) {
      semicolon_layout = !line.empty() && line[0] == ';';
      first_line = false;
    }
    ProductGroup group;
    if (semicolon_layout) {
      ReadSemicolonLine(line, group);
    } else {
      ReadFixedLine(line, group);
    }
    tree.push_back(std::move(group));
  }
  reader.Close();

  CarryLeafRecordsBack(tree);
  return true;
}

// The group file at `path` read by ReadProductGroups. False, with `tree`
// empty, when the file cannot be opened.
bool LoadProductGroups(const std::string& path, GroupTree& tree) {
  TextFileReader reader;
  if (!reader.Open(path, FileSharing::SharedRead)) {
    tree.clear();
    return false;
  }
  ReadProductGroups(reader, tree, SIZE_MAX);
  return true;
}

// As above, with the reading stopped after `max_lines` lines.
GroupFileLoad LoadProductGroups(const std::string& path, GroupTree& tree, size_t max_lines) {
  TextFileReader reader;
  if (!reader.Open(path, FileSharing::SharedRead)) {
    tree.clear();
    return GroupFileLoad::Missing;
  }
  return ReadProductGroups(reader, tree, max_lines) ? GroupFileLoad::Loaded
                                                    : GroupFileLoad::TooManyLines;
}

// The bytes of a group file read by ReadProductGroups.
void ParseProductGroups(std::string_view bytes, GroupTree& tree) {
  TextFileReader reader;
  reader.OpenBytes(bytes);
  ReadProductGroups(reader, tree, SIZE_MAX);
}

}  // namespace quendrik
