// The one message box of the program: the kinds of MessageKind with their
// icons and German buttons, the caption " Quendrik Preisliste", centred on
// the window that is active at that moment.
#pragma once

#include <QWidget>
#include <string>

#include "screen/ui.h"

namespace quendrik::ui {

// Shows `text` modally (CR or LF starts a new line) and returns the button
// pressed; closing the box counts as its cancelling button (No where there
// is no Cancel, OK for the OK-only kinds).
// `copyable`: the text can be selected and copied, and a long text shows
// its first lines with the whole text under "Details".
Answer RunMessageBox(const std::string& text, MessageKind kind, bool copyable = false);

}  // namespace quendrik::ui
