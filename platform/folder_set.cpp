// A set of files in a folder of its own, replaced by exchanging two
// folders in one step. See platform/folder_set.h.
#include "platform/folder_set.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/system.h"

namespace quendrik {

namespace {

constexpr const char* kNewTag = ".neu-";
constexpr const char* kOldTag = ".alt-";
constexpr int kNameAttempts = 100;

bool EndsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// Whether `name` is one of the set's names, or the hidden temporary name
// a whole-file writer used for one (".NAME.pid-n.tmp").
bool IsSetName(const std::string& name, const std::vector<std::string>& known) {
  for (const std::string& k : known) {
    if (name == k) return true;
    const std::string prefix = "." + k + ".";
    if (name.size() > prefix.size() + 4 && name.compare(0, prefix.size(), prefix) == 0 && EndsWith(name, ".tmp")) {
      return true;
    }
  }
  return false;
}

// Removes the set's names from `folder` (unlink never follows a link) and
// then the folder; what is not the set's stays, and so does the folder.
void RemoveSetFolder(const std::string& folder, const std::vector<std::string>& known) {
  std::vector<std::string> names;
  FolderEntries(folder, names);
  for (const std::string& name : names) {
    if (IsSetName(name, known)) ::unlink((folder + "/" + name).c_str());
  }
  ::rmdir(folder.c_str());
}

// Opens the folder `path` itself (no link followed) and takes its lock
// without waiting: -1 when it is not a folder or another process holds it.
int LockFolder(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return -1;
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// The reason why the set's folder `folder` (an existing folder) may not be
// replaced, or empty when it may: it must be this user's and hold only
// the set's names as plain files of this user.
std::string RefusalOf(const std::string& folder, const struct stat& info, const std::vector<std::string>& known) {
  if (info.st_uid != ::geteuid()) return "Der Ordner " + folder + " gehört einem anderen Benutzer";
  std::vector<std::string> names;
  if (!FolderEntries(folder, names)) return "Der Ordner " + folder + " kann nicht gelesen werden: " + SystemErrorText(errno);
  for (const std::string& name : names) {
    if (!IsSetName(name, known)) {
      return "Im Ordner " + folder + " liegt " + name +
             ", das nicht zum Export gehört: die Preise brauchen einen Ordner für sich";
    }
    struct stat entry;
    if (::lstat((folder + "/" + name).c_str(), &entry) != 0) continue;
    if (!S_ISREG(entry.st_mode) || entry.st_uid != ::geteuid()) {
      return "Im Ordner " + folder + " ist " + name +
             " keine Datei dieses Benutzers (eine Verknüpfung, ein Ordner oder die Datei eines anderen): nichts "
             "ersetzt";
    }
  }
  return std::string();
}

}  // namespace

struct FolderSetWriter::State {
  WriteFaults* faults = nullptr;
  std::vector<std::string> known;
  std::string target;    // the set's folder, no trailing "/"
  std::string newPath;   // the new folder beside it
  int newFd = -1;        // the new folder, locked
  bool targetExists = false;
  bool stopped = false;  // a hook stopped the run as a kill would
  struct NewFile {
    std::string name;
    int fd = -1;
  };
  std::vector<NewFile> files;

