// The catalogue switch journal as anyone who may write the folder could
// leave it. Input: the journal's bytes. The reader must accept only the
// program's own form (names of its own folder, the program's own names
// beside each target), read back exactly what it accepted, and, run on a
// folder of a catalogue with new files waiting, never touch a file
// outside that folder; a journal it refuses leaves the folder as it was.
#include <dirent.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>

#include "fuzz/fuzz_support.h"
#include "platform/file.h"
#include "platform/file_switch.h"
#include "platform/stray_files.h"

using quendrik::fuzzing::PropertyFailed;

namespace {

// Every name in `folder` with its bytes ("<Ordner>" for a folder).
std::map<std::string, std::string> Contents(const std::string& folder) {
  std::map<std::string, std::string> contents;
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) return contents;
  while (const struct dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    struct stat info;
    std::string bytes = "<Ordner>";
    if (::lstat((folder + name).c_str(), &info) == 0 && !S_ISDIR(info.st_mode)) {
      quendrik::ReadWholeFile(folder + name, bytes);
    }
    contents[name] = bytes;
  }
  ::closedir(dir);
  return contents;
}

void Put(const std::string& path, const std::string& bytes) {
  FILE* file = ::fopen(path.c_str(), "wb");
  if (file == nullptr) PropertyFailed("the fuzz folder cannot be written");
  ::fwrite(bytes.data(), 1, bytes.size(), file);
  ::fclose(file);
}

std::string root_folder;

void RemoveRoot() {
  std::error_code ignored;
  if (!root_folder.empty()) std::filesystem::remove_all(root_folder, ignored);
}

// A folder above the catalogue with a guard file and a sibling folder, made
// once per process (in memory where /dev/shm is) and removed at its end.
const std::string& Root() {
  static const std::string root = [] {
    std::error_code error;
    std::string pattern = (std::filesystem::is_directory("/dev/shm", error) ? "/dev/shm" : "/tmp") +
                          std::string("/quendrik-journal-fuzz-XXXXXX");
    if (::mkdtemp(pattern.data()) == nullptr) PropertyFailed("no fuzz folder");
    const std::string path = pattern + "/";
    root_folder = path;
    std::atexit(RemoveRoot);
    ::mkdir((path + "katalog").c_str(), 0700);
    ::mkdir((path + "nebenan").c_str(), 0700);
    Put(path + "wache.txt", "bleibt");
    Put(path + "nebenan/wache.txt", "bleibt");
    return path;
  }();
  return root;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 4096) return 0;
  const std::string_view text = quendrik::fuzzing::AsText(data, size);

  quendrik::SwitchJournal journal;
  std::string reason;
  const bool accepted = quendrik::ParseSwitchJournal(text, journal, reason);
  if (accepted) {
    if (quendrik::SwitchJournalText(journal) != text) PropertyFailed("an accepted journal does not read back");
    for (const quendrik::SwitchJournalEntry& e : journal.entries) {
      for (const std::string* name : {&e.target, &e.replacement, &e.backup}) {
        if (name->find('/') != std::string::npos || *name == "." || *name == "..") {
          PropertyFailed("an accepted journal names a file outside its folder");
        }
      }
      if (!quendrik::IsTempFileName(e.replacement)) PropertyFailed("a new file not of the program's names");
      if (!e.backup.empty() && e.backup != e.replacement + ".alt") {
        PropertyFailed("a kept content not of the program's names");
      }
    }
  } else if (reason.empty()) {
    PropertyFailed("a journal refused without a reason");
  }

  // The reader on a catalogue folder with new files waiting.
  const std::string& root = Root();
  const std::string folder = root + "katalog/";
  for (const auto& [name, bytes] : Contents(folder)) {
    if (bytes == "<Ordner>") {
      ::rmdir((folder + name).c_str());
    } else {
      ::unlink((folder + name).c_str());
    }
  }
  Put(folder + "Artikel.dat", "alte Artikel");
  Put(folder + "Wgruppen.str", "alte Gruppen");
  Put(folder + ".Artikel.dat.1-0.tmp", "neue Artikel");
  Put(folder + ".Wgruppen.str.1-0.tmp", "neue Gruppen");
  const std::string journal_path = folder + quendrik::kSwitchJournalName;
  Put(journal_path, std::string(text));
  ::chmod(journal_path.c_str(), 0600);
  const auto before = Contents(folder);
  const auto outside = Contents(root);
  const auto beside = Contents(root + "nebenan/");

  quendrik::SwitchProblem problem;
  const bool finished = quendrik::FinishFileSwitch(folder, {"Artikel.dat", "Wgruppen.str"}, &problem);
  if (Contents(root) != outside || Contents(root + "nebenan/") != beside) {
    PropertyFailed("the reader touched a file outside its folder");
  }
  if (!accepted) {
    if (finished) PropertyFailed("a refused journal counted as finished");
    if (Contents(folder) != before) PropertyFailed("a refused journal changed the folder");
  }
  if (!finished && problem.reason.empty()) PropertyFailed("an unfinished switch without a reason");
  if (finished && quendrik::FileExists(journal_path)) PropertyFailed("a finished switch left its journal");
  return 0;
}
