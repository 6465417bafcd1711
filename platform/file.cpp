#include "platform/file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>
#include <cstdio>
#include <string>
#include <utility>

#include "platform/system.h"

namespace quendrik {

namespace {

// Largest single read or write request handed to the system.
constexpr int64_t kMaxChunk = int64_t{1} << 30;
// How many names a file beside a target tries before giving up.
constexpr int kTempNameAttempts = 100;

// Writes all `size` bytes of `data` to `fd` at its position, retrying after
// interruptions and partial writes; false when a byte could not be written.
bool WriteAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    const size_t chunk = size < static_cast<size_t>(kMaxChunk) ? size : static_cast<size_t>(kMaxChunk);
    const ssize_t written = ::write(fd, data, chunk);
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (written == 0) return false;  // nothing accepted: no progress possible
    data += written;
    size -= static_cast<size_t>(written);
  }
  return true;
}

// Reads until `count` bytes are in `buffer` or the file ends; -1 on error.
// With `offset` >= 0 the bytes come from there (pread) and the position
// stays; with -1 they come from the position, which moves on.
int64_t ReadAll(int fd, char* buffer, int64_t count, int64_t offset = -1) {
  int64_t total = 0;
  while (total < count) {
    const int64_t want = count - total < kMaxChunk ? count - total : kMaxChunk;
    const ssize_t got =
        offset < 0 ? ::read(fd, buffer + total, static_cast<size_t>(want))
                   : ::pread(fd, buffer + total, static_cast<size_t>(want),
                             static_cast<off_t>(offset + total));
    if (got < 0) {
      if (errno == EINTR) continue;
      return -1;
    }
    if (got == 0) break;
    total += got;
  }
  return total;
}

// Closes `fd` when it is a descriptor; used on paths that already failed.
void CloseDescriptor(int fd) {
  if (fd >= 0) ::close(fd);
}

