// The signals that end the program from outside (SIGTERM: the session
// ends or someone asks the program to stop; SIGHUP: its terminal or
// session went away), turned into bytes on a pipe that the main loop
// watches, so that the program ends through its own shutdown on its one
// thread instead of inside the signal handler.
#pragma once

namespace quendrik {

// Installs the handlers for SIGTERM and SIGHUP (once per process; later
// calls return the same descriptor). The handler only writes the signal's
// number as one byte into a pipe; the returned descriptor is the pipe's
// reading end (non-blocking, close-on-exec), which becomes readable when
// a signal came. -1 when the pipe or a handler cannot be set up.
int WatchEndSignals();

// Reads the waiting bytes of the pipe `fd`; returns the number of the last
// signal that came, or 0 when none was waiting.
int TakeEndSignal(int fd);

}  // namespace quendrik
