// The desktop program from start to end: start-up in its fixed order, the
// main window, Qt's event loop as the main loop, and the shutdown.
#pragma once

#include <functional>
#include <string>

#include "app/startup.h"
#include "app/state.h"

namespace quendrik::ui {

class Desktop;
class SingleInstance;

// Start-up from the command-line argument on: the installation of a
// discount file, the single-instance rule, the settings and the catalogue,
// the checks, the main window shown, and the offer to restore the order
// that the last session could not save. The folders and the user name of
// `state` are set, the current folder is the data folder and `argument` is
// absolute (BeginStart). True when the main loop is to run; false when
// start-up ended (its messages shown, the article file closed); then
// `outcome`, when given, receives how loading the catalogue ended (Ready
// when it did not run).
bool StartDesktop(AppState& state, Desktop& desktop, SingleInstance& instance,
                  const std::string& argument, LoadOutcome* outcome = nullptr);

// The end of a run whose main loop ended: the shutdown sequence (after a
// signal: with the unsaved order kept for the next start and no box shown)
// and the end step.
void EndDesktop(AppState& state, Desktop& desktop, bool ended_by_signal = false);

// Runs the program with the process's arguments; the result is the exit
// code: 0, or 1 when start-up found the catalogue missing or unusable. SIGTERM and SIGHUP end the main loop through the
// shutdown; a desktop session that ends asks as "Beenden" does.
// `after_start`, when given, runs once the main window is up (a test
// program's hook for driving the real program).
int RunProgram(int argc, char** argv,
               const std::function<void(AppState&, Desktop&)>& after_start = {});

}  // namespace quendrik::ui
