// The main loop's rules: how an event of a window becomes an ActionCode,
// and the one table that runs the operation of each code. The desktop
// program feeds every event through HandleEvent; nothing else decides
// what an event does.
#pragma once

#include "app/state.h"
#include "screen/ui.h"

namespace quendrik {

enum class EventKind {
  CloseRequest,      // the close box of a window
  ClipboardArticle,  // an article number was copied (CopiedNumber is set)
  Menu,              // a menu item or a keyboard code (67 Return, 68 Escape, 63 F1)
  Control,           // an event of a control
};

// DeleteKey: the Delete key pressed in a list (the order list removes its
// selected line with it).
enum class ControlEventType {
  Activation,
  RightClick,
  DoubleClick,
  ContentChange,
  FocusGained,
  DeleteKey
};

struct UiEvent {
  EventKind kind = EventKind::Menu;
  int window = kMainWindow;  // 0 main window, 1 details window
  int code = 0;              // menu item, keyboard code or control number
  ControlEventType type = ControlEventType::Activation;
};

// An event of control `control` in window `window`.
inline UiEvent ControlEvent(int window, int control, ControlEventType type) {
  UiEvent event;
  event.kind = EventKind::Control;
  event.window = window;
  event.code = control;
  event.type = type;
  return event;
}

// The ActionCode of one event (0: nothing to do), together with what the
// event does on its own: the close request closes the details window, the
// clipboard message shows the copied article, Escape switches to the
// first tab or closes the details window, a tree event selects the group,
// a right click on the order list opens the line menu, a change of the
// quantity enables "Bestellen", the search text is selected on focus.
int ActionCodeFor(AppState& state, UserInterface& ui, const UiEvent& event);

// Runs the operation of `action` (the dispatch table). 62 asks to save
// the order; it returns 0 when the user cancelled quitting, else `action`.
// Showing the order tab also brings the order up to date with an article
// file changed under the program (UpdateOrderView).
// Codes without an operation do nothing.
int RunAction(AppState& state, UserInterface& ui, int action);

// One pass of the main loop for `event`; afterwards a recovery file whose
// order was saved or discarded is removed. False when the program is to end.
bool HandleEvent(AppState& state, UserInterface& ui, const UiEvent& event);

// Looks up CopiedNumber over the whole article file and shows the article
// in the details window, kept on top of every other window; empties
// CopiedNumber. A number that is not found shows nothing.
void LookupCopiedArticle(AppState& state, UserInterface& ui);

// The maximise command: toggles between the normal and the full height.
void ToggleMainWindowHeight(AppState& state, UserInterface& ui);

}  // namespace quendrik
