// The program's cache folder and the files kept in it.
//
// A cache only makes answers fast, so a folder that another user could
// write into is not worth using: a file planted there, a link put in place
// of a kept file, or a file cut while it is read would turn the cache
// against the user. The cache folder is used only when it is the user's
// own (as OpenSSH takes a key only from a folder chain that is the user's
// or root's and that no one else may write), and a kept file only when it
// is a plain file of the user's own, opened without following a link.
#pragma once

#include <string>

#include "platform/file.h"

namespace quendrik {

// The user's cache folder for this program, ending with "/":
// $XDG_CACHE_HOME when it is an absolute path, else $HOME/.cache, with the
// subfolder "quendrik-preisliste/". Empty when neither is known. Not
// created here.
std::string ProgramCacheFolder();

// Makes `folder` ready for files that only this user may write: creates
// the folders missing along it with mode 0700, then true only when it is
// a folder of its own (not a link) that belongs to the effective user and
// that neither its group nor others may write, and when every folder on
// the way to it (as written and with its links resolved) belongs to this
// user or to root and may be written by no one else unless it has the
// sticky bit (as /tmp has), so that no other user can put, replace or
// remove anything in it. False for anything else; nothing is changed in a
// folder that exists.
bool MakeOwnCacheFolder(const std::string& folder);

// Opens the kept file at `path` for reading: without following a link (a
// link there is refused), without waiting (a FIFO is refused by its type),
// and only a plain file that belongs to the effective user and that its
// group and others may not write. False, nothing open, for anything else.
bool OpenOwnFile(const std::string& path, File& file);

}  // namespace quendrik
