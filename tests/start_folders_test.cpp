// The folders start-up settles that depend on where and by whom the
// program runs: the data folder of a program folder the user cannot
// write, the private folder of the output files, and a discount file named
// on the command line by a path relative to the folder the program was
// started in.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "app/startup.h"
#include "platform/file.h"
#include "platform/system.h"
#include "support/fixture.h"
#include "support/scripted_ui.h"

namespace quendrik {
namespace {

namespace fs = std::filesystem;
using testing::ScriptedUi;
using testing::TempFolder;

// The permission bits of `path` itself (a link is not followed).
unsigned ModeOf(const std::string& path) {
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0) return 0xFFFF;
  return info.st_mode & 07777;
}

// An environment variable set for one test and put back afterwards.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    const char* old = std::getenv(name);
    had_ = old != nullptr;
    if (had_) old_ = old;
    if (value) {
      ::setenv(name, value, 1);
    } else {
      ::unsetenv(name);
    }
  }
  ~ScopedEnv() {
    if (had_) {
      ::setenv(name_, old_.c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }

 private:
  const char* name_;
  bool had_ = false;
  std::string old_;
};

// ------------------------------------------------- read-only program folder

TEST(ReadOnlyProgramFolderTest, TakesTheUserDataFolderWhenTheProgramFolderIsNotWritable) {
  TempFolder tmp;
  const std::string program = tmp.path() + "usr/local/bin/";
  const std::string data = tmp.path() + "home/.local/share";
  fs::create_directories(program);
  const StartupEnvironment env{data, "/opt/"};
  EXPECT_EQ(DataFolderFor(program, env, true), program);
  const std::string user_folder = DataFolderFor(program, env, false);
  EXPECT_EQ(user_folder, data + "/Quendrik Preisliste/");
  EXPECT_TRUE(fs::is_directory(user_folder));
  // Without a per-user folder there is nowhere else to go.
  EXPECT_EQ(DataFolderFor(program, {"", "/opt/"}, false), program);
}

// The same through the system's answer: a program folder of mode 0555.
// Root may write into every folder, so access() calls it writable and the
// rule cannot be seen that way; the rule itself is checked above.
TEST(ReadOnlyProgramFolderTest, AReadOnlyFolderOnDiskIsNotWritable) {
  if (::geteuid() == 0) GTEST_SKIP() << "root may write into a folder of mode 0555";
  TempFolder tmp;
  const std::string program = tmp.path() + "installiert/";
  const std::string data = tmp.path() + "benutzer";
  fs::create_directories(program);
  ASSERT_EQ(::chmod(program.c_str(), 0555), 0);
  EXPECT_FALSE(FolderIsWritable(program));
  EXPECT_EQ(DataFolderFor(program, {data, "/opt/"}), data + "/Quendrik Preisliste/");
  ASSERT_EQ(::chmod(program.c_str(), 0755), 0);
  EXPECT_TRUE(FolderIsWritable(program));
  EXPECT_EQ(DataFolderFor(program, {data, "/opt/"}), program);
}

// ------------------------------------------------------ private output folder

// What a planted entry looks like and whether the folder is still used.
struct PlantCase {
  const char* name;
  std::function<void(const std::string& runtime, const std::string& shared)> plant;
  bool runtimeUsable;  // XDG_RUNTIME_DIR/quendrik/ is taken
  bool sharedUsable;   // <temp>/quendrik-<uid>/ is taken (when the first is not)
};

TEST(PrivateOutputFolderTest, OnlyARealPrivateFolderOfTheUserIsUsed) {
  const std::string uid = std::to_string(::geteuid());
  const PlantCase cases[] = {
      {"nothing planted", [](const std::string&, const std::string&) {}, true, true},
      {"runtime folder open to others",
       [](const std::string& runtime, const std::string&) { ::chmod(runtime.c_str(), 0755); },
       false, true},
      {"runtime quendrik is a link to a private folder",
       [](const std::string& runtime, const std::string& shared) {
         fs::create_directory(shared + "elsewhere");
         ::chmod((shared + "elsewhere").c_str(), 0700);
         fs::create_directory_symlink(shared + "elsewhere", runtime + "quendrik");
       },
       false, true},
      {"shared folder is a link to a private folder",
       [uid](const std::string& runtime, const std::string& shared) {
         ::chmod(runtime.c_str(), 0755);
         fs::create_directory(shared + "elsewhere");
         ::chmod((shared + "elsewhere").c_str(), 0700);
         fs::create_directory_symlink(shared + "elsewhere", shared + "quendrik-" + uid);
       },
       false, false},
      {"shared folder readable by everyone",
       [uid](const std::string& runtime, const std::string& shared) {
         ::chmod(runtime.c_str(), 0755);
         fs::create_directory(shared + "quendrik-" + uid);
         ::chmod((shared + "quendrik-" + uid).c_str(), 0755);
       },
       false, false},
      {"shared name is a file",
       [uid](const std::string& runtime, const std::string& shared) {
         ::chmod(runtime.c_str(), 0755);
         std::FILE* f = std::fopen((shared + "quendrik-" + uid).c_str(), "w");
         if (f) std::fclose(f);
       },
       false, false},
  };
  for (const PlantCase& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder tmp;
    const std::string runtime = tmp.path() + "run/";
    const std::string shared = tmp.path() + "tmp/";
    fs::create_directories(runtime);
    fs::create_directories(shared);
    ASSERT_EQ(::chmod(runtime.c_str(), 0700), 0);
    c.plant(runtime, shared);
    const std::string folder = PrivateOutputFolder(runtime, shared, "/fallback/");
    std::string expected;
    if (c.runtimeUsable) {
      expected = runtime + "quendrik/";
    } else if (c.sharedUsable) {
      expected = shared + "quendrik-" + uid + "/";
    }
    if (!expected.empty()) {
      EXPECT_EQ(folder, expected);
    } else {
      // A folder of its own with a name nobody had.
      EXPECT_EQ(folder.rfind(shared + "quendrik-" + uid + "-", 0), 0u) << folder;
      EXPECT_EQ(folder.back(), '/');
    }
    EXPECT_TRUE(fs::is_directory(fs::symlink_status(folder.substr(0, folder.size() - 1))))
        << folder;
    EXPECT_EQ(ModeOf(folder.substr(0, folder.size() - 1)), 0700u) << folder;
    // What was planted is left as it was.
    if (fs::exists(shared + "quendrik-" + uid) && !c.sharedUsable && !c.runtimeUsable &&
        fs::is_directory(fs::symlink_status(shared + "quendrik-" + uid))) {
      EXPECT_EQ(ModeOf(shared + "quendrik-" + uid), 0755u);
    }
  }
}

// Another user's folder of the right name and mode is not taken. Making a
// folder another user's needs root; others skip this case.
TEST(PrivateOutputFolderTest, AnotherUsersFolderIsNotUsed) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root can give a folder to another user";
  TempFolder tmp;
  const std::string shared = tmp.path();
  const std::string planted = shared + "quendrik-0";
  fs::create_directory(planted);
  ASSERT_EQ(::chmod(planted.c_str(), 0700), 0);
  ASSERT_EQ(::chown(planted.c_str(), 65534, 65534), 0);
  const std::string folder = PrivateOutputFolder("", shared, "/fallback/");
  EXPECT_NE(folder, planted + "/");
  EXPECT_EQ(folder.rfind(planted + "-", 0), 0u) << folder;
}

