// A set of files that another program reads at any moment, replaced in
// one step: the customer's business software reads the exported prices
// whenever it likes and completes no journal of ours, so at every moment
// the set's folder must hold the whole old set or the whole new one.
//
// The set has a folder of its own. The new files are written into a new
// folder beside it (".NAME.neu-PID-N", in the same parent folder), each
// flushed to the disk, and the two folders are then exchanged in one
// system call (renameat2 with RENAME_EXCHANGE): from that instant NAME is
// the new set, and the old set sits under the new folder's name, from
// where it is removed. A folder that did not exist is simply renamed into
// place. Where the file system cannot exchange two folders (NFS, SMB,
// FAT), the old folder is renamed aside (".NAME.alt-PID-N") and the new
// one into place: between the two renames NAME is missing (never mixed),
// and a run killed there leaves the old set aside, which the next run
// puts back before anything else.
//
// Each writer holds a lock on its new folder (and, without the exchange,
// on the old folder it renames aside), so the next run tells a dead
// writer's folder from a running one by the lock, not by a process
// number: what dead writers left beside NAME is removed (or put back) by
// the next Begin.
//
// What the set's folder may hold, so that replacing it loses nothing and
// replaces nothing of anybody else: only names of the set's kinds (every
// name any set may have, given by the caller) as plain files of this
// user, and the hidden temporary names that earlier writers used for them.
// A link (whoever it belongs to), a folder, a device, another user's file
// or any other name refuses the folder, with the name in the reason, and
// nothing is touched. The folder itself must be this user's; a link to it
// is followed only where the system would follow it for this user (not
// another user's link in a shared sticky folder). The new files are
// created with the permissions of ordinary documents (0666 less the
// umask); the new folder gets the old one's permissions, or 0777 less the
// umask.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/whole_file.h"

namespace quendrik {

class FolderSetWriter {
 public:
  // `faults` counts the steps for tests: the new folder's creation and each
  // file's (WriteStep::Create), each Append (Write), each file's flush
  // (Sync) and close (Close), the exchange or renames (Rename; Unsupported
  // there stands for a file system without the exchange), the parent
  // folder's flush (SyncFolder) and the removal of the old set (Remove).
  explicit FolderSetWriter(WriteFaults* faults = nullptr);
  ~FolderSetWriter();
  FolderSetWriter(const FolderSetWriter&) = delete;
  FolderSetWriter& operator=(const FolderSetWriter&) = delete;

  // Checks the set's folder `folder` (a trailing "/" is allowed) by the
  // rules above, removes what dead writers left beside it (or puts an old
  // set back), and creates the new folder. False, with the German reason
  // in `error`, when the folder is refused or nothing can be created.
  bool Begin(const std::string& folder, const std::vector<std::string>& known_names, std::string& error);
  // A new, empty file `name` (one of the known names) in the new folder;
  // returns its number for Append, or -1 (`error` set).
  int Add(const std::string& name, std::string& error);
  // Appends `bytes` to file `file`; false (`error` set) when they could not
  // all be written.
  bool Append(int file, std::string_view bytes, std::string& error);
  // Flushes and closes every file, puts the new folder in place in one step
  // and removes the old set. False, with the reason, when the set was not
  // put in place (the old one is then untouched and the new folder
  // removed); once the set is in place a failure to remove the old one is
  // not an error (the next run removes it).
  bool Commit(std::string& error);
  // Removes the new folder and all in it (a cancelled or failed export).
  void Abandon();

  // The set's folder after links were resolved (set by Begin), ending
  // with "/".
  std::string Folder() const;

 private:
  struct State;
  std::unique_ptr<State> s_;
};

// Which of `known_names` are in the set's folder `folder` now (plain files
// or anything else under those names), to ask before replacing them.
std::vector<std::string> NamesInFolderSet(const std::string& folder, const std::vector<std::string>& known_names);

}  // namespace quendrik
