// The settings window ("Einstellungen") without widgets: the choices it
// starts with, which of its controls may be used, and what Ok changes.
// The desktop program draws the window; this file decides.
#pragma once

#include <string>

#include "app/state.h"
#include "screen/ui.h"

namespace quendrik {

// The window and its controls.
inline constexpr int kSettingsWindow = 2;
inline constexpr int kPriceDisplayFrame = 42;
inline constexpr int kEditorFrame = 43;
inline constexpr int kHideNetPrices = 44;
inline constexpr int kHideNetPricesPermanent = 45;
inline constexpr int kListShowsGross = 46;
inline constexpr int kListShowsNet = 47;
inline constexpr int kListPriceLabel = 48;
inline constexpr int kEditorNotepad = 49;
inline constexpr int kEditorWord = 50;
inline constexpr int kEditorOther = 51;
inline constexpr int kEditorPath = 52;
inline constexpr int kEditorBrowse = 53;
inline constexpr int kSettingsOk = 54;
inline constexpr int kSettingsCancel = 55;
// The check box under the program choice: documents and CSV list in
// Windows-1252 rather than UTF-8.
inline constexpr int kOutputWindows1252 = 95;

// The editor options: 0 Notepad, 1 Word, 2 the program in EditorPath.
inline constexpr int kEditorChoiceNotepad = 0;
inline constexpr int kEditorChoiceWord = 1;
inline constexpr int kEditorChoiceOther = 2;

// What the window's controls say at a moment.
struct SettingsChoices {
  bool hideNetPrices = false;  // 44
  bool permanent = false;      // 45, kept while 44 is unchecked
  bool listGross = false;      // 46 selected (else 47)
  int editorChoice = kEditorChoiceNotepad;  // 49, 50 or 51 selected
  std::string editorPath;      // 52
  bool outputWindows1252 = false;  // 80
};

// Which controls may be used for the choices.
struct SettingsEnabled {
  bool permanent = false;   // 45: only while 44 is checked
  bool listChoice = false;  // 46, 47 and 48: not while 44 is checked
  bool editorPath = false;  // 52 and 53: only while 51 is selected
};

// The choices the window opens with, from this run's settings. An editor
// choice other than 0 or 1 selects the other program, as output creation
// reads it.
SettingsChoices InitialSettingsChoices(const Settings& settings);

// The enabled states for the choices.
SettingsEnabled SettingsEnabledFor(const SettingsChoices& choices);

// Ok: the choices become this run's settings (the path is kept whichever
// editor is chosen; the encoding of the outputs is taken as it is; "dauerhaft" counts only with hidden net prices), the
// conditions list and base discount are hidden or shown, the price column
// gets its title, and when the list's price kind changed the details
// window is closed and the listed prices are rendered anew. Nothing is
// written to the INI file.
void ApplySettings(AppState& state, UserInterface& ui, const SettingsChoices& choices);

}  // namespace quendrik
