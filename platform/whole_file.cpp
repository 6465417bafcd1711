// Whole-or-nothing writes: a new file beside the target, flushed, renamed
// over it, the folder flushed. See platform/whole_file.h.
#include "platform/whole_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <string>

#include "platform/system.h"

namespace quendrik {

namespace {

// Mode of a new file that replaces no file.
constexpr mode_t kNewFileMode = 0600;
// Size of the blocks a copy reads its source in.
constexpr size_t kCopyBlock = 64 * 1024;

// The file a write to `path` replaces: `path` itself, or for a symbolic
// link the file it points to (the link stays). A dangling link, or one that
// cannot be resolved, is replaced itself.
std::string ResolveTarget(const std::string& path) {
  struct stat info;
  if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return path;
  char* resolved = ::realpath(path.c_str(), nullptr);
  if (resolved == nullptr) return path;
  std::string target(resolved);
  std::free(resolved);
  return target;
}

}  // namespace

// An uncommitted write leaves nothing behind (unless a hook stopped it,
// as a killed process would have).
WholeFileWriter::~WholeFileWriter() { Abandon(); }

// The hook's answer for `step`; Go without a hook. A stop is remembered,
// so that nothing runs after it.
FaultAction WholeFileWriter::Ask(WriteStep step) {
  if (stopped_) return FaultAction::Stop;
  const FaultAction action = faults_ != nullptr ? faults_->Before(step) : FaultAction::Go;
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
  target_ = ResolveTarget(path);
  // Only a plain file is replaced: a device, a FIFO or a folder at the
  // path (or behind a link) is something else's, and stays.
  struct stat existing;
  const bool replaces = ::stat(target_.c_str(), &existing) == 0;
  if (replaces && !S_ISREG(existing.st_mode)) {
    errno = S_ISDIR(existing.st_mode) ? EISDIR : EINVAL;
    error_ = WriteError::NotRegular;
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
  fd_ = CreateFileBeside(target_, temp_path_, kNewFileMode);
  if (fd_ < 0) return Fail(WriteError::Failed);
  // The new file is ours alone: lock it before anyone can know its name
  // under the target's, and give it the mode of the file it replaces.
  ::flock(fd_, LOCK_EX | LOCK_NB);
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
  int held = -1;
  if (keep != nullptr) {
    held = fd_;  // stays open and locked; renamed below
  } else if (::close(fd_) != 0) {
    fd_ = -1;
    return Fail(WriteError::Failed);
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
  if (keep != nullptr) keep->Adopt(held);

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
