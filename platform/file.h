// Files with the sharing modes of the system.
//
// "Shared for reading" and "not shared" are advisory locks: a shared lock
// (flock LOCK_SH) for FileSharing::SharedRead, an exclusive lock taken
// without waiting (LOCK_EX | LOCK_NB) for FileSharing::NotShared. An open
// that cannot get its lock fails, as a sharing violation does. Two opens of
// the same file in one process conflict like two processes would, because
// every File has its own open file description.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace quendrik {

enum class FileAccess {
  Read,       // existing file, reading only
  ReadWrite,  // reading and writing; created when missing
  Create,     // writing; created when missing, emptied when it exists
};

enum class FileSharing { SharedRead, NotShared };

// What tells one file's content from another's: the file itself (device
// and inode), its size and last-write time in nanoseconds, and the time
// of its last change in nanoseconds (st_ctime), which every write and
// every setting of the last-write time moves to the present: a file
// rewritten in place with its old date keeps size, inode and last-write
// time, but not this.
struct FileIdentity {
  uint64_t device = 0;
  uint64_t inode = 0;
  int64_t size = 0;
  int64_t modifiedNs = 0;
  int64_t changedNs = 0;
  bool operator==(const FileIdentity&) const = default;
};

class File {
 public:
  File() = default;
  ~File();
  File(const File&) = delete;
  File& operator=(const File&) = delete;
  File(File&& other) noexcept;
  File& operator=(File&& other) noexcept;

  // Opens `path`; false when it cannot be opened or locked (nothing stays
  // open then). A Read open does not wait for a FIFO's writer. A Create open takes its lock before it empties the file,
  // so a file held by someone else is left untouched.
  bool Open(const std::string& path, FileAccess access, FileSharing sharing);
  // Open, waiting up to `wait_ms` milliseconds for a lock that another
  // open file holds against `sharing` (a writer's exclusive lock against
  // a shared reader). A file renamed over `path` while it waited is opened
  // anew, so that the lock is held on the file `path` names. False with
  // errno EWOULDBLOCK when the lock was still held at the end.
  bool OpenWaiting(const std::string& path, FileAccess access, FileSharing sharing, int wait_ms);
  bool IsOpen() const { return fd_ >= 0; }
  void Close();
  // Takes over `fd`, an open descriptor of this layer (whole_file.cpp),
  // with whatever lock it holds; a file open before is closed.
  void Adopt(int fd);

  // Whether the open file is a plain file (not a device, FIFO or socket).
  bool IsPlainFile() const;
  // Size in bytes now (-1 when not open).
  int64_t Size() const;
  // Moves the read/write position; false on failure.
  bool Seek(int64_t offset);
  // Reads up to `count` bytes at the position; returns the number read
  // (fewer only at the end of the file), or -1 on error.
  int64_t Read(void* buffer, int64_t count);
  // Reads up to `count` bytes at `offset` without moving the position.
  int64_t ReadAt(int64_t offset, void* buffer, int64_t count) const;
  // Writes all of `bytes` at the position; false when any byte could not
  // be written (disk full, file cut off, no rights).
  bool Write(std::string_view bytes);
  // Cuts the file at the current position; false on failure.
  bool TruncateHere();
  // Pushes written data to the disk; false on failure.
  bool Flush();
  // Last-write time in seconds since 1970-01-01 UTC, or -1.
  int64_t LastWriteTime() const;
  // Whether `path` names the file this one has open (same device and
  // inode). False when the path is gone, names another file (one renamed
  // over it) or this file is not open.
  bool IsFileAt(const std::string& path) const;
  // Creates a new, empty file beside `target` (same folder, a hidden name of
  // its own ending in ".tmp"), open for reading and writing and locked
  // shared (FileSharing::SharedRead) while it is open, so that no clean-up
  // takes it for a killed writer's (platform/stray_files.h) and readers of
  // the target it becomes may open it; its path goes to `temp_path`.
  // False, with nothing created, when that is not possible.
  bool CreateBeside(const std::string& target, std::string& temp_path);
  // Size and last-write time in nanoseconds of the open file, taken
  // together: tells whether its content may have changed since an earlier
  // call. False when not open or unknown.
  bool Stamp(int64_t& size, int64_t& modified_ns) const;
  // Device, inode, size, last-write and change times of the open file,
  // taken together. False when not open or unknown.
  bool Identity(FileIdentity& identity) const;
  // Makes `copy` a second descriptor of the same open file (same content,
  // same lock), for reading on another thread: each descriptor can be
  // closed on its own. False, `copy` closed, when that is not possible.
  bool Duplicate(File& copy) const;

 private:
  int fd_ = -1;
};

// Within this layer (File::CreateBeside, whole_file.cpp): creates a new,
// empty file beside `path` (same folder, the hidden name ".name.pid-n.tmp"
// of its own), exclusively, open for reading and writing with the
// permission bits `mode` (less the umask) and locked (flock; shared with
// `shared_lock`, else not shared), and puts its path into
// `temp_path`. Returns the descriptor, or -1 (errno set, `temp_path`
// empty) when no such file can be created.
int CreateFileBeside(const std::string& path, std::string& temp_path, unsigned mode,
                     bool shared_lock = false);

// Whole-file helpers (no locking).
bool FileExists(const std::string& path);
int64_t FileSizeOf(const std::string& path);  // -1 when missing
bool RemoveFile(const std::string& path);
// Reads a whole file into `bytes`; false when it cannot be read.
bool ReadWholeFile(const std::string& path, std::string& bytes);
// Reads the whole of the open `file` from its start into `bytes`, at most
// `limit` bytes: a file that is larger, or grows past the bound while it
// is read (one byte past it is read to see that), is refused with
// TooLarge; Failed when its size or bytes cannot be read. `bytes` is empty
// unless Read.
enum class BoundedRead { Read, Failed, TooLarge };
BoundedRead ReadBounded(const File& file, int64_t limit, std::string& bytes);
// Writing a file for the user, whole or not at all: platform/whole_file.h.
// Renames `from` to `to` in one step (an existing `to` is replaced) and
// pushes the folder entry to the disk; false when the rename failed.
bool RenameFile(const std::string& from, const std::string& to);
// Pushes the entries of `folder` ("" for the current folder) to the disk,
// so that a rename in it survives a crash; false when it cannot.
bool SyncFolder(const std::string& folder);
// Gives the existing file `existing` the second name `link_path` (a hard
// link in the same file system); false when that is not possible.
bool LinkFile(const std::string& existing, const std::string& link_path);

}  // namespace quendrik
