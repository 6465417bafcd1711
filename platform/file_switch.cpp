// Several files replaced in one step, through a journal that every reader
// completes. See platform/file_switch.h.
#include "platform/file_switch.h"

#include <signal.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>

#include "platform/file.h"
#include "platform/system.h"

namespace quendrik {

namespace {

// The journal's first line, by the direction the switch goes.
constexpr std::string_view kForward = "Dateiwechsel 1 vor";
constexpr std::string_view kBack = "Dateiwechsel 1 zurueck";
// Largest journal read (a few paths per file).
constexpr int64_t kMaxJournalBytes = 1 << 20;
// How long a reader waits for a switch another process is running.
constexpr int kWaitSteps = 500;
constexpr long kWaitStepNs = 10 * 1000 * 1000;  // 10 ms

// One file of a switch as the journal lists it.
struct Entry {
  std::string target;
  std::string replacement;
  std::string backup;  // the old content's second name; empty: no old file
  bool moved = false;  // the old file is renamed to `backup` (no links here)
};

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

// "direction\n" then "target\treplacement\tbackup\tmoved\n" per file.
std::string JournalText(std::string_view direction, const std::vector<Entry>& entries) {
  std::string text(direction);
  text += '\n';
  for (const Entry& e : entries) {
    text += e.target + '\t' + e.replacement + '\t' + e.backup + '\t' + (e.moved ? "1" : "0") + '\n';
  }
  return text;
}

// Reads a journal's text; false for anything that is not one.
bool ParseJournal(std::string_view text, bool& forward, std::vector<Entry>& entries) {
  entries.clear();
  size_t end = text.find('\n');
  if (end == std::string_view::npos) return false;
  const std::string_view first = text.substr(0, end);
  if (first != kForward && first != kBack) return false;
  forward = first == kForward;
  text.remove_prefix(end + 1);
  while (!text.empty()) {
    end = text.find('\n');
    if (end == std::string_view::npos) return false;
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end + 1);
    std::string_view fields[4];
    for (int i = 0; i < 4; ++i) {
      const size_t tab = i < 3 ? line.find('\t') : line.size();
      if (tab == std::string_view::npos) return false;
      fields[i] = line.substr(0, tab);
      line.remove_prefix(i < 3 ? tab + 1 : tab);
    }
    if (fields[0].empty() || fields[1].empty() || (fields[3] != "0" && fields[3] != "1")) {
      return false;
    }
    entries.push_back({std::string(fields[0]), std::string(fields[1]), std::string(fields[2]),
                       fields[3] == "1"});
  }
  return !entries.empty();
}

// Pushes the folders of every target to the disk.
bool SyncTargetFolders(const std::vector<Entry>& entries) {
  bool ok = true;
  for (const Entry& e : entries) ok = SyncFolder(FolderPart(e.target)) && ok;
  return ok;
}

// Completes a decided switch: every replacement still waiting is renamed
// over its target; then the kept old contents go.
bool RollForward(const std::vector<Entry>& entries) {
  bool ok = true;
  for (const Entry& e : entries) {
    if (Exists(e.replacement) && ::rename(e.replacement.c_str(), e.target.c_str()) != 0) ok = false;
  }
  return SyncTargetFolders(entries) && ok;
}

// Undoes a switch: every old content goes back to its target, a target
// that had none is removed once its new file has been renamed there, and
// the replacements still waiting are removed.
bool RollBack(const std::vector<Entry>& entries) {
  bool ok = true;
  for (const Entry& e : entries) {
    if (!e.backup.empty()) {
      // A second name of the target itself (rename would keep both).
      if (SameFile(e.backup, e.target)) {
        ::unlink(e.backup.c_str());
      } else if (Exists(e.backup) && ::rename(e.backup.c_str(), e.target.c_str()) != 0) {
        ok = false;
      }
    } else if (!Exists(e.replacement) && Exists(e.target) && ::unlink(e.target.c_str()) != 0) {
      ok = false;
    }
    if (Exists(e.replacement)) ::unlink(e.replacement.c_str());
  }
  return SyncTargetFolders(entries) && ok;
}

// Removes the kept old contents (after a completed switch).
void RemoveBackups(const std::vector<Entry>& entries) {
  for (const Entry& e : entries) {
    if (!e.backup.empty()) ::unlink(e.backup.c_str());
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

// Whether process `pid` runs (or runs as another user).
bool ProcessRuns(long pid) {
  return pid > 0 && (::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM);
}

// Whether `rest` is "<pid>-<n>.tmp" or "<pid>-<n>.tmp.alt", the tail of a
// new file or kept old content beside a target; `pid` receives the
// process that made it.
bool IsReplacementTail(std::string_view rest, long& pid) {
  size_t i = 0;
  pid = 0;
  while (i < rest.size() && rest[i] >= '0' && rest[i] <= '9' && i < 12) {
    pid = pid * 10 + (rest[i] - '0');
    ++i;
  }
  if (i == 0 || i >= rest.size() || rest[i] != '-') return false;
  size_t j = ++i;
  while (j < rest.size() && rest[j] >= '0' && rest[j] <= '9') ++j;
  if (j == i) return false;
  rest.remove_prefix(j);
  return rest == ".tmp" || rest == ".tmp.alt";
}

// Removes the new files and kept old contents beside `name` in `folder`
// that processes which no longer run left behind.
void RemoveStrayFiles(const std::string& folder, const std::string& name) {
  const std::string prefix = "." + name + ".";
  std::vector<std::string> found;
  if (!ListFolder(folder, prefix + "*", found)) return;
  for (const std::string& file : found) {
    if (file.size() <= prefix.size() || file.compare(0, prefix.size(), prefix) != 0) continue;
    long pid = 0;
    if (IsReplacementTail(std::string_view(file).substr(prefix.size()), pid) && !ProcessRuns(pid)) {
      ::unlink((folder + file).c_str());
    }
  }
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
  std::vector<Entry> entries;
  for (const SwitchedFile& f : files) {
    Entry e{f.target, f.replacement, std::string(), false};
    if (f.target.find_first_of("\t\n") != std::string::npos ||
        f.replacement.find_first_of("\t\n") != std::string::npos) {
      errno = EINVAL;  // a name the journal cannot hold
      RemoveBackups(entries);
      return false;
    }
    if (Exists(f.target)) {
      e.backup = f.replacement + ".alt";
      ::unlink(e.backup.c_str());
      const FaultAction answer =
          Run(faults, WriteStep::Link, [&] { return LinkFile(f.target, e.backup); }, ok);
      if (answer == FaultAction::Stop) return false;
      // A file system without links (FAT, SMB) keeps the old file by
      // renaming it once the switch is decided.
      if (!ok && answer != FaultAction::Fail &&
          (errno == EPERM || errno == EOPNOTSUPP || errno == ENOSYS || errno == EMLINK)) {
        e.moved = true;
        ok = true;
      }
      if (!ok) {
        RemoveBackups(entries);
        return false;
      }
    }
    entries.push_back(std::move(e));
  }

  const std::string journal = folder + kSwitchJournalName;
  File lock;  // held while the switch runs: readers wait for it
  WriteError error = WriteError::None;
  if (!WriteFileWhole(journal, JournalText(kForward, entries), faults, &error, false, &lock)) {
    if (error == WriteError::Stopped) return false;
    const int code = errno;
    RemoveJournal(journal);  // its folder's flush may have failed after the rename
    for (Entry& e : entries) {
      if (!e.moved) continue;
      e.backup.clear();  // not made yet
    }
    RemoveBackups(entries);
    errno = code;
    return false;
  }

  // Decided. From here a failure turns back, a stop leaves the journal.
  for (const Entry& e : entries) {
    if (!e.moved) continue;
    if (Run(faults, WriteStep::Rename,
            [&] { return ::rename(e.target.c_str(), e.backup.c_str()) == 0; },
            ok) == FaultAction::Stop) {
      return false;
    }
    if (!ok) break;
  }
  for (size_t i = 0; ok && i < entries.size(); ++i) {
    const Entry& e = entries[i];
    if (Run(faults, WriteStep::Rename,
            [&] { return ::rename(e.replacement.c_str(), e.target.c_str()) == 0; },
            ok) == FaultAction::Stop) {
      return false;
    }
  }
  if (ok && Run(faults, WriteStep::SyncFolder, [&] { return SyncTargetFolders(entries); }, ok) ==
                FaultAction::Stop) {
    return false;
  }
  if (!ok) {
    const int code = errno;
    // The journal turned round first, so that a kill while going back
    // goes on going back.
    WriteFileWhole(journal, JournalText(kBack, entries), nullptr, nullptr, false, &lock);
    RollBack(entries);
    RemoveJournal(journal);
    errno = code;
    return false;
  }
  if (Run(faults, WriteStep::Remove, [&] { return RemoveJournal(journal); }, ok) ==
      FaultAction::Stop) {
    return false;
  }
  RemoveBackups(entries);
  // The switch is done even when the journal could not be removed: the
  // next reader finds every replacement renamed and only cleans up.
  return true;
}

// Waits for the journal's lock, acts by its direction, removes it, then
// removes what killed runs left.
bool FinishFileSwitch(const std::string& folder, const std::vector<std::string>& targets) {
  const std::string journal = folder + kSwitchJournalName;
  bool ok = true;
  if (Exists(journal)) {
    File lock;
    bool locked = false;
    for (int step = 0; step < kWaitSteps && Exists(journal); ++step) {
      if (lock.Open(journal, FileAccess::Read, FileSharing::NotShared)) {
        locked = true;
        break;
      }
      if (!Exists(journal)) break;
      const struct timespec pause = {0, kWaitStepNs};
      ::nanosleep(&pause, nullptr);
    }
    // The switch that ran may have ended and removed the journal.
    if (locked && lock.IsFileAt(journal)) {
      std::string text;
      const int64_t size = lock.Size();
      bool forward = true;
      std::vector<Entry> entries;
      if (size < 0 || size > kMaxJournalBytes) {
        ok = false;
      } else {
        text.resize(static_cast<size_t>(size));
        ok = lock.ReadAt(0, text.data(), size) == size && ParseJournal(text, forward, entries);
      }
      if (ok) {
        ok = forward ? RollForward(entries) : RollBack(entries);
        if (ok) {
          RemoveJournal(journal);
          if (forward) RemoveBackups(entries);
        }
      }
    } else if (!locked && Exists(journal)) {
      ok = false;  // still held: a switch that does not end
    }
  }
  if (!ok) return false;
  RemoveStrayFiles(folder, kSwitchJournalName);
  for (const std::string& name : targets) RemoveStrayFiles(folder, name);
  return true;
}

}  // namespace quendrik
