// Temporary files that killed writers leave behind.
//
// Every new file the program writes beside a target (a whole-file write,
// a file of an output set, a build's spill file) has the hidden name
// ".TARGET.PID-N.tmp", and a switch of several files keeps an old content
// for a moment as ".TARGET.PID-N.tmp.alt". The writer holds a lock on its
// file (shared or exclusive) from the moment the name exists until the
// file is renamed or removed (a switch holds a shared lock on each old
// content it keeps), so a file of this name that nobody holds locked
// belongs to a writer that is gone, whatever process now has its number. The next run that writes
// in the folder removes such files: only plain files of the user's own
// (never a link, never another user's file in a shared folder), only
// while it holds the file's lock itself, and not while a switch journal
// lies in the folder (its reader decides about the files it names).
#pragma once

#include <string>
#include <string_view>

namespace quendrik {

// Whether `name` (a file name, no folder) is one of the temporary names
// above: ".", a non-empty target name, ".", digits, "-", digits, ".tmp",
// optionally ".alt".
bool IsTempFileName(std::string_view name);

// Removes the temporary files of writers that are gone from `folder`
// (ending with "/"; "" for the current folder), by the rules above.
// Returns how many were removed.
int RemoveAbandonedTempFiles(const std::string& folder);

}  // namespace quendrik
