// The build commands' output set: targets replaced only by the rules of
// the whole-file writer, and several files switched in one step, so that a
// failure or a kill at any step leaves the old set or the new set whole,
// also where the file system has no links.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/file.h"
#include "platform/file_switch.h"
#include "platform/system.h"
#include "platform/whole_file.h"
#include "support/write_faults.h"
#include "publish/output_files.h"

namespace quendrik {
namespace {

constexpr uid_t kOtherUser = 12345;

// The files of one set, old and new content.
struct SetFile {
  const char* name;
  std::string old_bytes;
  std::string new_bytes;
};

const std::vector<SetFile>& Catalogue() {
  static const std::vector<SetFile> files = {
      {"Artikel.dat", std::string(121 * 3, 'a'), std::string(121 * 5, 'A')},
      {"Wgruppen.str", "alte Gruppen\r\n", "neue Gruppen\r\n?????\r\n"},
      {"Gruppenzuordnung.txt", "alt\r\n", "neu\r\n"},
  };
  return files;
}

class OutputSetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = ::testing::TempDir() + "outputs_XXXXXX";
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    folder_ = pattern + "/";
  }
  void TearDown() override { ASSERT_EQ(std::system(("rm -rf '" + folder_ + "'").c_str()), 0); }

  // Every file in the folder (hidden ones too) except those named.
  std::vector<std::string> Leftovers() const {
    std::vector<std::string> names;
    ListFolder(folder_, "*", names);
    std::vector<std::string> left;
    for (const std::string& name : names) {
      bool known = false;
      for (const SetFile& f : Catalogue()) known = known || name == f.name;
      if (!known) left.push_back(name);
    }
    return left;
  }
  std::string Read(const std::string& name) const {
    std::string bytes;
    if (!ReadWholeFile(folder_ + name, bytes)) return "<fehlt>";
    return bytes;
  }
  void PutOld(bool exist) const {
    for (const SetFile& f : Catalogue()) {
      if (exist) {
        ASSERT_TRUE(WriteWholeFile(folder_ + f.name, f.old_bytes));
      } else {
        ::unlink((folder_ + f.name).c_str());
      }
    }
  }
  // Whether every file is old (or missing, when there was none), or every
  // file is new.
  bool WholeSet(bool old_existed, bool& is_new) const {
    bool all_old = true;
    bool all_new = true;
    for (const SetFile& f : Catalogue()) {
      const std::string bytes = Read(f.name);
      all_old = all_old && bytes == (old_existed ? f.old_bytes : "<fehlt>");
      all_new = all_new && bytes == f.new_bytes;
    }
    is_new = all_new;
    return all_old || all_new;
  }
  // Writes the whole set through one OutputSet; the reason of a failure
  // goes to `error`.
  bool WriteSet(WriteFaults* faults, std::string& error) const {
    publish::OutputSet set(faults);
    for (const SetFile& f : Catalogue()) {
      File* file = set.Begin(folder_ + f.name);
      if (file == nullptr || !file->Write(f.new_bytes)) return false;
    }
    return set.Commit(error);
  }
  std::string folder_;
};

// A hook that counts the steps, answers Unsupported for every backup by
// link when links are missing, and at step `at` fails it, stops the run,
// or kills the process.
class SwitchFaults : public WriteFaults {
 public:
  enum class Act { None, Fail, Stop, Kill };
  SwitchFaults(bool links, int at, Act act) : links_(links), at_(at), act_(act) {}
  FaultAction Before(WriteStep step) override {
    ++count;
    if (count == at_) {
      if (act_ == Act::Kill) ::kill(::getpid(), SIGKILL);
      if (act_ == Act::Fail) return FaultAction::Fail;
      if (act_ == Act::Stop) return FaultAction::Stop;
    }
    return step == WriteStep::Link && !links_ ? FaultAction::Unsupported : FaultAction::Go;
  }
  int count = 0;

 private:
  bool links_;
  int at_;
  Act act_;
};

