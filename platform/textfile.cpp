#include "platform/textfile.h"

#include <cstring>

#include "platform/text.h"

namespace quendrik {

namespace {

// Size of the read buffer; lines longer than this are put together from
// several fills.
constexpr size_t kBufferSize = 64 * 1024;

constexpr int kCr = 0x0D;
constexpr int kLf = 0x0A;
// Given for a last single byte of a UTF-16 file, which cannot form a unit.
constexpr int kOddByteUnit = 0xFFFD;

}  // namespace

// Opens the file for reading with `sharing`; the encoding starts as Ansi.
bool TextFileReader::Open(const std::string& path, FileSharing sharing) {
  Close();
  if (!file_.Open(path, FileAccess::Read, sharing)) return false;
  buffer_.assign(kBufferSize, '\0');
  return true;
}

bool TextFileReader::OpenWaiting(const std::string& path, FileSharing sharing, int wait_ms) {
  Close();
  if (!file_.OpenWaiting(path, FileAccess::Read, sharing, wait_ms)) return false;
  buffer_.assign(kBufferSize, '\0');
  return true;
}

// Takes a copy of `bytes` as the whole buffered text and marks the end as
// reached, so that Fill never asks a file for more.
void TextFileReader::OpenBytes(std::string_view bytes) {
  Close();
  buffer_.assign(bytes.begin(), bytes.end());
  buffer_len_ = buffer_.size();
  eof_ = true;
  from_memory_ = true;
}

// Closes the file and forgets all buffered bytes.
void TextFileReader::Close() {
  file_.Close();
  from_memory_ = false;
  encoding_ = TextEncoding::Ansi;
  mark_length_ = 0;
  line_limit_ = 0;
  too_long_ = false;
  buffer_.clear();
  buffer_.shrink_to_fit();
  buffer_pos_ = 0;
  buffer_len_ = 0;
  eof_ = false;
}

// Moves the unread bytes to the front of the buffer and reads more behind
// them. True when new bytes arrived; false at the end of the file, on a read
// error (treated as the end) or when the reader is not open.
bool TextFileReader::Fill() {
  if (eof_ || !file_.IsOpen() || buffer_.empty()) return false;
  const size_t rest = buffer_len_ - buffer_pos_;
  if (buffer_pos_ > 0 && rest > 0) std::memmove(buffer_.data(), buffer_.data() + buffer_pos_, rest);
  buffer_pos_ = 0;
  buffer_len_ = rest;
  if (buffer_len_ == buffer_.size()) return false;  // cannot happen with callers' needs
  const int64_t got = file_.Read(buffer_.data() + buffer_len_,
                                 static_cast<int64_t>(buffer_.size() - buffer_len_));
  if (got <= 0) {
    eof_ = true;
    return false;
  }
  buffer_len_ += static_cast<size_t>(got);
  return true;
}

// Looks at the first bytes of the file, skips a byte-order mark and sets
// the encoding (see DetectByteOrderMark). Meant for right after Open.
void TextFileReader::DetectEncoding() {
  while (buffer_len_ - buffer_pos_ < 4 && Fill()) {
  }
  size_t mark_length = 0;
  encoding_ = DetectByteOrderMark(
      std::string_view(buffer_.data() + buffer_pos_, buffer_len_ - buffer_pos_), mark_length);
  buffer_pos_ += mark_length;
  mark_length_ = mark_length;
}

// The next code unit without consuming it: a byte (0-255) for Ansi and
// UTF-8, a 16-bit unit for UTF-16 LE (U+FFFD for a trailing odd byte), or
// -1 at the end.
int TextFileReader::PeekUnit() {
  if (encoding_ == TextEncoding::Utf16LE) {
    while (buffer_len_ - buffer_pos_ < 2 && Fill()) {
    }
    const size_t available = buffer_len_ - buffer_pos_;
    if (available == 0) return -1;
    if (available == 1) return kOddByteUnit;
    const auto low = static_cast<unsigned char>(buffer_[buffer_pos_]);
    const auto high = static_cast<unsigned char>(buffer_[buffer_pos_ + 1]);
    return low | (high << 8);
  }
  if (buffer_pos_ == buffer_len_ && !Fill()) return -1;
  return static_cast<unsigned char>(buffer_[buffer_pos_]);
}

// The next code unit (as PeekUnit), consumed.
int TextFileReader::NextUnit() {
  const int unit = PeekUnit();
  if (unit < 0) return unit;
  const size_t available = buffer_len_ - buffer_pos_;
  if (encoding_ == TextEncoding::Utf16LE && available >= 2) {
    buffer_pos_ += 2;
  } else {
    buffer_pos_ += 1;
  }
  return unit;
}

// True when no further line can be read.
bool TextFileReader::AtEnd() { return PeekUnit() < 0; }

// Whether `line` has outgrown the line limit; if so, the reader is marked
// as ended on a too long line (nothing further is read) and `line` emptied.
bool TextFileReader::Outgrown(std::string& line) {
  if (line_limit_ == 0 || line.size() <= line_limit_) return false;
  too_long_ = true;
  eof_ = true;
  buffer_pos_ = buffer_len_;
  line.clear();
  return true;
}

// Reads one line of an 8-bit or UTF-8 file as bytes; false when the file
// is at its end before the line starts, or when the line outgrows the line
// limit (then nothing further is read).
bool TextFileReader::ReadByteLine(std::string& line) {
  line.clear();
  bool any = false;
  for (;;) {
    if (buffer_pos_ == buffer_len_ && !Fill()) return any;
    any = true;
    const char* begin = buffer_.data() + buffer_pos_;
    const char* end = buffer_.data() + buffer_len_;
    const char* stop = begin;
    while (stop != end && *stop != '\r' && *stop != '\n') ++stop;
    line.append(begin, stop);
    buffer_pos_ += static_cast<size_t>(stop - begin);
    if (Outgrown(line)) return false;
    if (stop != end) {
      const char ending = *stop;
      ++buffer_pos_;
      if (ending == '\r' && PeekUnit() == kLf) ++buffer_pos_;
      return true;
    }
  }
}

// Reads one line of a UTF-16 LE file as UTF-8. Surrogate pairs are joined;
// an unpaired surrogate and a trailing odd byte become U+FFFD.
bool TextFileReader::ReadUtf16Line(std::string& line) {
  line.clear();
  bool any = false;
  int pending_high = -1;
  auto flush_pending = [&] {
    if (pending_high >= 0) AppendUtf8(line, 0xFFFD);
    pending_high = -1;
  };
  for (;;) {
    const int unit = NextUnit();
    if (unit < 0) break;
    any = true;
    if (Outgrown(line)) return false;
    if (unit == kCr || unit == kLf) {
      if (unit == kCr && PeekUnit() == kLf) NextUnit();
      break;
    }
    if (unit >= 0xD800 && unit <= 0xDBFF) {
      flush_pending();
      pending_high = unit;
    } else if (unit >= 0xDC00 && unit <= 0xDFFF) {
      if (pending_high >= 0) {
        const char32_t cp = 0x10000 + ((static_cast<char32_t>(pending_high) - 0xD800) << 10) +
                            (static_cast<char32_t>(unit) - 0xDC00);
        AppendUtf8(line, cp);
        pending_high = -1;
      } else {
        AppendUtf8(line, 0xFFFD);
      }
    } else {
      flush_pending();
      AppendUtf8(line, static_cast<char32_t>(unit));
    }
  }
  flush_pending();
  return any;
}

// Next line as UTF-8: 8-bit text through the Windows-1252 table, UTF-8
// bytes as they are, UTF-16 LE decoded.
bool TextFileReader::ReadLine(std::string& line) {
  switch (encoding_) {
    case TextEncoding::Utf16LE:
      return ReadUtf16Line(line);
    case TextEncoding::Utf8:
      return ReadByteLine(line);
    case TextEncoding::Ansi:
      break;
  }
  std::string bytes;
  if (!ReadByteLine(bytes)) {
    line.clear();
    return false;
  }
  line = AnsiToUtf8(bytes);
  return true;
}

// Next line as bytes. Meant for 8-bit files; a UTF-8 file gives its bytes
// as they are and a UTF-16 LE file gives the line in Windows-1252.
bool TextFileReader::ReadRawLine(std::string& line) {
  if (encoding_ == TextEncoding::Utf16LE) {
    std::string utf8;
    if (!ReadUtf16Line(utf8)) {
      line.clear();
      return false;
    }
    line = Utf8ToAnsi(utf8);
    return true;
  }
  return ReadByteLine(line);
}

// All lines of `path` as UTF-8 after byte-order mark detection; `lines` is
// replaced. False when the file cannot be opened.
bool ReadTextLines(const std::string& path, std::vector<std::string>& lines,
                   TextEncoding* encoding) {
  lines.clear();
  TextFileReader reader;
  if (!reader.Open(path)) return false;
  ReadAllTextLines(reader, lines, encoding);
  return true;
}

// Detects the byte-order mark of the freshly opened `reader`, then reads
// every line as UTF-8 into `lines` (replaced).
void ReadAllTextLines(TextFileReader& reader, std::vector<std::string>& lines,
                      TextEncoding* encoding) {
  lines.clear();
  reader.DetectEncoding();
  if (encoding != nullptr) *encoding = reader.Encoding();
  std::string line;
  while (reader.ReadLine(line)) lines.push_back(line);
}

}  // namespace quendrik
