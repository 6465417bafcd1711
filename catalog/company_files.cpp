// The wholesaler's own files: the branch file, the contact file and the
// notice file, read and written. Reading honours byte-order marks; lines are
// UTF-8 in memory and are never trimmed. The branch and contact files are
// written as 8-bit Windows-1252 text without a mark, the notice file as
// UTF-8 with one.
#include "catalog/company_files.h"

#include "platform/codepage.h"
#include "platform/file.h"
#include "platform/whole_file.h"
#include "platform/text.h"
#include "platform/textfile.h"

namespace quendrik {

namespace {

constexpr std::string_view kLineEnd = "\r\n";
constexpr std::string_view kBranchSeparator = "[Verkaufshaeuser]";
constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";

// Appends `line` and CR LF to `out`.
void AppendLine(std::string& out, std::string_view line) {
  out += line;
  out += kLineEnd;
}

// Whether `text` ends with CR or LF.
bool EndsWithLineBreak(std::string_view text) {
  return !text.empty() && (text.back() == '\r' || text.back() == '\n');
}

}  // namespace

// Fills `branch` from the text of `reader` (opened, mark not yet read):
// up to 12 company lines, stopping at (and dropping) the first line that
// begins with "[", then up to 33 branch lines; later lines are not read. A
// "[" line right after 12 company lines is still that separator and
// dropped; after more than 12 lines the 13th and those after it are branch
// lines. Every slot is emptied first; the reader is closed afterwards.
static void ReadBranchFile(TextFileReader& reader, BranchFile& branch) {
  branch = BranchFile{};
  reader.DetectEncoding();
  std::string line;
  size_t count = 0;
  bool separator_read = false;
  while (!separator_read && count < kCompanyLinesRead && reader.ReadLine(line)) {
    separator_read = StartsWith(line, "[");
    if (!separator_read) branch.companyLines[count++] = line;
  }
  count = 0;
  if (!separator_read && reader.ReadLine(line) && !StartsWith(line, "[")) {
    branch.branchLines[count++] = line;
  }
  while (count < kBranchSlots && reader.ReadLine(line)) {
    branch.branchLines[count++] = line;
  }
  reader.Close();
}

// The branch file at `path` read by ReadBranchFile. False, with every slot
// empty, when the file cannot be opened.
bool LoadBranchFile(const std::string& path, BranchFile& branch) {
  TextFileReader reader;
  if (!reader.Open(path, FileSharing::SharedRead)) {
    branch = BranchFile{};
    return false;
  }
  ReadBranchFile(reader, branch);
  return true;
}

// The branch file's bytes read by ReadBranchFile.
void ParseBranchFile(std::string_view bytes, BranchFile& branch) {
  TextFileReader reader;
  reader.OpenBytes(bytes);
  ReadBranchFile(reader, branch);
}

// The company lines, the separator and the branch lines, each ended by CR
// LF, turned into Windows-1252 as the reader expects without a mark.
std::string BranchFileBytes(const std::vector<std::string>& company_lines,
                            const std::vector<std::string>& branch_lines) {
  std::string text;
  for (const std::string& line : company_lines) AppendLine(text, line);
  AppendLine(text, kBranchSeparator);
  for (const std::string& line : branch_lines) AppendLine(text, line);
  return Utf8ToAnsi(text);
}

// Field `index` (counted from 1) of `branch_line` split at ","; empty when
// the line has fewer fields or `index` is below 1.
std::string BranchField(std::string_view branch_line, int index) {
  if (index < 1) return {};
  size_t start = 0;
  for (int field = 1; field < index; ++field) {
    const size_t comma = branch_line.find(',', start);
    if (comma == std::string_view::npos) return {};
    start = comma + 1;
  }
  const size_t end = branch_line.find(',', start);
  return std::string(branch_line.substr(start, end == std::string_view::npos ? end : end - start));
}

// Replaces `contacts` with the entries of the text of `reader` (opened,
// mark not yet read): each entry begins at a line starting with ">" and
// holds that line and the following ones up to the next such line, each
// followed by CR LF. Lines before the first entry are dropped. The reader
// is closed afterwards.
static void ReadContacts(TextFileReader& reader, std::vector<std::string>& contacts) {
  contacts.clear();
  reader.DetectEncoding();
  std::string line;
  while (reader.ReadLine(line)) {
    if (StartsWith(line, ">")) {
      contacts.push_back(line);
    } else if (!contacts.empty()) {
      contacts.back() += line;
    } else {
      continue;
    }
    contacts.back() += kLineEnd;
  }
  reader.Close();
}

// The contact file at `path` read by ReadContacts; a file that cannot be
// opened gives no entries.
void LoadContacts(const std::string& path, std::vector<std::string>& contacts) {
  TextFileReader reader;
  if (!reader.Open(path, FileSharing::SharedRead)) {
    contacts.clear();
    return;
  }
  ReadContacts(reader, contacts);
}

// The contact file's bytes read by ReadContacts.
void ParseContacts(std::string_view bytes, std::vector<std::string>& contacts) {
  TextFileReader reader;
  reader.OpenBytes(bytes);
  ReadContacts(reader, contacts);
}

// The title of an entry: its first line without the leading ">" (when it
// has one), ended by the first CR (or a lone LF, which an edited entry may
// hold), with blanks removed at both ends.
std::string ContactTitle(std::string_view entry) {
  if (StartsWith(entry, ">")) entry.remove_prefix(1);
  const size_t end = entry.find_first_of("\r\n");
  return std::string(TrimBlanks(entry.substr(0, end)));
}

// The entries one after the other as Windows-1252 without a mark, each
// entry that does not already end with a line break followed by CR LF (an
// empty entry gives nothing).
std::string ContactFileBytes(const std::vector<std::string>& contacts) {
  std::string bytes;
  for (const std::string& entry : contacts) {
    if (entry.empty()) continue;
    bytes += Utf8ToAnsi(entry);
    if (!EndsWithLineBreak(entry)) bytes += kLineEnd;
  }
  return bytes;
}

// The heading lines, each ended by CR LF, in Windows-1252, then the
// entries as above.
std::string ContactFileBytes(const std::vector<std::string>& heading,
                             const std::vector<std::string>& contacts) {
  std::string text;
  for (const std::string& line : heading) AppendLine(text, line);
  return Utf8ToAnsi(text) + ContactFileBytes(contacts);
}

// ">" and the title, then the lines, each ended by CR LF.
std::string ContactEntry(std::string_view title, const std::vector<std::string>& lines) {
  std::string entry = ">";
  AppendLine(entry, title);
  for (const std::string& line : lines) AppendLine(entry, line);
  return entry;
}

// ContactFileBytes through the whole-file writer; a file another program
// holds not shared is refused.
bool WriteContactFile(const std::string& path, const std::vector<std::string>& contacts,
                      WriteFaults* faults) {
  return WriteFileWhole(path, ContactFileBytes(contacts), faults, nullptr, true);
}

// Replaces `notices` with the lines of the notice file, untrimmed, empty
// lines included. A file that cannot be opened gives no lines.
void LoadNotices(const std::string& path, std::vector<std::string>& notices) {
  ReadTextLines(path, notices);
}

// The notice file's bytes as LoadNotices reads them.
void ParseNotices(std::string_view bytes, std::vector<std::string>& notices) {
  TextFileReader reader;
  reader.OpenBytes(bytes);
  ReadAllTextLines(reader, notices);
}

// The byte-order mark, then "type text" and CR LF per notice, UTF-8.
std::string NoticeFileBytes(const std::vector<Notice>& notices) {
  std::string bytes(kUtf8Mark);
  for (const Notice& notice : notices) AppendLine(bytes, notice.priceType + " " + notice.text);
  return bytes;
}

// The first notice whose first character (a UTF-8 character) is
// `price_type`, from its third character on; empty when `price_type` is
// empty or no notice matches.
std::string NoticeText(const std::vector<std::string>& notices, std::string_view price_type) {
  if (price_type.empty()) return {};
  for (const std::string& notice : notices) {
    if (notice.empty()) continue;
    size_t pos = 0;
    DecodeUtf8(notice, pos);
    if (std::string_view(notice).substr(0, pos) != price_type) continue;
    if (pos < notice.size()) DecodeUtf8(notice, pos);  // the separator character
    return notice.substr(pos);
  }
  return {};
}

}  // namespace quendrik
