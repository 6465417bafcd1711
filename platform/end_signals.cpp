#include "platform/end_signals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>

namespace quendrik {

namespace {

// The pipe's writing end for the handler. A signal handler reaches no
// state but a process-wide one; this is the only such variable, set once
// before the handlers are installed and never changed afterwards.
volatile sig_atomic_t end_signal_pipe = -1;

// Async-signal-safe: one write(2) of one byte, errno kept for the code the
// signal interrupted. A full pipe already holds a waiting signal, so a lost
// byte loses nothing.
extern "C" void OnEndSignal(int number) {
  const int saved = errno;
  const unsigned char byte = static_cast<unsigned char>(number);
  const ssize_t written = ::write(end_signal_pipe, &byte, 1);
  (void)written;
  errno = saved;
}

}  // namespace

int WatchEndSignals() {
  static int read_end = -1;  // the same pipe for every caller of this process
  if (read_end >= 0) return read_end;
  int ends[2];
  if (::pipe2(ends, O_NONBLOCK | O_CLOEXEC) != 0) return -1;
  end_signal_pipe = ends[1];
  struct sigaction action {};
  action.sa_handler = OnEndSignal;
  ::sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  if (::sigaction(SIGTERM, &action, nullptr) != 0 || ::sigaction(SIGHUP, &action, nullptr) != 0) {
    ::signal(SIGTERM, SIG_DFL);
    ::signal(SIGHUP, SIG_DFL);
    end_signal_pipe = -1;
    ::close(ends[0]);
    ::close(ends[1]);
    return -1;
  }
  read_end = ends[0];
  return read_end;
}

int TakeEndSignal(int fd) {
  int last = 0;
  unsigned char bytes[16];
  for (;;) {
    const ssize_t got = ::read(fd, bytes, sizeof bytes);
    if (got > 0) {
      last = bytes[got - 1];
      continue;
    }
    if (got < 0 && errno == EINTR) continue;
    return last;
  }
}

}  // namespace quendrik
