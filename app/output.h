// "Erstellen": the chosen output written into the temporary folder and
// opened in the program of the user's settings.
#pragma once

#include <string>

#include "app/state.h"
#include "orders/document.h"
#include "screen/ui.h"

namespace quendrik {

inline constexpr const char* kOutputNotCreated =
    "Die Ausgabedatei kann nicht angelegt werden\nDatei noch in Arbeit?";

// The programs of the two fixed editor choices: the desktop's program for
// the file's type (for the text documents its text editor) and LibreOffice
// Writer. The settings keep the choice's number, 0 and 1.
inline constexpr const char* kDesktopOpener = "xdg-open";
inline constexpr const char* kWriterProgram = "lowriter";

// kDesktopOpener for choice 0, kWriterProgram for 1, else the other program.
std::string EditorProgramFor(const Settings& settings);

// The warning for a program that could not be started: "Programm nicht
// gefunden", the program that was tried (with the Debian package it comes
// in, for the two fixed choices; "kein Programm angegeben" for an empty
// text), the file that was written all the same, and the hint to the
// settings.
std::string ProgramNotStartedMessage(const std::string& program, const std::string& document);

// The options of the document of `kind` (not the CSV list) as the order
// tab and the state set them: the kind, the branch selected, the attention
// text and today's date; UTF-8. The text document, its PDF, its print and
// its mail are all made with these.
DocumentOptions ChosenDocumentOptions(const AppState& state, UserInterface& ui, OutputKind kind);

// Nothing for an empty order. Otherwise closes the details window, brings
// the lines up to date with the article file (RecheckOrderLines; the order
// view is refreshed when that changed anything), writes the CSV list or the
// document of the chosen kind (branch, attention text and date from the
// screen and the state; UTF-8, or Windows-1252 when the settings ask for
// it) as a new file named after its kind and the time, and starts the
// editor program with the output's path as its one argument in the
// temporary folder. Lines whose article is
// no longer found are left out of the output, kept in the order, and named
// in a note before the editor starts. A file that cannot be written, or a
// program that cannot be started, is reported with its warning; the order's
// lines stay.
void CreateOutput(AppState& state, UserInterface& ui);

}  // namespace quendrik
