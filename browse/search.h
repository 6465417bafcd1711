// The article search: kind of search, search words, matching.
#pragma once

#include <string>
#include <string_view>

#include "browse/browse_state.h"
#include "catalog/group_file.h"
#include "pricing/price.h"
#include "screen/ui.h"

namespace quendrik {

inline constexpr size_t kNormalLength = 100;
inline constexpr int kMaxSearchWords = 16;

// Runs a search for `search_text` within the selected group: chooses the
// number or the description search, lists, and shows "Kein Artikel
// gefunden" or "Bitte die Suche weiter eingrenzen!" when nothing or too
// much is found. Returns the rows listed; -1 when the text was too short
// and nothing ran.
int SearchArticles(BrowseState& browse, const GroupTree& groups, PricingContext pricing,
                   UserInterface& ui, const std::string& search_text);

// The normal form of a description comparison (UTF-8 in and out).
std::string NormaliseText(std::string_view utf8);

// Fills `words` from the pending search text.
void PrepareSearchWords(std::string_view pending_search, SearchWords& words);

// Whether every search word occurs in the normal form of `description`,
// the 80 raw description bytes of a record (Windows-1252). No words: false.
bool MatchesSearchWords(std::string_view description, const SearchWords& words);

// Room for the normal form of a record's description: up to 100 inputs of
// at most 3 output bytes, and 4 bytes written each.
struct NormalBuffer {
  char bytes[kNormalLength * 3 + 4];
};

// The normal form of `description` (raw Windows-1252 bytes, as
// MatchesSearchWords reads them), the same as NormaliseText on the decoded
// text. The view points into `buffer`, or into `general` for a description
// with a byte the fast table does not cover.
std::string_view DescriptionNormalForm(std::string_view description, NormalBuffer& buffer,
                                       std::string& general);
std::string DescriptionNormalForm(std::string_view description);

}  // namespace quendrik
