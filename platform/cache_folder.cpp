// The cache folder: where it is, whether it is the user's own, and the
// opening of a kept file in it. See platform/cache_folder.h.
#include "platform/cache_folder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <vector>

#include "platform/system.h"

namespace quendrik {

namespace {

// A folder on the way to the cache folder: this user's or root's, and
// written by no one else unless it is sticky (others may then only add
// and remove entries of their own).
bool SafeFolderOnTheWay(const struct stat& info) {
  if (!S_ISDIR(info.st_mode)) return false;
  if (info.st_uid != 0 && info.st_uid != ::geteuid()) return false;
  return (info.st_mode & (S_IWGRP | S_IWOTH)) == 0 || (info.st_mode & S_ISVTX) != 0;
}

// Every folder above `path` (an absolute path without a trailing "/"),
// each followed through its links, is safe on the way.
bool FoldersAboveAreSafe(const std::string& path) {
  for (size_t slash = 0; slash != std::string::npos && slash < path.size();
       slash = path.find('/', slash + 1)) {
    const std::string above = slash == 0 ? "/" : path.substr(0, slash);
    struct stat info;
    if (::stat(above.c_str(), &info) != 0 || !SafeFolderOnTheWay(info)) return false;
  }
  return true;
}

// `folder` as an absolute path without a trailing "/".
std::string AbsoluteWithoutSlash(const std::string& folder) {
  std::string path = folder;
  if (path.empty() || path[0] != '/') path = CurrentFolder() + path;
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

}  // namespace

std::string ProgramCacheFolder() {
  std::string base = EnvironmentVariable("XDG_CACHE_HOME");
  if (base.empty() || base[0] != '/') {
    const std::string home = EnvironmentVariable("HOME");
    if (home.empty() || home[0] != '/') return {};
    base = WithTrailingSlash(home) + ".cache";
  }
  return WithTrailingSlash(base) + "quendrik-preisliste/";
}

// mkdir 0700 for each missing part (the umask can only take bits away),
// then the checks of the header on the path as written and on the path
// with its links resolved (realpath), so that a link on the way leads
// only through folders that are safe as well.
bool MakeOwnCacheFolder(const std::string& folder) {
  if (folder.empty()) return false;
  const std::string path = AbsoluteWithoutSlash(folder);
  if (path.size() <= 1) return false;
  for (size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
    const std::string part = slash == std::string::npos ? path : path.substr(0, slash);
    if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
    if (slash == std::string::npos) break;
  }
  struct stat own;
  if (::lstat(path.c_str(), &own) != 0 || !S_ISDIR(own.st_mode) || own.st_uid != ::geteuid() ||
      (own.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
    return false;
  }
  if (!FoldersAboveAreSafe(path)) return false;
  std::vector<char> resolved(PATH_MAX + 1, '\0');
  if (::realpath(path.c_str(), resolved.data()) == nullptr) return false;
  const std::string real = AbsoluteWithoutSlash(resolved.data());
  struct stat real_info;
  return ::stat(real.c_str(), &real_info) == 0 && real_info.st_dev == own.st_dev &&
         real_info.st_ino == own.st_ino && FoldersAboveAreSafe(real);
}

bool OpenOwnFile(const std::string& path, File& file) {
  file.Close();
  int fd;
  do {
    fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return false;
  struct stat info;
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != ::geteuid() ||
      (info.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
    ::close(fd);
    return false;
  }
  file.Adopt(fd);
  return true;
}

}  // namespace quendrik
