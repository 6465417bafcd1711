#include "ui/settings_window.h"

namespace quendrik::ui {

void RunSettingsWindow(AppState&, Desktop&) {}

}  // namespace quendrik::ui