  // The hook's answer; a stop is remembered so that nothing runs after it.
  FaultAction Ask(WriteStep step) {
    if (stopped) return FaultAction::Stop;
    const FaultAction action = faults != nullptr ? faults->Before(step) : FaultAction::Go;
    if (action == FaultAction::Stop) stopped = true;
    return action;
  }
  void CloseFiles() {
    for (NewFile& f : files) {
      if (f.fd >= 0) ::close(f.fd);
      f.fd = -1;
    }
  }
};

FolderSetWriter::FolderSetWriter(WriteFaults* faults) : s_(std::make_unique<State>()) { s_->faults = faults; }

FolderSetWriter::~FolderSetWriter() { Abandon(); }

// The folder resolved and checked, strays of dead writers dealt with, the
// new folder created and locked.
bool FolderSetWriter::Begin(const std::string& folder, const std::vector<std::string>& known_names,
                            std::string& error) {
  Abandon();
  State& s = *s_;
  s = State{s.faults, known_names, {}, {}, -1, false, false, {}};
  std::string path = folder;
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  if (path.empty()) {
    error = "Kein Ordner angegeben";
    return false;
  }
  bool exists = false;
  const WriteError resolved = ResolveReplaceTarget(path, s.target, exists);
  if (resolved == WriteError::ForeignLink) {
    error = path + ": " + WriteErrorText(resolved, EPERM);
    return false;
  }
  if (resolved == WriteError::Failed) {
    error = path + ": " + SystemErrorText(errno);
    return false;
  }
  if (exists && resolved != WriteError::NotRegular) {
    error = path + " ist eine Datei, kein Ordner";
    return false;
  }
  const std::string parent = FolderPart(s.target).empty() ? std::string("./") : FolderPart(s.target);
  const std::string name = FilePart(s.target);

  // What dead writers left: their new folders are removed; an old set put
  // aside is put back when the set's folder is missing.
  std::vector<std::string> beside;
  FolderEntries(parent, beside);
  for (const std::string& entry : beside) {
    const std::string stem = "." + name;
    const bool is_new = entry.compare(0, stem.size() + 5, stem + kNewTag) == 0;
    const bool is_old = entry.compare(0, stem.size() + 5, stem + kOldTag) == 0;
    if (!is_new && !is_old) continue;
    const std::string stray = parent + entry;
    struct stat info;
    if (::lstat(stray.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::geteuid()) continue;
    const int lock = LockFolder(stray);
    if (lock < 0) continue;  // a running writer's
    struct stat there;
    if (is_old && ::lstat(s.target.c_str(), &there) != 0 && errno == ENOENT &&
        ::rename(stray.c_str(), s.target.c_str()) == 0) {
      SyncFolder(parent);
    } else {
      RemoveSetFolder(stray, known_names);
    }
    ::close(lock);
  }

  struct stat info;
  s.targetExists = ::lstat(s.target.c_str(), &info) == 0;
  if (s.targetExists) {
    if (!S_ISDIR(info.st_mode)) {
      error = s.target + " ist kein Ordner";
      return false;
    }
    error = RefusalOf(s.target, info, known_names);
    if (!error.empty()) return false;
  }

  const FaultAction action = s.Ask(WriteStep::Create);
  if (action == FaultAction::Stop) return false;
  if (action != FaultAction::Go) {
    error = s.target + ": " + SystemErrorText(EIO);
    return false;
  }
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    const std::string candidate =
        parent + "." + name + kNewTag + std::to_string(::getpid()) + "-" + std::to_string(attempt);
    if (::mkdir(candidate.c_str(), 0777) == 0) {
      s.newPath = candidate;
      break;
    }
    if (errno != EEXIST) break;
  }
  if (s.newPath.empty()) {
    error = parent + ": " + SystemErrorText(errno);
    return false;
  }
  s.newFd = LockFolder(s.newPath);
  if (s.newFd < 0 || (s.targetExists && ::fchmod(s.newFd, info.st_mode & 07777) != 0)) {
    error = s.newPath + ": " + SystemErrorText(errno);
    Abandon();
    return false;
  }
  return true;
}

int FolderSetWriter::Add(const std::string& name, std::string& error) {
  State& s = *s_;
  if (s.newFd < 0) return -1;
  const FaultAction action = s.Ask(WriteStep::Create);
  if (action == FaultAction::Stop) return -1;
  int fd = -1;
  if (action == FaultAction::Go) {
    do {
      fd = ::openat(s.newFd, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
    } while (fd < 0 && errno == EINTR);
  } else {
    errno = EIO;
  }
  if (fd < 0) {
    error = name + ": " + SystemErrorText(errno);
    return -1;
  }
  s.files.push_back({name, fd});
  return static_cast<int>(s.files.size() - 1);
}

bool FolderSetWriter::Append(int file, std::string_view bytes, std::string& error) {
  State& s = *s_;
  if (file < 0 || static_cast<size_t>(file) >= s.files.size() || s.files[static_cast<size_t>(file)].fd < 0) {
    return false;
  }
  const State::NewFile& f = s.files[static_cast<size_t>(file)];
  const FaultAction action = s.Ask(WriteStep::Write);
  if (action == FaultAction::Stop) return false;
  if (action != FaultAction::Go) {
    error = f.name + ": " + SystemErrorText(ENOSPC);
    return false;
  }
  while (!bytes.empty()) {
    const ssize_t written = ::write(f.fd, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      error = f.name + ": " + SystemErrorText(written == 0 ? ENOSPC : errno);
      return false;
    }
    bytes.remove_prefix(static_cast<size_t>(written));
  }
  return true;
}

// Each file flushed and closed; then the exchange (or, without it, the
// two renames); the parent flushed; the old set removed.
bool FolderSetWriter::Commit(std::string& error) {
  State& s = *s_;
  if (s.newFd < 0) return false;
  auto failed = [&](const std::string& what, int code) {
    error = what + ": " + SystemErrorText(code);
    return false;
  };
  for (State::NewFile& f : s.files) {
    FaultAction action = s.Ask(WriteStep::Sync);
    if (action == FaultAction::Stop) return false;
    if (action != FaultAction::Go || ::fsync(f.fd) != 0) return failed(f.name, action != FaultAction::Go ? EIO : errno);
    action = s.Ask(WriteStep::Close);
    if (action == FaultAction::Stop) return false;
    const int fd = f.fd;
    f.fd = -1;
    if (action != FaultAction::Go || ::close(fd) != 0) return failed(f.name, action != FaultAction::Go ? EIO : errno);
  }
  if (::fsync(s.newFd) != 0) return failed(s.newPath, errno);

  const std::string parent = FolderPart(s.newPath);
  std::string old_set;  // where the old set is once the new one is in place
  FaultAction action = s.Ask(WriteStep::Rename);
  if (action == FaultAction::Stop) return false;
  if (action == FaultAction::Fail) return failed(s.target, EIO);
  bool exchange = action == FaultAction::Go;
  if (!s.targetExists) {
    if (::rename(s.newPath.c_str(), s.target.c_str()) != 0) return failed(s.target, errno);
  } else {
    if (exchange && ::renameat2(AT_FDCWD, s.newPath.c_str(), AT_FDCWD, s.target.c_str(), RENAME_EXCHANGE) != 0) {
      if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP && errno != ENOTSUP) {
        return failed(s.target, errno);
      }
      exchange = false;
    }
    if (exchange) {
      old_set = s.newPath;
    } else {
      // Without the exchange: the old folder aside (locked, so that the
      // next run knows its writer is gone when it finds it), then the new
      // one into place; a failure of the second puts the old one back.
      const int old_lock = LockFolder(s.target);
      for (int attempt = 0; attempt < kNameAttempts && old_set.empty(); ++attempt) {
        const std::string candidate =
            parent + "." + FilePart(s.target) + kOldTag + std::to_string(::getpid()) + "-" + std::to_string(attempt);
        struct stat taken;
        if (::lstat(candidate.c_str(), &taken) != 0 && errno == ENOENT) old_set = candidate;
      }
      action = s.Ask(WriteStep::Rename);
      if (action == FaultAction::Stop) return false;
      if (old_set.empty() || action != FaultAction::Go || ::rename(s.target.c_str(), old_set.c_str()) != 0) {
        const int code = action != FaultAction::Go ? EIO : errno;
        if (old_lock >= 0) ::close(old_lock);
        return failed(s.target, code);
      }
      action = s.Ask(WriteStep::Rename);
      if (action == FaultAction::Stop) return false;
      if (action != FaultAction::Go || ::rename(s.newPath.c_str(), s.target.c_str()) != 0) {
        const int code = action != FaultAction::Go ? EIO : errno;
        ::rename(old_set.c_str(), s.target.c_str());
        if (old_lock >= 0) ::close(old_lock);
        return failed(s.target, code);
      }
      if (old_lock >= 0) ::close(old_lock);
    }
  }
  // The new set is in place: nothing below undoes it.
  s.newPath.clear();
  action = s.Ask(WriteStep::SyncFolder);
  if (action == FaultAction::Stop) return true;
  if (action == FaultAction::Go) SyncFolder(parent);
  action = s.Ask(WriteStep::Remove);
  if (action == FaultAction::Stop) return true;
  if (!old_set.empty() && action == FaultAction::Go) RemoveSetFolder(old_set, s.known);
  ::close(s.newFd);
  s.newFd = -1;
  return true;
}

// Everything of the new folder removed, unless a hook stopped the run
// (a killed process leaves what it had; the next Begin removes it).
void FolderSetWriter::Abandon() {
  State& s = *s_;
  const int error = errno;
  s.CloseFiles();
  if (!s.newPath.empty() && !s.stopped) RemoveSetFolder(s.newPath, s.known);
  s.newPath.clear();
  if (s.newFd >= 0) ::close(s.newFd);
  s.newFd = -1;
  s.files.clear();
  errno = error;
}

std::string FolderSetWriter::Folder() const { return s_->target + "/"; }

std::vector<std::string> NamesInFolderSet(const std::string& folder, const std::vector<std::string>& known_names) {
  std::vector<std::string> there;
  std::string base = folder;
  if (base.empty() || base.back() != '/') base += '/';
  for (const std::string& name : known_names) {
    struct stat info;
    if (::lstat((base + name).c_str(), &info) == 0) there.push_back(name);
  }
  return there;
}

}  // namespace quendrik
