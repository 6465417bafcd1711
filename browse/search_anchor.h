// A quick first test for the description search, run on the raw
// Windows-1252 description bytes before the full normal-form test. A
// description it turns away cannot match, so the full test runs only for
// the rest. Two kinds:
//   * a run: two or more consecutive ASCII letters and digits of one search
//     word that the description must hold as as many consecutive bytes,
//     each byte one that can give its character there (a letter in either
//     case; at the run's ends also "ä" for "e" or "a", "ß" for "s", ...);
//     searched 8 places at a time at two of its positions, or with a skip
//     table when no position fits that;
//   * otherwise one character: the description must hold one of the at
//     most four bytes that can produce it.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "browse/browse_state.h"
#include "browse/search.h"

namespace quendrik {

// The anchor chosen for one search. runLength >= 2: the run test is used
// (run, only, first, last, shift and the probes filled); otherwise
// count > 0: the byte test; otherwise every description passes.
struct SearchAnchor {
  std::array<char, 4> bytes{};
  int count = 0;
  // The run as characters of the normal form (small letters, digits).
  std::array<unsigned char, kNormalLength> run{};
  int runLength = 0;
  // Per raw byte, from its normal-form output: `only` the output when it is
  // a single ASCII letter or digit, `first` and `last` its first and last
  // character when that is an ASCII letter or digit; 0 otherwise. A byte
  // can stand at an inner run position j when only == run[j], at the first
  // when last == run[0], at the last when first == run[m - 1].
  std::array<unsigned char, 256> only{};
  std::array<unsigned char, 256> first{};
  std::array<unsigned char, 256> last{};
  // Per raw byte: how far the run moves on when this byte lies under the
  // run's last position (1..runLength).
  std::array<unsigned char, 256> shift{};
  // Two run positions (one twice when only one qualifies) whose possible
  // bytes are exactly the x with (x | mask) == value, mask and value
  // repeated in all 8 bytes of the word: tested 8 places at a time.
  // probes 0: no position qualifies and the skip table is used instead.
  int probes = 0;
  std::array<int, 2> probeAt{};
  std::array<uint64_t, 2> probeMask{};
  std::array<uint64_t, 2> probeValue{};
};

// Chooses the anchor for `words` (slots 1..count). The run: the longest
// stretch of ASCII small letters and digits within one word, cut between
// two neighbours that one byte gives together ("ae" from "ä", "oe", "ue",
// "ss" from "ß"), ties going to the run of rarer letters; used when it has
// at least 2 characters. Otherwise the rarest character of the words, by
// German letter frequency, whose sources are at most four bytes (for
// example "k" from "k" and "K"; "e" has too many). No words, neither kind,
// or a byte table with bytes outside its scheme: no anchor.
SearchAnchor ChooseSearchAnchor(const SearchWords& words);

// False only when `description` (raw Windows-1252 bytes, all of them read)
// cannot hold a match, which guarantees that MatchesSearchWords is false
// for it too. Always true without an anchor. Allocates nothing.
bool MayMatchSearchWords(std::string_view description, const SearchAnchor& anchor);

// For an anchor with a run (runLength >= 2): the first place p >= `from`
// where text[p, p + runLength) can give the run, or npos. Any stretch of
// `text` that holds the run holds it at a place this finds, so a search
// over many records at once can skip the records it finds no place in.
size_t FindSearchRun(std::string_view text, size_t from, const SearchAnchor& anchor);

// What the single byte `byte` contributes to the normal form of a raw
// description, as the fast match's table holds it (UTF-8); nothing for a
// byte outside the table's scheme, whose descriptions take the general path.
std::optional<std::string_view> ByteNormalForm(unsigned char byte);

}  // namespace quendrik
