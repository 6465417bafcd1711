// The single-instance name: another local user who holds it does not keep
// the user's program from starting, and is not asked to raise a window.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QLocalSocket>
#include <cstring>
#include <string>

#include "ui/qt_text.h"
#include "ui/single_instance.h"

namespace quendrik {
namespace {

constexpr uid_t kOtherUser = 12345;

// Listens on the abstract name `name` in a child process running as
// `uid`; the child ends when the returned pipe is closed. -1 on failure.
pid_t HoldNameAs(uid_t uid, const std::string& name, int& stop_pipe) {
  int ready[2];
  int stop[2];
  if (::pipe(ready) != 0 || ::pipe(stop) != 0) return -1;
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(ready[0]);
    ::close(stop[1]);
    if (::setgid(uid) != 0 || ::setuid(uid) != 0) ::_exit(1);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path + 1, name.data(), name.size());
    const auto size = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size());
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), size) != 0 || ::listen(fd, 4) != 0) {
      ::_exit(2);
    }
    const char ok = 'x';
    if (::write(ready[1], &ok, 1) != 1) ::_exit(3);
    char byte;
    while (::read(stop[0], &byte, 1) > 0) {
    }
    ::_exit(0);
  }
  ::close(ready[1]);
  ::close(stop[0]);
  char byte = 0;
  const bool listening = ::read(ready[0], &byte, 1) == 1;
  ::close(ready[0]);
  stop_pipe = stop[1];
  if (!listening) {
    ::close(stop_pipe);
    ::waitpid(child, nullptr, 0);
    return -1;
  }
  return child;
}

TEST(SingleInstanceTest, ANameHeldByAnotherUserDoesNotStopTheStart) {
  if (::geteuid() != 0) GTEST_SKIP() << "running a process as another user needs root";
  ui::SingleInstance instance("squat-test-" + std::to_string(::getpid()));
  int stop_pipe = -1;
  const pid_t holder = HoldNameAs(kOtherUser, ui::S(instance.Name()), stop_pipe);
  ASSERT_GT(holder, 0);
  {
    // The name is the one the program listens on: it answers.
    QLocalSocket probe;
    probe.setSocketOptions(QLocalSocket::AbstractNamespaceOption);
    probe.connectToServer(instance.Name());
    ASSERT_TRUE(probe.waitForConnected(1000));
    probe.abort();
  }
  EXPECT_FALSE(instance.AnotherRuns());
  EXPECT_FALSE(instance.AskToRaise());
  EXPECT_TRUE(instance.Claim([] {}));
  ::close(stop_pipe);
  int status = 0;
  ASSERT_EQ(::waitpid(holder, &status, 0), holder);
}

// The user's own running program still keeps a second start from running.
TEST(SingleInstanceTest, TheUsersOwnProgramStillHoldsTheName) {
  const std::string user = "own-test-" + std::to_string(::getpid());
  ui::SingleInstance first(user);
  ASSERT_TRUE(first.Claim([] {}));
  ui::SingleInstance second(user);
  EXPECT_TRUE(second.AnotherRuns());
  EXPECT_FALSE(second.Claim([] {}));
}

}  // namespace
}  // namespace quendrik
