// The branch file "Quendrik.dat", the contact file "Kontakt.txt" and the
// notice file "Hinweise.txt", and the bytes that write them. All three are
// read with byte-order mark detection; their lines are UTF-8 in memory.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "platform/whole_file.h"

namespace quendrik {

inline constexpr size_t kCompanySlots = 13;
inline constexpr size_t kCompanyLinesRead = 12;
inline constexpr size_t kBranchSlots = 33;

struct BranchFile {
  std::array<std::string, kCompanySlots> companyLines;  // slot 0: BranchMarker
  std::array<std::string, kBranchSlots> branchLines;    // name,street,town,fax
};

// Reads the branch file: lines before the first "[" line into companyLines
// (at most 12), the lines after it into branchLines (at most 33); a "[" line
// right after 12 company lines is still dropped. With more than 12 lines
// before it, the 13th line on are branch lines. False,
// with every slot empty, when the file cannot be opened.
bool LoadBranchFile(const std::string& path, BranchFile& branch);
// The same from the bytes of a branch file.
void ParseBranchFile(std::string_view bytes, BranchFile& branch);

// The bytes of a branch file: `company_lines` (the marker first, then the
// company's lines; at most 12 in all are read), the separator line
// "[Verkaufshaeuser]", then `branch_lines` (name,street,town,fax; at most
// 33 are read), each line followed by CR LF, in Windows-1252 without a
// mark. Lines are UTF-8 without line breaks; no company line may begin
// with "[".
std::string BranchFileBytes(const std::vector<std::string>& company_lines,
                            const std::vector<std::string>& branch_lines);

// Field `index` (1-based) of a branch line split at ","; empty when missing.
std::string BranchField(std::string_view branch_line, int index);

// Reads the contact file: an entry starts at every line beginning with ">"
// and holds its lines, each followed by CR LF. Lines before the first ">"
// line are dropped. A missing file leaves `contacts` empty.
void LoadContacts(const std::string& path, std::vector<std::string>& contacts);
// The same from the bytes of a contact file.
void ParseContacts(std::string_view bytes, std::vector<std::string>& contacts);

// The title of an entry: the text between its ">" and its first CR, blanks
// removed at both ends.
std::string ContactTitle(std::string_view entry);

// Replaces the file with every entry, one after the other, as 8-bit text
// without a mark, whole or not at all. An entry that does not end with a
// line break gets CR LF, so that it cannot run into the next entry's ">"
// line. False when the file cannot be written (it then keeps its old
// content) or another program holds it. `faults`: tests only.
bool WriteContactFile(const std::string& path, const std::vector<std::string>& contacts,
                      WriteFaults* faults = nullptr);
// The bytes WriteContactFile writes.
std::string ContactFileBytes(const std::vector<std::string>& contacts);
// The same after `heading`: lines before the first entry, each followed by
// CR LF, which belong to no entry (none may begin with ">").
std::string ContactFileBytes(const std::vector<std::string>& heading,
                             const std::vector<std::string>& contacts);

// An entry as the reader gives it and the writer takes it: ">" and
// `title`, then `lines`, each line followed by CR LF (UTF-8).
std::string ContactEntry(std::string_view title, const std::vector<std::string>& lines);

// Reads the notice file, one element per line, empty lines included. A
// missing file leaves `notices` empty.
void LoadNotices(const std::string& path, std::vector<std::string>& notices);
// The same from the bytes of a notice file.
void ParseNotices(std::string_view bytes, std::vector<std::string>& notices);

// One notice: the price type it explains (one character) and its text.
struct Notice {
  std::string priceType;
  std::string text;
};

// The bytes of a notice file: one line per notice, its price type, a blank
// and its text, each followed by CR LF, as UTF-8 with a byte-order mark.
std::string NoticeFileBytes(const std::vector<Notice>& notices);

// The first notice line whose first character equals `price_type`, from its
// third character on; empty when none matches.
std::string NoticeText(const std::vector<std::string>& notices, std::string_view price_type);

}  // namespace quendrik
