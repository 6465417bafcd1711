// Several files replaced in one step: the article file and the product
// group file of a catalogue belong together, and a reader must see either
// the old pair or the new pair, never one of each.
//
// The new files are written beside their targets and flushed first. Then
// a small journal in the folder (kSwitchJournalName) lists every target
// with its new file and the name its old content is kept under; from the
// moment the journal is on the disk the switch is decided and can always
// be completed, since every new file is whole. The old contents are kept
// (a second name by link(), or, where the file system has no links, the
// old file renamed), the new files renamed over the targets, and the
// journal removed last, with the kept old contents.
//
// A process killed on the way leaves the journal; FinishFileSwitch, called
// by every reader of the catalogue before it reads (the program's
// start-up, the check and the next build), renames the new files that are
// still waiting and removes what is left. A failed rename while the switch
// runs turns the journal round ("back") and puts the old contents back;
// FinishFileSwitch then completes that direction. The journal is held
// locked while a switch runs, so a reader waits for a running switch
// instead of finishing it twice.
#pragma once

#include <string>
#include <vector>

#include "platform/whole_file.h"

namespace quendrik {

// The journal's name in the folder it is kept in.
inline constexpr const char* kSwitchJournalName = ".Dateiwechsel";

struct SwitchedFile {
  std::string target;       // the file replaced (after links were resolved)
  std::string replacement;  // the complete, flushed new file beside it
};

// Renames every replacement over its target, in one step for every reader
// that calls FinishFileSwitch on `folder` (ending with "/", where the
// journal is kept) first. One file needs no journal: its rename is the
// step. False (errno set) when it did not happen; the targets then
// hold their old contents and the replacements are still there for the
// caller to remove. `faults` counts the steps for tests (a backup by link
// is WriteStep::Link, the renames and moves WriteStep::Rename, removals
// WriteStep::Remove; the journal's own write its steps).
bool SwitchFiles(const std::string& folder, const std::vector<SwitchedFile>& files,
                 WriteFaults* faults = nullptr);

// Completes or rolls back a switch that was cut off in `folder` (ending
// with "/"), waiting for one that runs, and removes the new files and kept
// old contents that killed runs left beside `targets` (names in `folder`).
// True when no switch is left unfinished; false when the journal cannot be
// read or acted on (e.g. a folder the user may not write).
bool FinishFileSwitch(const std::string& folder, const std::vector<std::string>& targets);

}  // namespace quendrik
