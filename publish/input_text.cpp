#include "publish/input_text.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "platform/codepage.h"
#include "platform/system.h"
#include "platform/text.h"
#include "pricing/format.h"

namespace quendrik::publish {

namespace {

constexpr size_t kChunk = size_t{1} << 20;

}  // namespace

// Opens shared for reading; the buffer starts empty.
bool LineReader::Open(const std::string& path) {
  buffer_.assign(kChunk, '\0');
  pos_ = len_ = 0;
  base_ = 0;
  eof_ = failed_ = tooLong_ = false;
  lines_ = 0;
  return file_.Open(path, FileAccess::Read, FileSharing::SharedRead);
}

// Moves the unread rest to the front (growing the buffer when a line fills
// it) and reads more behind it; false when nothing more came.
bool LineReader::Refill() {
  if (eof_) return false;
  if (pos_ > 0) {
    std::memmove(buffer_.data(), buffer_.data() + pos_, len_ - pos_);
    base_ += static_cast<int64_t>(pos_);
    len_ -= pos_;
    pos_ = 0;
  }
  if (len_ == buffer_.size()) buffer_.resize(buffer_.size() * 2);
  const int64_t got = file_.Read(buffer_.data() + len_, static_cast<int64_t>(buffer_.size() - len_));
  if (got < 0) {
    failed_ = true;
    eof_ = true;
    return false;
  }
  if (got == 0) eof_ = true;
  len_ += static_cast<size_t>(got);
  return got > 0;
}

// Names the line by its number.
std::string LineReader::FailureText() const {
  if (!tooLong_) return "Datei kann nicht gelesen werden";
  return "Zeile " + std::to_string(lines_ + 1) + " ist länger als " +
         std::to_string(kMaxInputLineBytes / 1024) + " KiB (" + std::to_string(kMaxInputLineBytes) +
         " Bytes): keine Zeile einer Eingabedatei, die Datei wird nicht gelesen";
}

// Searches the buffer for CR or LF, refilling while the line is open; a CR
// at the buffer's end waits for the next byte to see whether LF follows. A
// line that grows past the bound ends the reading.
bool LineReader::Next(std::string_view& line, int64_t& offset) {
  if (failed_) return false;
  size_t scan = pos_;
  for (;;) {
    const char* begin = buffer_.data() + scan;
    const char* end = buffer_.data() + len_;
    const char* hit = std::find_if(begin, end, [](char c) { return c == '\n' || c == '\r'; });
    if (hit != end && !(*hit == '\r' && hit + 1 == end && !eof_)) {
      const size_t at = static_cast<size_t>(hit - buffer_.data());
      line = std::string_view(buffer_.data() + pos_, at - pos_);
      offset = base_ + static_cast<int64_t>(pos_);
      size_t next = at + 1;
      if (*hit == '\r' && next < len_ && buffer_[next] == '\n') ++next;
      if (at - pos_ > kMaxInputLineBytes) {
        tooLong_ = failed_ = eof_ = true;
        return false;
      }
      pos_ = next;
      ++lines_;
      return true;
    }
    const size_t scanned = static_cast<size_t>(hit - buffer_.data()) - pos_;
    if (scanned > kMaxInputLineBytes) {
      tooLong_ = failed_ = eof_ = true;
      return false;
    }
    if (!Refill()) {
      if (pos_ >= len_) return false;
      // The last line: a CR that waited for a LF still ends it.
      const size_t stop = buffer_[len_ - 1] == '\r' ? len_ - 1 : len_;
      if (stop - pos_ > kMaxInputLineBytes) {
        tooLong_ = failed_ = eof_ = true;
        return false;
      }
      line = std::string_view(buffer_.data() + pos_, stop - pos_);
      offset = base_ + static_cast<int64_t>(pos_);
      pos_ = len_;
      ++lines_;
      return true;
    }
    scan = pos_ + scanned;
  }
}

// Opens shared for reading and notes the size.
bool LineAtReader::Open(const std::string& path) {
  start_ = end_ = 0;
  if (!file_.Open(path, FileAccess::Read, FileSharing::SharedRead)) return false;
  size_ = file_.Size();
  return size_ >= 0;
}

// Loads a window at `offset` when the line is not wholly inside the
// current one; a line longer than the window widens it.
bool LineAtReader::LineAt(int64_t offset, std::string_view& line) {
  if (offset < 0 || offset > size_) return false;
  size_t want = kChunk;
  for (;;) {
    if (offset >= start_ && offset <= end_) {
      const char* begin = window_.data() + (offset - start_);
      const char* end = window_.data() + (end_ - start_);
      const char* hit = std::find_if(begin, end, [](char c) { return c == '\n' || c == '\r'; });
      if (hit != end || end_ == size_) {
        line = std::string_view(begin, static_cast<size_t>(hit - begin));
        return true;
      }
      if (offset == start_) want = std::max(want, window_.size() * 2);
    }
    window_.resize(want);
    const int64_t got = file_.ReadAt(offset, window_.data(), static_cast<int64_t>(want));
    if (got < 0) return false;
    start_ = offset;
    end_ = offset + got;
  }
}

// Every ";" ends a field; the last field runs to the end of the line.
void SplitSemicolons(std::string_view line, std::vector<std::string_view>& fields) {
  fields.clear();
  size_t start = 0;
  for (;;) {
    const size_t semi = line.find(';', start);
    if (semi == std::string_view::npos) {
      fields.push_back(line.substr(start));
      return;
    }
    fields.push_back(line.substr(start, semi - start));
    start = semi + 1;
  }
}

// A small state machine over the row's bytes.
bool SplitCsvRow(std::string_view line, std::vector<std::string>& fields) {
  fields.clear();
  std::string field;
  size_t i = 0;
  for (;;) {
    field.clear();
    if (i < line.size() && line[i] == '"') {
      ++i;
      for (;;) {
        if (i >= line.size()) return false;  // quote left open
        if (line[i] == '"') {
          if (i + 1 < line.size() && line[i + 1] == '"') {
            field += '"';
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        field += line[i++];
      }
      if (i < line.size() && line[i] != ';') return false;  // text after the closing quote
    } else {
      const size_t semi = line.find(';', i);
      const size_t end = semi == std::string_view::npos ? line.size() : semi;
      field.assign(line.substr(i, end - i));
      i = end;
    }
    fields.push_back(field);
    if (i >= line.size()) return true;
    ++i;  // the ";"
  }
}

// DecodeUtf8 gives U+FFFD and advances one byte for what is not well-formed;
// a U+FFFD written in the text takes three bytes.
bool IsUtf8(std::string_view bytes) {
  size_t pos = 0;
  while (pos < bytes.size()) {
    const size_t start = pos;
    if (DecodeUtf8(bytes, pos) == 0xFFFD && pos - start == 1) return false;
  }
  return true;
}

// The quotes around the converted text.
std::string Quoted(std::string_view ansi) {
  std::string quoted = "\"";
  quoted += AnsiToUtf8(ansi);
  quoted += '"';
  return quoted;
}

// ASCII passes unchanged either way.
std::string CsvTextToAnsi(std::string_view text, bool utf8) {
  const bool high = std::any_of(text.begin(), text.end(),
                                [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
  if (!high) return std::string(text);
  if (utf8 || IsUtf8(text)) return Utf8ToAnsi(text);
  return std::string(text);
}

// Integer part (with "." groups when a comma is allowed), then the
// decimals, padded to `decimals` places.
NumberStatus ReadNumber(std::string_view text, int decimals, bool comma, size_t max_digits,
                        std::string& digits) {
  digits.clear();
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  if (text.empty()) return NumberStatus::Empty;
  size_t i = 0;
  std::string whole;
  while (i < text.size() && (std::isdigit(static_cast<unsigned char>(text[i])) ||
                             (comma && text[i] == '.' && i > 0))) {
    if (text[i] != '.') whole += text[i];
    ++i;
  }
  std::string fraction;
  if (comma && i < text.size() && text[i] == ',') {
    ++i;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) fraction += text[i++];
    if (fraction.empty() || fraction.size() > static_cast<size_t>(decimals)) {
      return NumberStatus::NotNumber;
    }
  }
  if (i != text.size() || whole.empty() || text.back() == '.') return NumberStatus::NotNumber;
  fraction.resize(static_cast<size_t>(comma ? decimals : 0), '0');
  digits = whole + fraction;
  const size_t first = std::min(digits.find_first_not_of('0'), digits.size());
  if (digits.size() - first > max_digits) return NumberStatus::TooLarge;
  return NumberStatus::Ok;
}

// Exact width: as written; otherwise significant digits, blank-filled.
std::string RightAligned(const std::string& digits, size_t width) {
  if (digits.size() == width) return digits;
  size_t first = digits.find_first_not_of('0');
  if (first == std::string::npos) first = digits.empty() ? 0 : digits.size() - 1;
  const std::string significant = digits.substr(first);
  if (significant.size() >= width) return significant.substr(significant.size() - width);
  return std::string(width - significant.size(), ' ') + significant;
}

bool ProblemList::Listing() {
  if (listed_ < kMaxListedProblems) {
    ++listed_;
    return true;
  }
  ++unlisted_;
  return false;
}

void ProblemList::EndList() {
  if (unlisted_ > 0) err_ << "(" << FormatCount(unlisted_) << " weitere Meldungen nicht aufgeführt)\n";
  unlisted_ = 0;
}

void ProblemList::ListPlace(const std::string& file, int64_t line, const std::string& field) {
  err_ << file;
  if (line > 0) err_ << ", Zeile " << line;
  if (!field.empty()) err_ << ", " << field;
}

// One line to the error stream per problem, up to the bound.
void ProblemList::Add(const std::string& file, int64_t line, const std::string& field,
                      const std::string& message) {
  ++count_;
  if (!Listing()) return;
  ListPlace(file, line, field);
  if (skip_) {
    err_ << ": Warnung: " << message << " (Zeile übersprungen)\n";
  } else {
    err_ << ": Fehler: " << message << "\n";
  }
}

// Listed like a problem, never counted as one.
void ProblemList::Warn(const std::string& file, int64_t line, const std::string& field,
                       const std::string& message) {
  ++warnings_;
  if (!Listing()) return;
  ListPlace(file, line, field);
  err_ << ": Warnung: " << message << "\n";
}

// A whole file is unusable: an error even when lines are skipped.
void ProblemList::AddFatal(const std::string& file, const std::string& message) {
  ++count_;
  fatal_ = true;
  err_ << file << ": Fehler: " << message << "\n";
}

// 1, 2 and 3 choose; anything else leaves it to the byte-order mark.
datanorm::Encoding ChosenEncoding(int option) {
  switch (option) {
    case 1:
      return datanorm::Encoding::Utf8;
    case 2:
      return datanorm::Encoding::Windows1252;
    case 3:
      return datanorm::Encoding::Cp850;
    default:
      return datanorm::Encoding::Auto;
  }
}

// The first line that is not blank must be the V header.
bool DatanormInput::Open(const std::string& path, datanorm::Encoding chosen, ProblemList& problems) {
  name_ = FilePart(path);
  problems_ = &problems;
  if (!reader_.Open(path)) {
    problems.AddFatal(name_, "Datei kann nicht geöffnet werden");
    return false;
  }
  kind_.encoding = chosen;
  std::string_view raw;
  int64_t offset = 0;
  while (reader_.Next(raw, offset)) {
    ++number_;
    if (number_ == 1 && raw.substr(0, 3) == "\xEF\xBB\xBF") {
      raw.remove_prefix(3);
      if (chosen == datanorm::Encoding::Auto) kind_.encoding = datanorm::Encoding::Utf8;
    }
    if (TrimBlanks(raw).empty()) continue;
    if (kind_.encoding == datanorm::Encoding::Auto) kind_.encoding = datanorm::Encoding::Cp850;
    datanorm::Header header;
    std::string reason;
    if (!datanorm::ParseHeader(datanorm::DecodeLine(raw, kind_.encoding), header, reason)) {
      problems.AddFatal(name_ + ", Zeile " + std::to_string(number_), reason);
      return false;
    }
    kind_.version = header.version;
    // Every record of versions 4 and 5 has ";" after its kind; DATANORM 3
    // (and a writer that puts a newer header on its records) has fixed
    // columns. Such a file is named once, not record by record.
    if (NextLine(first_, firstNumber_, firstOffset_)) {
      if (first_.size() >= 2 && first_[1] != ';') {
        problems.AddFatal(name_ + ", Zeile " + std::to_string(firstNumber_),
                          "Sätze in festen Spalten ohne Semikolon, wie DATANORM 3 sie schreibt (V-Satz: " +
                              std::string(header.version == datanorm::Version::V5 ? "Version 050"
                                                                                  : "Version 04") +
                              "): die Datei wird nicht gelesen; " + datanorm::kVersionsRead);
        return false;
      }
      hasFirst_ = true;
    }
    return true;
  }
  problems.AddFatal(name_, reader_.Failed() ? reader_.FailureText()
                                            : std::string("Datei ist leer; ") + datanorm::kVersionsRead);
  return false;
}

bool DatanormInput::Next(std::string& line, int64_t& number, int64_t& offset) {
  if (NextLine(line, number, offset)) return true;
  if (reader_.Failed()) problems_->AddFatal(name_, reader_.FailureText());
  return false;
}

bool DatanormInput::NextLine(std::string& line, int64_t& number, int64_t& offset) {
  if (hasFirst_) {
    hasFirst_ = false;
    line = std::move(first_);
    number = firstNumber_;
    offset = firstOffset_;
    return true;
  }
  std::string_view raw;
  while (reader_.Next(raw, offset)) {
    ++number_;
    if (TrimBlanks(raw).empty() || raw == "\x1A") continue;
    datanorm::DecodeLine(raw, kind_.encoding, line);
    number = number_;
    return true;
  }
  return false;
}

}  // namespace quendrik::publish
