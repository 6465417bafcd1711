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
  std::string outputPath;     // OutputPath: the output file written last
  std::vector<std::string> outputFiles;  // every output file of this run, removed at its end
  WriteFaults* faults = nullptr;  // tests only: fails or stops the file writes
};

}  // namespace quendrik
