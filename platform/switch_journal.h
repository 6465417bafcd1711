// The journal of a switch of several files (platform/file_switch.h): its
// name, its form and the names it may give.
//
// "Dateiwechsel 2 vor" (completing the switch) or "Dateiwechsel 2 zurueck"
// (undoing it), then one line per file:
//   TARGET<tab>REPLACEMENT<tab>BACKUP<tab>0|1
// every field a name in the journal's own folder (no "/", not "." or
// "..", no control character, at most 255 bytes), REPLACEMENT the
// program's name for a new file beside TARGET (".TARGET.PID-N.tmp"),
// BACKUP empty or REPLACEMENT followed by ".alt", the last field 1 when
// the old file is renamed to BACKUP (a file system without links), which
// then must be given; each target once, never the journal itself or a
// temporary name.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace quendrik {

// The journal's name in the folder it is kept in.
inline constexpr const char* kSwitchJournalName = ".Dateiwechsel";
// Largest journal read: a few names per file.
inline constexpr size_t kMaxSwitchJournalBytes = 64 * 1024;

// One file of a switch as the journal lists it (names in its folder).
struct SwitchJournalEntry {
  std::string target;
  std::string replacement;
  std::string backup;  // the old content's second name; empty: no old file
  bool moved = false;  // the old file is renamed to `backup` (no links here)
};

struct SwitchJournal {
  bool forward = true;  // completing the switch; false: undoing it
  std::vector<SwitchJournalEntry> entries;
};

// The journal's text: "Dateiwechsel 2 vor" (or "zurueck"), then a line
// "TARGET<tab>REPLACEMENT<tab>BACKUP<tab>0|1" per file.
std::string SwitchJournalText(const SwitchJournal& journal);

// Reads a journal's text; false, with the German reason, for anything
// that is not one of the program's own by the rules above (names only,
// the program's own names beside each target, each target once).
bool ParseSwitchJournal(std::string_view text, SwitchJournal& journal, std::string& reason);

// Whether `name` can name a file of a folder by itself: not empty, not
// "." or "..", no "/", no control character, at most 255 bytes.
bool IsFolderEntryName(std::string_view name);

// Whether `name` is ".TARGET.PID-N.tmp" for `target`: the name the
// program gives a new file beside it.
bool IsReplacementName(std::string_view target, std::string_view name);

}  // namespace quendrik
