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
// locked while a switch runs, so a reader waits a moment for a running
// switch instead of finishing it twice.
//
// Anyone who may write the folder may put a file of that name there (a
// catalogue archive may even bring one), so the journal is obeyed only
// when it is the program's own: a plain file (no link, no folder) of the
// user who runs the program that no other user may read or write, whose
// lines name files of its own folder by name only (no "/", no "..") and,
// beside each target, only the program's own names for a new file
// (".TARGET.PID-N.tmp") and a kept old content (the same with ".alt").
// Its names are joined to the folder the reader was given, never resolved
// against the working folder of the run that wrote it. Anything else is
// refused at once, reported, and nothing in the folder is touched.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/switch_journal.h"
#include "platform/whole_file.h"

namespace quendrik {

struct SwitchedFile {
  std::string target;       // the file replaced (after links were resolved)
  std::string replacement;  // the complete, flushed new file beside it
};

// Renames every replacement over its target, in one step for every reader
// that calls FinishFileSwitch on `folder` (ending with "/", "" for the
// working folder, where the journal is kept) first. One file needs no
// journal: its rename is the step. Several files must all lie in
// `folder` with their replacements beside them under the program's own
// names (errno EXDEV for a target in another folder, EINVAL for any other
// name, nothing done). False (errno set) when it did not happen; the
// targets then hold their old contents and the replacements are still
// there for the caller to remove. The caller holds each replacement open
// (and so locked) until this returns. `faults` counts the steps for tests
// (a backup by link is WriteStep::Link, the renames and moves
// WriteStep::Rename, removals WriteStep::Remove; the journal's own write
// its steps).
bool SwitchFiles(const std::string& folder, const std::vector<SwitchedFile>& files,
                 WriteFaults* faults = nullptr);

// Why a folder's files may not fit together: a journal that was refused,
// or a switch that could not be completed or undone.
struct SwitchProblem {
  std::vector<std::string> files;  // names in the folder that may not fit together
  std::string reason;              // German, names the journal
};

// Completes or rolls back a switch that was cut off in `folder` (ending
// with "/"), waiting a few seconds at most for one that runs, then
// removes what killed writers left in the folder
// (platform/stray_files.h). True when no switch is left unfinished; false
// when the journal was refused or could not be acted on, with `problem`
// (when given) telling why and which files: those the journal names when
// it could be read, else `targets` (the caller's names for the set).
bool FinishFileSwitch(const std::string& folder, const std::vector<std::string>& targets,
                      SwitchProblem* problem = nullptr);

// The German message for the user about `problem` in `folder`: what
// happened, which files may not fit together (when any are known), and
// what to do.
std::string SwitchProblemText(const std::string& folder, const SwitchProblem& problem);

}  // namespace quendrik
