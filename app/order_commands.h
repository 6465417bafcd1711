// The order commands that reach beyond the order itself: opening an order
// file closes the details window, looks its articles up in the catalogue
// and shows the order with its prices; showing the order after the article
// file changed under the program looks its lines up again.
#pragma once

#include "app/state.h"
#include "screen/ui.h"

namespace quendrik {

// "Öffnen": asks to save, lets the user choose a file, opens and loads it.
// A chosen name that named no file leaves no file behind.
void OpenOrder(AppState& state, UserInterface& ui);

// Brings the order up to date with the article file before it is shown
// (RecheckOrderLines: a file changed under the program is taken up, lines
// whose record moved follow it). The order view is refreshed when `refresh`
// is set or the check changed something; then lines whose article is no
// longer found are named in one note (they stay in the order).
void UpdateOrderView(AppState& state, UserInterface& ui, bool refresh);

// When the user chose, at a save, to take up the version another program
// wrote into the bound order file (OrderState::reloadWanted): reads that
// file into the order as "Öffnen" would, the order's unsaved changes
// dropped (they were asked about). Run after every action.
void ReloadChangedOrder(AppState& state, UserInterface& ui);

}  // namespace quendrik