// Failed at every step, and killed (a real SIGKILL in a child process)
// before every step, with and without an old set, with and without links
// in the file system: afterwards, once the next build has begun, the set
// is all old or all new, a failure leaves it old with its reason, and
// nothing else is left in the folder. Without links and without faults
// the set is replaced.
TEST_F(OutputSetTest, EveryStepFailedOrKilledLeavesAWholeSet) {
  struct Variant {
    const char* what;
    bool links;
    bool old_exists;
  };
  for (const Variant v : {Variant{"links", true, true}, Variant{"no links (FAT, SMB)", false, true},
                          Variant{"first build", true, false}}) {
    SCOPED_TRACE(v.what);
    PutOld(v.old_exists);
    SwitchFaults counter(v.links, 0, SwitchFaults::Act::None);
    std::string error;
    ASSERT_TRUE(WriteSet(&counter, error)) << error;
    bool is_new = false;
    ASSERT_TRUE(WholeSet(v.old_exists, is_new));
    ASSERT_TRUE(is_new);
    EXPECT_TRUE(Leftovers().empty()) << Leftovers().front();
    const int steps = counter.count;
    ASSERT_GT(steps, 3) << "every file's flush and the switch are steps";
    for (int k = 1; k <= steps; ++k) {
      for (const auto act : {SwitchFaults::Act::Fail, SwitchFaults::Act::Kill}) {
        const std::string what = "step " + std::to_string(k) + " of " + std::to_string(steps) +
                                 (act == SwitchFaults::Act::Fail ? " failed" : " killed");
        PutOld(v.old_exists);
        if (act == SwitchFaults::Act::Fail) {
          // Before the switch is decided a failure leaves the old set and
          // says why; after it (the journal's removal) the set is new.
          SwitchFaults faults(v.links, k, act);
          error.clear();
          const bool ok = WriteSet(&faults, error);
          EXPECT_TRUE(WholeSet(v.old_exists, is_new)) << what;
          EXPECT_EQ(is_new, ok) << what << ": " << error;
          if (!ok) {
            EXPECT_NE(error.find(" nicht "), std::string::npos) << what << ": " << error;
          }
          publish::OutputSet next;
          for (const SetFile& f : Catalogue()) ASSERT_NE(next.Begin(folder_ + f.name), nullptr);
        } else {
          const pid_t child = ::fork();
          ASSERT_GE(child, 0);
          if (child == 0) {
            SwitchFaults faults(v.links, k, act);
            std::string ignored;
            WriteSet(&faults, ignored);
            ::_exit(0);
          }
          int status = 0;
          ASSERT_EQ(::waitpid(child, &status, 0), child);
          ASSERT_TRUE(WIFSIGNALED(status)) << what;
          // The next build finishes what the killed one left.
          publish::OutputSet next;
          for (const SetFile& f : Catalogue()) ASSERT_NE(next.Begin(folder_ + f.name), nullptr);
          EXPECT_TRUE(WholeSet(v.old_exists, is_new)) << what;
        }
        std::vector<std::string> left = Leftovers();
        EXPECT_TRUE(left.empty()) << what << ": " << (left.empty() ? "" : left.front());
      }
    }
  }
}

// A killed switch is finished by any reader (the program's start-up and
// the check call FinishFileSwitch before they read).
TEST_F(OutputSetTest, AReaderFinishesAKilledSwitch) {
  PutOld(true);
  SwitchFaults counter(true, 0, SwitchFaults::Act::None);
  std::string error;
  ASSERT_TRUE(WriteSet(&counter, error));
  // Killed between the renames: the journal is there, one file renamed.
  for (int k = 1; k <= counter.count; ++k) {
    PutOld(true);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      SwitchFaults faults(true, k, SwitchFaults::Act::Kill);
      std::string ignored;
      WriteSet(&faults, ignored);
      ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    std::vector<std::string> names;
    for (const SetFile& f : Catalogue()) names.push_back(f.name);
    EXPECT_TRUE(FinishFileSwitch(folder_, names)) << "step " << k;
    bool is_new = false;
    EXPECT_TRUE(WholeSet(true, is_new)) << "step " << k;
    EXPECT_TRUE(Leftovers().empty()) << "step " << k;
  }
}

