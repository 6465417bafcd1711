// The per-user INI file held in memory as its list of lines.
//
// File layout (read and written here only):
//   * An optional byte-order mark: EF BB BF (UTF-8) or FF FE (UTF-16
//     little-endian). Without a mark the text is 8-bit Windows-1252. A
//     UTF-16 or UTF-32 big-endian mark is skipped on reading and the rest is
//     read as 8-bit text; such a file is never written over, since what was
//     read is not what it holds.
//   * Lines ending in CR LF, LF or CR. Blanks at both ends of a line do not
//     count; empty lines are dropped.
//   * "[name]" is a section line (anything after the first "]" is ignored);
//     "key = value" with the "=" not first and the line not starting with
//     ";" is a key line; every other line is kept as it is.
//   * Written: the mark of the encoding (8-bit text that would begin with
//     the bytes of a mark gets an empty line first), then every line followed by CR LF,
//     each section line preceded by an empty line, key and value joined by
//     "=" unless the key starts with ";" or "=" (a line that begins with "="
//     is written back as it was read, so it does not grow at every save).
#include "settings/ini_store.h"

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <string>
#include <utility>

#include "platform/text.h"
#include "platform/textfile.h"

namespace quendrik {
namespace {

// Turns one line of the file (UTF-8) into an IniLine. Returns false for a
// line that is empty after trimming blanks, which is not kept.
bool ParseLine(std::string_view raw, IniLine& line) {
  std::string_view text = TrimBlanks(raw);
  if (text.empty()) return false;
  if (text.front() == '[') {
    size_t close = text.find(']', 1);
    if (close != std::string_view::npos) {
      line.kind = IniLineKind::Section;
      line.key.clear();
      line.value = std::string(text.substr(1, close - 1));
      return true;
    }
  }
  size_t equals = text.find('=');
  if (equals != std::string_view::npos && equals >= 1 && text.front() != ';') {
    line.kind = IniLineKind::Key;
    line.key = std::string(TrimTrailingBlanks(text.substr(0, equals)));
    line.value = std::string(TrimLeadingBlanks(text.substr(equals + 1)));
    return true;
  }
  line.kind = IniLineKind::Other;
  line.key = std::string(text);
  line.value.clear();
  return true;
}

}  // namespace

// Reads every line of the freshly opened `reader` (mark detected first)
// into `loaded` and the file's encoding into `encoding`; closes the reader.
// `foreign` tells whether a mark was skipped that leaves 8-bit text (a
// big-endian one).
static void ReadIniLines(TextFileReader& reader, std::vector<IniLine>& loaded,
                         TextEncoding& encoding, bool& foreign) {
  reader.DetectEncoding();
  encoding = reader.Encoding();
  foreign = encoding == TextEncoding::Ansi && reader.MarkLength() > 0;
  std::string text;
  IniLine line;
  while (reader.ReadLine(text)) {
    if (ParseLine(text, line)) loaded.push_back(std::move(line));
    line = IniLine{};
  }
  reader.Close();
}

// Reads the file at `path` into `lines` and sets `format` from its
// byte-order mark. With keep_open the file is afterwards held open for
// reading and writing, not shared, and created when missing. On failure
// (file missing without keep_open, unreadable, locked) lines stay as they
// were, `format` is UTF-8 (a file a later Save creates is a new file, UTF-8
// with its mark) and the file is not held.
bool IniStore::Load(bool keep_open) {
  file.Close();  // our own earlier hold would block the read below
  format = TextEncoding::Utf8;
  std::vector<IniLine> loaded;
  TextEncoding encoding = TextEncoding::Utf8;
  bool foreign = false;
  refused = IniRefusal::None;
  const FileSharing sharing = keep_open ? FileSharing::NotShared : FileSharing::SharedRead;
  File source;
  if (source.Open(path, FileAccess::Read, sharing)) {
    std::string bytes;
    if (!source.IsPlainFile()) {
      refused = IniRefusal::NotPlain;
    } else {
      const BoundedRead read = ReadBounded(source, kMaxIniFileBytes, bytes);
      if (read == BoundedRead::Failed) return false;
      if (read == BoundedRead::TooLarge) refused = IniRefusal::TooLarge;
    }
    source.Close();
    if (refused != IniRefusal::None) {
      keptAsRead = true;
      return false;
    }
    TextFileReader reader;
    reader.OpenBytes(bytes);
    ReadIniLines(reader, loaded, encoding, foreign);
  } else if (!keep_open || FileExists(path)) {
    return false;
  }
  if (keep_open && !file.Open(path, FileAccess::ReadWrite, FileSharing::NotShared)) {
    return false;
  }
  lines = std::move(loaded);
  format = encoding;
  keptAsRead = foreign;
  return true;
}

// Reads, writes or deletes in `currentSection` (codes kIniRead ..
// kIniDeleteSection) and returns the value the code defines: the stored or
// default value for a read, the collected key list for a read of "?", and
// `value` itself for the other codes. Lines before the first section line
// belong to the empty section. Keys and section names match without regard
// to letter case; a write keeps the stored spelling of an existing key and
// section. A written key that is new goes after the last line of its
// section; a new section goes at the end. Leaves `position` at the line the
// access stopped at (0 when it stopped before the first line).
std::string IniStore::Access(int code, std::string_view key, std::string_view value) {
  std::string result(value);
  const std::string wanted_section = ToLowerText(currentSection);
  const std::string wanted_key = ToLowerText(key);
  const bool list_keys = code == kIniRead && key == "?";
  const bool clear_section = code == kIniDelete && key == "*";
  bool in_section = currentSection.empty();
  bool found = false;
  // Index of the line the walk stopped at; -1 is before the first line.
  std::ptrdiff_t at = -1;
  bool stopped = false;
  size_t i = 0;
  while (i < lines.size()) {
    IniLine& line = lines[i];
    if (line.kind == IniLineKind::Section) {
      if (ToLowerText(line.value) == wanted_section) {
        in_section = true;
        if (code == kIniRenameSection) {
          line.value = std::string(value);
          currentSection = std::string(value);
          at = static_cast<std::ptrdiff_t>(i);
          stopped = true;
          break;
        }
        if (code == kIniDeleteSection) {
          lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(i));
          continue;
        }
      } else if (in_section) {
        at = static_cast<std::ptrdiff_t>(i) - 1;
        stopped = true;
        break;
      }
      ++i;
      continue;
    }
    if (!in_section) {
      ++i;
      continue;
    }
    if (code == kIniDeleteSection) {
      lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(i));
      continue;
    }
    if (ToLowerText(line.key) == wanted_key) {
      found = true;
      at = static_cast<std::ptrdiff_t>(i);
      if (code == kIniDelete) lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(i));
      stopped = true;
      break;
    }
    if (clear_section) {
      lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(i));
      continue;
    }
    if (list_keys && !StartsWith(line.key, ";")) {
      if (!result.empty()) result += ';';
      result += line.key;
    }
    ++i;
  }
  if (!stopped) at = static_cast<std::ptrdiff_t>(lines.size()) - 1;

  if (key != "?") {
    if (code == kIniWrite) {
      if (!in_section) {
        IniLine section;
        section.kind = IniLineKind::Section;
        section.value = currentSection;
        lines.insert(lines.begin() + (at + 1), std::move(section));
        ++at;
      }
      if (!found) {
        IniLine entry;
        entry.kind = IniLineKind::Key;
        entry.key = std::string(key);
        lines.insert(lines.begin() + (at + 1), std::move(entry));
        ++at;
      }
      lines[static_cast<size_t>(at)].value = std::string(value);
    } else if (code == kIniRead && found) {
      result = lines[static_cast<size_t>(at)].value;
    }
  }
  position = at < 0 ? 0 : static_cast<size_t>(at);
  return result;
}

