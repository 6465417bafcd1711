// The order being put together: its lines and the file it is bound to.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/file.h"
#include "platform/whole_file.h"

namespace quendrik {

// One line of the order.
struct OrderLine {
  std::string groupCode;      // 5 bytes as stored in the record (8-bit)
  std::string articleNumber;  // without surrounding blanks (UTF-8)
  int32_t quantity = 0;       // hundredths of the article's unit
  int64_t recordNumber = 0;
};

struct OrderState {
  std::vector<OrderLine> lines;
  bool changed = false;       // OrderChanged
  int selectedLine = 0;       // SelectedLine
  std::string fileName;       // OrderFileName
  File file;                  // OrderFile: open, not shared, while bound
  // What the bound file held when the order last read or wrote it: its
  // size and a checksum of its bytes, to tell before a save whether
  // another program has changed it since. Known only while bound.
  bool baseKnown = false;
  int64_t baseSize = 0;
  uint64_t baseSum = 0;
  // Set when the user chose to take up the other program's version of the
  // bound file instead of saving; the application reloads it
  // (ReloadChangedOrder) once the action has ended.
  bool reloadWanted = false;
  std::string outputPath;     // OutputPath: the output file written last
  std::vector<std::string> outputFiles;  // every output file of this run, removed at its end
  WriteFaults* faults = nullptr;  // tests only: fails or stops the file writes
};

}  // namespace quendrik
