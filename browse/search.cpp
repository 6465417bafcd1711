// The article search: which kind of search runs, the normal form of
// descriptions and search texts, the search words and the description
// match.
//
// Normal form: lower case (ToLowerText), at most the first 100 input
// characters, each mapped: "0"-"9" and "a"-"z" stay, every other character
// up to U+007F becomes a blank, "ä" "ae", "ö" "oe", "ü" "ue", "ß" "ss",
// "é" "e", every other character above U+007F stays. A blank is left out
// when the previous input character also became a blank. At most 100
// output characters.
#include "browse/search.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <optional>
#include <utility>

#include "browse/listing.h"
#include "browse/search_anchor.h"
#include "browse/typo_search.h"
#include "catalog/article_numbers.h"
#include "platform/codepage.h"
#include "platform/text.h"

namespace quendrik {

namespace {

constexpr size_t kMinSearchLength = 2;
constexpr size_t kLastPieceSlot = 15;
// An EAN of this many digits or more picks the number search (an EAN-8
// could as well be a word of a description).
constexpr size_t kShortestPickedGtin = 12;

// The mapping of one lower-case character: the output text (" " for a
// blank, which also sets `blank`) or nullptr for "itself".
const char* MappedText(char32_t c, bool& blank) {
  blank = false;
  if ((c >= U'0' && c <= U'9') || (c >= U'a' && c <= U'z')) return nullptr;
  if (c <= 0x7F) {
    blank = true;
    return " ";
  }
  switch (c) {
    case 0xE4: return "ae";  // ä
    case 0xF6: return "oe";  // ö
    case 0xFC: return "ue";  // ü
    case 0xDF: return "ss";  // ß
    case 0xE9: return "e";   // é
    default: return nullptr;
  }
}

// Appends up to `room` characters of `text` (UTF-8) to `out`; returns the
// number of characters appended.
size_t AppendCharacters(std::string& out, std::string_view text, size_t room) {
  size_t pos = 0, taken = 0;
  while (pos < text.size() && taken < room) {
    const size_t start = pos;
    DecodeUtf8(text, pos);
    out.append(text.substr(start, pos - start));
    ++taken;
  }
  return taken;
}

// What one Windows-1252 byte contributes to the normal form: its
// lower-cased, mapped output (UTF-8, up to 3 bytes for one character or 2
// ASCII letters), its character count, whether it maps to a blank, and
// whether the byte lies outside this scheme (lower case giving other than
// one character); such bytes send a description to the general path.
struct ByteMapping {
  char text[4] = {};
  unsigned char bytes = 0;
  unsigned char chars = 0;
  unsigned char blank = 0;
  unsigned char general = 0;
};

using ByteTable = std::array<ByteMapping, 256>;

// Builds the table from the same conversions NormaliseText uses.
ByteTable BuildByteTable() {
  ByteTable table;
  for (int b = 0; b < 256; ++b) {
    ByteMapping& m = table[static_cast<size_t>(b)];
    std::string utf8;
    AppendUtf8(utf8, AnsiToUnicode(static_cast<unsigned char>(b)));
    const std::string lower = ToLowerText(utf8);
    size_t pos = 0;
    const char32_t c = DecodeUtf8(lower, pos);
    bool blank = false;
    const char* mapped = MappedText(c, blank);
    const std::string_view out = mapped ? std::string_view(mapped) : std::string_view(lower);
    if (pos != lower.size() || out.size() > sizeof m.text) {
      m.general = 1;
      continue;
    }
    std::memcpy(m.text, out.data(), out.size());
    m.bytes = static_cast<unsigned char>(out.size());
    m.chars = static_cast<unsigned char>(CharCount(out));
    m.blank = blank ? 1 : 0;
  }
  return table;
}

// The table, built once on first use and never changed afterwards.
const ByteTable& Byte1252Table() {
  static const ByteTable table = BuildByteTable();
  return table;
}

// What a run is built from, taken from the byte table. Run characters are
// the ASCII digits and small letters. Per byte: `only` is its output when
// that is one run character, `first` and `last` the first and the last
// character of its output when that is a run character; 0 otherwise.
// `joined[c][d]` is set when some byte's output holds the run characters c
// and d one after the other ("ae" from "ä", "ss" from "ß"): a run is cut
// between them. `usable` is false, and no run is chosen, when any byte
// lies outside the table's scheme or gives no output at all.
struct RunTable {
  std::array<unsigned char, 256> only{};
  std::array<unsigned char, 256> first{};
  std::array<unsigned char, 256> last{};
  std::array<std::array<bool, 128>, 128> joined{};
  bool usable = false;
};

// Whether `c` (a byte of UTF-8 text) is a run character.
bool IsRunCharacter(unsigned char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z');
}

// Builds the run table from the byte table. An ASCII byte in UTF-8 text is
// always a whole character, so the outputs are read byte by byte.
RunTable BuildRunTable(const ByteTable& table) {
  RunTable runs;
  for (const ByteMapping& m : table) {
    if (m.general || m.chars == 0) return runs;
  }
  for (size_t b = 0; b < table.size(); ++b) {
    const ByteMapping& m = table[b];
    const auto* text = reinterpret_cast<const unsigned char*>(m.text);
    if (IsRunCharacter(text[0])) runs.first[b] = text[0];
    if (IsRunCharacter(text[m.bytes - 1])) runs.last[b] = text[m.bytes - 1];
    if (m.bytes == 1) runs.only[b] = runs.first[b];
    for (size_t i = 0; i + 1 < m.bytes; ++i) {
      if (IsRunCharacter(text[i]) && IsRunCharacter(text[i + 1])) {
        runs.joined[text[i]][text[i + 1]] = true;
      }
    }
  }
  runs.usable = true;
  return runs;
}

// The run table, built once on first use and never changed afterwards.
const RunTable& RunCharacterTable() {
  static const RunTable runs = BuildRunTable(Byte1252Table());
  return runs;
}

// The ASCII letters and digits, rarest first in German descriptions: the
// single-character anchor takes the rarest it can, and of two runs of one
// length the one with the lower summed rank is taken. Characters that many
// bytes produce ("a", "e", "o", "u", "s") come last; the single-character
// anchor refuses them by the size of their source set anyway.
constexpr std::string_view kAnchorRanking = "qxyjvpzwkfbgmc9876543210hldtnriaouse";

// Whether every word of slots 1..count occurs in `normal`. No words: false.
bool ContainsAllWords(std::string_view normal, const SearchWords& words) {
  if (words.count <= 0) return false;
  const int count = words.count < kMaxSearchWords ? words.count : kMaxSearchWords;
  for (int i = 1; i <= count; ++i) {
    if (normal.find(words.slots[static_cast<size_t>(i)]) == std::string_view::npos) return false;
  }
  return true;
}

}  // namespace

// Trims the search text and ignores it (returning -1, nothing shown) when
// fewer than 2 characters remain. Otherwise sets the wait cursor and picks
// the kind of search: for 4 to 10 characters containing ".", a "." in 4th
// place picks the number search when the first three characters read as a
// number other than 0 and the text has 8 or more characters (else the
// user's option stays), a "." elsewhere picks the description search; all
// other texts pick the description search, except that an EAN of 12 or
// more digits with a valid check digit, and a shorter EAN or a delivered
// number of 11 to 15 characters that names an article, pick the number
// search. Picking updates
// BrowseState::searchByNumber and the options on screen. Lists (a
// description search that the word list tells will find nothing searches
// forgiving typing errors instead, browse/typo_search.h), then reports 1000 rows ("Bitte die Suche weiter eingrenzen!") or none ("Kein
// Artikel gefunden") as a note and returns to the search box. Returns the
// rows listed.
int SearchArticles(BrowseState& browse, const GroupTree& groups, PricingContext pricing,
                   UserInterface& ui, const std::string& search_text) {
  browse.pendingSearch = std::string(TrimBlanks(search_text));
  const size_t length = CharCount(browse.pendingSearch);
  if (length < kMinSearchLength) {
    browse.pendingSearch.clear();
    return -1;
  }
  ui.SetWaitCursor();

  enum class Choice { Description, Number, Keep };
  Choice choice = Choice::Description;
  if (length >= 4 && length <= 10 && browse.pendingSearch.find('.') != std::string::npos) {
    if (CharSubstr(browse.pendingSearch, 4, 1) == ".") {
      const bool numbered = ParseInteger(CharSubstr(browse.pendingSearch, 1, 3)) != 0;
      choice = (numbered && length >= 8) ? Choice::Number : Choice::Keep;
    }
  }
  // A scanned or typed EAN (12 to 14 digits with a valid check digit)
  // picks the number search.
  // So do a shorter EAN and a delivered number longer than the article
  // file holds when they name an article.
  const std::string gtin = GtinDigits(browse.pendingSearch);
  const bool delivered = length >= kShortestDeliveredNumber && length <= kDeliveredNumberLen &&
                         browse.pendingSearch.find(' ') == std::string::npos;
  if (gtin.size() >= kShortestPickedGtin ||
      ((delivered || !gtin.empty()) && FindArticle(pricing.articles, browse.pendingSearch) >= 0)) {
    choice = Choice::Number;
  }
  if (choice != Choice::Keep) {
    browse.searchByNumber = choice == Choice::Number;
    ui.SetSearchOption(browse.searchByNumber);
  }

  int rows = -1;
  if (!browse.searchByNumber) {
    SearchWords typed;
    PrepareSearchWords(browse.pendingSearch, typed);
    // Only words of 4 or more characters can be told missing.
    bool long_word = false;
    for (int i = 1; i <= typed.count && i <= kMaxSearchWords; ++i) {
      long_word = long_word || CharCount(typed.slots[static_cast<size_t>(i)]) >= kShortestListedWord;
    }
    const CatalogueWords* list = long_word ? CatalogueWordList(browse.words, pricing.articles) : nullptr;
    if (list != nullptr && NeedsForgiving(typed, *list)) {
      rows = ListForgiving(browse, groups, pricing, ui, typed, *list);
    }
  }
  if (rows < 0) rows = ListArticles(browse, groups, pricing, ui);
  const char* message = rows >= kRowLimit ? "Bitte die Suche weiter eingrenzen!"
                        : rows == 0       ? "Kein Artikel gefunden"
                                          : nullptr;
  if (message) {
    ui.ShowMessage(message, MessageKind::Note);
    ui.ShowTab(kTabSelection);
    ui.FocusControl(kSearchText);
  }
  return rows;
}

// The normal form of `utf8` as described at the top of this file. Invalid
// UTF-8 bytes count as one character each and are kept as they are.
std::string NormaliseText(std::string_view utf8) {
  const std::string lower = ToLowerText(utf8);
  std::string out;
  out.reserve(kNormalLength);
  size_t out_chars = 0;
  size_t in_chars = 0;
  bool previous_blank = false;
  size_t pos = 0;
  while (pos < lower.size() && in_chars < kNormalLength && out_chars < kNormalLength) {
    const size_t start = pos;
    const char32_t c = DecodeUtf8(lower, pos);
    ++in_chars;
    bool blank = false;
    const char* mapped = MappedText(c, blank);
    if (blank) {
      if (!previous_blank) {
        out.push_back(' ');
        ++out_chars;
      }
      previous_blank = true;
      continue;
    }
    previous_blank = false;
    const std::string_view text =
        mapped ? std::string_view(mapped) : std::string_view(lower).substr(start, pos - start);
    out_chars += AppendCharacters(out, text, kNormalLength - out_chars);
  }
  return out;
}

// Clears `words`, then splits the normal form of the search text at its
// blanks into pieces (empty pieces left out). Pieces are taken while the
// next free slot is at most 15. A piece with a run of 2 or more digits
// followed by another character, and at least 2 characters more than the
// run, is split once before that character ("22mm": "22", "mm"; "r404a":
// "r404", "a"); otherwise it fills one slot. The count is the highest slot
// filled (at most 16).
void PrepareSearchWords(std::string_view pending_search, SearchWords& words) {
  for (std::string& slot : words.slots) slot.clear();
  words.count = 0;
  const std::string normal = NormaliseText(pending_search);
  const std::string_view text = normal;
  size_t next_slot = 1;
  size_t pos = 0;
  while (pos < text.size() && next_slot <= kLastPieceSlot) {
    if (text[pos] == ' ') {
      ++pos;
      continue;
    }
    size_t end = text.find(' ', pos);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view piece = text.substr(pos, end - pos);
    pos = end;

    const size_t piece_chars = CharCount(piece);
    size_t run = 0;
    size_t split = 0;
    for (size_t i = 0; i < piece.size(); ++i) {
      if (piece[i] >= '0' && piece[i] <= '9') {
        ++run;
        continue;
      }
      if (run >= 2 && piece_chars >= run + 2) {
        split = i;
        break;
      }
      run = 0;
    }
    if (split > 0) {
      words.slots[next_slot++] = std::string(piece.substr(0, split));
      words.slots[next_slot++] = std::string(piece.substr(split));
    } else {
      words.slots[next_slot++] = std::string(piece);
    }
  }
  words.count = static_cast<int>(next_slot) - 1;
}

// Whether every search word occurs in the normal form of the raw
// Windows-1252 description bytes (at most the first 100 are read); the
// same result as NormaliseText on the decoded description. Normalises
// through a per-byte table into a stack buffer, without allocating and
// without a branch per byte: every byte's output is written, and kept
// unless it is a blank after a blank. Output past the 100th character is
// cut afterwards. A description with a byte outside the table's scheme
// takes the general path.
bool MatchesSearchWords(std::string_view description, const SearchWords& words) {
  if (words.count <= 0) return false;
  NormalBuffer buffer;
  std::string general;
  return ContainsAllWords(DescriptionNormalForm(description, buffer, general), words);
}

std::string DescriptionNormalForm(std::string_view description) {
  NormalBuffer buffer;
  std::string general;
  return std::string(DescriptionNormalForm(description, buffer, general));
}

// The fast path into `buffer`; the general path into `general`.
std::string_view DescriptionNormalForm(std::string_view description, NormalBuffer& buffer,
                                       std::string& general) {
  const ByteTable& table = Byte1252Table();
  size_t length = 0;
  size_t chars = 0;
  unsigned previous_blank = 0;
  unsigned outside = 0;
  const size_t inputs = description.size() < kNormalLength ? description.size() : kNormalLength;
  for (size_t i = 0; i < inputs; ++i) {
    const ByteMapping& m = table[static_cast<unsigned char>(description[i])];
    std::memcpy(buffer.bytes + length, m.text, sizeof m.text);
    const size_t keep = 0u - static_cast<size_t>(1u - (m.blank & previous_blank));  // all ones or 0
    length += m.bytes & keep;
    chars += m.chars & keep;
    previous_blank = m.blank;
    outside |= m.general;
  }
  if (outside) {
    general = NormaliseText(AnsiToUtf8(description));
    return general;
  }
  if (chars > kNormalLength) {
    // Cut after the 100th character: count UTF-8 lead bytes.
    size_t seen = 0, cut = 0;
    for (; cut < length; ++cut) {
      if ((static_cast<unsigned char>(buffer.bytes[cut]) & 0xC0) != 0x80 && seen++ == kNormalLength) break;
    }
    length = cut;
  }
  return std::string_view(buffer.bytes, length);
}

namespace {

// The single-character anchor: over the characters of all words, the one
// ranked rarest whose source bytes (the bytes whose table output contains
// it) are at most four. No such character: count stays 0.
void ChooseCharacterAnchor(const SearchWords& words, SearchAnchor& anchor) {
  const ByteTable& table = Byte1252Table();
  size_t best_rank = kAnchorRanking.size();
  const int count = words.count < kMaxSearchWords ? words.count : kMaxSearchWords;
  for (int i = 1; i <= count; ++i) {
    for (const char c : words.slots[static_cast<size_t>(i)]) {
      const size_t rank = kAnchorRanking.find(c);
      if (rank == std::string_view::npos || rank >= best_rank) continue;
      std::array<char, 4> bytes{};
      int found = 0;
      bool fits = true;
      for (int b = 0; b < 256 && fits; ++b) {
        const ByteMapping& m = table[static_cast<size_t>(b)];
        if (std::memchr(m.text, c, m.bytes) == nullptr) continue;
        if (found == static_cast<int>(bytes.size())) {
          fits = false;
        } else {
          bytes[static_cast<size_t>(found++)] = static_cast<char>(b);
        }
      }
      if (fits && found > 0) {
        anchor.bytes = bytes;
        anchor.count = found;
        best_rank = rank;
      }
    }
  }
}

// Finds the longest run within one word of slots 1..count: a stretch of
// run characters, cut between two neighbours that some byte's output holds
// together; among runs of equal length the one whose characters have the
// lowest summed rank in kAnchorRanking (the rarer letters). Fills
// anchor.run and anchor.runLength (0 when no word has a run character).
void ChooseRun(const SearchWords& words, const RunTable& runs, SearchAnchor& anchor) {
  size_t best_length = 0;
  size_t best_rank = 0;
  std::string_view best;
  const int count = words.count < kMaxSearchWords ? words.count : kMaxSearchWords;
  for (int i = 1; i <= count; ++i) {
    const std::string_view word = words.slots[static_cast<size_t>(i)];
    auto at = [word](size_t k) { return static_cast<unsigned char>(word[k]); };
    size_t pos = 0;
    while (pos < word.size()) {
      if (!IsRunCharacter(at(pos))) {
        ++pos;
        continue;
      }
      size_t end = pos + 1;
      size_t rank = kAnchorRanking.find(word[pos]);  // every run character is ranked
      while (end < word.size() && IsRunCharacter(at(end)) && !runs.joined[at(end - 1)][at(end)]) {
        rank += kAnchorRanking.find(word[end]);
        ++end;
      }
      const size_t length = end - pos;
      if (length > best_length || (length == best_length && rank < best_rank)) {
        best_length = length;
        best_rank = rank;
        best = word.substr(pos, length);
      }
      pos = end;
    }
  }
  // Words hold at most 100 characters; the cap guards against longer ones.
  const size_t length = best.size() < anchor.run.size() ? best.size() : anchor.run.size();
  for (size_t j = 0; j < length; ++j) anchor.run[j] = static_cast<unsigned char>(best[j]);
  anchor.runLength = static_cast<int>(length);
}

// Whether raw byte `b` can give the run's character at position j: at
// the first as the end of its output, at the last as its beginning, inside
// as its whole output.
bool CanStandAt(const SearchAnchor& anchor, size_t j, unsigned char b) {
  const size_t m = static_cast<size_t>(anchor.runLength);
  const unsigned char c = anchor.run[j];
  if (j == 0) return anchor.last[b] == c;
  if (j + 1 == m) return anchor.first[b] == c;
  return anchor.only[b] == c;
}

// Whether the possible bytes of run position j are exactly the x with
// (x | mask) == run[j].
bool ProbeFits(const SearchAnchor& anchor, size_t j, unsigned char mask) {
  for (int b = 0; b < 256; ++b) {
    const unsigned char byte = static_cast<unsigned char>(b);
    if (CanStandAt(anchor, j, byte) != ((byte | mask) == anchor.run[j])) return false;
  }
  return true;
}

// Picks the probe positions of the run: the first and the last position
// whose possible bytes are exactly the x with (x | mask) == value, for a
// mask of 0x20 (a letter in either case) or 0 (a digit). Positions far
// apart rarely match together by chance (neighbours like "ck" often do).
// One such position is used twice; none leaves probes at 0.
void ChooseProbes(SearchAnchor& anchor) {
  constexpr uint64_t kLanes = 0x0101010101010101u;
  const size_t m = static_cast<size_t>(anchor.runLength);
  int found = 0;
  for (size_t j = 0; j < m; ++j) {
    for (const unsigned char mask : {0x20, 0x00}) {
      if (!ProbeFits(anchor, j, mask)) continue;
      const size_t slot = found == 0 ? 0 : 1;  // the first stays, the second moves on
      anchor.probeAt[slot] = static_cast<int>(j);
      anchor.probeMask[slot] = mask * kLanes;
      anchor.probeValue[slot] = anchor.run[j] * kLanes;
      if (found < 2) ++found;
      break;
    }
  }
  if (found == 1) {
    anchor.probeAt[1] = anchor.probeAt[0];
    anchor.probeMask[1] = anchor.probeMask[0];
    anchor.probeValue[1] = anchor.probeValue[0];
  }
  anchor.probes = found;
}

// From this run length on the skip search moves on far enough per step to
// beat testing 8 places at a time.
constexpr size_t kSkipSearchFrom = 6;

// Whether the m bytes at `p` spell the run (see CanStandAt).
bool RunAt(const SearchAnchor& anchor, const unsigned char* p) {
  const size_t m = static_cast<size_t>(anchor.runLength);
  if (anchor.last[p[0]] != anchor.run[0]) return false;
  if (anchor.first[p[m - 1]] != anchor.run[m - 1]) return false;
  for (size_t j = 1; j + 1 < m; ++j) {
    if (anchor.only[p[j]] != anchor.run[j]) return false;
  }
  return true;
}

// For 8 bytes in a 64-bit word: 0x80 in every byte that is 0, and 0 in
// every byte that is not, except that a byte above a 0 byte (by
// significance) may be marked too by the borrow; nonzero exactly when some
// byte is 0. Only ever marks too much, and every place it lets through is
// checked by RunAt.
uint64_t ZeroLanes(uint64_t x) {
  return (x - 0x0101010101010101u) & ~x & 0x8080808080808080u;
}

}  // namespace

// Chooses the run when one of 2 or more characters exists, else the
// single-character anchor (see the header).
//
// Why the run test never turns away a match. MatchesSearchWords compares a
// word W with the normal form N of the description. Outside the general
// path (no run is chosen while the byte table has bytes outside its
// scheme), N is the outputs of the first 100 description bytes written in
// order, a blank output left out when the byte before also gave a blank,
// the whole cut after 100 characters. Let the run R = r0..r(m-1), m >= 2,
// lie in W and W in N; then R lies in N. Its characters are not blanks.
//  * No byte gives two characters of R: they would be neighbours in N, so
//    its output would hold some r(j) r(j+1) together, where R is never cut.
//  * Bytes giving neighbouring characters of R are neighbours in the
//    description: every byte gives at least one character, and the only
//    output left out is a blank after a blank; the first blank byte after
//    a non-blank output is kept, so a blank would stand between the two
//    characters in N. Letters are never joined across a removed blank.
//  * So m consecutive bytes b0..b(m-1) give R, one character each. An
//    inner byte's output lies wholly inside R, so it is exactly r(j)
//    (`only`); b0's output ends with r0 (`last`, e.g. "ß" for a run
//    beginning with "s", "ä" for one beginning with "e"); b(m-1)'s output
//    begins with r(m-1) (`first`, e.g. "ä" for a run ending in "a"), or
//    was cut after it, which only removes characters at the end.
// MayMatchSearchWords looks for exactly such m bytes over all the bytes it
// is given, at least the ones MatchesSearchWords reads.
SearchAnchor ChooseSearchAnchor(const SearchWords& words) {
  SearchAnchor anchor;
  const RunTable& runs = RunCharacterTable();
  if (!runs.usable) return anchor;  // the single character needs the table too
  ChooseRun(words, runs, anchor);
  if (anchor.runLength < 2) {
    anchor.runLength = 0;
    anchor.run = {};
    ChooseCharacterAnchor(words, anchor);
    return anchor;
  }
  anchor.only = runs.only;
  anchor.first = runs.first;
  anchor.last = runs.last;
  const size_t m = static_cast<size_t>(anchor.runLength);
  for (size_t b = 0; b < 256; ++b) {
    // The last position j < m - 1 that byte b can fill.
    size_t shift = m;
    for (size_t j = 0; j + 1 < m; ++j) {
      if (CanStandAt(anchor, j, static_cast<unsigned char>(b))) shift = m - 1 - j;
    }
    anchor.shift[b] = static_cast<unsigned char>(shift);
  }
  ChooseProbes(anchor);
  return anchor;
}

namespace {

// The run searches look for m consecutive bytes whose `last`,
// `only`...`only`, `first` characters spell the run, and return the first
// place from `from` on, or npos.

// With probes, 8 starting places at a time: the bytes under both probe
// positions, 8 at once in a 64-bit word; the places are checked only when
// some place has both.
size_t FindRunByProbes8(std::string_view text, size_t from, const SearchAnchor& anchor) {
  const size_t m = static_cast<size_t>(anchor.runLength);
  const size_t n = text.size();
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  const size_t at0 = static_cast<size_t>(anchor.probeAt[0]);
  const size_t at1 = static_cast<size_t>(anchor.probeAt[1]);
  size_t i = from;
  // Blocks of 8 starts whose runs end inside the text; the probe loads end
  // at most at i + m + 7 <= n.
  for (; i + m + 7 <= n; i += 8) {
    uint64_t x0, x1;
    std::memcpy(&x0, bytes + i + at0, sizeof x0);
    std::memcpy(&x1, bytes + i + at1, sizeof x1);
    const uint64_t lanes = ZeroLanes((x0 | anchor.probeMask[0]) ^ anchor.probeValue[0]) &
                           ZeroLanes((x1 | anchor.probeMask[1]) ^ anchor.probeValue[1]);
    if (lanes == 0) continue;
    for (size_t k = 0; k < 8; ++k) {
      if (RunAt(anchor, bytes + i + k)) return i + k;
    }
  }
  for (; i + m <= n; ++i) {
    if (RunAt(anchor, bytes + i)) return i;
  }
  return std::string_view::npos;
}

// 16 bytes in one vector (the compiler's generic vectors: SSE2 on x86-64,
// plain words elsewhere).
using Bytes16 = unsigned char __attribute__((vector_size(16)));

// Like FindRunByProbes8, 16 starting places at a time, for long texts.
size_t FindRunByProbes16(std::string_view text, size_t from, const SearchAnchor& anchor) {
  const size_t m = static_cast<size_t>(anchor.runLength);
  const size_t n = text.size();
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  const size_t at0 = static_cast<size_t>(anchor.probeAt[0]);
  const size_t at1 = static_cast<size_t>(anchor.probeAt[1]);
  const auto lane = [](uint64_t repeated) {
    Bytes16 v;
    for (int k = 0; k < 16; ++k) v[k] = static_cast<unsigned char>(repeated);
    return v;
  };
  const Bytes16 mask0 = lane(anchor.probeMask[0]), value0 = lane(anchor.probeValue[0]);
  const Bytes16 mask1 = lane(anchor.probeMask[1]), value1 = lane(anchor.probeValue[1]);
  size_t i = from;
  // The probe loads end at most at i + m + 15 <= n.
  for (; i + m + 15 <= n; i += 16) {
    Bytes16 x0, x1;
    std::memcpy(&x0, bytes + i + at0, sizeof x0);
    std::memcpy(&x1, bytes + i + at1, sizeof x1);
    const auto both = ((x0 | mask0) == value0) & ((x1 | mask1) == value1);
    uint64_t half[2];
    std::memcpy(half, &both, sizeof half);
    if ((half[0] | half[1]) == 0) continue;
    for (size_t k = 0; k < 16; ++k) {
      if (both[k] != 0 && RunAt(anchor, bytes + i + k)) return i + k;
    }
  }
  return FindRunByProbes8(text, i, anchor);
}

// A Horspool search, the byte under the run's end choosing the step.
size_t FindRunBySkips(std::string_view text, size_t from, const SearchAnchor& anchor) {
  const size_t m = static_cast<size_t>(anchor.runLength);
  const size_t n = text.size();
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  const unsigned char* run = anchor.run.data();
  for (size_t i = from; i + m <= n; i += anchor.shift[bytes[i + m - 1]]) {
    if (anchor.first[bytes[i + m - 1]] != run[m - 1]) continue;
    size_t j = m - 2;
    while (j > 0 && anchor.only[bytes[i + j]] == run[j]) --j;
    if (j == 0 && anchor.last[bytes[i]] == run[0]) return i;
  }
  return std::string_view::npos;
}

}  // namespace

// Over many records at once the probes, 16 places at a time, beat the skip
// search at every run length; without probes the skip search.
size_t FindSearchRun(std::string_view text, size_t from, const SearchAnchor& anchor) {
  if (anchor.probes > 0) return FindRunByProbes16(text, from, anchor);
  return FindRunBySkips(text, from, anchor);
}

// The run test, on one description: the probes, 8 places at a time, for
// short runs, the skip search for long ones (see FindSearchRun). The byte
// test: memchr for each anchor byte in turn, true at the first found.
bool MayMatchSearchWords(std::string_view description, const SearchAnchor& anchor) {
  if (anchor.runLength >= 2) {
    const size_t m = static_cast<size_t>(anchor.runLength);
    const size_t found = anchor.probes > 0 && m < kSkipSearchFrom
                             ? FindRunByProbes8(description, 0, anchor)
                             : FindRunBySkips(description, 0, anchor);
    return found != std::string_view::npos;
  }
  if (anchor.count == 0) return true;
  for (int i = 0; i < anchor.count; ++i) {
    if (std::memchr(description.data(), anchor.bytes[static_cast<size_t>(i)], description.size())) {
      return true;
    }
  }
  return false;
}

// Reads the byte table.
std::optional<std::string_view> ByteNormalForm(unsigned char byte) {
  const ByteMapping& m = Byte1252Table()[byte];
  if (m.general) return std::nullopt;
  return std::string_view(m.text, m.bytes);
}

}  // namespace quendrik
