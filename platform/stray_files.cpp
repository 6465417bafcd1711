// Temporary files of writers that are gone, told by their locks. See
// platform/stray_files.h.
#include "platform/stray_files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "platform/switch_journal.h"
#include "platform/system.h"

namespace quendrik {

namespace {

// Whether `rest` ends with "-digits" after "digits", removing both.
bool TakeCounter(std::string_view& rest) {
  size_t n = 0;
  while (n < rest.size() && rest[rest.size() - 1 - n] >= '0' && rest[rest.size() - 1 - n] <= '9') ++n;
  if (n == 0 || n >= rest.size() || rest[rest.size() - 1 - n] != '-') return false;
  rest.remove_suffix(n + 1);
  size_t p = 0;
  while (p < rest.size() && rest[rest.size() - 1 - p] >= '0' && rest[rest.size() - 1 - p] <= '9') ++p;
  if (p == 0 || p > 12 || p >= rest.size() || rest[rest.size() - 1 - p] != '.') return false;
  rest.remove_suffix(p + 1);
  return true;
}

// Whether `path` is (still) the file `held` describes.
bool SameFile(const struct stat& held, const std::string& path) {
  struct stat named;
  return ::lstat(path.c_str(), &named) == 0 && named.st_dev == held.st_dev &&
         named.st_ino == held.st_ino;
}

// Removes `path` when it is a plain file of the user's own that nobody
// holds locked, while this process holds its lock.
bool RemoveWhenAbandoned(const std::string& path, const std::string& journal) {
  struct stat named;
  if (::lstat(path.c_str(), &named) != 0 || !S_ISREG(named.st_mode) ||
      named.st_uid != ::geteuid()) {
    return false;
  }
  int fd;
  do {
    fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return false;
  bool removed = false;
  struct stat held;
  if (::fstat(fd, &held) == 0 && S_ISREG(held.st_mode) && held.st_dev == named.st_dev &&
      held.st_ino == named.st_ino && ::flock(fd, LOCK_EX | LOCK_NB) == 0) {
    // Held now: a writer that made the name after this check cannot lock
    // it and takes another one. The name must still be this file, and a
    // switch that began meanwhile has the say over what it names.
    struct stat journal_info;
    if (SameFile(held, path) && ::lstat(journal.c_str(), &journal_info) != 0 && errno == ENOENT) {
      removed = ::unlink(path.c_str()) == 0;
    }
  }
  ::close(fd);
  return removed;
}

}  // namespace

// From the end: optional ".alt", ".tmp", "-N", ".PID", then ".TARGET".
bool IsTempFileName(std::string_view name) {
  std::string_view rest = name;
  if (rest.ends_with(".alt")) rest.remove_suffix(4);
  if (!rest.ends_with(".tmp")) return false;
  rest.remove_suffix(4);
  if (!TakeCounter(rest)) return false;
  return rest.size() >= 2 && rest[0] == '.' && rest.find('/') == std::string_view::npos;
}

// Nothing while a journal lies in the folder; then each candidate alone.
int RemoveAbandonedTempFiles(const std::string& folder) {
  const std::string journal = folder + kSwitchJournalName;
  struct stat journal_info;
  if (::lstat(journal.c_str(), &journal_info) == 0 || errno != ENOENT) return 0;
  std::vector<std::string> names;
  if (!ListFolder(folder, ".*.tmp*", names)) return 0;
  int removed = 0;
  for (const std::string& name : names) {
    if (IsTempFileName(name) && RemoveWhenAbandoned(folder + name, journal)) ++removed;
  }
  return removed;
}

}  // namespace quendrik