TEST(PrivateOutputFolderTest, NothingCreatableGivesTheFallback) {
  EXPECT_EQ(PrivateOutputFolder("", "/proc/nirgends/", "/daten/"), "/daten/");
}

// Start-up puts the output files into the private folder under
// XDG_RUNTIME_DIR, or under the temporary folder without one.
TEST(PrivateOutputFolderTest, SettleFoldersTakesThePrivateFolder) {
  TempFolder tmp;
  const std::string runtime = tmp.path() + "run";
  fs::create_directory(runtime);
  ASSERT_EQ(::chmod(runtime.c_str(), 0700), 0);
  {
    ScopedEnv xdg("XDG_RUNTIME_DIR", runtime.c_str());
    AppState state;
    SettleFolders(state, tmp.path(), {"", "/opt/"});
    EXPECT_EQ(state.tempFolder, runtime + "/quendrik/");
  }
  {
    ScopedEnv xdg("XDG_RUNTIME_DIR", nullptr);
    ScopedEnv temp("TMPDIR", tmp.path().c_str());
    AppState state;
    SettleFolders(state, tmp.path(), {"", "/opt/"});
    EXPECT_EQ(state.tempFolder, tmp.path() + "quendrik-" + std::to_string(::geteuid()) + "/");
    EXPECT_EQ(ModeOf(state.tempFolder), 0700u);
  }
}

