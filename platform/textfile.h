// Line-by-line reading of text files.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/codepage.h"
#include "platform/file.h"

namespace quendrik {

// Reads a text file a line at a time. Lines end at CR LF, LF or CR; the
// line end is not part of the line; a last line without a line end is still
// a line, and an empty file has no lines. A zero byte is an ordinary
// character. The reader holds the file open (with the sharing it was
// opened with) until Close or destruction.
class TextFileReader {
 public:
  // Opens `path` for reading. The encoding is Ansi until DetectEncoding.
  bool Open(const std::string& path, FileSharing sharing = FileSharing::SharedRead);
  // The same, waiting up to `wait_ms` milliseconds for another open file's
  // lock (File::OpenWaiting); errno tells why it failed.
  bool OpenWaiting(const std::string& path, FileSharing sharing, int wait_ms);
  // Reads from a copy of `bytes` instead of a file, as if they were the
  // whole file; the encoding is Ansi until DetectEncoding.
  void OpenBytes(std::string_view bytes);
  bool IsOpen() const { return file_.IsOpen() || from_memory_; }
  void Close();

  // Reads the byte-order mark at the start of the file (Conventions: UTF-8,
  // UTF-16 little-endian; big-endian marks are skipped and the rest is 8-bit
  // text) and sets the encoding. Call right after Open.
  void DetectEncoding();
  TextEncoding Encoding() const { return encoding_; }
  // Bytes of the mark DetectEncoding skipped (0 without one).
  size_t MarkLength() const { return mark_length_; }

  // Next line as UTF-8 text (decoded from the file's encoding); false at the
  // end of the file.
  bool ReadLine(std::string& line);
  // Next line as raw bytes, for 8-bit files whose columns are bytes; the
  // file must be Ansi. False at the end of the file.
  bool ReadRawLine(std::string& line);
  // True when no further line can be read.
  bool AtEnd();

  // Bounds every line read from now on to `bytes` (0: no bound). A longer
  // line ends the reading: ReadLine returns false and LineTooLong is true.
  void SetLineLimit(size_t bytes) { line_limit_ = bytes; }
  bool LineTooLong() const { return too_long_; }
  // Whether a file (not bytes) is open and is a plain file.
  bool IsPlainFile() const { return file_.IsPlainFile(); }

 private:
  bool Fill();
  int NextUnit();   // next code unit (byte, or UTF-16 unit), -1 at the end
  int PeekUnit();
  bool ReadByteLine(std::string& line);   // Ansi and UTF-8 lines as bytes
  bool ReadUtf16Line(std::string& line);  // UTF-16 LE lines as UTF-8
  bool Outgrown(std::string& line);       // past the line limit: ends the file

  File file_;
  TextEncoding encoding_ = TextEncoding::Ansi;
  size_t mark_length_ = 0;
  size_t line_limit_ = 0;
  bool too_long_ = false;
  std::vector<char> buffer_;
  size_t buffer_pos_ = 0;
  size_t buffer_len_ = 0;
  bool eof_ = false;
  bool from_memory_ = false;  // buffer_ holds the whole text; no file
};

// Reads all lines of a text file with byte-order mark detection; false when
// the file cannot be opened.
bool ReadTextLines(const std::string& path, std::vector<std::string>& lines,
                   TextEncoding* encoding = nullptr);

// All lines of an opened reader (Open or OpenBytes) with byte-order mark
// detection; `lines` is replaced.
void ReadAllTextLines(TextFileReader& reader, std::vector<std::string>& lines,
                      TextEncoding* encoding = nullptr);

}  // namespace quendrik
