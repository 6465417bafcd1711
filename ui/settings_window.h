// The settings window ("Einstellungen"), run modally over the main window.
#pragma once

#include "app/state.h"

namespace quendrik::ui {

class Desktop;

// Runs the settings window until Ok or Cancel; Ok changes the settings of
// this run and the main window's price display.
void RunSettingsWindow(AppState& state, Desktop& desktop);

}  // namespace quendrik::ui
