// Files written whole or not at all.
//
// Every file the program writes for the user goes through WholeFileWriter:
// the bytes go into a new file beside the target (same folder, created
// exclusively, mode 0600 or the mode of the file it replaces), which is
// flushed to the disk and then renamed over the target; the folder is
// flushed last, so that the rename survives a crash. Until the rename the
// target holds its old bytes; after it, all of the new ones. A failure at
// any step removes the new file and leaves the target untouched.
//
// A target that is a symbolic link is resolved first: the file it points
// to is replaced and the link stays. A link is not followed where the
// system itself would not follow it when protecting links: in a folder
// that everyone may write and that has the sticky bit (/tmp), a link that
// belongs neither to this user nor to the folder's owner was put there by
// someone else (WriteError::ForeignLink). Only plain files are replaced:
// a device, a FIFO or a folder at the target is refused (WriteError::
// NotRegular) and left alone, and so is a file the user may not write
// (WriteError::ReadOnly): replacing it would only need the right to write
// the folder, and would give the user a file that was not his to change.
//
// The steps, in the order they run, are counted by a WriteFaults hook that
// tests use to fail a step as the system would (disk full, I/O error) or to
// stop the write there as if the process had been killed.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/file.h"

namespace quendrik {

// The steps of a whole-file write. Write is one step per block of at most
// kWholeWriteBlock bytes. Link and Remove are steps of a switch of several
// files (platform/file_switch.h): a second name for an old file, and the
// removal of the switch's journal.
enum class WriteStep { Create, Write, Sync, Close, Rename, SyncFolder, Link, Remove };

inline constexpr size_t kWholeWriteBlock = 4096;

enum class FaultAction {
  Go,    // the step runs
  Fail,  // the step fails (error code ENOSPC for a write, EIO otherwise)
  Stop,  // the write ends before the step, with no clean-up: a killed process
  Unsupported,  // the step fails as where the file system lacks it (EPERM);
                // a whole-file write takes it as Fail
};

// A hook asked before every step of a whole-file write. Only tests give
// one; the program writes without.
class WriteFaults {
 public:
  virtual ~WriteFaults() = default;
  virtual FaultAction Before(WriteStep step) = 0;
};

// Why a whole-file write or copy did not happen.
enum class WriteError {
  None,
  Failed,       // a system call failed (LastSystemError tells which)
  Stopped,      // a WriteFaults hook stopped the write
  Locked,       // the target is held, not shared, by another open file
  NotRegular,   // the target, or the source of a copy, is not a plain file
  SourceChanged,// the source of a copy changed size or time while it was copied
  ForeignLink,  // the target is another user's link in a shared sticky folder
  ReadOnly,     // the target is a file the user may not write
};

// Where a write to `path` goes by the rules above: `target` receives the
// file to replace (`path`, or the end of its chain of links), `exists`
// whether there is one. WriteError::None when it may be replaced or
// created; otherwise ForeignLink, NotRegular or ReadOnly (errno set to
// EPERM, EISDIR or EINVAL, EACCES), or Failed for a chain of links that
// does not end (ELOOP).
WriteError ResolveReplaceTarget(const std::string& path, std::string& target, bool& exists);

// Why a write failed, in German for the user: the text of `error`, and for
// WriteError::Failed the system's reason for `system_error` (e.g. "Nicht
// genug Speicherplatz").
std::string WriteErrorText(WriteError error, int system_error);

// One whole-file write in progress. Begin, Append as often as needed, then
// Commit; destroying an uncommitted writer removes its new file.
class WholeFileWriter {
 public:
  explicit WholeFileWriter(WriteFaults* faults = nullptr) : faults_(faults) {}
  ~WholeFileWriter();
  WholeFileWriter(const WholeFileWriter&) = delete;
  WholeFileWriter& operator=(const WholeFileWriter&) = delete;

  // Creates the new file beside `path`. With `refuse_locked`, an existing
  // target that another open file holds not shared (FileSharing::NotShared)
  // fails with WriteError::Locked, and the target stays locked by this
  // writer until it ends, so that nobody takes it in between.
  bool Begin(const std::string& path, bool refuse_locked = false);
  // Adds `bytes` to the new file, in blocks of kWholeWriteBlock.
  bool Append(std::string_view bytes);
  // Flushes the new file, renames it over the target and flushes the
  // folder. With `keep`, the new file stays open there for reading and
  // writing, locked not shared since before the rename, so that no other
  // process can take the target between the rename and the caller's use.
  bool Commit(File* keep = nullptr);
  // Removes the new file (after a failure of the caller's own).
  void Abandon();
  // Makes the new file readable by its owner only (0600) even where it
  // replaces a file with wider permissions; call before Begin.
  void KeepPrivate() { keep_private_ = true; }
  // Follows no link at the target: a link there is replaced itself, by a
  // new file of mode 0600, and the file it points to is never touched (for
  // files of the program's own, such as a kept index). Call before Begin.
  void ReplaceLinks() { replace_links_ = true; }

  WriteError Error() const { return error_; }
  // The target after links were resolved (set by Begin even when it
  // refuses the target).
  const std::string& Target() const { return target_; }

 private:
  FaultAction Ask(WriteStep step);
  bool Fail(WriteError error);

  WriteFaults* faults_;
  std::string target_;
  std::string temp_path_;
  int fd_ = -1;
  File target_lock_;
  WriteError error_ = WriteError::None;
  bool stopped_ = false;
  bool keep_private_ = false;
  bool replace_links_ = false;
};

// Writes `bytes` as the whole content of `path` (created or replaced),
// whole or not at all. `error`, when given, receives why it failed.
bool WriteFileWhole(const std::string& path, std::string_view bytes,
                    WriteFaults* faults = nullptr, WriteError* error = nullptr,
                    bool refuse_locked = false, File* keep = nullptr);

// Replaces `to` with a copy of `from`, whole or not at all. The source must
// be a plain file (it is opened without waiting, so a FIFO cannot block);
// its size and last-write time are taken when it is opened and again after
// the copy, and a copy whose byte count or source differs is dropped
// (WriteError::SourceChanged). Copying a file onto itself succeeds and
// changes nothing.
bool CopyFileWhole(const std::string& from, const std::string& to,
                   WriteFaults* faults = nullptr, WriteError* error = nullptr);

// Writes `bytes` as the whole content of `path`; WriteFileWhole without a
// hook.
bool WriteWholeFile(const std::string& path, std::string_view bytes);
// Replaces `to` with a copy of `from`; CopyFileWhole without a hook.
bool CopyFileOverwrite(const std::string& from, const std::string& to);

}  // namespace quendrik
