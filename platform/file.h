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

class File {
 public:
  File() = default;
  ~File();
  File(const File&) = delete;
  File& operator=(const File&) = delete;
  File(File&& other) noexcept;
  File& operator=(File&& other) noexcept;

  // Opens `path`; false when it cannot be opened or locked (nothing stays
  // open then). A Create open takes its lock before it empties the file,
  // so a file held by someone else is left untouched.
  bool Open(const std::string& path, FileAccess access, FileSharing sharing);
  bool IsOpen() const { return fd_ >= 0; }
  void Close();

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
  // Lets only the owner read and write a plain file (mode 0600); other
  // kinds (devices, pipes) are left as they are. False when not open or the
  // mode cannot be set.
  bool KeepPrivate();

 private:
  int fd_ = -1;
};

// Whole-file helpers (no locking).
bool FileExists(const std::string& path);
int64_t FileSizeOf(const std::string& path);  // -1 when missing
bool RemoveFile(const std::string& path);
// Replaces `to` with a copy of `from` through a file beside it that is
// flushed to disk and then renamed over `to`: `to` ends up either unchanged
// (false, nothing else left behind) or the whole copy (true).
bool CopyFileOverwrite(const std::string& from, const std::string& to);
// Reads a whole file into `bytes`; false when it cannot be read.
bool ReadWholeFile(const std::string& path, std::string& bytes);
// Replaces `path` with `bytes` through a new file beside it (mode 0600)
// that is flushed to the disk and renamed over `path`: `path` ends up
// either unchanged (false, nothing else left behind) or all of `bytes`.
bool ReplaceWholeFile(const std::string& path, std::string_view bytes);
// Writes `bytes` as the whole content of `path` (created or replaced).
bool WriteWholeFile(const std::string& path, std::string_view bytes);

}  // namespace quendrik
