// The per-user INI file, held in memory as its list of lines.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/codepage.h"
#include "platform/file.h"
#include "platform/whole_file.h"

namespace quendrik {

enum class IniLineKind { Section, Key, Other };

struct IniLine {
  IniLineKind kind = IniLineKind::Other;
  std::string key;    // Key: key without trailing blanks; Other: the whole line
  std::string value;  // Section: its name; Key: value without leading blanks
};

// Access codes.
inline constexpr int kIniRead = 0;          // key "?": list the section's keys
inline constexpr int kIniWrite = 1;
inline constexpr int kIniDelete = 2;        // key "*": clear the section
inline constexpr int kIniRenameSection = 3;
inline constexpr int kIniDeleteSection = 4;

// An INI file larger than this is no settings file the program wrote (it
// holds a few hundred bytes; this leaves room for a line of the reader's
// largest length): it is neither read nor written over.
inline constexpr int64_t kMaxIniFileBytes = int64_t{4} * 1024 * 1024;

// Why Load refused a file it could open.
enum class IniRefusal {
  None,
  NotPlain,  // a device (a link to /dev/zero), a FIFO or a folder
  TooLarge,  // more than kMaxIniFileBytes
};

struct IniStore {
  std::string path;
  std::string currentSection;
  TextEncoding format = TextEncoding::Utf8;
  std::vector<IniLine> lines;
  File file;               // open only between Load(keepOpen) and Save
  size_t position = 0;     // index of the line an access stopped at
  // The file began with a UTF-16 or UTF-32 big-endian mark and was read as
  // 8-bit text after it: its lines are not what the user wrote, so Save
  // never writes over it.
  bool keptAsRead = false;
  // Set by Load for a file it refused; such a file is kept as read (never
  // written over) and the store stays empty: defaults.
  IniRefusal refused = IniRefusal::None;
  WriteFaults* faults = nullptr;  // tests only: fails or stops the file write

  // Reads the file into lines. With keep_open the file is opened for
  // reading and writing (created when missing) and held for the next Save.
  // False when it cannot be opened; lines then stay as they were and
  // format is UTF-8. Only a plain file of at most kMaxIniFileBytes is read
  // (its size checked before, and no more than one byte past the bound
  // read, should it grow meanwhile); anything else is refused (`refused`).
  bool Load(bool keep_open = false);

  // Reads lines and format from the bytes of an INI file instead of the
  // file (path and held file untouched).
  void LoadBytes(std::string_view bytes);

  // The one access to lines in currentSection (codes above).
  std::string Access(int code, std::string_view key, std::string_view value);

  // Access with the decimal text of `number`, the result read with
  // ParseInteger (low 32 bits).
  int32_t IniInt(int code, std::string_view key, int32_t number);

  // Replaces the file with lines in format, with its byte-order mark, whole
  // or not at all. False when it cannot be written (the file then keeps its
  // old content) and, without touching it, for a file kept as read.
  bool Save();

  // The bytes Save writes: every line in format, with its byte-order mark.
  std::string Bytes() const;
};

// The warning for a refused INI file, naming it; empty when none was
// refused.
std::string IniRefusalText(const IniStore& store);

}  // namespace quendrik
