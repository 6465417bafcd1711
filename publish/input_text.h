// Part of publish/, the wholesaler's side (publish/publish.h).
// Reading the wholesaler's input files for the build commands: lines with
// their byte offsets (read once forward, then again by offset), fields of
// semicolon lines and CSV rows, numbers written as text, and the problem
// messages in the form "check" uses.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "datanorm/datanorm.h"
#include "platform/file.h"
#include "platform/system.h"
#include "platform/text.h"

namespace quendrik::publish {

// The longest line the build commands read from an input file: a
// DATANORM record or a table row is a few hundred bytes, so a longer line
// is no such file (one line of gigabytes would otherwise be held whole).
inline constexpr size_t kMaxInputLineBytes = size_t{1} << 20;

// Reads a file forward one line at a time. Lines end at LF, CR LF or CR;
// the end is not part of the line; a last line without an end still
// counts. Holds about a megabyte of the file at a time, two at most.
class LineReader {
 public:
  // Opens `path` for reading, shared with other readers.
  bool Open(const std::string& path);
  // The next line and the byte offset where it begins; false at the end of
  // the file, after a read error, or at a line longer than
  // kMaxInputLineBytes (then Failed() is true and FailureText() says
  // which). The view stays valid until the next call.
  bool Next(std::string_view& line, int64_t& offset);
  bool Failed() const { return failed_; }
  // Why the reading failed, in German for a problem of the file: the line
  // that is too long by its number, or "Datei kann nicht gelesen werden".
  std::string FailureText() const;

 private:
  bool Refill();

  File file_;
  std::vector<char> buffer_;
  size_t pos_ = 0;
  size_t len_ = 0;
  int64_t base_ = 0;  // file offset of buffer_[0]
  bool eof_ = false;
  bool failed_ = false;
  int64_t lines_ = 0;        // lines handed out
  bool tooLong_ = false;     // ended at line lines_ + 1, longer than the bound
};

// Reads single lines of a file by their byte offset, through a window of
// about a megabyte, so that offsets read in rising order cost one read per
// window.
class LineAtReader {
 public:
  bool Open(const std::string& path);
  // The line that begins at `offset` (without its end); false when it
  // cannot be read.
  bool LineAt(int64_t offset, std::string_view& line);

 private:
  File file_;
  int64_t size_ = 0;
  std::vector<char> window_;
  int64_t start_ = 0;
  int64_t end_ = 0;
};

// Splits at every ";" (no quoting, as DATANORM writes its fields).
void SplitSemicolons(std::string_view line, std::vector<std::string_view>& fields);

// Splits one CSV row: fields separated by ";", a field in double quotes may
// hold ";" and doubled quotes. False for a quote left open or text after a
// closing quote.
bool SplitCsvRow(std::string_view line, std::vector<std::string>& fields);

// Whether `bytes` are well-formed UTF-8 (ASCII included).
bool IsUtf8(std::string_view bytes);

// The problem named for a line of a table read as UTF-8 (given so, or
// marked by a byte-order mark) whose bytes are not well-formed UTF-8.
inline constexpr const char* kNotUtf8Text = "Text ist kein UTF-8 (Windows-1252? dann --encoding cp1252)";

// Windows-1252 text in double quotes, as UTF-8, for a problem message.
std::string Quoted(std::string_view ansi);

// CSV text as Windows-1252 bytes: UTF-8 when `utf8` is set or the text is
// well-formed UTF-8 with a byte above 0x7F, Windows-1252 otherwise.
std::string CsvTextToAnsi(std::string_view text, bool utf8);

// The result of reading a number written as text.
enum class NumberStatus { Ok, Empty, NotNumber, TooLarge };

// Reads `text` (blanks around it ignored) as a non-negative number with at
// most `decimals` places after a decimal comma; with `comma` false only
// plain digits, which already count the smallest unit. "." between
// thousands is allowed with a comma. `digits` receives the number in the
// smallest unit (hundredths for 2 decimals) as decimal digits, leading
// zeros as written. TooLarge when more than `max_digits` significant digits.
NumberStatus ReadNumber(std::string_view text, int decimals, bool comma, size_t max_digits,
                        std::string& digits);

// The digits right-aligned in a field of `width` bytes: kept as written
// when they fill the field exactly (leading zeros and all), otherwise
// without leading zeros and filled with blanks. Expects at most `width`
// significant digits.
std::string RightAligned(const std::string& digits, size_t width);

// How many problem lines a build lists; the rest are counted. A file of
// millions of bad records gives a readable list, not millions of lines.
inline constexpr int64_t kMaxListedProblems = 200;

// Lists input problems as "DATEI, Zeile N, FELD: Fehler: TEXT" (or
// "Warnung: TEXT (Zeile übersprungen)" when bad lines are skipped) and
// counts them. The first kMaxListedProblems errors and warnings are
// listed, the problems of a whole file always; EndList tells how many
// more there were.
class ProblemList {
 public:
  ProblemList(std::ostream& err, bool skip) : err_(err), skip_(skip) {}
  void Add(const std::string& file, int64_t line, const std::string& field,
           const std::string& message);
  // A problem of a whole file (no line); never skipped.
  void AddFatal(const std::string& file, const std::string& message);
  // A warning: listed as "DATEI, Zeile N, FELD: Warnung: TEXT", counted
  // apart; it never stops the build.
  void Warn(const std::string& file, int64_t line, const std::string& field, const std::string& message);
  // "(N weitere Meldungen nicht aufgeführt)" when some were not listed
  // since the last call.
  void EndList();
  int64_t count() const { return count_; }
  int64_t warnings() const { return warnings_; }
  bool fatal() const { return fatal_; }
  bool skipping() const { return skip_; }

