// The order commands that reach beyond the order itself: opening an order
// file closes the details window, looks its articles up in the catalogue
// and shows the order with its prices.
#pragma once

#include "app/state.h"
#include "screen/ui.h"

namespace quendrik {

// "Öffnen": asks to save, lets the user choose a file, opens and loads it.
// A chosen name that named no file leaves no file behind.
void OpenOrder(AppState& state, UserInterface& ui);

}  // namespace quendrik
