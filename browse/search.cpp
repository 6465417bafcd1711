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

#include "browse/listing.h"
#include "browse/search_anchor.h"
#include "platform/codepage.h"
#include "platform/text.h"

namespace quendrik {

namespace {

constexpr size_t kMinSearchLength = 2;
constexpr size_t kLastPieceSlot = 15;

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

// The characters an anchor is chosen from, rarest first in German
// descriptions; characters that many bytes produce ("a", "e", "o", "u",
// "s") come last and are refused by the size of their source set anyway.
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
// other texts pick the description search. Picking updates
// state.browse.searchByNumber and the options on screen. Lists, then
// reports 1000 rows ("Bitte die Suche weiter eingrenzen!") or none ("Kein
// Artikel gefunden") as a note and returns to the search box. Returns the
// rows listed.
int SearchArticles(AppState& state, UserInterface& ui, const std::string& search_text) {
  BrowseState& browse = state.browse;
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
  if (choice != Choice::Keep) {
    browse.searchByNumber = choice == Choice::Number;
    ui.SetSearchOption(browse.searchByNumber);
  }

  const int rows = ListArticles(state, ui);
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
  const ByteTable& table = Byte1252Table();
  // Up to 100 inputs of at most 3 output bytes, and 4 bytes written each.
  char buffer[kNormalLength * 3 + 4];
  size_t length = 0;
  size_t chars = 0;
  unsigned previous_blank = 0;
  unsigned general = 0;
  const size_t inputs = description.size() < kNormalLength ? description.size() : kNormalLength;
  for (size_t i = 0; i < inputs; ++i) {
    const ByteMapping& m = table[static_cast<unsigned char>(description[i])];
    std::memcpy(buffer + length, m.text, sizeof m.text);
    const size_t keep = 0u - static_cast<size_t>(1u - (m.blank & previous_blank));  // all ones or 0
    length += m.bytes & keep;
    chars += m.chars & keep;
    previous_blank = m.blank;
    general |= m.general;
  }
  if (general) return ContainsAllWords(NormaliseText(AnsiToUtf8(description)), words);
  if (chars > kNormalLength) {
    // Cut after the 100th character: count UTF-8 lead bytes.
    size_t seen = 0, cut = 0;
    for (; cut < length; ++cut) {
      if ((static_cast<unsigned char>(buffer[cut]) & 0xC0) != 0x80 && seen++ == kNormalLength) break;
    }
    length = cut;
  }
  return ContainsAllWords(std::string_view(buffer, length), words);
}

// Takes, over the characters of all words, the one ranked rarest whose
// source bytes (the bytes whose table output contains it) are at most four.
// A table with bytes outside its scheme gives no anchor, as their output is
// not known here.
SearchAnchor ChooseSearchAnchor(const SearchWords& words) {
  SearchAnchor anchor;
  const ByteTable& table = Byte1252Table();
  for (const ByteMapping& m : table) {
    if (m.general) return anchor;
  }
  size_t best_rank = kAnchorRanking.size();
  const int count = words.count < kMaxSearchWords ? words.count : kMaxSearchWords;
  for (int i = 1; i <= count; ++i) {
    for (const char c : words.slots[static_cast<size_t>(i)]) {
      const size_t rank = kAnchorRanking.find(c);
      if (rank == std::string_view::npos || rank >= best_rank) continue;
      SearchAnchor candidate;
      bool fits = true;
      for (int b = 0; b < 256 && fits; ++b) {
        const ByteMapping& m = table[static_cast<size_t>(b)];
        if (std::memchr(m.text, c, m.bytes) == nullptr) continue;
        if (candidate.count == static_cast<int>(candidate.bytes.size())) {
          fits = false;
        } else {
          candidate.bytes[static_cast<size_t>(candidate.count++)] = static_cast<char>(b);
        }
      }
      if (fits && candidate.count > 0) {
        anchor = candidate;
        best_rank = rank;
      }
    }
  }
  return anchor;
}

// Looks for each anchor byte in turn with memchr; true at the first found.
bool MayMatchSearchWords(std::string_view description, const SearchAnchor& anchor) {
  if (anchor.count == 0) return true;
  for (int i = 0; i < anchor.count; ++i) {
    if (std::memchr(description.data(), anchor.bytes[static_cast<size_t>(i)], description.size())) {
      return true;
    }
  }
  return false;
}

}  // namespace quendrik
