// A list of articles taken into the order: pasted from the clipboard
// ("Liste einfügen", Ctrl+V on the order tab) or read from a text or CSV
// file ("Liste importieren..."). Every line understood and found is
// ordered as the price information orders (SetOrderQuantity: a line of the
// same article gets the new quantity); every other line that holds
// something is named, with its number and text, in one message.
#pragma once

#include <string>
#include <vector>

#include "app/state.h"
#include "screen/ui.h"

namespace quendrik {

// Orders what `lines` name; returns the number of lines ordered.
size_t TakeArticleList(AppState& state, UserInterface& ui, const std::vector<std::string>& lines);

// "Liste einfügen": the clipboard's text as a list; an empty clipboard
// beeps.
void PasteArticleList(AppState& state, UserInterface& ui);

// "Liste importieren...": asks for a text or CSV file (a byte-order mark
// chooses UTF-8 or UTF-16, else Windows-1252 unless the bytes are UTF-8)
// of at most kMaxArticleListBytes and takes its lines; a file that cannot
// be read, or one too large, is named in a warning.
void ImportArticleList(AppState& state, UserInterface& ui);

}  // namespace quendrik
