// The desktop program ended by SIGTERM, as a desktop session or a service
// manager ends it: it writes its settings and keeps the order it could not
// ask about in the recovery file, instead of dying with both lost.
#include <QTableWidget>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "app/session_end.h"
#include "app/startup.h"
#include "platform/file.h"
#include "platform/system.h"
#include "gui/gui_fixture.h"
#include "support/fixture.h"

extern char** environ;

namespace quendrik {
namespace {

namespace fs = std::filesystem;
using testing::TempFolder;

// Runs `program` with `arguments` (no shell) and `env` as its whole
// environment; its standard output comes through `output_fd`.
pid_t Spawn(const std::string& program, const std::vector<std::string>& arguments,
            const std::vector<std::string>& env, int& output_fd) {
  int out[2];
  if (::pipe(out) != 0) return -1;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  std::vector<char*> argv{const_cast<char*>(program.c_str())};
  for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  std::vector<char*> envp;
  for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);
  pid_t pid = -1;
  if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data()) != 0) {
    pid = -1;
  }
  posix_spawn_file_actions_destroy(&actions);
  ::close(out[1]);
  output_fd = out[0];
  return pid;
}

// Reads `fd` until a line beginning with `prefix` arrives (its rest is
// returned), the writer ends, or a minute passes (empty then).
std::string AwaitLine(int fd, const std::string& prefix) {
  std::string text;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  while (std::chrono::steady_clock::now() < deadline) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, 1000) <= 0) continue;
    char buffer[256];
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got <= 0) break;
    text.append(buffer, static_cast<size_t>(got));
    const size_t at = text.find(prefix);
    const size_t end = at == std::string::npos ? at : text.find('\n', at);
    if (end != std::string::npos) return text.substr(at + prefix.size(), end - at - prefix.size());
  }
  return std::string();
}

// The whole content of `path`; false when it cannot be read.
bool ReadFile(const std::string& path, std::string& bytes) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  char buffer[4096];
  size_t got;
  while ((got = std::fread(buffer, 1, sizeof buffer, f)) > 0) bytes.append(buffer, got);
  std::fclose(f);
  return true;
}

// Waits up to a minute for `pid` to end; its wait status, or -1.
int AwaitEnd(pid_t pid) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  while (std::chrono::steady_clock::now() < deadline) {
    int status = 0;
    const pid_t done = ::waitpid(pid, &status, WNOHANG);
    if (done == pid) return status;
    if (done < 0) return -1;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  ::kill(pid, SIGKILL);
  ::waitpid(pid, nullptr, 0);
  return -1;
}

TEST(SignalEndTest, SigtermWritesTheSettingsAndKeepsTheOrder) {
  TempFolder tmp;
  const std::string program_folder = tmp.path() + "programm/";
  fs::create_directories(program_folder);
  fs::create_directories(tmp.path() + "home");
  fs::create_directories(tmp.path() + "run");
  ASSERT_EQ(::chmod((tmp.path() + "run").c_str(), 0700), 0);
  // The program reads its catalogue beside itself.
  const std::string program = program_folder + "quendrik";
  fs::copy_file(QUENDRIK_ORDERING_BIN, program);
  int demo_output = -1;
  const pid_t demo = Spawn(QUENDRIK_DEMO_BIN, {program_folder}, {"PATH=/usr/bin:/bin"}, demo_output);
  ASSERT_GT(demo, 0);
  AwaitLine(demo_output, "\x01");  // to its end
  ::close(demo_output);
  const int demo_status = AwaitEnd(demo);
  ASSERT_TRUE(WIFEXITED(demo_status) && WEXITSTATUS(demo_status) == 0);

  std::vector<std::string> env = {
      "QT_QPA_PLATFORM=offscreen",
      "HOME=" + tmp.path() + "home",
      "TMPDIR=" + tmp.path(),
      "XDG_RUNTIME_DIR=" + tmp.path() + "run",
      "DISPLAY=:quendrik-signal-test-" + std::to_string(::getpid()),
      "PATH=/usr/bin:/bin",
  };
  for (const char* name : {"LSAN_OPTIONS", "ASAN_OPTIONS", "UBSAN_OPTIONS", "USER", "LANG"}) {
    const std::string value = EnvironmentVariable(name);
    if (!value.empty()) env.push_back(std::string(name) + "=" + value);
  }
  int output = -1;
  const pid_t pid = Spawn(program, {}, env, output);
  ASSERT_GT(pid, 0);
  const std::string number = AwaitLine(output, "bestellt ");
  ::close(output);
  if (number.empty()) {
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    FAIL() << "the program did not order (its main window did not come up?)";
  }

  ASSERT_EQ(::kill(pid, SIGTERM), 0);
  const int status = AwaitEnd(pid);
  ASSERT_NE(status, -1) << "the program did not end after SIGTERM";
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
      << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);

  const std::string user = UserNameFrom(SignedInUserName());
  std::string ini;
  ASSERT_TRUE(ReadFile(program_folder + user + ".ini", ini)) << "no settings file";
  EXPECT_NE(ini.find("[Settings]"), std::string::npos) << ini;
  EXPECT_NE(ini.find("height="), std::string::npos) << ini;

  std::string kept;
  ASSERT_TRUE(ReadFile(program_folder + user + "-Wiederherstellung.lst", kept))
      << "no recovery order file";
  EXPECT_EQ(kept.rfind("*Quendrik*\r\n", 0), 0u) << kept;
  const std::string line = " " + number + " 300\r\n";
  EXPECT_EQ(kept.size() - kept.rfind(line), line.size()) << kept;
  EXPECT_EQ(std::count(kept.begin(), kept.end(), '\n'), 2) << kept;
}

