// Several files replaced in one step, through a journal that every reader
// completes. See platform/file_switch.h.
#include "platform/file_switch.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <memory>

#include "platform/file.h"
#include "platform/stray_files.h"
#include "platform/system.h"

namespace quendrik {

namespace {

// How long a reader waits for a switch another process of the user runs
// (a few renames; a slow network folder may take a second).
constexpr int kWaitSteps = 500;
constexpr long kWaitStepNs = 10 * 1000 * 1000;  // 10 ms

// "" is the working folder.
std::string FolderOrDot(const std::string& folder) { return folder.empty() ? "." : folder; }

bool Exists(const std::string& path) {
  struct stat info;
  return ::lstat(path.c_str(), &info) == 0;
}

// Whether both paths name the same file (one has the other's content as
// a second name).
bool SameFile(const std::string& a, const std::string& b) {
  struct stat one;
  struct stat two;
  return ::lstat(a.c_str(), &one) == 0 && ::lstat(b.c_str(), &two) == 0 &&
         one.st_dev == two.st_dev && one.st_ino == two.st_ino;
}

// Whether two folders are one (device and inode).
bool SameFolder(const std::string& a, const std::string& b) {
  struct stat one;
  struct stat two;
  return ::stat(FolderOrDot(a).c_str(), &one) == 0 && ::stat(FolderOrDot(b).c_str(), &two) == 0 &&
         one.st_dev == two.st_dev && one.st_ino == two.st_ino;
}

// The hook's answer; Go without one.
FaultAction Ask(WriteFaults* faults, WriteStep step) {
  return faults != nullptr ? faults->Before(step) : FaultAction::Go;
}

// Runs `step` unless the hook fails it (errno EIO) or stops it.
template <typename Action>
FaultAction Run(WriteFaults* faults, WriteStep step, Action action, bool& ok) {
  const FaultAction answer = Ask(faults, step);
  if (answer == FaultAction::Stop) return answer;
  if (answer == FaultAction::Fail || answer == FaultAction::Unsupported) {
    errno = answer == FaultAction::Fail ? EIO : EPERM;
    ok = false;
  } else {
    ok = action();
  }
  return answer;
}

// The journal's entries as paths in `folder`.
struct Paths {
  std::string target;
  std::string replacement;
  std::string backup;  // empty: no old content
};

std::vector<Paths> PathsIn(const std::string& folder, const SwitchJournal& journal) {
  std::vector<Paths> paths;
  for (const SwitchJournalEntry& e : journal.entries) {
    paths.push_back({folder + e.target, folder + e.replacement,
                     e.backup.empty() ? std::string() : folder + e.backup});
  }
  return paths;
}

// "NAME kann nicht umbenannt werden: REASON" for the errno now.
std::string StepFailed(const std::string& path, const char* what) {
  return FilePart(path) + " kann nicht " + what + " werden: " + SystemErrorText(errno);
}

// Completes a decided switch: every replacement still waiting is renamed
// over its target. `reason` gets the first failure.
bool RollForward(const std::string& folder, const std::vector<Paths>& paths, std::string& reason) {
  bool ok = true;
  for (const Paths& p : paths) {
    if (Exists(p.replacement) && ::rename(p.replacement.c_str(), p.target.c_str()) != 0) {
      if (ok) reason = StepFailed(p.replacement, "umbenannt");
      ok = false;
    }
  }
  if (!SyncFolder(folder) && ok) {
    reason = "Ordner kann nicht gesichert werden: " + SystemErrorText(errno);
    ok = false;
  }
  return ok;
}

// Undoes a switch: every old content goes back to its target, a target
// that had none is removed once its new file has been renamed there, and
// the replacements still waiting are removed.
bool RollBack(const std::string& folder, const std::vector<Paths>& paths, std::string& reason) {
  bool ok = true;
  const auto failed = [&](const std::string& path, const char* what) {
    if (ok) reason = StepFailed(path, what);
    ok = false;
  };
  for (const Paths& p : paths) {
    if (!p.backup.empty()) {
      // A second name of the target itself (rename would keep both).
      if (SameFile(p.backup, p.target)) {
        ::unlink(p.backup.c_str());
      } else if (Exists(p.backup) && ::rename(p.backup.c_str(), p.target.c_str()) != 0) {
        failed(p.backup, "umbenannt");
      }
    } else if (!Exists(p.replacement) && Exists(p.target) && ::unlink(p.target.c_str()) != 0) {
      failed(p.target, "entfernt");
    }
    if (Exists(p.replacement)) ::unlink(p.replacement.c_str());
  }
  if (!SyncFolder(folder) && ok) {
    reason = "Ordner kann nicht gesichert werden: " + SystemErrorText(errno);
    ok = false;
  }
  return ok;
}

// Removes the kept old contents (after a completed switch).
void RemoveBackups(const std::vector<Paths>& paths) {
  for (const Paths& p : paths) {
    if (!p.backup.empty()) ::unlink(p.backup.c_str());
  }
}

// Removes the journal and pushes its folder; keeps errno.
bool RemoveJournal(const std::string& journal) {
  const int error = errno;
  const bool ok = ::unlink(journal.c_str()) == 0 || errno == ENOENT;
  SyncFolder(FolderPart(journal));
  errno = error;
  return ok;
}

// Writes the journal whole, readable by the user alone, and keeps it open
// and locked in `lock`.
bool WriteJournal(const std::string& path, const SwitchJournal& journal, WriteFaults* faults,
                  File& lock, WriteError& error) {
  WholeFileWriter writer(faults);
  writer.KeepPrivate();
  const bool ok = writer.Begin(path) && writer.Append(SwitchJournalText(journal)) &&
                  writer.Commit(&lock);
  error = ok ? WriteError::None : writer.Error();
  return ok;
}

// Whether the files a journal names are what the program left there: a
// replacement or kept content that exists is a plain file (never a link),
// a replacement the user's own, and a target that undoing would remove
// the user's own plain file. `reason` tells the first that is not.
bool FilesFitJournal(const SwitchJournal& journal, const std::vector<Paths>& paths,
                     std::string& reason) {
  const uid_t user = ::geteuid();
  for (const Paths& p : paths) {
    struct stat info;
    if (::lstat(p.replacement.c_str(), &info) == 0 &&
        (!S_ISREG(info.st_mode) || info.st_uid != user)) {
      reason = kSwitchJournalName + std::string(" nennt ") + FilePart(p.replacement) +
               ", und das ist keine eigene gewöhnliche Datei";
      return false;
    }
    if (!p.backup.empty() && ::lstat(p.backup.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
      reason = kSwitchJournalName + std::string(" nennt ") + FilePart(p.backup) +
               ", und das ist keine gewöhnliche Datei";
      return false;
    }
    if (!journal.forward && p.backup.empty() && !Exists(p.replacement) &&
        ::lstat(p.target.c_str(), &info) == 0 && (!S_ISREG(info.st_mode) || info.st_uid != user)) {
      reason = kSwitchJournalName + std::string(" würde ") + FilePart(p.target) +
               " entfernen, und das ist keine eigene gewöhnliche Datei";
      return false;
    }
  }
  return true;
}

// Opens the journal at `path` when it is the user's own plain file that
// nobody else may read or write, taking its lock (waiting a few seconds
// for a switch of the user's that runs). -1 with `reason` when it is
// refused or stays held; -2 when it is gone (a switch that ended).
int OpenJournal(const std::string& path, std::string& reason) {
  const std::string name = kSwitchJournalName;
  for (int step = 0;; ++step) {
    struct stat named;
    if (::lstat(path.c_str(), &named) != 0) return -2;
    if (S_ISDIR(named.st_mode)) {
      reason = name + " ist ein Ordner, keine Datei dieses Programms";
      return -1;
    }
    if (S_ISLNK(named.st_mode)) {
      reason = name + " ist eine Verknüpfung, keine Datei dieses Programms";
      return -1;
    }
    if (!S_ISREG(named.st_mode)) {
      reason = name + " ist keine gewöhnliche Datei (Gerät oder Pipe)";
      return -1;
    }
    if (named.st_uid != ::geteuid()) {
      reason = name + " gehört einem anderen Benutzer und wird nicht ausgeführt";
      return -1;
    }
    if ((named.st_mode & 066) != 0) {
      reason = name + " dürfen andere Benutzer lesen oder ändern; sie wird nicht ausgeführt";
      return -1;
    }
    int fd;
    do {
      fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
      if (errno == ENOENT) return -2;
      reason = name + " kann nicht gelesen werden: " + SystemErrorText(errno);
      return -1;
    }
    struct stat held;
    if (::fstat(fd, &held) == 0 && held.st_dev == named.st_dev && held.st_ino == named.st_ino) {
      if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
        // The name may have been given to a new journal meanwhile.
        struct stat now;
        if (::lstat(path.c_str(), &now) == 0 && now.st_dev == held.st_dev &&
            now.st_ino == held.st_ino) {
          return fd;
        }
      } else if (errno != EWOULDBLOCK) {
        const int error = errno;
        ::close(fd);
        reason = name + " kann nicht gesperrt werden: " + SystemErrorText(error);
        return -1;
      }
    }
    ::close(fd);
    if (step + 1 >= kWaitSteps) {
      reason = name + " ist von einem laufenden Vorgang gesperrt, der nicht endet";
      return -1;
    }
    const struct timespec pause = {0, kWaitStepNs};
    ::nanosleep(&pause, nullptr);
  }
}

// Reads the open journal `fd` whole (at most kMaxSwitchJournalBytes).
bool ReadJournal(int fd, std::string& text, std::string& reason) {
  struct stat info;
  if (::fstat(fd, &info) != 0) {
    reason = kSwitchJournalName + std::string(" kann nicht gelesen werden: ") + SystemErrorText(errno);
    return false;
  }
  if (info.st_size > static_cast<off_t>(kMaxSwitchJournalBytes)) {
    reason = kSwitchJournalName + std::string(" ist größer als ") +
             std::to_string(kMaxSwitchJournalBytes / 1024) + " KiB, keine Datei dieses Programms";
    return false;
  }
  text.assign(static_cast<size_t>(info.st_size), '\0');
  size_t done = 0;
  while (done < text.size()) {
    const ssize_t got = ::pread(fd, text.data() + done, text.size() - done, static_cast<off_t>(done));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      reason = kSwitchJournalName + std::string(" kann nicht gelesen werden: ") + SystemErrorText(errno);
      return false;
    }
    if (got == 0) break;
    done += static_cast<size_t>(got);
  }
  text.resize(done);
  return true;
}

// Holds a descriptor until it goes out of scope.
struct Descriptor {
  int fd = -1;
  Descriptor() = default;
  explicit Descriptor(int d) : fd(d) {}
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor() {
    if (fd >= 0) ::close(fd);
  }
};

// A shared lock on the old content of `target`, so that no clean-up
// takes its kept second name for a killed switch's while this one runs.
// -1 when the target cannot be opened or locked (nothing to keep then,
// or someone holds it, which keeps its second name as well).
int LockOldContent(const std::string& target) {
  int fd = -1;
  // A file the user may write but not read is opened for writing (never
  // emptied): the lock is all that is wanted.
  for (const int access : {O_RDONLY, O_WRONLY}) {
    do {
      fd = ::open(target.c_str(), access | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd >= 0 || errno != EACCES) break;
  }
  if (fd < 0) return -1;
  if (::flock(fd, LOCK_SH | LOCK_NB) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

}  // namespace

// Backups, journal, moves, renames, journal removed; see the header.
bool SwitchFiles(const std::string& folder, const std::vector<SwitchedFile>& files,
                 WriteFaults* faults) {
  bool ok = true;
  if (files.size() == 1) {
    if (Run(faults, WriteStep::Rename,
            [&] { return RenameFile(files[0].replacement, files[0].target); },
            ok) == FaultAction::Stop) {
      return false;
    }
    return ok;
  }
  SwitchJournal journal;
  for (const SwitchedFile& f : files) {
    if (!SameFolder(FolderPart(f.target), folder) || !SameFolder(FolderPart(f.replacement), folder)) {
      errno = EXDEV;  // the journal names files of its own folder only
      return false;
    }
    const std::string target = FilePart(f.target);
    const std::string replacement = FilePart(f.replacement);
    if (!IsFolderEntryName(target) || !IsReplacementName(target, replacement) || target == kSwitchJournalName) {
      errno = EINVAL;  // a name the journal cannot hold
      return false;
    }
    journal.entries.push_back({target, replacement, std::string(), false});
  }
  std::vector<Paths> paths = PathsIn(folder, journal);
  std::vector<std::unique_ptr<Descriptor>> old_locks;
  for (size_t i = 0; i < paths.size(); ++i) {
    SwitchJournalEntry& e = journal.entries[i];
    Paths& p = paths[i];
    if (!Exists(p.target)) continue;
    old_locks.push_back(std::make_unique<Descriptor>(LockOldContent(p.target)));
    e.backup = e.replacement + ".alt";
    p.backup = folder + e.backup;
    ::unlink(p.backup.c_str());
    const FaultAction answer =
        Run(faults, WriteStep::Link, [&] { return LinkFile(p.target, p.backup); }, ok);
    if (answer == FaultAction::Stop) return false;
    // A file system without links (FAT, SMB) keeps the old file by
    // renaming it once the switch is decided.
    if (!ok && answer != FaultAction::Fail &&
        (errno == EPERM || errno == EOPNOTSUPP || errno == ENOSYS || errno == EMLINK)) {
      e.moved = true;
      ok = true;
    }
    if (!ok) {
      const int code = errno;
      for (size_t j = 0; j < i; ++j) {
        if (!journal.entries[j].moved) RemoveBackups({paths[j]});
      }
      errno = code;
      return false;
    }
  }

  const std::string journal_path = folder + kSwitchJournalName;
  File lock;  // held while the switch runs: readers wait for it
  WriteError error = WriteError::None;
  if (!WriteJournal(journal_path, journal, faults, lock, error)) {
    if (error == WriteError::Stopped) return false;
    const int code = errno;
    RemoveJournal(journal_path);  // its folder's flush may have failed after the rename
    for (size_t i = 0; i < paths.size(); ++i) {
      if (!journal.entries[i].moved) RemoveBackups({paths[i]});  // a moved one is not made yet
    }
    errno = code;
    return false;
  }

  // Decided. From here a failure turns back, a stop leaves the journal.
  for (size_t i = 0; ok && i < paths.size(); ++i) {
    if (!journal.entries[i].moved) continue;
    const Paths& p = paths[i];
    if (Run(faults, WriteStep::Rename,
            [&] { return ::rename(p.target.c_str(), p.backup.c_str()) == 0; },
            ok) == FaultAction::Stop) {
      return false;
    }
  }
  for (size_t i = 0; ok && i < paths.size(); ++i) {
    const Paths& p = paths[i];
    if (Run(faults, WriteStep::Rename,
            [&] { return ::rename(p.replacement.c_str(), p.target.c_str()) == 0; },
            ok) == FaultAction::Stop) {
      return false;
    }
  }
  if (ok && Run(faults, WriteStep::SyncFolder, [&] { return SyncFolder(folder); }, ok) ==
                FaultAction::Stop) {
    return false;
  }
  if (!ok) {
    const int code = errno;
    // The journal turned round first, so that a kill while going back
    // goes on going back.
    journal.forward = false;
    WriteJournal(journal_path, journal, nullptr, lock, error);
    std::string ignored;
    RollBack(folder, paths, ignored);
    RemoveJournal(journal_path);
    errno = code;
    return false;
  }
  if (Run(faults, WriteStep::Remove, [&] { return RemoveJournal(journal_path); }, ok) ==
      FaultAction::Stop) {
    return false;
  }
  RemoveBackups(paths);
  // The switch is done even when the journal could not be removed: the
  // next reader finds every replacement renamed and only cleans up.
  return true;
}

// Refuses what is not the program's own journal, else acts by its
// direction, removes it, then removes what killed writers left.
bool FinishFileSwitch(const std::string& folder, const std::vector<std::string>& targets,
                      SwitchProblem* problem) {
  const std::string journal_path = folder + kSwitchJournalName;
  std::string reason;
  std::vector<std::string> files = targets;
  bool ok = true;
  if (Exists(journal_path)) {
    Descriptor fd(OpenJournal(journal_path, reason));
    if (fd.fd == -1) {
      ok = false;
    } else if (fd.fd >= 0) {
      std::string text;
      SwitchJournal journal;
      ok = ReadJournal(fd.fd, text, reason) && ParseSwitchJournal(text, journal, reason);
      if (ok) {
        files.clear();
        for (const SwitchJournalEntry& e : journal.entries) files.push_back(e.target);
        const std::vector<Paths> paths = PathsIn(folder, journal);
        ok = FilesFitJournal(journal, paths, reason) &&
             (journal.forward ? RollForward(folder, paths, reason) : RollBack(folder, paths, reason));
        if (ok) {
          RemoveJournal(journal_path);
          if (journal.forward) RemoveBackups(paths);
        }
      }
    }
  }
  if (!ok) {
    if (problem != nullptr) *problem = {files, reason};
    return false;
  }
  RemoveAbandonedTempFiles(folder);
  return true;
}

// What happened, which files, what to do.
std::string SwitchProblemText(const std::string& folder, const SwitchProblem& problem) {
  std::string names;
  for (size_t i = 0; i < problem.files.size(); ++i) {
    if (i > 0) names += i + 1 == problem.files.size() ? " und " : ", ";
    names += problem.files[i];
  }
  std::string text = "Der Wechsel der Dateien in " + FolderOrDot(folder) +
                     " ist nicht abgeschlossen: " + problem.reason + ".\n";
  if (!problem.files.empty()) {
    text += "Betroffen: " + names +
            (problem.files.size() == 1 ? " (womöglich nicht vollständig ersetzt)"
                                       : " (passen womöglich nicht zusammen)") +
            "; so werden sie nicht benutzt.\n";
  }
  return text + "Bitte die Dateien neu erstellen oder " + kSwitchJournalName + " prüfen und entfernen.";
}

}  // namespace quendrik
