// The price information window ("Preisinformation") and ordering from it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "catalog/article_file.h"
#include "catalog/company_files.h"
#include "pricing/discount_file.h"
#include "screen/ui.h"

namespace quendrik {

inline constexpr int kDetailsLineWidth = 60;

// The price information window keeps its own article, so that a listing,
// a search or a clipboard lookup in between cannot change what it orders.
struct DetailsState {
  bool open = false;
  Article article;
};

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
// `ordered_quantity` is not 0. The notice comes from `notices`; the note
// line needs the branch marker and the base discount.
std::vector<std::string> DetailsLines(const Article& article, bool net_hidden,
                                      const BranchFile& branch, const DiscountFile& discount,
                                      const std::vector<std::string>& notices,
                                      int32_t ordered_quantity);

// A typed quantity in hundredths, comma as decimal separator (2,5 -> 250);
// a sign applies to the whole number (-2,5 -> -250, -0,5 -> -50).
int32_t ParseQuantity(std::string_view text);

// Whether a typed quantity (blanks at both ends removed, not empty) is
// accepted for ordering; other texts are refused with "Ungültige Eingabe".
bool QuantityTextIsValid(std::string_view text);


// Closes the window if it is open and empties status bar field 2.
void CloseArticleDetails(DetailsState& details, UserInterface& ui);


}  // namespace quendrik
