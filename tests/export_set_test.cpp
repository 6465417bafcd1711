// The exported prices as one set that the customer's business software
// reads at any moment, completing nothing: killed (a real SIGKILL) before
// every step of the switch, or failing at it, the set's folder holds the
// whole old set or the whole new one, at once and without any run after
// it; where the file system cannot exchange two folders it may be missing
// for a moment, never mixed, and the next export puts the old set back
// first. An export of another kind leaves none of the earlier files.
// Links and other people's files in the folder are never followed nor
// replaced.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "app/price_export.h"
#include "catalog/article_file.h"
#include "catalog/company_files.h"
#include "catalog/group_file.h"
#include "platform/folder_set.h"
#include "pricing/discount_file.h"
#include "support/fixture.h"
#include "support/priced_catalog.h"
#include "support/program_run.h"

namespace quendrik {
namespace {

using testing::ProgramRun;
using testing::RunProgram;
using testing::TempFolder;

constexpr uid_t kOtherUser = 12345;
// Every name an export's set may have.
const std::vector<std::string> kNames = {"DATANORM.001", "DATANORM.WRG", "DATANORM.RAB", "DATPREIS.001",
                                         "Preise.csv"};

void WriteAt(const std::string& path, const std::string& bytes) {
  FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr) << path;
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
}

using FileSet = std::map<std::string, std::string>;  // name -> bytes

// Every entry of `folder` with its bytes ("<kein Inhalt>" for what is no
// plain file); empty when the folder is missing.
FileSet Contents(const std::string& folder) {
  FileSet set;
  std::error_code ec;
  if (!std::filesystem::is_directory(folder, ec)) return set;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    std::string bytes = "<kein Inhalt>";
    if (entry.is_regular_file() && !entry.is_symlink()) {
      FILE* f = std::fopen(entry.path().c_str(), "rb");
      bytes.clear();
      char buffer[65536];
      for (size_t got; f && (got = std::fread(buffer, 1, sizeof buffer, f)) > 0;) bytes.append(buffer, got);
      if (f) std::fclose(f);
    }
    set[entry.path().filename()] = bytes;
  }
  return set;
}

// Entries beside the set's folder that are not the folder itself.
std::vector<std::string> Beside(const std::string& parent, const std::string& name) {
  std::vector<std::string> left;
  for (const auto& entry : std::filesystem::directory_iterator(parent)) {
    const std::string n = entry.path().filename();
    if (n != name) left.push_back(n);
  }
  return left;
}

// A hook that counts the steps, answers Unsupported at the first rename
// (a file system without the exchange of two folders) when asked, and
// kills the process or fails the step at step `at`.
class SetFaults : public WriteFaults {
 public:
  enum class Act { None, Fail, Kill };
  SetFaults(bool exchange, int at, Act act) : exchange_(exchange), at_(at), act_(act) {}
  FaultAction Before(WriteStep step) override {
    ++count;
    if (count == at_) {
      if (act_ == Act::Kill) ::kill(::getpid(), SIGKILL);
      if (act_ == Act::Fail) return FaultAction::Fail;
    }
    if (step == WriteStep::Rename && !exchange_ && !refused_) {
      refused_ = true;
      return FaultAction::Unsupported;
    }
    return FaultAction::Go;
  }
  int count = 0;

 private:
  bool exchange_;
  int at_;
  Act act_;
  bool refused_ = false;
};

class ExportSetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const ProgramRun demo = RunProgram(work_, QUENDRIK_DEMO_BIN, {"--articles", "300", demo_.path()});
    ASSERT_EQ(demo.exitCode, 0) << demo.err;
    ASSERT_TRUE(catalogue_.Load(demo_.path(), demo_.path() + "1234567.ESK"));
    set_ = place_.path() + "Preise/";
  }

  // An export into `folder`: list prices as DATANORM 4 (four files) or net
  // prices as DATANORM 5 (two files).
  bool Export(const std::string& folder, bool list, WriteFaults* faults, std::string& error) {
    ExportRequest r;
    r.folder = folder;
    r.format = list ? ExportFormat::Datanorm4 : ExportFormat::Datanorm5;
    r.prices = list ? ExportPrices::List : ExportPrices::Net;
    r.date = "20270115";
    ExportSources sources = catalogue_.Sources();
    ExportSummary summary;
    return ExportCustomerPrices(r, sources, nullptr, summary, error, faults);
  }
  FileSet Reference(bool list) {
    const std::string folder = work_.path() + (list ? "alt/" : "neu/");
    std::string error;
    EXPECT_TRUE(Export(folder, list, nullptr, error)) << error;
    return Contents(folder);
  }
  // A fresh old set in the set's folder.
  void PutOld() {
    std::filesystem::remove_all(set_);
    std::string error;
    ASSERT_TRUE(Export(set_, true, nullptr, error)) << error;
  }

  TempFolder demo_, work_, place_;  // place_: the folder the set's folder is in
  testing::ExportCatalogue catalogue_;
  std::string set_;
};

// Killed before every step of the export, with the exchange and without
// it: right after the kill (nobody finishes anything) the folder holds the
// old set or the new one, whole; without the exchange it may be missing
// between the two renames. The next export's start puts the old set back
// where it is missing and removes what the killed one left. Failed at
// every step, the old set stays and the reason is given.
TEST_F(ExportSetTest, KilledOrFailedAtEveryStepTheFolderHoldsOneWholeSet) {
  const FileSet old_set = Reference(true);
  const FileSet new_set = Reference(false);
  ASSERT_EQ(old_set.size(), 4u);
  ASSERT_EQ(new_set.size(), 2u);
  for (const bool exchange : {true, false}) {
    SCOPED_TRACE(exchange ? "exchange of two folders" : "file system without the exchange");
    PutOld();
    SetFaults counter(exchange, 0, SetFaults::Act::None);
    std::string error;
    ASSERT_TRUE(Export(set_, false, &counter, error)) << error;
    EXPECT_EQ(Contents(set_), new_set);
    EXPECT_EQ(Beside(place_.path(), "Preise"), std::vector<std::string>{});
    const int steps = counter.count;
    ASSERT_GE(steps, 8);
    int missing = 0;
    for (int k = 1; k <= steps; ++k) {
      const std::string what = "step " + std::to_string(k) + " of " + std::to_string(steps);
      PutOld();
      const pid_t child = ::fork();
      ASSERT_GE(child, 0);
      if (child == 0) {
        SetFaults faults(exchange, k, SetFaults::Act::Kill);
        std::string ignored;
        Export(set_, false, &faults, ignored);
        ::_exit(0);
      }
      int status = 0;
      ASSERT_EQ(::waitpid(child, &status, 0), child);
      ASSERT_TRUE(WIFSIGNALED(status)) << what;
      const FileSet seen = Contents(set_);
      if (seen.empty() && !exchange) {
        ++missing;
      } else {
        EXPECT_TRUE(seen == old_set || seen == new_set) << what << ": " << seen.size() << " files";
      }
      // The next export begins: the old set is back or the new one stays,
      // and nothing of the killed run is left beside it.
      FolderSetWriter next;
      ASSERT_TRUE(next.Begin(set_, kNames, error))
          << what << ": " << error;
      next.Abandon();
      const FileSet after = Contents(set_);
      EXPECT_TRUE(after == old_set || after == new_set) << what << ": " << after.size() << " files";
      EXPECT_EQ(Beside(place_.path(), "Preise"), std::vector<std::string>{}) << what;

      PutOld();
      SetFaults fails(exchange, k, SetFaults::Act::Fail);
      error.clear();
      const bool ok = Export(set_, false, &fails, error);
      const FileSet failed = Contents(set_);
      EXPECT_EQ(failed, ok ? new_set : old_set) << what << ": " << error;
      if (!ok) {
        EXPECT_FALSE(error.empty()) << what;
      }
      // An old set that could not be removed (the last step failed) goes
      // with the next export.
      FolderSetWriter after_failure;
      ASSERT_TRUE(after_failure.Begin(set_, kNames, error)) << what << ": " << error;
      after_failure.Abandon();
      EXPECT_EQ(Beside(place_.path(), "Preise"), std::vector<std::string>{}) << what;
    }
    EXPECT_EQ(missing > 0, !exchange) << "only between the two renames";
  }
}

