// What the main window's watch does with the clipboard, with links in its
// texts and with the maximise command, free of any window: the article
// number pattern of a copied text, the links of a text, and the full
// height toggle.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quendrik {

inline constexpr size_t kMaxLinkLength = 100;

// The article number in a copied text (UTF-8 in and out): when the text
// has at most 9 characters and its 4th character is ".", its first 8
// characters; else, when it is an EAN/GTIN with a valid check digit
// (blanks inside left out), its digits; else, when it has 11 to 15
// characters and no blank, tab or line end, the whole text (a number as
// delivered, longer than the article file holds); otherwise nothing.
std::optional<std::string> CopiedArticleNumber(std::string_view utf8);

// A link found in a text, as a range of UTF-16 units.
struct LinkRange {
  size_t start = 0;
  size_t length = 0;
};

// The links of `text` (UTF-16), in order: words that begin with "http://",
// "https://", "ftp://", "file:", "mailto:" or "www." (letter case
// ignored; a word may open with "(" or "["), and mail addresses (name@domain with a "." in the domain).
// A link ends before a blank, a control character or one of < > " and
// loses trailing punctuation (. , ; : ! ? ) ]).
std::vector<LinkRange> FindLinks(std::u16string_view text);

// What the desktop opens for a clicked link: its first 100 characters,
// "http://" put before a "www." address and "mailto:" before a bare mail
// address, so that the desktop's default program knows what it is.
std::string LinkTarget(std::string_view link_utf8);

// The full-height toggle of the main window. SavedTop -1: nothing saved.
struct FullHeightToggle {
  int savedHeight = 0;
  int savedTop = -1;
};

struct WindowPlacement {
  int top = 0;
  int innerHeight = 0;
};

// At full height (current_height >= max_height) with a saved height: back
// to the saved height and top. Otherwise the current height and top are
// saved and the window goes to max_height at the top of the work area.
WindowPlacement ToggleFullHeight(FullHeightToggle& toggle, int current_height, int current_top,
                                 int max_height, int work_area_top);

}  // namespace quendrik
