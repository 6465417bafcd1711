// The desktop program from start to end: start-up in its fixed order, the
// main window, Qt's event loop as the main loop, and the shutdown.
#pragma once

#include <string>

#include "app/state.h"

namespace quendrik::ui {

class Desktop;
class SingleInstance;

// Start-up from the command-line argument on: the installation of a
// discount file, the single-instance rule, the settings and the catalogue,
// the checks, and the main window shown. The folders and the user name of
// `state` are set and the current folder is the data folder. True when
// the main loop is to run; false when start-up ended (its messages shown,
// the article file closed).
bool StartDesktop(AppState& state, Desktop& desktop, SingleInstance& instance,
                  const std::string& argument);

// The end of a run whose main loop ended: the shutdown sequence and the
// end step.
void EndDesktop(AppState& state, Desktop& desktop);

// Runs the program with the process's arguments; the result is the exit
// code, 0 in every case.
int RunProgram(int argc, char** argv);

}  // namespace quendrik::ui