// ------------------------------------------- discount file by relative path

TEST(CommandLineArgumentTest, RelativePathsAreMadeAbsolute) {
  struct Case {
    const char* argument;
    const char* start;
    const char* expected;
  };
  const Case cases[] = {
      {"Kunde.ESK", "/home/meier/Downloads/", "/home/meier/Downloads/Kunde.ESK"},
      {"../Kunde.ESK", "/home/meier/Downloads", "/home/meier/Downloads/../Kunde.ESK"},
      {"/mnt/stick/Kunde.ESK", "/home/meier/", "/mnt/stick/Kunde.ESK"},
      {"", "/home/meier/", ""},                 // no argument stays none
      {"Kunde.ESK", "", "Kunde.ESK"},           // start folder unknown
  };
  for (const Case& c : cases) {
    EXPECT_EQ(AbsoluteArgument(c.argument, c.start), c.expected) << c.argument << " in " << c.start;
  }
}

// `quendrik Kunde.ESK` in another folder: start-up changes to the data
// folder, yet the argument still names the file, so it is installed
// without a warning and its header is read.
TEST(CommandLineArgumentTest, ARelativeDiscountFileSurvivesTheChangeToTheDataFolder) {
  TempFolder tmp;
  const std::string download = tmp.path() + "Downloads/";
  const std::string program = tmp.path() + "Programm/";
  fs::create_directories(download);
  fs::create_directories(program);
  tmp.Write("Downloads/Kunde.ESK", "Technik Meier GmbH\r\n:RABATT\r\n");
  const std::string before = CurrentFolder();
  ASSERT_TRUE(SetCurrentFolder(download));
  ScopedEnv xdg("XDG_RUNTIME_DIR", nullptr);
  ScopedEnv temp("TMPDIR", tmp.path().c_str());

  AppState state;
  const std::string argument = BeginStart(state, program, {"", "/opt/"}, "meier", "Kunde.ESK");
  EXPECT_EQ(CurrentFolder(), program);
  EXPECT_EQ(state.dataFolder, program);
  EXPECT_EQ(state.userName, "meier");
  EXPECT_EQ(argument, download + "Kunde.ESK");

  ScriptedUi ui;
  ui.nextAnswers = {Answer::Ok, Answer::Yes};
  EXPECT_TRUE(InstallDiscountFile(argument, state.dataFolder, ui, false));
  ASSERT_EQ(ui.messages.size(), 2u);
  EXPECT_EQ(ui.messages[1].text, kStartQuestion);  // no "Bitte Datei von Hand..."
  EXPECT_EQ(tmp.Read("Programm/Kunde.ESK"), "Technik Meier GmbH\r\n:RABATT\r\n");

  DiscountFile discount;
  ReadDiscountHeader(discount, argument);
  EXPECT_EQ(HeaderLine(discount, 1), "Technik Meier GmbH");
  SetCurrentFolder(before);
}

}  // namespace
}  // namespace quendrik