// Opens `path` with `flags` (close-on-exec added, retried when
// interrupted) and fills `info`. A folder is not a file: it fails. Returns
// the descriptor, or -1 with nothing left open.
int OpenDescriptor(const std::string& path, int flags, struct stat& info) {
  int fd;
  do {
    fd = ::open(path.c_str(), flags | O_CLOEXEC, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return -1;
  if (::fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) {
    CloseDescriptor(fd);
    return -1;
  }
  return fd;
}

// Pushes the entries of the folder that holds `path` to the disk, so that
// a rename in it survives a crash. Best effort: a folder that cannot be
// synced changes nothing for the caller.
void SyncFolderOf(const std::string& path) { SyncFolder(FolderPart(path)); }

}  // namespace

// Tries ".name.pid-n.tmp" for n = 0, 1, ... with O_EXCL until one is new;
// any failure other than an existing name ends the tries. errno stays that
// of the last open. The new file is locked (without waiting; shared or
// exclusive as asked) before it is handed out: a name that someone else locked in the moment
// between the creation and the lock, or that no longer names the file
// once it is locked, is one that a clean-up of abandoned files
// (platform/stray_files.h) took; the next name is tried.
int CreateFileBeside(const std::string& path, std::string& temp_path, unsigned mode,
                     bool shared_lock) {
  for (int attempt = 0; attempt < kTempNameAttempts; ++attempt) {
    temp_path = FolderPart(path);
    temp_path += '.';
    temp_path += FilePart(path);
    temp_path += '.';
    temp_path += std::to_string(::getpid());
    temp_path += '-';
    temp_path += std::to_string(attempt);
    temp_path += ".tmp";
    int fd;
    do {
      fd = ::open(temp_path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC,
                  static_cast<mode_t>(mode));
    } while (fd < 0 && errno == EINTR);
    if (fd >= 0) {
      struct stat held;
      struct stat named;
      if (::flock(fd, (shared_lock ? LOCK_SH : LOCK_EX) | LOCK_NB) == 0 && ::fstat(fd, &held) == 0 &&
          ::lstat(temp_path.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
          held.st_ino == named.st_ino) {
        return fd;
      }
      ::close(fd);
      continue;
    }
    if (errno != EEXIST) break;
  }
  temp_path.clear();
  return -1;
}

File::~File() { Close(); }

File::File(File&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

File& File::operator=(File&& other) noexcept {
  if (this != &other) {
    Close();
    fd_ = std::exchange(other.fd_, -1);
  }
  return *this;
}

// Opens with open(2) (close-on-exec; reading without waiting for a FIFO's
// writer), takes the advisory lock of `sharing`
// without waiting, and only then empties a Create file. A folder is not a
// file and fails. Any failure leaves nothing open.
bool File::Open(const std::string& path, FileAccess access, FileSharing sharing) {
  Close();
  int flags = 0;
  switch (access) {
    case FileAccess::Read:
      // Without waiting: a FIFO without a writer would block the open.
      flags |= O_RDONLY | O_NONBLOCK | O_NOCTTY;
      break;
    case FileAccess::ReadWrite:
      flags |= O_RDWR | O_CREAT;
      break;
    case FileAccess::Create:
      flags |= O_WRONLY | O_CREAT;  // emptied after the lock is held
      break;
  }
  struct stat info;
  const int fd = OpenDescriptor(path, flags, info);
  if (fd < 0) return false;
  const int lock = (sharing == FileSharing::SharedRead ? LOCK_SH : LOCK_EX) | LOCK_NB;
  int locked;
  do {
    locked = ::flock(fd, lock);
  } while (locked != 0 && errno == EINTR);
  if (locked != 0) {
    const int error = errno;
    CloseDescriptor(fd);
    errno = error;
    return false;
  }
  // Reads after the open wait as usual.
  if ((flags & O_NONBLOCK) != 0) ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  // Devices such as /dev/null cannot be cut; only plain files are emptied.
  if (access == FileAccess::Create && S_ISREG(info.st_mode) && ::ftruncate(fd, 0) != 0) {
    CloseDescriptor(fd);
    return false;
  }
  fd_ = fd;
  return true;
}

// Tries Open every few milliseconds until it succeeds, fails for another
// reason than the lock, or the time is up; after a wait, the file that
// got locked must still be the one `path` names (a writer that renames
// its new file over the old one releases the old one's lock).
bool File::OpenWaiting(const std::string& path, FileAccess access, FileSharing sharing, int wait_ms) {
  constexpr auto kPause = std::chrono::milliseconds(20);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(wait_ms);
  for (;;) {
    if (Open(path, access, sharing)) {
      // Renamed over meanwhile: the file now at `path` is the one to read,
      // unless the time is up (what is open is whole all the same).
      if (IsFileAt(path) || std::chrono::steady_clock::now() >= deadline) return true;
      Close();
      continue;
    }
    if (errno != EWOULDBLOCK && errno != EAGAIN) return false;
    if (std::chrono::steady_clock::now() >= deadline) {
      errno = EWOULDBLOCK;
      return false;
    }
    std::this_thread::sleep_for(kPause);
  }
}

// Releases the lock and the descriptor; harmless when not open.
void File::Close() {
  if (fd_ >= 0) {
    ::close(fd_);
    fd_ = -1;
  }
}

// Closes what was open and owns `fd` from now on.
void File::Adopt(int fd) {
  Close();
  fd_ = fd;
}

// S_ISREG of the open descriptor.
bool File::IsPlainFile() const {
  struct stat info;
  return fd_ >= 0 && ::fstat(fd_, &info) == 0 && S_ISREG(info.st_mode);
}

// Size in bytes now, from the open descriptor; -1 when not open.
int64_t File::Size() const {
  struct stat info;
  if (fd_ < 0 || ::fstat(fd_, &info) != 0) return -1;
  return static_cast<int64_t>(info.st_size);
}

// Sets the position to `offset` bytes from the start (offset >= 0).
bool File::Seek(int64_t offset) {
  if (fd_ < 0 || offset < 0) return false;
  return ::lseek(fd_, static_cast<off_t>(offset), SEEK_SET) == static_cast<off_t>(offset);
}

// Reads up to `count` bytes at the position, looping over short reads and
// interruptions; fewer only at the end of the file, -1 on error.
int64_t File::Read(void* buffer, int64_t count) {
  if (fd_ < 0 || count < 0 || (count > 0 && buffer == nullptr)) return -1;
  return ReadAll(fd_, static_cast<char*>(buffer), count);
}

// Reads up to `count` bytes at `offset` (pread, the position stays);
// fewer only at the end of the file, -1 on error.
int64_t File::ReadAt(int64_t offset, void* buffer, int64_t count) const {
  if (fd_ < 0 || offset < 0 || count < 0 || (count > 0 && buffer == nullptr)) return -1;
  return ReadAll(fd_, static_cast<char*>(buffer), count, offset);
}

// Writes every byte at the position; false as soon as one cannot be
// written (disk full, file cut off, no rights).
bool File::Write(std::string_view bytes) {
  if (fd_ < 0) return false;
  return WriteAll(fd_, bytes.data(), bytes.size());
}

// Cuts the file at the current position; false on failure.
bool File::TruncateHere() {
  if (fd_ < 0) return false;
  const off_t here = ::lseek(fd_, 0, SEEK_CUR);
  if (here < 0) return false;
  return ::ftruncate(fd_, here) == 0;
}

// Pushes written data to the disk; devices without a disk count as done.
bool File::Flush() {
  if (fd_ < 0) return false;
  if (::fsync(fd_) == 0) return true;
  // Devices and pipes have nothing to push to a disk.
  return errno == EINVAL || errno == EROFS;
}

// Last-write time in seconds since 1970 (UTC); -1 when unknown.
int64_t File::LastWriteTime() const {
  struct stat info;
  if (fd_ < 0 || ::fstat(fd_, &info) != 0) return -1;
  return static_cast<int64_t>(info.st_mtime);
}

// A fresh temporary file beside `target`, with the usual permissions of a
// new file (0666 less the umask), locked shared while it is open: enough
// to keep a clean-up away, and no obstacle to a reader of the target it
// is renamed to.
bool File::CreateBeside(const std::string& target, std::string& temp_path) {
  Close();
  fd_ = CreateFileBeside(target, temp_path, 0666, true);
  return fd_ >= 0;
}

// Same device and inode for the open descriptor and the path (followed
// through links).
bool File::IsFileAt(const std::string& path) const {
  struct stat held;
  struct stat named;
  if (fd_ < 0 || ::fstat(fd_, &held) != 0 || ::stat(path.c_str(), &named) != 0) return false;
  return held.st_dev == named.st_dev && held.st_ino == named.st_ino;
}

// Size and last-write time (nanoseconds since 1970) from one fstat.
bool File::Stamp(int64_t& size, int64_t& modified_ns) const {
  struct stat info;
  if (fd_ < 0 || ::fstat(fd_, &info) != 0) return false;
  size = static_cast<int64_t>(info.st_size);
  modified_ns = static_cast<int64_t>(info.st_mtim.tv_sec) * 1000000000 +
                static_cast<int64_t>(info.st_mtim.tv_nsec);
  return true;
}

bool File::Identity(FileIdentity& identity) const {
  struct stat info;
  if (fd_ < 0 || ::fstat(fd_, &info) != 0) return false;
  identity.device = static_cast<uint64_t>(info.st_dev);
  identity.inode = static_cast<uint64_t>(info.st_ino);
  identity.size = static_cast<int64_t>(info.st_size);
  identity.modifiedNs = static_cast<int64_t>(info.st_mtim.tv_sec) * 1000000000 +
                        static_cast<int64_t>(info.st_mtim.tv_nsec);
  identity.changedNs = static_cast<int64_t>(info.st_ctim.tv_sec) * 1000000000 +
                       static_cast<int64_t>(info.st_ctim.tv_nsec);
  return true;
}

// fcntl(F_DUPFD_CLOEXEC): the copy shares the open file description, so
// the lock taken at opening stays until both are closed; reads by offset
// (ReadAt) do not touch the shared position.
bool File::Duplicate(File& copy) const {
  copy.Close();
  if (fd_ < 0) return false;
  const int fd = ::fcntl(fd_, F_DUPFD_CLOEXEC, 0);
  if (fd < 0) return false;
  copy.fd_ = fd;
  return true;
}

// True when `path` names something that exists and is not a folder.
bool FileExists(const std::string& path) {
  struct stat info;
  return ::stat(path.c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
}

// Size in bytes of an existing non-folder, else -1.
int64_t FileSizeOf(const std::string& path) {
  struct stat info;
  if (::stat(path.c_str(), &info) != 0 || S_ISDIR(info.st_mode)) return -1;
  return static_cast<int64_t>(info.st_size);
}

// Deletes a file; false when it could not be deleted (also when missing).
bool RemoveFile(const std::string& path) { return ::unlink(path.c_str()) == 0; }

// fsync(2) on the folder opened read-only; a file system that cannot sync
// a folder (EINVAL) has nothing to push.
bool SyncFolder(const std::string& folder) {
  const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = ::fsync(fd) == 0 || errno == EINVAL;
  ::close(fd);
  return ok;
}

// Renames with rename(2), then syncs the folder of `to`.
bool RenameFile(const std::string& from, const std::string& to) {
  if (::rename(from.c_str(), to.c_str()) != 0) return false;
  SyncFolderOf(to);
  return true;
}

// A hard link with link(2).
bool LinkFile(const std::string& existing, const std::string& link_path) {
  return ::link(existing.c_str(), link_path.c_str()) == 0;
}

// Reads all bytes of `path` into `bytes` (cleared first).
BoundedRead ReadBounded(const File& file, int64_t limit, std::string& bytes) {
  bytes.clear();
  const int64_t size = file.Size();
  if (size < 0) return BoundedRead::Failed;
  if (size > limit) return BoundedRead::TooLarge;
  bytes.assign(static_cast<size_t>(size) + 1, '\0');
  const int64_t got = file.ReadAt(0, bytes.data(), size + 1);
  if (got < 0) {
    bytes.clear();
    return BoundedRead::Failed;
  }
  if (got > limit) {
    bytes.clear();
    return BoundedRead::TooLarge;
  }
  bytes.resize(static_cast<size_t>(got));
  return BoundedRead::Read;
}

bool ReadWholeFile(const std::string& path, std::string& bytes) {
  bytes.clear();
  struct stat info;
  const int fd = OpenDescriptor(path, O_RDONLY, info);
  if (fd < 0) return false;
  static constexpr size_t kChunk = 64 * 1024;
  size_t filled = 0;
  bool ok = true;
  for (;;) {
    if (bytes.size() - filled < kChunk) bytes.resize(filled + kChunk);
    const int64_t got = ReadAll(fd, bytes.data() + filled, static_cast<int64_t>(kChunk));
    if (got < 0) {
      ok = false;
      break;
    }
    if (got == 0) break;
    filled += static_cast<size_t>(got);
  }
  CloseDescriptor(fd);
  bytes.resize(ok ? filled : 0);
  return ok;
}

}  // namespace quendrik