// What the set's folder may not hold: the export refuses it, names what
// is in the way and touches nothing (another user's file behind a planted
// link stays as it is).
TEST_F(ExportSetTest, LinksAndOtherFilesInTheFolderAreNeverReplaced) {
  TempFolder victim_home;
  const std::string victim = victim_home.Write(".bashrc", "meins\n");
  struct Case {
    const char* what;
    std::function<void(const std::string&)> plant;
    const char* reason;
    bool root_only;
  };
  const std::vector<Case> cases = {
      {"a planted link named like an export file",
       [&](const std::string& f) { ASSERT_EQ(::symlink(victim.c_str(), (f + "DATANORM.WRG").c_str()), 0); },
       "DATANORM.WRG keine Datei dieses Benutzers", false},
      {"a file of its own", [&](const std::string& f) { WriteAt(f + "Notizen.txt", "x"); },
       "Notizen.txt, das nicht zum Export gehört", false},
      {"a folder named like an export file",
       [&](const std::string& f) { std::filesystem::create_directory(f + "DATPREIS.001"); },
       "DATPREIS.001 keine Datei dieses Benutzers", false},
      {"another user's export file",
       [&](const std::string& f) {
         WriteAt(f + "DATANORM.001", "fremd");
         ASSERT_EQ(::chown((f + "DATANORM.001").c_str(), kOtherUser, kOtherUser), 0);
       },
       "DATANORM.001 keine Datei dieses Benutzers", true},
      {"another user's folder with a planted link",
       [&](const std::string& f) {
         ASSERT_EQ(::symlink(victim.c_str(), (f + "DATANORM.WRG").c_str()), 0);
         ASSERT_EQ(::lchown((f + "DATANORM.WRG").c_str(), kOtherUser, kOtherUser), 0);
         ASSERT_EQ(::chown(f.c_str(), kOtherUser, kOtherUser), 0);
       },
       "gehört einem anderen Benutzer", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.root_only && ::geteuid() != 0) {
      std::cout << "Übersprungen ohne root (braucht einen zweiten Benutzer): " << c.what << "\n";
      continue;
    }
    std::filesystem::remove_all(set_);
    std::filesystem::create_directory(set_);
    ::chmod(set_.c_str(), 0777);
    c.plant(set_);
    const FileSet before = Contents(set_);
    std::string error;
    EXPECT_FALSE(Export(set_, true, nullptr, error));
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    EXPECT_EQ(Contents(set_), before);
    EXPECT_EQ(victim_home.Read(".bashrc"), "meins\n");
    EXPECT_EQ(Beside(place_.path(), "Preise"), std::vector<std::string>{});
  }
}

// In a folder everyone may write (sticky, like /tmp), another user's link
// in place of the set's folder is not followed.
TEST_F(ExportSetTest, AnotherUsersLinkToTheFolderIsNotFollowed) {
  if (::geteuid() != 0) GTEST_SKIP() << "braucht root, um einen Link eines anderen Benutzers anzulegen";
  const std::string shared = work_.path() + "gemeinsam/";
  std::filesystem::create_directory(shared);
  ASSERT_EQ(::chmod(shared.c_str(), 01777), 0);
  TempFolder victim;
  victim.Write("DATANORM.001", "eigene Preise");
  const std::string link = shared + "Preise";
  ASSERT_EQ(::symlink(victim.path().c_str(), link.c_str()), 0);
  ASSERT_EQ(::lchown(link.c_str(), kOtherUser, kOtherUser), 0);
  std::string error;
  EXPECT_FALSE(Export(link + "/", true, nullptr, error));
  EXPECT_NE(error.find("Verknüpfung eines anderen Benutzers"), std::string::npos) << error;
  EXPECT_EQ(victim.Read("DATANORM.001"), "eigene Preise");
}