 private:
  std::ostream& err_;
  bool skip_;
  // Whether the next line is listed; counts it either way.
  bool Listing();
  // Starts a listed line: the file, ", Zeile N" and ", FIELD" where given.
  void ListPlace(const std::string& file, int64_t line, const std::string& field);

  int64_t count_ = 0;
  int64_t warnings_ = 0;
  int64_t listed_ = 0;
  int64_t unlisted_ = 0;
  bool fatal_ = false;
};

// A DATANORM file's version and encoding, from its V header.
struct DatanormKind {
  datanorm::Version version = datanorm::Version::V4;
  datanorm::Encoding encoding = datanorm::Encoding::Cp850;
};

// The encoding chosen by --encoding (0 none, 1 UTF-8, 2 Windows-1252, 3
// code page 850) for a DATANORM file; Auto: by its byte-order mark.
datanorm::Encoding ChosenEncoding(int option);

// Reads a DATANORM file line by line: its V header first, then its
// records decoded to Windows-1252; blank lines and the end byte 0x1A are
// passed over.
class DatanormInput {
 public:
  // Opens `path` and reads the header and the first record; false after a
  // fatal problem (the file cannot be opened, is empty, does not begin
  // with the V header of version 4 or 5, or its records are not in the
  // semicolon format of versions 4 and 5 but in the fixed columns of
  // DATANORM 3: one message for the file, not one for each record).
  bool Open(const std::string& path, datanorm::Encoding chosen, ProblemList& problems);
  // The next record with its line number and byte offset; false at the
  // end (after reporting a read error).
  bool Next(std::string& line, int64_t& number, int64_t& offset);
  // The same without reporting: false at the end, Failed() tells whether a
  // read failed. For a reader on another thread than the problem list's.
  bool NextLine(std::string& line, int64_t& number, int64_t& offset);
  bool Failed() const { return reader_.Failed(); }
  std::string FailureText() const { return reader_.FailureText(); }
  const DatanormKind& kind() const { return kind_; }
  int64_t lines() const { return number_; }

 private:
  LineReader reader_;
  std::string name_;
  ProblemList* problems_ = nullptr;
  DatanormKind kind_;
  int64_t number_ = 0;
  // The first record, read by Open to see its layout, until it is taken.
  bool hasFirst_ = false;
  std::string first_;
  int64_t firstNumber_ = 0, firstOffset_ = 0;
};

// Calls `visit(line, number)` for every line of `path` that is not blank and
// not a lone end-of-file byte 0x1A, with its 1-based line number; a UTF-8
// byte-order mark before the first line is left out, and `marked` (when
// given) is set before that line is visited. A file that cannot be opened
// or read is a fatal problem; false when it cannot be opened.
template <typename Visit>
bool ForEachLine(const std::string& path, ProblemList& problems, Visit visit, bool* marked = nullptr) {
  LineReader reader;
  if (!reader.Open(path)) {
    problems.AddFatal(FilePart(path), "Datei kann nicht geöffnet werden");
    return false;
  }
  std::string_view line;
  int64_t offset = 0;
  int64_t number = 0;
  while (reader.Next(line, offset)) {
    ++number;
    if (number == 1 && line.substr(0, 3) == "\xEF\xBB\xBF") {
      line.remove_prefix(3);
      if (marked != nullptr) *marked = true;
    }
    if (TrimBlanks(line).empty() || line == "\x1A") continue;
    visit(line, number);
  }
  if (reader.Failed()) problems.AddFatal(FilePart(path), reader.FailureText());
  return true;
}

// Calls `visit(row, number)` for every row of the table `path` with at least
// two cells, the cells as Windows-1252 text. `encoding` is 0 (recognised:
// UTF-8 after a byte-order mark, otherwise per cell as CsvTextToAnsi finds
// it), 1 (UTF-8) or 2 (Windows-1252, cells kept as they are). A line that is
// not UTF-8 where the table is, or that does not split into two cells, is a
// problem; `unreadable` names the expected layout for the latter.
template <typename Visit>
bool ForEachCsvRow(const std::string& path, int encoding, ProblemList& problems,
                   const std::string& unreadable, Visit visit) {
  const std::string file = FilePart(path);
  bool marked = false;
  std::vector<std::string> row;
  return ForEachLine(
      path, problems,
      [&](std::string_view line, int64_t number) {
        const bool utf8 = encoding == 1 || (encoding == 0 && marked);
        if (utf8 && !IsUtf8(line)) {
          problems.Add(file, number, "Zeile", kNotUtf8Text);
          return;
        }
        if (!SplitCsvRow(line, row) || row.size() < 2) {
          problems.Add(file, number, "Zeile", "Zeile nicht lesbar (erwartet: " + unreadable + ")");
          return;
        }
        if (encoding != 2) {
          for (std::string& cell : row) cell = CsvTextToAnsi(cell, utf8);
        }
        visit(row, number);
      },
      &marked);
}

}  // namespace quendrik::publish
