// The price information window ("Preisinformation") and ordering from it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "app/state.h"
#include "screen/ui.h"

namespace quendrik {

inline constexpr int kDetailsLineWidth = 60;

// Line 6: the 60-character price line of `article` (PriceInfo computed).
// A price too wide for its columns is shown whole and moves what follows
// it; the line is longer than 60 characters only when its blank end cannot
// take that.
std::string PriceLine(const Article& article, bool net_hidden);

// Line 7: the 60-character pack line; all blanks without a pack offer. A
// pack price too wide for its columns is shown whole, " netto" after it.
std::string PackLine(const Article& article, bool net_hidden);

// The lines of the details text for `article` (PriceInfo computed): seven
// lines, and the order line "Bestellung: ..." as line 8 when
// `ordered_quantity` is not 0.
std::vector<std::string> DetailsLines(const Article& article, const AppState& state,
                                      int32_t ordered_quantity);

// A typed quantity in hundredths, comma as decimal separator (2,5 -> 250);
// a sign applies to the whole number (-2,5 -> -250, -0,5 -> -50).
int32_t ParseQuantity(std::string_view text);

// Whether a typed quantity (blanks at both ends removed, not empty) is
// accepted for ordering; other texts are refused with "Ungültige Eingabe".
bool QuantityTextIsValid(std::string_view text);


// Closes the window if it is open and empties status bar field 2.
void CloseArticleDetails(AppState& state, UserInterface& ui);


}  // namespace quendrik