// Targets that are no plain files, or that the user may not replace, are
// refused with the reason; they stay as they were, and so do the other
// files of the set. A link of the user's own is written through when it
// stays in the folder; one into another folder is refused, since the
// switch's journal names files of its own folder only.
TEST_F(OutputSetTest, OnlyPlainFilesTheUserMayWriteAreReplaced) {
  struct Case {
    const char* what;
    bool needs_root;
    const char* reason;  // empty: replaced
  };
  const Case cases[] = {
      {"FIFO", false, "Keine gewöhnliche Datei"},
      {"folder", false, "Keine gewöhnliche Datei"},
      {"link to a device", false, "Keine gewöhnliche Datei"},
      {"read-only file", false, "schreibgeschützt"},
      {"another user's link in a sticky shared folder", true, "Verknüpfung eines anderen Benutzers"},
      {"own link into another folder", false, "Verknüpfung in einen anderen Ordner"},
      {"own link", false, ""},
  };
  const std::string target = folder_ + "Artikel.dat";
  const std::string victim = folder_ + "ziel/Artikel.dat";
  const std::string beside = folder_ + "Artikel-2027.dat";  // an own link's end in the folder
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.needs_root && ::geteuid() != 0) continue;
    ASSERT_EQ(std::system(("rm -rf '" + folder_ + "'*; mkdir -p '" + folder_ + "ziel'").c_str()), 0);
    ASSERT_EQ(chmod(folder_.c_str(), 0755), 0);
    ASSERT_TRUE(WriteWholeFile(folder_ + "Wgruppen.str", "alte Gruppen"));
    ASSERT_TRUE(WriteWholeFile(victim, "Opfer"));
    ASSERT_TRUE(WriteWholeFile(beside, "Opfer"));
    const std::string what = c.what;
    if (what == "FIFO") {
      ASSERT_EQ(mkfifo(target.c_str(), 0644), 0);
    }
    if (what == "folder") {
      ASSERT_EQ(mkdir(target.c_str(), 0755), 0);
    }
    if (what == "link to a device") {
      ASSERT_EQ(symlink("/dev/null", target.c_str()), 0);
    }
    if (what == "read-only file") {
      ASSERT_TRUE(WriteWholeFile(target, "alt"));
      ASSERT_EQ(chmod(target.c_str(), 0444), 0);
    }
    if (what == "own link into another folder" || c.needs_root) {
      ASSERT_EQ(symlink(victim.c_str(), target.c_str()), 0);
    }
    if (what == "own link") {
      ASSERT_EQ(symlink("Artikel-2027.dat", target.c_str()), 0);
    }
    if (c.needs_root) {
      ASSERT_EQ(chmod(folder_.c_str(), 01777), 0);
      ASSERT_EQ(lchown(target.c_str(), kOtherUser, kOtherUser), 0);
    }
    struct stat before;
    ASSERT_EQ(lstat(target.c_str(), &before), 0);

    publish::OutputSet set;
    File* articles = set.Begin(target);
    File* groups = set.Begin(folder_ + "Wgruppen.str");
    ASSERT_NE(articles, nullptr);
    ASSERT_NE(groups, nullptr);
    ASSERT_TRUE(articles->Write("neue Artikel"));
    ASSERT_TRUE(groups->Write("neue Gruppen"));
    std::string error;
    const bool replaced = set.Commit(error);
    struct stat after;
    ASSERT_EQ(lstat(target.c_str(), &after), 0);
    EXPECT_EQ(after.st_mode & S_IFMT, before.st_mode & S_IFMT) << "the target keeps its kind";
    if (*c.reason == '\0') {
      EXPECT_TRUE(replaced) << error;
      EXPECT_EQ(Read("Artikel-2027.dat"), "neue Artikel");
      EXPECT_EQ(Read("Wgruppen.str"), "neue Gruppen");
    } else {
      EXPECT_FALSE(replaced);
      EXPECT_NE(error.find(": Artikel.dat kann nicht ersetzt werden"), std::string::npos) << error;
      EXPECT_NE(error.find(c.reason), std::string::npos) << error;
      EXPECT_EQ(Read("ziel/Artikel.dat"), "Opfer");
      EXPECT_EQ(Read("Artikel-2027.dat"), "Opfer");
      EXPECT_EQ(Read("Wgruppen.str"), "alte Gruppen");
      if (what == "read-only file") {
        EXPECT_EQ(Read("Artikel.dat"), "alt");
      }
    }
    ::chmod(folder_.c_str(), 0755);
  }
}

}  // namespace
}  // namespace quendrik
