// The end of a run that reached the main window: the contact file, the
// window's place and the settings written into the INI file.
#pragma once

#include <string>

#include "app/state.h"
#include "screen/ui.h"

namespace quendrik {

// The warning for an INI file that is kept as it was read (it began with a
// big-endian mark): the first part, the path, then the second part.
inline constexpr const char* kSettingsNotSaved =
    "Die Einstellungen k\u00F6nnen nicht gespeichert werden:\n";
inline constexpr const char* kSettingsEncodingUnwritable =
    "\nDie Datei hat eine Kodierung, die das Programm nicht schreiben kann.";

// What the main window holds at the end that the settings keep.
struct ClosingWindow {
  WindowGeometry geometry;   // outer left and top, inner height, state
  int branch = 0;            // selected index of the branch list
  std::string attention;     // "zu Händen:"
};

// Saves edited contacts, writes "left", "top" and "height" of section
// "MainWin" unless the window is minimised or maximised, writes the keys
// of section "Settings"
// ("NurBrutto", "ListBrutto", "Vhaus", "zHd", "Editor", "EditProg",
// "Kontakt", "Bestellordner" when there is one, "AusgabeWindows1252" once
// it was chosen, in this order) and saves the INI file.
// A failed save shows the system's error text and the path in the box
// "Fehler" (ReportLastError); an INI file kept as it was read is never
// written over, and the user is warned that the settings cannot be saved
// into it. Returns whether the INI file was written.
bool ShutDown(AppState& state, UserInterface& ui, const ClosingWindow& window);

// The error box for a failed write of `path`: the system's text for the
// last error, CR LF, the path; nothing when there is no error code.
void ReportLastError(UserInterface& ui, const std::string& path, int error_code);

}  // namespace quendrik
