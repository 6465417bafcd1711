// The price information window's behaviour over the order: showing an
// article with what is already ordered of it, ordering from the window,
// and opening the window from the article list and the order list.
#pragma once

#include <string>

#include "app/state.h"
#include "screen/ui.h"

namespace quendrik {

inline constexpr const char* kInvalidInput = "Ung\u00FCltige Eingabe";

// Shows state.current in the window and makes it the window's own article
// (state.details.article); computes its prices first.
void ShowArticleDetails(AppState& state, UserInterface& ui);

// Orders the window's own article with the typed quantity: empty text
// beeps; refused text warns "Ungültige Eingabe"; otherwise SetOrderQuantity,
// RefreshOrderView when it changed something, and the window is refreshed
// with the focus on "Schließen".
void OrderFromDetails(AppState& state, UserInterface& ui, const std::string& text);

// Shows the article of the selected article list row; false (nothing
// shown) without a selected row.
bool OpenListedArticle(AppState& state, UserInterface& ui);

// Shows the article of the order line picked in the order list; false when
// no order line is picked.
bool OpenOrderedArticle(AppState& state, UserInterface& ui);

}  // namespace quendrik
