// The search that forgives typing errors: when a description search finds
// nothing, its words are looked up again in the catalogue's word list
// (browse/word_list.h), allowing a search word of 4 to 7 characters one
// difference from a word of the catalogue and a word of 8 or more
// characters two. A difference is one inserted, left out or replaced
// character, or two neighbours swapped (the optimal string alignment
// distance). Words of 3 characters or fewer and words with a digit
// (sizes, numbers, units) are never changed, and neither is a word that
// occurs as it is typed in a word of the catalogue. Each spelling so made
// is searched like a typed one; the list shows the articles of the
// spellings with the fewest differences first.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "browse/browse_state.h"
#include "browse/word_list.h"
#include "catalog/group_file.h"
#include "pricing/price.h"
#include "screen/ui.h"

namespace quendrik {

// At most this many spellings are searched.
inline constexpr size_t kMaxSpellings = 16;

// The optimal string alignment distance of `a` and `b` (UTF-8, counted in
// characters), or limit + 1 when it is greater than `limit`.
int SpellingDistance(std::string_view a, std::string_view b, int limit);

// How many differences a search word may have: 0 for words shorter than 4
// characters or with a digit, 1 for 4 to 7 characters, 2 from 8 on.
int AllowedDifferences(std::string_view word);

// One spelling of the search words: the words of the typed slots, some
// replaced by words of the catalogue, and the differences in all.
struct Spelling {
  SearchWords words;
  int differences = 0;
  std::string text;  // the words joined by blanks
};

// The spellings of `typed` that differ from it, fewest differences first
// (of equal ones the spelling whose changed words are the more common),
// at most kMaxSpellings. None when no word may or need be changed.
std::vector<Spelling> ForgivingSpellings(const SearchWords& typed, const CatalogueWords& list);

// The note of a forgiving search: "Keine Treffer für »typed«, gezeigt für
// »spelling«" with every spelling shown, separated by ", ".
std::string ForgivingNote(const std::string& typed, const std::vector<std::string>& shown);

// After a description search of `typed` (the search words) that listed
// nothing: searches the spellings of ForgivingSpellings within the selected
// group and lists what they find, fewest differences first and otherwise
// in record order, at most kRowLimit rows, the rows and status fields as
// ListArticles writes them, and shows the note (UserInterface::
// ShowSearchNote). Returns the rows listed; 0 (nothing changed on screen)
// when no spelling finds anything.
int ListForgiving(BrowseState& browse, const GroupTree& groups, PricingContext pricing,
                  UserInterface& ui, const SearchWords& typed);

}  // namespace quendrik