// The start after such an end: the main window comes up with the question,
// and Yes puts the kept order on the order tab as unsaved changes.
class RecoveryStartTest : public testing::GuiTest {};

TEST_F(RecoveryStartTest, TheKeptOrderIsOfferedWhenTheWindowIsUp) {
  const std::string name = "gui-test-" + std::to_string(::getpid()) + "-Wiederherstellung.lst";
  folder.Write(name, "*Quendrik*\r\n31210 120.4715 200\r\n40100 310.0042 1500\r\n");
  startAnswers = {Answer::Yes};
  ASSERT_TRUE(Start(testing::SampleCatalogue()));
  EXPECT_EQ(MessageTexts(), std::vector<std::string>{
                                "Die Bestellung der letzten Sitzung wurde nicht gespeichert.\n"
                                "Wiederherstellen?"});
  EXPECT_EQ(Main()->orderList->rowCount(), 4);  // two rows per line
  EXPECT_TRUE(state.order.changed);
  EXPECT_TRUE(FileExists(folder.path() + name));
}

// An order of a file, ended by a signal with unsaved changes, comes back
// bound to that file: "Beenden" and "Ja" write into it, without a file
// dialog and without "Vorhandene Datei überschreiben?".
TEST_F(RecoveryStartTest, ARestoredOrderOfAFileIsSavedIntoIt) {
  const std::string file = folder.Write("Baustelle M\u00FCller.lst", "*Quendrik*\r\n31210 120.4715 200\r\n");
  {
    // The run that ended: the order opened from its file, a line added.
    AppState ended;
    ended.dataFolder = folder.path();
    ended.tempFolder = folder.path();
    ended.userName = "gui-test-" + std::to_string(::getpid());
    ended.order.fileName = file;
    ASSERT_TRUE(ended.order.file.Open(file, FileAccess::ReadWrite, FileSharing::NotShared));
    ended.order.lines = {OrderLine{"31210", "120.4715", 200, 1}, OrderLine{"40100", "310.0042", 1500, 5}};
    ended.order.changed = true;
    ASSERT_TRUE(KeepUnsavedOrder(ended));
  }
  startAnswers = {Answer::Yes};
  ASSERT_TRUE(Start(testing::SampleCatalogue()));
  ASSERT_EQ(Main()->orderList->rowCount(), 4);
  EXPECT_TRUE(state.order.file.IsOpen());
  desktop->nextAnswers = {Answer::Yes};
  TriggerMenu(kMenuQuit);
  EXPECT_TRUE(quit);
  EXPECT_TRUE(desktop->dialogPlaces.empty());
  EXPECT_TRUE(desktop->unansweredDialogs.empty());
  for (const std::string& text : MessageTexts()) {
    EXPECT_EQ(text.find("berschreiben"), std::string::npos) << text;
  }
  std::string saved;
  ASSERT_TRUE(ReadFile(file, saved));
  EXPECT_EQ(saved, "*Quendrik*\r\n31210 120.4715 200\r\n40100 310.0042 1500\r\n");
}

}  // namespace
}  // namespace quendrik
