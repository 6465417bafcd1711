// Files mapped into memory for reading.
//
// A MappedFile shows the whole of a plain file as read-only bytes; the
// pages are read by the system when they are first touched and count
// towards the process's memory only then. The mapping holds the file it
// was made of: a file renamed over the path later does not change it.
// Files the program writes are always replaced by a rename
// (platform/whole_file.h), never cut in place, which a mapping would not
// survive.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/file.h"

namespace quendrik {

class MappedFile {
 public:
  MappedFile() = default;
  ~MappedFile();
  MappedFile(const MappedFile&) = delete;
  MappedFile& operator=(const MappedFile&) = delete;
  MappedFile(MappedFile&& other) noexcept;
  MappedFile& operator=(MappedFile&& other) noexcept;

  // Maps the plain file at `path` whole, read-only. False (nothing mapped)
  // when it is missing, not a plain file, empty or cannot be mapped.
  bool Open(const std::string& path);
  void Close();

  bool IsOpen() const { return data_ != nullptr; }
  const char* Data() const { return static_cast<const char*>(data_); }
  size_t Size() const { return size_; }

 private:
  void* data_ = nullptr;
  size_t size_ = 0;
};

// The user's cache folder for this program, ending with "/":
// $XDG_CACHE_HOME when it is an absolute path, else $HOME/.cache, with the
// subfolder "quendrik-preisliste/". Empty when neither is known. Not
// created here.
std::string ProgramCacheFolder();

}  // namespace quendrik
