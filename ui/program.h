// The desktop program from start to end: start-up in its fixed order, the
// main window, Qt's event loop as the main loop, and the shutdown.
#pragma once

namespace quendrik::ui {

// Runs the program with the process's arguments; the result is the exit
// code, 0 in every case.
int RunProgram(int argc, char** argv);

}  // namespace quendrik::ui
