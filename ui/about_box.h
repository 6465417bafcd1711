// The About box ("Info"), run modally over the main window.
#pragma once

namespace quendrik::ui {

class Desktop;

// Shows the box until "Ok", Return or Escape.
void RunAboutBox(Desktop& desktop);

}  // namespace quendrik::ui
