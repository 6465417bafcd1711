#include "platform/mapped_file.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "platform/system.h"

namespace quendrik {

MappedFile::~MappedFile() { Close(); }

MappedFile::MappedFile(MappedFile&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0)) {}

MappedFile& MappedFile::operator=(MappedFile&& other) noexcept {
  if (this != &other) {
    Close();
    data_ = std::exchange(other.data_, nullptr);
    size_ = std::exchange(other.size_, 0);
  }
  return *this;
}

// open(2) without waiting (a FIFO is refused by its type, not waited for),
// fstat for the type and size, mmap(2) of the whole file shared read-only;
// the descriptor is closed again at once, the mapping keeps the file.
bool MappedFile::Open(const std::string& path) {
  Close();
  int fd;
  do {
    fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return false;
  struct stat info;
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size <= 0) {
    ::close(fd);
    return false;
  }
  const auto size = static_cast<size_t>(info.st_size);
  void* data = ::mmap(nullptr, size, PROT_READ, MAP_SHARED, fd, 0);
  ::close(fd);
  if (data == MAP_FAILED) return false;
  data_ = data;
  size_ = size;
  return true;
}

void MappedFile::Close() {
  if (data_ != nullptr) ::munmap(data_, size_);
  data_ = nullptr;
  size_ = 0;
}

std::string ProgramCacheFolder() {
  std::string base = EnvironmentVariable("XDG_CACHE_HOME");
  if (base.empty() || base[0] != '/') {
    const std::string home = EnvironmentVariable("HOME");
    if (home.empty() || home[0] != '/') return {};
    base = WithTrailingSlash(home) + ".cache";
  }
  return WithTrailingSlash(base) + "quendrik-preisliste/";
}

}  // namespace quendrik
