// Files that others may write into a catalogue folder: a switch journal
// that is not the program's own is refused by every reader with nothing
// touched, a killed build's journal is finished from any working folder,
// a switch that cannot be finished stops the start with the files named,
// and the temporary files of killed writers are removed by the next run
// that writes there, told by their writers' locks.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "app/startup.h"
#include "platform/file.h"
#include "platform/file_switch.h"
#include "platform/system.h"
#include "platform/whole_file.h"
#include "support/fixture.h"
#include "support/program_run.h"
#include "support/scripted_ui.h"
#include "publish/check.h"
#include "publish/output_files.h"

namespace quendrik {
namespace {

using testing::AnsiLines;
using testing::MakeArticleFile;
using testing::RecordSpec;
using testing::ScriptedUi;
using testing::TempFolder;

// A second local user for the cases that need one: the tests run as root
// in CI and take this id in a child process (setuid), else they skip.
constexpr uid_t kOtherUser = 12345;

// Writes a file as someone else's program would: no clean-up of any kind.
bool Put(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

std::string Read(const std::string& path) {
  std::string bytes;
  if (!ReadWholeFile(path, bytes)) return "<fehlt>";
  return bytes;
}

// Every name in `folder`, hidden ones too, folders and links included.
std::vector<std::string> AllNames(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  return names;
}

// A catalogue of its own in `folder`: two article files, two group files
// and two group code maps that fit each other (old: one article, new: two).
struct Pair {
  std::string articles;
  std::string groups;
  std::string map;
};
Pair OldPair() {
  return {MakeArticleFile({{"100", "Altes Ventil", "", " ", "St", "100", "", "AB001", " ", ""}}),
          AnsiLines({"    1AB   Armaturen", "    1AB001Ventile", "    2?????Ende"}), "H;1;AB\r\n"};
}
Pair NewPair() {
  return {MakeArticleFile({{"100", "Neues Ventil", "", " ", "St", "100", "", "AB001", " ", ""},
                           {"200", "Neuer Hahn", "", " ", "St", "200", "", "AB001", " ", ""}}),
          AnsiLines({"    1AB   Armaturen", "    1AB001Ventile", "    3?????Ende"}), "H;1;AB\r\nH;2;AC\r\n"};
}

// The catalogue folder "katalog/" inside a folder of the test, with the
// company file, and a victim's file beside the folder.
class SwitchJournalTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = root_.path() + "katalog/";
    ASSERT_EQ(::mkdir(folder_.c_str(), 0755), 0);
    victim_ = root_.path() + "opfer.txt";
    ASSERT_TRUE(Put(victim_, "des Opfers eigene Datei"));
    ASSERT_TRUE(Put(root_.path() + "boese.txt", "vom Angreifer"));
    ASSERT_TRUE(Put(folder_ + "Quendrik.dat",
                               AnsiLines({"A", "Musterfirma", "Zentrale", "", "", "", "",
                                          "[Verkaufshäuser]", "Nordstadt,Hafenweg 7,21000 Nordstadt,040 1"})));
    PutPair(OldPair());
  }
  void PutPair(const Pair& pair) const {
    ASSERT_TRUE(Put(folder_ + "Artikel.dat", pair.articles));
    ASSERT_TRUE(Put(folder_ + "Wgruppen.str", pair.groups));
    ASSERT_TRUE(Put(folder_ + "Wgruppen.map", pair.map));
  }
  // Whether the folder holds the old pair or the new pair whole.
  bool WholePair(bool& is_new) const {
    const std::string articles = Read(folder_ + "Artikel.dat");
    const std::string groups = Read(folder_ + "Wgruppen.str");
    const std::string map = Read(folder_ + "Wgruppen.map");
    is_new = articles == NewPair().articles && groups == NewPair().groups && map == NewPair().map;
    return is_new || (articles == OldPair().articles && groups == OldPair().groups && map == OldPair().map);
  }
  // The temporary and kept files left in the catalogue folder.
  std::vector<std::string> Leftovers() const {
    std::vector<std::string> left;
    for (const std::string& name : AllNames(folder_)) {
      if (name != "Artikel.dat" && name != "Wgruppen.str" && name != "Wgruppen.map" && name != "Quendrik.dat") {
        left.push_back(name);
      }
    }
    return left;
  }
  TempFolder root_;
  std::string folder_;
  std::string victim_;
};

// A hook that kills the process (a real SIGKILL) before step `at`, and
// counts the steps.
class KillAt : public WriteFaults {
 public:
  explicit KillAt(int at) : at_(at) {}
  FaultAction Before(WriteStep) override {
    if (++count == at_) ::kill(::getpid(), SIGKILL);
    return FaultAction::Go;
  }
  int count = 0;

