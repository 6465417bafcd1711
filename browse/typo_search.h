// The search that forgives typing errors: when a description search finds
// nothing, its words are looked up in the catalogue's word list
// (browse/word_list.h), allowing a search word of 4 to 7 characters one
// difference from a word of the catalogue and a word of 8 or more
// characters two. A difference is one inserted, left out or replaced
// character, or two neighbours swapped (the optimal string alignment
// distance). Words of 3 characters or fewer and words with a digit
// (sizes, numbers, units) are never changed, and neither is a word that
// occurs as it is typed in a word of the catalogue; a spelling keeps no
// word of 4 or more characters that occurs nowhere. Each spelling so made
// is searched like a typed one; the list shows the articles of the
// spellings with the fewest differences first.
//
// Which searches find nothing is told by the word list before any record
// is read: a search word of 4 or more characters holds no blank, so it
// occurs in a description only within one of its words, all of which the
// list holds. A search with such a word that occurs nowhere is forgiven at
// once, in one scan; every other search runs as typed, and when it then
// finds nothing, no word of it may be changed.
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
// at most kMaxSpellings. None when no word need be changed, or when a word
// that occurs nowhere may not be changed or has no close word.
std::vector<Spelling> ForgivingSpellings(const SearchWords& typed, const CatalogueWords& list);

// The note of a forgiving search: "Keine Treffer für »typed«, gezeigt für
// »spelling«" with every spelling shown, separated by ", ".
std::string ForgivingNote(const std::string& typed, const std::vector<std::string>& shown);

// Whether a description search of `typed` (the search words) finds
// nothing as typed, for certain: one of its words of 4 or more characters
// occurs in no word of the catalogue's list, so in no description.
bool NeedsForgiving(const SearchWords& typed, const CatalogueWords& list);

// Lists, in place of the description search of `typed` (the search words
// of the pending search, for which NeedsForgiving holds), what the
// spellings of ForgivingSpellings find within the selected group: fewest
// differences first and otherwise in record order, at most kRowLimit rows,
// the screen written as ListArticles writes it (the list info shows the
// search text as typed). When it lists rows it shows the note
// (UserInterface::ShowSearchNote). Returns the rows listed.
int ListForgiving(BrowseState& browse, const GroupTree& groups, PricingContext pricing,
                  UserInterface& ui, const SearchWords& typed, const CatalogueWords& list);

}  // namespace quendrik
