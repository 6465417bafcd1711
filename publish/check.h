// Part of publish/, the wholesaler's side (publish/publish.h).
// "check": reads the wholesaler's files with the program's own readers and
// lists every problem with the file, the record or line, the field, its
// weight and what it means for the program, then a summary.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace quendrik::publish {

enum class Severity { Error, Warning };

struct Problem {
  std::string file;       // file name as shown ("Artikel.dat", a discount file's path)
  bool isRecord = false;  // `position` is a record number (else a line number)
  int64_t position = 0;   // 1-based; 0: the file as a whole
  std::string field;      // German field name, may be empty
  Severity severity = Severity::Error;
  std::string message;    // German, UTF-8
};

struct CheckOptions {
  std::string folder;                  // catalogue folder, ending with "/"
  std::vector<std::string> discounts;  // discount files to check
  int64_t maxListed = -1;              // problems listed; -1: all
  bool json = false;
  bool catalogueOnly = false;          // only Artikel.dat and Wgruppen.str (no company files)
};

// Checks the catalogue in `options.folder` and the named discount files;
// writes the listed problems and the summary to `out` as text or JSON.
// Returns 0 without problems, 1 with warnings only, 2 with errors.
int RunCheck(const CheckOptions& options, std::ostream& out);

// `text` as a JSON string literal: quotes, backslash and control characters
// escaped; the UTF-8 bytes otherwise kept.
std::string JsonString(const std::string& text);

}  // namespace quendrik::publish