// Access with the decimal text of `number` as the value; the result read as
// a number (leading blanks, tabs and a sign accepted, stopping at the first
// character that does not fit, 0 without digits), low 32 bits kept.
int32_t IniStore::IniInt(int code, std::string_view key, int32_t number) {
  return ParseInteger32(Access(code, key, std::to_string(number)));
}

// Every line in `format` with its byte-order mark, as Save writes them.
std::string IniStore::Bytes() const {
  std::string text;
  for (const IniLine& line : lines) {
    if (line.kind == IniLineKind::Section) {
      text += "\r\n[";
      text += line.value;
      text += ']';
    } else {
      text += line.key;
      if (!StartsWith(line.key, ";") && !StartsWith(line.key, "=")) text += '=';
      text += line.value;
    }
    text += "\r\n";
  }
  std::string bytes(ByteOrderMark(format));
  bytes += EncodeText(text, format);
  // 8-bit text whose first line begins with the bytes of a byte-order mark
  // ("\xFF\xFE...", "\xEF\xBB\xBF...") would be read back in another
  // encoding; an empty line first, which reading drops, keeps it 8-bit.
  size_t mark_length = 0;
  if (format == TextEncoding::Ansi &&
      (DetectByteOrderMark(bytes, mark_length) != TextEncoding::Ansi || mark_length > 0)) {
    bytes.insert(0, "\r\n");
  }
  return bytes;
}

// Replaces lines and format with those read from `bytes`; the file and
// path are left alone.
void IniStore::LoadBytes(std::string_view bytes) {
  TextFileReader reader;
  reader.OpenBytes(bytes);
  std::vector<IniLine> loaded;
  TextEncoding encoding = TextEncoding::Utf8;
  bool foreign = false;
  ReadIniLines(reader, loaded, encoding, foreign);
  lines = std::move(loaded);
  format = encoding;
  keptAsRead = foreign;
}

// Replaces the file at `path` with Bytes(), whole or not at all (a new
// file beside it, renamed over it). A file held since a keep-open Load is
// released afterwards in every case. A file kept as read (big-endian mark)
// is not written: false, with no system error. False also when the new
// file cannot be written; the old one is then untouched.
bool IniStore::Save() {
  if (keptAsRead) {
    file.Close();
    errno = 0;
    return false;
  }
  // A file another program holds is not replaced; our own hold is no
  // obstacle.
  const bool ok = WriteFileWhole(path, Bytes(), faults, nullptr, !file.IsOpen());
  file.Close();
  return ok;
}

std::string IniRefusalText(const IniStore& store) {
  const std::string tail =
      " Sie wird weder gelesen noch \u00FCberschrieben; es gelten die Grundeinstellungen.";
  switch (store.refused) {
    case IniRefusal::None:
      return std::string();
    case IniRefusal::NotPlain:
      return "Die Einstellungsdatei " + store.path +
             " ist keine gew\u00F6hnliche Datei (Ger\u00E4t, Pipe oder Ordner)." + tail;
    case IniRefusal::TooLarge:
      return "Die Einstellungsdatei " + store.path + " ist zu gro\u00DF (mehr als " +
             std::to_string(kMaxIniFileBytes / 1024 / 1024) + " MB)." + tail;
  }
  return std::string();
}

}  // namespace quendrik