// A list-price export followed by a net-price export of another format:
// only the new set's files are there. A new folder of a writer that still
// runs (its lock held) is left alone; a dead writer's is removed.
TEST_F(ExportSetTest, AnotherKindReplacesEveryFileAndOnlyDeadWritersFoldersGo) {
  std::string error;
  ASSERT_TRUE(Export(set_, true, nullptr, error)) << error;
  ASSERT_EQ(Contents(set_).size(), 4u);
  ExportRequest csv;
  csv.folder = set_;
  csv.format = ExportFormat::Csv;
  EXPECT_EQ(ExistingExportFiles(csv).size(), 4u);
  ASSERT_TRUE(Export(set_, false, nullptr, error)) << error;
  FileSet now = Contents(set_);
  ASSERT_EQ(now.size(), 2u);
  EXPECT_EQ(now.count("DATANORM.RAB"), 0u);
  EXPECT_EQ(now.count("DATPREIS.001"), 0u);

  const std::string running = place_.path() + ".Preise.neu-1-0";
  const std::string dead = place_.path() + ".Preise.neu-2-0";
  std::filesystem::create_directory(running);
  std::filesystem::create_directory(dead);
  WriteAt(dead + "/DATANORM.001", "halb");
  const int lock = ::open(running.c_str(), O_RDONLY | O_DIRECTORY);
  ASSERT_EQ(::flock(lock, LOCK_EX), 0);
  const pid_t child = ::fork();  // the lock is held by another process
  if (child == 0) {
    ::pause();
    ::_exit(0);
  }
  ::close(lock);
  ASSERT_TRUE(Export(set_, true, nullptr, error)) << error;
  EXPECT_TRUE(std::filesystem::exists(running));
  EXPECT_FALSE(std::filesystem::exists(dead));
  ::kill(child, SIGKILL);
  ::waitpid(child, nullptr, 0);
}

// Several threads over parts of the catalogue write the same files as
// one thread, for the whole catalogue and for a group that spans parts.
TEST(ExportThreadsTest, SeveralThreadsWriteWhatOneWrites) {
  TempFolder demo, work;
  const ProgramRun run = RunProgram(work, QUENDRIK_DEMO_BIN, {"--articles", "80000", demo.path()});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  testing::ExportCatalogue catalogue;
  ASSERT_TRUE(catalogue.Load(demo.path(), demo.path() + "1234567.ESK"));
  const GroupTree& groups = catalogue.groups;
  size_t big_group = 0;  // an upper group of more articles than one part
  for (size_t i = 0; i < groups.size(); ++i) {
    if (groups[i].code.size() == 1 && big_group == 0) big_group = i;
  }
  ASSERT_GT(big_group, 0u);
  for (const ExportScope scope : {ExportScope::Catalogue, ExportScope::Group}) {
    for (const ExportFormat format : {ExportFormat::Datanorm4, ExportFormat::Datanorm5, ExportFormat::Csv}) {
      FileSet first;
      for (const int threads : {1, 4}) {
        ExportRequest r;
        r.folder = work.path() + "T" + std::to_string(threads) + "/";
        r.format = format;
        r.prices = ExportPrices::List;
        r.scope = scope;
        r.group = big_group;
        r.date = "20270115";
        r.threads = threads;
        ExportSources sources = catalogue.Sources();
        ExportSummary summary;
        std::string error;
        ASSERT_TRUE(ExportCustomerPrices(r, sources, nullptr, summary, error)) << error;
        EXPECT_GT(summary.articles, 8192);
        const FileSet files = Contents(r.folder);
        if (threads == 1) {
          first = files;
        } else {
          EXPECT_TRUE(files == first) << static_cast<int>(format) << " " << static_cast<int>(scope);
        }
        std::filesystem::remove_all(r.folder);
      }
    }
  }
}

}  // namespace
}  // namespace quendrik