 private:
  int at_;
};

// Writes `pair` through one output set as the build does, the paths as
// given (relative ones against the working folder).
bool WritePair(const std::string& folder, const Pair& pair, WriteFaults* faults) {
  publish::OutputSet set(faults);
  File* articles = set.Begin(folder + "Artikel.dat");
  File* groups = articles ? set.Begin(folder + "Wgruppen.str") : nullptr;
  File* map = groups ? set.Begin(folder + "Wgruppen.map") : nullptr;
  if (map == nullptr || !articles->Write(pair.articles) || !groups->Write(pair.groups) || !map->Write(pair.map)) {
    return false;
  }
  std::string error;
  return set.Commit(error);
}

// Ends a helper process when the test leaves its scope, also after a
// failed assertion, so that none is left waiting.
struct ChildGuard {
  pid_t pid = -1;
  ChildGuard() = default;
  ChildGuard(const ChildGuard&) = delete;
  ChildGuard& operator=(const ChildGuard&) = delete;
  ~ChildGuard() {
    if (pid > 0) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, nullptr, 0);
    }
  }
};

// Runs `child` in a process of its own and waits; false when it did not
// end by itself with exit code 0, or `killed` when it should die.
bool InChild(const std::function<int()>& child, bool killed = false) {
  const pid_t pid = ::fork();
  if (pid == 0) ::_exit(child());
  int status = 0;
  if (pid < 0 || ::waitpid(pid, &status, 0) != pid) return false;
  return killed ? WIFSIGNALED(status) : (WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

// The readers of a catalogue folder, each as the user meets it: its
// message, and whether it went on with the folder's files.
struct ReaderResult {
  bool wentOn = false;
  std::string message;
};

ReaderResult ByCheck(const std::string& folder) {
  publish::CheckOptions options;
  options.folder = folder;
  options.catalogueOnly = true;
  std::ostringstream out;
  const int code = publish::RunCheck(options, out);
  return {code != 2 && out.str().find(kSwitchJournalName) == std::string::npos, out.str()};
}

ReaderResult ByStart(const std::string& folder) {
  AppState state;
  state.programFolder = folder;
  state.dataFolder = folder;
  state.tempFolder = folder;
  state.userName = "tester";
  state.startedAt = 1;
  const LoadOutcome outcome = LoadCatalogue(state, DiscountChoice{"", true});
  ScriptedUi ui;
  EndStart(state, ui, outcome);
  ReaderResult result{outcome == LoadOutcome::Ready, ""};
  for (const std::string& text : ui.MessageTexts()) result.message += text + "\n";
  return result;
}

ReaderResult ByBuildOutput(const std::string& folder) {
  publish::OutputSet set;
  File* file = set.Begin(folder + "Kunde.ESK");
  ReaderResult result{file != nullptr, set.Problem()};
  if (file != nullptr) {
    std::string error;
    result.wentOn = file->Write("Kunde\r\n") && set.Commit(error);
  }
  return result;
}

// Journals that others wrote, or that name anything but the program's own
// files of their folder: the check, the start and a build's output each
// refuse them at once, say why, touch nothing (the victim beside the
// folder, the catalogue pair, the journal itself) and do not go on.
TEST_F(SwitchJournalTest, AJournalThatIsNotTheProgramsOwnIsRefusedAndTouchesNothing) {
  enum class Make { Text, Folder, Link, OtherUsersFile, ReadableByOthers, HeldByOtherUser, LinkedReplacement };
  struct Case {
    const char* what;
    Make make;
    std::string text;    // the journal's text ({F} the folder, {R} the folder above it)
    const char* reason;  // in the message
  };
  const std::string v1 = "Dateiwechsel 1 vor\n";
  const std::string v2 = "Dateiwechsel 2 vor\n";
  const std::string own = v2 + "Artikel.dat\t.Artikel.dat.77-0.tmp\t\t0\nWgruppen.str\t.Wgruppen.str.77-0.tmp\t\t0\n";
  const Case cases[] = {
      {"an outside path, absolute (earlier form)", Make::Text, v1 + "{R}opfer.txt\t{R}boese.txt\t\t0\n",
       "nicht die Form"},
      {"an outside path with ../ (earlier form)", Make::Text,
       v1 + "{F}../opfer.txt\t{F}../boese.txt\t\t0\n", "nicht die Form"},
      {"going back removes a target that had no old content", Make::Text,
       "Dateiwechsel 1 zurueck\n{R}opfer.txt\t{R}fehlt.tmp\t\t0\n", "nicht die Form"},
      {"../ in a name", Make::Text, v2 + "../opfer.txt\t.../opfer.txt.1-0.tmp\t\t0\n", "außerhalb"},
      {"an absolute name", Make::Text, v2 + "{R}opfer.txt\t{R}boese.txt\t\t0\n", "außerhalb"},
      {"a new file not of the program's names", Make::Text, v2 + "Artikel.dat\tboese.txt\t\t0\n",
       "nicht anlegt"},
      {"a kept content not of the program's names", Make::Text,
       v2 + "Artikel.dat\t.Artikel.dat.5-0.tmp\t.bashrc\t0\n", "nicht anlegt"},
      {"a target twice", Make::Text,
       v2 + "Artikel.dat\t.Artikel.dat.5-0.tmp\t\t0\nArtikel.dat\t.Artikel.dat.5-1.tmp\t\t0\n", "zweimal"},
      {"the journal itself as a target", Make::Text, v2 + ".Dateiwechsel\t..Dateiwechsel.5-0.tmp\t\t0\n",
       "nicht anlegt"},
      {"a folder", Make::Folder, "", "ist ein Ordner"},
      {"a link to a journal of the program's form", Make::Link, own, "Verknüpfung"},
      {"readable by others", Make::ReadableByOthers, own, "andere Benutzer"},
      {"a new file that is a link", Make::LinkedReplacement, own, "keine eigene gewöhnliche Datei"},
      {"another user's", Make::OtherUsersFile, own, "anderen Benutzer"},
      {"held by another user's lock", Make::HeldByOtherUser, own, "andere Benutzer"},
  };
  const std::string journal = folder_ + kSwitchJournalName;
  for (const Case& c : cases) {
    const bool needs_root = c.make == Make::OtherUsersFile || c.make == Make::HeldByOtherUser;
    if (needs_root && ::geteuid() != 0) {
      std::cout << "skipped (needs root for a second user): " << c.what << "\n";
      continue;
    }
    for (const char* reader : {"check", "start", "build output"}) {
      SCOPED_TRACE(std::string(c.what) + ", " + reader);
      ASSERT_EQ(std::system(("rm -rf '" + journal + "' '" + folder_ + "'.*tmp* '" + journal + "-echt'").c_str()), 0);
      PutPair(OldPair());
      ASSERT_TRUE(Put(victim_, "des Opfers eigene Datei"));
      // New files waiting, as a journal of the program's form names them.
      ASSERT_TRUE(Put(folder_ + ".Artikel.dat.77-0.tmp", NewPair().articles));
      ASSERT_TRUE(Put(folder_ + ".Wgruppen.str.77-0.tmp", NewPair().groups));
      std::string text = c.text;
      for (const auto& [key, value] : {std::pair<std::string, std::string>{"{F}", folder_}, {"{R}", root_.path()}}) {
        for (size_t at; (at = text.find(key)) != std::string::npos;) text.replace(at, key.size(), value);
      }
      ChildGuard holder;
      switch (c.make) {
        case Make::Folder:
          ASSERT_EQ(::mkdir(journal.c_str(), 0700), 0);
          break;
        case Make::Link:
          ASSERT_TRUE(Put(journal + "-echt", text));
          ASSERT_EQ(::chmod((journal + "-echt").c_str(), 0600), 0);
          ASSERT_EQ(::symlink((journal + "-echt").c_str(), journal.c_str()), 0);
          break;
        case Make::LinkedReplacement:
          ASSERT_EQ(::unlink((folder_ + ".Artikel.dat.77-0.tmp").c_str()), 0);
          ASSERT_EQ(::symlink(victim_.c_str(), (folder_ + ".Artikel.dat.77-0.tmp").c_str()), 0);
          [[fallthrough]];
        default:
          ASSERT_TRUE(Put(journal, text));
          ASSERT_EQ(::chmod(journal.c_str(), c.make == Make::ReadableByOthers || c.make == Make::HeldByOtherUser ? 0644 : 0600), 0);
      }
      if (c.make == Make::OtherUsersFile) {
        ASSERT_EQ(::chown(journal.c_str(), kOtherUser, kOtherUser), 0);
      }
      if (c.make == Make::HeldByOtherUser) {
        // Another user's process opens the journal (others may read it)
        // and holds it locked until it is ended.
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        holder.pid = ::fork();
        ASSERT_GE(holder.pid, 0);
        if (holder.pid == 0) {
          if (::setgid(kOtherUser) != 0 || ::setuid(kOtherUser) != 0) ::_exit(1);
          const int fd = ::open(journal.c_str(), O_RDONLY);
          if (fd < 0 || ::flock(fd, LOCK_EX) != 0) ::_exit(2);
          if (::write(ready[1], "x", 1) != 1) ::_exit(3);
          ::pause();
          ::_exit(0);
        }
        char byte = 0;
        ::close(ready[1]);
        ASSERT_EQ(::read(ready[0], &byte, 1), 1) << "the other user's process holds the journal";
        ::close(ready[0]);
      }
      struct stat before;
      ASSERT_EQ(::lstat(journal.c_str(), &before), 0);

      const std::string which = reader;
      const ReaderResult result = which == "check"   ? ByCheck(folder_)
                                  : which == "start" ? ByStart(folder_)
                                                     : ByBuildOutput(folder_);
      EXPECT_FALSE(result.wentOn) << result.message;
      EXPECT_NE(result.message.find(c.reason), std::string::npos) << result.message;
      if (which != "build output") {
        EXPECT_NE(result.message.find("Artikel.dat und Wgruppen.str"), std::string::npos) << result.message;
      }
      EXPECT_EQ(Read(victim_), "des Opfers eigene Datei");
      EXPECT_EQ(Read(folder_ + "Artikel.dat"), OldPair().articles);
      EXPECT_EQ(Read(folder_ + "Wgruppen.str"), OldPair().groups);
      struct stat after;
      ASSERT_EQ(::lstat(journal.c_str(), &after), 0) << "the journal stays for the user to see";
      EXPECT_EQ(after.st_ino, before.st_ino);
      if (c.make != Make::Folder && c.make != Make::LinkedReplacement) {
        EXPECT_EQ(Read(folder_ + ".Artikel.dat.77-0.tmp"), NewPair().articles) << "nothing renamed or removed";
      }
    }
  }
  ::rmdir(journal.c_str());
}

// A build with a relative catalogue folder, killed before every step of
// its switch: the start-up of the program, run from another working
// folder, finds the old set or the new set whole (articles, groups and
// the group code map), finishes the switch and leaves nothing of it
// behind, the map's new file included.
TEST_F(SwitchJournalTest, AKilledBuildWithARelativeFolderIsFinishedFromAnyWorkingFolder) {
  KillAt counter(0);
  ASSERT_TRUE(WritePair(folder_, NewPair(), &counter));
  const int steps = counter.count;
  ASSERT_GT(steps, 3) << "every file's flush and the switch are steps";
  for (int k = 1; k <= steps; ++k) {
    SCOPED_TRACE("killed before step " + std::to_string(k) + " of " + std::to_string(steps));
    PutPair(OldPair());
    ASSERT_TRUE(InChild(
        [&] {
          if (::chdir(root_.path().c_str()) != 0) return 1;
          KillAt faults(k);
          WritePair("katalog/", NewPair(), &faults);
          return 0;
        },
        true));
    ASSERT_NE(CurrentFolder(), root_.path());
    const ReaderResult started = ByStart(folder_);
    EXPECT_TRUE(started.wentOn) << started.message;
    bool is_new = false;
    EXPECT_TRUE(WholePair(is_new));
    const std::vector<std::string> left = Leftovers();
    EXPECT_TRUE(left.empty()) << left.front();
  }
}

// A switch that the start cannot finish (a target became a folder, so
// the waiting new file cannot be renamed there): the start names the
// files that may not fit together and does not run on them; so does the
// command-line start, which ends with an error.
TEST_F(SwitchJournalTest, AStartThatCannotFinishASwitchNamesTheFilesAndDoesNotRun) {
  ASSERT_TRUE(Put(folder_ + "Artikel.dat", NewPair().articles));  // already renamed
  ASSERT_EQ(::unlink((folder_ + "Wgruppen.str").c_str()), 0);
  ASSERT_EQ(::mkdir((folder_ + "Wgruppen.str").c_str(), 0755), 0);
  ASSERT_TRUE(Put(folder_ + "Wgruppen.str/alt", OldPair().groups));
  ASSERT_TRUE(Put(folder_ + ".Wgruppen.str.77-0.tmp", NewPair().groups));
  const std::string journal = folder_ + kSwitchJournalName;
  ASSERT_TRUE(Put(journal, "Dateiwechsel 2 vor\nArtikel.dat\t.Artikel.dat.77-0.tmp\t\t0\n"
                                      "Wgruppen.str\t.Wgruppen.str.77-0.tmp\t\t0\n"));
  ASSERT_EQ(::chmod(journal.c_str(), 0600), 0);
  const ReaderResult started = ByStart(folder_);
  EXPECT_FALSE(started.wentOn);
  EXPECT_NE(started.message.find("Der Wechsel der Dateien in " + folder_ + " ist nicht abgeschlossen: "
                                 ".Wgruppen.str.77-0.tmp kann nicht umbenannt werden: Ist ein Ordner"),
            std::string::npos)
      << started.message;
  EXPECT_NE(started.message.find("Betroffen: Artikel.dat und Wgruppen.str"), std::string::npos)
      << started.message;
  EXPECT_TRUE(FileExists(journal)) << "kept for the next try";
  const ReaderResult checked = ByCheck(folder_);
  EXPECT_FALSE(checked.wentOn);
  EXPECT_NE(checked.message.find("kann nicht umbenannt werden"), std::string::npos) << checked.message;
  const testing::ProgramRun run = testing::RunCli(root_, {"--catalog", folder_, "list", ""});
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_TRUE(run.out.empty()) << run.out;
  EXPECT_NE(run.err.find("Betroffen: Artikel.dat und Wgruppen.str"), std::string::npos) << run.err;
}

// The temporary files of killed whole-file writes (an order saved into
// the order folder, killed before each step) are removed by the next
// write in that folder; a writer that runs keeps its own, whatever
// numbers the names carry.
TEST_F(SwitchJournalTest, KilledWritersFilesGoWithTheNextWriteThere) {
  const std::string orders = root_.path() + "Bestellungen/";
  ASSERT_EQ(::mkdir(orders.c_str(), 0700), 0);
  int steps = 0;
  {
    struct Count : WriteFaults {
      int& n;
      explicit Count(int& count) : n(count) {}
      FaultAction Before(WriteStep) override {
        ++n;
        return FaultAction::Go;
      }
    } count(steps);
    ASSERT_TRUE(WriteFileWhole(orders + "Auftrag.lst", std::string(10000, 'x'), &count));
  }
  for (int k = 1; k <= steps; ++k) {
    SCOPED_TRACE("killed before step " + std::to_string(k));
    ASSERT_TRUE(InChild(
        [&] {
          KillAt faults(k);
          WriteFileWhole(orders + "Auftrag.lst", std::string(20000, 'y'), &faults);
          return 0;
        },
        true));
  }
  ASSERT_GT(AllNames(orders).size(), 1u) << "the killed writes left their files";
  // A save that runs meanwhile in another process, its file held.
  int ready[2];
  int go[2];
  ASSERT_EQ(::pipe(ready), 0);
  ASSERT_EQ(::pipe(go), 0);
  ChildGuard guard;
  const pid_t running = guard.pid = ::fork();
  ASSERT_GE(running, 0);
  if (running == 0) {
    WholeFileWriter writer;
    if (!writer.Begin(orders + "Laufend.lst") || !writer.Append("laufend")) ::_exit(1);
    if (::write(ready[1], "x", 1) != 1) ::_exit(2);
    char byte;
    if (::read(go[0], &byte, 1) != 1) ::_exit(3);
    ::_exit(writer.Commit() ? 0 : 4);
  }
  char byte = 0;
  ::close(ready[1]);
  ASSERT_EQ(::read(ready[0], &byte, 1), 1);
  ASSERT_TRUE(WriteFileWhole(orders + "Neu.lst", "neu"));
  std::vector<std::string> names = AllNames(orders);
  std::vector<std::string> temps;
  for (const std::string& name : names) {
    if (name.find(".tmp") != std::string::npos) temps.push_back(name);
  }
  ASSERT_EQ(temps.size(), 1u) << temps.front();
  EXPECT_EQ(temps[0], ".Laufend.lst." + std::to_string(running) + "-0.tmp");
  ASSERT_EQ(::write(go[1], "x", 1), 1);
  int status = 0;
  ASSERT_EQ(::waitpid(running, &status, 0), running);
  guard.pid = -1;
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the running save ends well";
  EXPECT_EQ(Read(orders + "Laufend.lst"), "laufend");
  for (const int fd : {ready[0], go[0], go[1]}) ::close(fd);
}

// The files beside a catalogue that killed builds and their recovery
// left (the group map's and the journal's too) go with the next start;
// another user's file, a link and a file its writer still holds stay,
// and a dead writer's file goes even when its number is a live process's.
TEST_F(SwitchJournalTest, StrayFilesBesideTheCatalogueGoByTheirWritersLocks) {
  enum class Kind { Dead, HeldByAnother, OtherUsers, Link };
  struct Case {
    const char* name;
    Kind kind;
    bool removed;
  };
  const Case cases[] = {
      {".Wgruppen.map.4242-2.tmp", Kind::Dead, true},
      {".Artikel.dat.1-0.tmp", Kind::Dead, true},  // process 1 runs, its writer does not
      {".Artikel.dat.1-0.tmp.alt", Kind::Dead, true},
      {".Dateiwechsel.4242-0.tmp", Kind::Dead, true},
      {".Wgruppen.str.999999-0.tmp", Kind::HeldByAnother, false},
      {".Artikel.dat.31-0.tmp", Kind::OtherUsers, false},
      {".Wgruppen.str.32-0.tmp", Kind::Link, false},
  };
  std::vector<std::unique_ptr<ChildGuard>> holders;
  for (const Case& c : cases) {
    const std::string path = folder_ + c.name;
    if (c.kind == Kind::Link) {
      ASSERT_EQ(::symlink(victim_.c_str(), path.c_str()), 0);
      continue;
    }
    if (c.kind == Kind::OtherUsers && ::geteuid() != 0) {
      std::cout << "skipped (needs root for a second user): " << c.name << "\n";
      continue;
    }
    ASSERT_TRUE(Put(path, "halb"));
    if (c.kind == Kind::OtherUsers) {
      ASSERT_EQ(::chown(path.c_str(), kOtherUser, kOtherUser), 0);
    }
    if (c.kind == Kind::HeldByAnother) {
      int ready[2];
      ASSERT_EQ(::pipe(ready), 0);
      holders.push_back(std::make_unique<ChildGuard>());
      const pid_t pid = holders.back()->pid = ::fork();
      ASSERT_GE(pid, 0);
      if (pid == 0) {
        const int fd = ::open(path.c_str(), O_RDWR);
        if (fd < 0 || ::flock(fd, LOCK_EX) != 0 || ::write(ready[1], "x", 1) != 1) ::_exit(1);
        ::pause();
        ::_exit(0);
      }
      char byte = 0;
      ::close(ready[1]);
      ASSERT_EQ(::read(ready[0], &byte, 1), 1);
      ::close(ready[0]);
    }
  }
  const ReaderResult started = ByStart(folder_);
  holders.clear();
  EXPECT_TRUE(started.wentOn) << started.message;
  for (const Case& c : cases) {
    if (c.kind == Kind::OtherUsers && ::geteuid() != 0) continue;
    struct stat info;
    EXPECT_EQ(::lstat((folder_ + c.name).c_str(), &info) != 0, c.removed) << c.name;
  }
  EXPECT_EQ(Read(victim_), "des Opfers eigene Datei");
}

// While a journal lies in the folder, no clean-up takes the files it
// names: a write elsewhere in the folder leaves a killed switch's new
// files for the reader that finishes it.
TEST_F(SwitchJournalTest, NoCleanUpTakesTheFilesOfAnUnfinishedSwitch) {
  ASSERT_TRUE(Put(folder_ + "Artikel.dat", NewPair().articles));
  ASSERT_TRUE(Put(folder_ + "Wgruppen.map", NewPair().map));
  ASSERT_TRUE(Put(folder_ + ".Wgruppen.str.77-0.tmp", NewPair().groups));
  const std::string journal = folder_ + kSwitchJournalName;
  ASSERT_TRUE(Put(journal, "Dateiwechsel 2 vor\nArtikel.dat\t.Artikel.dat.77-0.tmp\t\t0\n"
                                      "Wgruppen.str\t.Wgruppen.str.77-0.tmp\t\t0\n"));
  ASSERT_EQ(::chmod(journal.c_str(), 0600), 0);
  ASSERT_TRUE(WriteFileWhole(folder_ + "Notiz.txt", "eine andere Datei"));
  EXPECT_EQ(Read(folder_ + ".Wgruppen.str.77-0.tmp"), NewPair().groups);
  EXPECT_TRUE(FinishFileSwitch(folder_, {"Artikel.dat", "Wgruppen.str"}));
  bool is_new = false;
  EXPECT_TRUE(WholePair(is_new));
  EXPECT_TRUE(is_new);
}

}  // namespace
}  // namespace quendrik
