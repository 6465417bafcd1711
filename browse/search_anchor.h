// A quick first test for the description search: one character of the
// search words whose possible sources in the raw Windows-1252 description
// are few bytes. A description holding none of them cannot match, so the
// full normal-form test runs only for the others.
#pragma once

#include <array>
#include <string_view>

#include "app/state.h"

namespace quendrik {

// The bytes any one of which a matching description must contain; no
// bytes (count 0) means every description passes.
struct SearchAnchor {
  std::array<char, 4> bytes{};
  int count = 0;
};

// Chooses the anchor for `words` (slots 1..count): the rarest character
// of the words, by German letter frequency, whose sources are at most four
// bytes (for example "k" from "k" and "K"; "e" has too many). No words, or
// no such character: no anchor.
SearchAnchor ChooseSearchAnchor(const SearchWords& words);

// False only when `description` (raw Windows-1252 bytes) holds none of the
// anchor's bytes, which guarantees that MatchesSearchWords is false for it
// too. Always true without an anchor.
bool MayMatchSearchWords(std::string_view description, const SearchAnchor& anchor);

}  // namespace quendrik
