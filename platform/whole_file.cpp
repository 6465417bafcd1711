// Whole-or-nothing writes: a new file beside the target, flushed, renamed
// over it, the folder flushed. See platform/whole_file.h.
#include "platform/whole_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <string>

#include "platform/stray_files.h"
#include "platform/system.h"

namespace quendrik {

namespace {

// Mode of a new file that replaces no file.
constexpr mode_t kNewFileMode = 0600;
// Size of the blocks a copy reads its source in.
constexpr size_t kCopyBlock = 64 * 1024;

// How many links a chain may have before it counts as a loop, as the
// system counts them.
constexpr int kMaxLinks = 40;

// Whether the system lets the effective user follow the link `link` (with
// the lstat `link_info`) by its rule for protected links: in a folder that
// is sticky and writable by everyone, only a link of the follower's own or
// of the folder's owner is followed.
bool MayFollowLink(const std::string& link, const struct stat& link_info) {
  if (link_info.st_uid == ::geteuid()) return true;
  const std::string folder = FolderPart(link);
  struct stat folder_info;
  if (::stat(folder.empty() ? "." : folder.c_str(), &folder_info) != 0) return false;
  const bool shared = (folder_info.st_mode & S_ISVTX) != 0 && (folder_info.st_mode & S_IWOTH) != 0;
  return !shared || link_info.st_uid == folder_info.st_uid;
}

// Whether the effective user may write the existing file `path` (`info`
// its stat): the system's answer, and for root, whom the system lets
// write anything, the file's write bits too, so that a file marked
// read-only stays so.
bool MayWriteFile(const std::string& path, const struct stat& info) {
  if (::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0) return false;
  return ::geteuid() != 0 || (info.st_mode & 0222) != 0;
}

// ResolveReplaceTarget, also giving the stat of an existing target. Walks
// the chain of links one by one (readlink), asking the rule for each.
WriteError ResolveWithInfo(const std::string& path, std::string& target, bool& exists,
                           struct stat& info) {
  exists = false;
  target = path;
  std::string current = path;
  for (int links = 0;; ++links) {
    if (::lstat(current.c_str(), &info) != 0) {
      // Nothing there: a new file at `path`; a dangling link is replaced
      // itself.
      return WriteError::None;
    }
    if (!S_ISLNK(info.st_mode)) break;
    if (links == kMaxLinks) {
      errno = ELOOP;
      return WriteError::Failed;
    }
    if (!MayFollowLink(current, info)) {
      target = current;
      errno = EPERM;
      return WriteError::ForeignLink;
    }
    std::string next(PATH_MAX, '\0');
    const ssize_t length = ::readlink(current.c_str(), next.data(), next.size());
    if (length < 0 || static_cast<size_t>(length) >= next.size()) return WriteError::None;
    next.resize(static_cast<size_t>(length));
    if (next.empty()) return WriteError::None;
    current = next[0] == '/' ? next : FolderPart(current) + next;
  }
  target = current;
  exists = true;
  if (!S_ISREG(info.st_mode)) {
    errno = S_ISDIR(info.st_mode) ? EISDIR : EINVAL;
    return WriteError::NotRegular;
  }
  if (!MayWriteFile(target, info)) {
    errno = EACCES;
    return WriteError::ReadOnly;
  }
  return WriteError::None;
}

}  // namespace

WriteError ResolveReplaceTarget(const std::string& path, std::string& target, bool& exists) {
  struct stat info;
  return ResolveWithInfo(path, target, exists, info);
}

// The system's reason comes from SystemErrorText, German for the usual
// causes.
std::string WriteErrorText(WriteError error, int system_error) {
  switch (error) {
    case WriteError::None:
      return std::string();
    case WriteError::Failed:
      return SystemErrorText(system_error);
    case WriteError::Stopped:
      return "Schreiben abgebrochen";
    case WriteError::Locked:
      return "Datei wird von einem anderen Programm benutzt";
    case WriteError::NotRegular:
      return "Keine gewöhnliche Datei (Ordner, Gerät oder Pipe)";
    case WriteError::SourceChanged:
      return "Quelldatei wurde während des Kopierens geändert";
    case WriteError::ForeignLink:
      return "Verknüpfung eines anderen Benutzers in einem gemeinsamen Ordner";
    case WriteError::ReadOnly:
      return "Datei ist schreibgeschützt";
  }
  return std::string();
}

// An uncommitted write leaves nothing behind (unless a hook stopped it,
// as a killed process would have).
WholeFileWriter::~WholeFileWriter() { Abandon(); }

// The hook's answer for `step`; Go without a hook. A stop is remembered,
// so that nothing runs after it.
FaultAction WholeFileWriter::Ask(WriteStep step) {
  if (stopped_) return FaultAction::Stop;
  FaultAction action = faults_ != nullptr ? faults_->Before(step) : FaultAction::Go;
  if (action == FaultAction::Unsupported) action = FaultAction::Fail;
  if (action == FaultAction::Stop) {
    stopped_ = true;
    error_ = WriteError::Stopped;
  }
  return action;
}

// Records `error` (the first one counts) and removes the new file; false.
bool WholeFileWriter::Fail(WriteError error) {
  if (error_ == WriteError::None) error_ = error;
  Abandon();
  return false;
}

// Opens the target's lock when asked, then creates the new file: a name
// of its own beside the target (".name.pid-n.tmp"), exclusively, read and
// write, with the target's permission bits or 0600, locked not shared.
bool WholeFileWriter::Begin(const std::string& path, bool refuse_locked) {
  Abandon();
  error_ = WriteError::None;
  stopped_ = false;
  // Only a plain file the user may write is replaced, and only links the
  // system would follow are followed: see ResolveReplaceTarget.
  struct stat existing;
  bool replaces = false;
  WriteError refused = WriteError::None;
  if (replace_links_) {
    // The entry at `path` itself: a link is replaced like a missing file.
    target_ = path;
    if (::lstat(path.c_str(), &existing) == 0 && !S_ISLNK(existing.st_mode)) {
      replaces = true;
      if (!S_ISREG(existing.st_mode)) {
        errno = S_ISDIR(existing.st_mode) ? EISDIR : EINVAL;
        refused = WriteError::NotRegular;
      }
    }
  } else {
    refused = ResolveWithInfo(path, target_, replaces, existing);
  }
  if (refused != WriteError::None) {
    error_ = refused;
    return false;
  }
  if (refuse_locked && replaces &&
      !target_lock_.Open(target_, FileAccess::Read, FileSharing::NotShared)) {
    error_ = WriteError::Locked;
    return false;
  }
  const FaultAction action = Ask(WriteStep::Create);
  if (action == FaultAction::Stop) return false;
  if (action == FaultAction::Fail) {
    errno = EIO;
    return Fail(WriteError::Failed);
  }
  const mode_t mode =
      replaces && !keep_private_ ? (existing.st_mode & 07777) : kNewFileMode;
  // What killed writers left in this folder goes first.
  RemoveAbandonedTempFiles(FolderPart(target_));
  // The new file is ours alone and locked from its creation (so no
  // clean-up takes it); it gets the mode of the file it replaces.
  fd_ = CreateFileBeside(target_, temp_path_, kNewFileMode);
  if (fd_ < 0) return Fail(WriteError::Failed);
  if (mode != kNewFileMode && ::fchmod(fd_, mode) != 0) return Fail(WriteError::Failed);
  return true;
}

// Writes `bytes` in blocks, each one step, retrying interrupted and
// partial writes.
bool WholeFileWriter::Append(std::string_view bytes) {
  if (fd_ < 0) return false;
  while (!bytes.empty()) {
    const std::string_view block = bytes.substr(0, kWholeWriteBlock);
    const FaultAction action = Ask(WriteStep::Write);
    if (action == FaultAction::Stop) return false;
    if (action == FaultAction::Fail) {
      errno = ENOSPC;
      return Fail(WriteError::Failed);
    }
    size_t done = 0;
    while (done < block.size()) {
      const ssize_t written = ::write(fd_, block.data() + done, block.size() - done);
      if (written < 0 && errno == EINTR) continue;
      if (written <= 0) {
        if (written == 0) errno = ENOSPC;
        return Fail(WriteError::Failed);
      }
      done += static_cast<size_t>(written);
    }
    bytes.remove_prefix(block.size());
  }
  return true;
}

// fsync, close (or hand over), rename, folder fsync; each a step. A
// failure before the rename removes the new file; the folder's flush
// failing after it counts as a failure too, though the new content is in
// place by then.
bool WholeFileWriter::Commit(File* keep) {
  if (fd_ < 0) return false;
  FaultAction action = Ask(WriteStep::Sync);
  if (action == FaultAction::Stop) return false;
  if (action == FaultAction::Fail) errno = EIO;
  if (action == FaultAction::Fail || ::fsync(fd_) != 0) return Fail(WriteError::Failed);

  action = Ask(WriteStep::Close);
  if (action == FaultAction::Stop) return false;
  if (action == FaultAction::Fail) {
    errno = EIO;
    return Fail(WriteError::Failed);
  }
  // `held` keeps the new file's lock until it has its place: the file is
  // handed on open (`keep`), or a second descriptor of it holds the lock
  // through the rename, so that no clean-up takes it for a killed
  // writer's in between.
  int held = -1;
  if (keep != nullptr) {
    held = fd_;  // stays open and locked; renamed below
  } else {
    held = ::fcntl(fd_, F_DUPFD_CLOEXEC, 0);
    if (::close(fd_) != 0) {
      const int error = errno;
      fd_ = -1;
      if (held >= 0) ::close(held);
      errno = error;
      return Fail(WriteError::Failed);
    }
  }
  fd_ = -1;

  action = Ask(WriteStep::Rename);
  if (action == FaultAction::Stop) {
    if (held >= 0) ::close(held);
    return false;
  }
  if (action == FaultAction::Fail) errno = EIO;
  if (action == FaultAction::Fail || ::rename(temp_path_.c_str(), target_.c_str()) != 0) {
    const int error = errno;
    if (held >= 0) ::close(held);
    errno = error;
    return Fail(WriteError::Failed);
  }
  temp_path_.clear();
  target_lock_.Close();
  if (keep != nullptr) {
    keep->Adopt(held);
  } else if (held >= 0) {
    ::close(held);
  }

  action = Ask(WriteStep::SyncFolder);
  if (action == FaultAction::Stop) return false;
  if (action == FaultAction::Fail) {
    errno = EIO;
    error_ = WriteError::Failed;
    return false;
  }
  if (!SyncFolder(FolderPart(target_))) {
    error_ = WriteError::Failed;
    return false;
  }
  return true;
}

// Closes and removes the new file; after a stop (a simulated kill) the new
// file stays where it is, as it would. Keeps errno.
void WholeFileWriter::Abandon() {
  const int error = errno;
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (!temp_path_.empty() && !stopped_) ::unlink(temp_path_.c_str());
  temp_path_.clear();
  target_lock_.Close();
  errno = error;
}

// Begin, Append, Commit.
bool WriteFileWhole(const std::string& path, std::string_view bytes, WriteFaults* faults,
                    WriteError* error, bool refuse_locked, File* keep) {
  WholeFileWriter writer(faults);
  const bool ok = writer.Begin(path, refuse_locked) && writer.Append(bytes) && writer.Commit(keep);
  if (error != nullptr) *error = ok ? WriteError::None : writer.Error();
  return ok;
}

// Opens the source without waiting (O_NONBLOCK: a FIFO without a writer
// cannot hang the copy), refuses anything but a plain file, copies it in
// blocks and compares the byte count and the source's size and time with
// those at the start before the copy is renamed into place.
bool CopyFileWhole(const std::string& from, const std::string& to, WriteFaults* faults,
                   WriteError* error) {
  WriteError failure = WriteError::Failed;
  bool ok = false;
  int in;
  do {
    in = ::open(from.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  } while (in < 0 && errno == EINTR);
  struct stat before;
  if (in >= 0 && ::fstat(in, &before) == 0) {
    struct stat target_info;
    if (!S_ISREG(before.st_mode)) {
      failure = WriteError::NotRegular;
    } else if (::stat(to.c_str(), &target_info) == 0 && target_info.st_dev == before.st_dev &&
               target_info.st_ino == before.st_ino) {
      ok = true;  // the same file: nothing to copy
    } else {
      WholeFileWriter writer(faults);
      if (writer.Begin(to)) {
        std::string buffer(kCopyBlock, '\0');
        int64_t copied = 0;
        bool read_ok = true;
        for (;;) {
          const ssize_t got = ::read(in, buffer.data(), buffer.size());
          if (got < 0 && errno == EINTR) continue;
          if (got < 0) {
            read_ok = false;
            break;
          }
          if (got == 0) break;
          if (!writer.Append(std::string_view(buffer.data(), static_cast<size_t>(got)))) break;
          copied += got;
        }
        struct stat after;
        const bool unchanged = ::fstat(in, &after) == 0 && after.st_size == before.st_size &&
                               after.st_mtim.tv_sec == before.st_mtim.tv_sec &&
                               after.st_mtim.tv_nsec == before.st_mtim.tv_nsec &&
                               copied == static_cast<int64_t>(before.st_size);
        if (writer.Error() != WriteError::None) {
          failure = writer.Error();
        } else if (!read_ok) {
          writer.Abandon();
        } else if (!unchanged) {
          writer.Abandon();
          failure = WriteError::SourceChanged;
        } else {
          ok = writer.Commit();
          if (!ok) failure = writer.Error();
        }
      } else {
        failure = writer.Error();
      }
    }
  }
  if (in >= 0) ::close(in);
  if (error != nullptr) *error = ok ? WriteError::None : failure;
  return ok;
}

bool WriteWholeFile(const std::string& path, std::string_view bytes) {
  return WriteFileWhole(path, bytes);
}

bool CopyFileOverwrite(const std::string& from, const std::string& to) {
  return CopyFileWhole(from, to);
}

}  // namespace quendrik
