// "Erstellen": the chosen output written into the temporary folder and
// opened in the program of the user's settings.
#pragma once

#include <string>

#include "app/state.h"
#include "screen/ui.h"

namespace quendrik {

inline constexpr const char* kOutputNotCreated =
    "Die Ausgabedatei kann nicht angelegt werden\nDatei noch in Arbeit?";
inline constexpr const char* kProgramNotFound =
    "Programm nicht gefunden\nBitte Einstellungen \u00FCberpr\u00FCfen!";

// "Notepad.exe" for choice 0, "Winword.exe" for 1, else the other program.
std::string EditorProgramFor(const Settings& settings);

// Nothing for an empty order. Otherwise closes the details window, brings
// the lines up to date with the article file (RecheckOrderLines; the order
// view is refreshed when that changed anything), writes the CSV list or the
// document of the chosen kind (branch, attention text and date from the
// screen and the state) and starts the editor program with the output's
// path as its one argument in the temporary folder. Lines whose article is
// no longer found are left out of the output, kept in the order, and named
// in a note before the editor starts. A file that cannot be written, or a
// program that cannot be started, is reported with its warning; the order's
// lines stay.
void CreateOutput(AppState& state, UserInterface& ui);

}  // namespace quendrik
