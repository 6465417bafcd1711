#include "browse/window_events.h"

#include <array>

#include "catalog/article_numbers.h"
#include "platform/text.h"

namespace quendrik {

namespace {

// Whether `text` at `pos` begins with the ASCII `prefix`, letter case ignored.
bool HasPrefixAt(std::u16string_view text, size_t pos, std::string_view prefix) {
  if (text.size() - pos < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    char16_t c = text[pos + i];
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
    if (c != static_cast<char16_t>(prefix[i])) return false;
  }
  return true;
}

// Characters that end a link.
bool EndsLink(char16_t c) {
  return c <= 0x20 || c == u'<' || c == u'>' || c == u'"' || c == 0x7F || c == 0xA0;
}

// Characters a link does not end with.
bool IsTrailingPunctuation(char16_t c) {
  return c == u'.' || c == u',' || c == u';' || c == u':' || c == u'!' || c == u'?' ||
         c == u')' || c == u']' || c == u'\'';
}

// Characters of the name part of a mail address.
bool IsMailNameChar(char16_t c) {
  return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') ||
         c == u'.' || c == u'_' || c == u'-' || c == u'+' || c == u'%';
}

constexpr std::array<std::string_view, 6> kLinkPrefixes = {"http://", "https://", "ftp://",
                                                           "file:",   "mailto:",  "www."};

}  // namespace

// At most 9 characters and "." as the 4th: the first 8 characters. Else
// an EAN (its digits), else 11 to 15 characters without a blank, tab or
// line end.
std::optional<std::string> CopiedArticleNumber(std::string_view utf8) {
  const size_t length = CharCount(utf8);
  if (length <= 9 && CharSubstr(utf8, 4, 1) == ".") return CharSubstr(utf8, 1, 8);
  std::string gtin = GtinDigits(utf8);
  if (!gtin.empty()) return gtin;
  if (length >= kShortestDeliveredNumber && length <= kDeliveredNumberLen &&
      utf8.find_first_of(" \t\r\n") == std::string_view::npos) {
    return std::string(utf8);
  }
  return std::nullopt;
}

// A scan from left to right: a link starts at a prefix that begins a word,
// or is a mail address around an "@"; it runs to the next ending character.
std::vector<LinkRange> FindLinks(std::u16string_view text) {
  std::vector<LinkRange> links;
  size_t i = 0;
  while (i < text.size()) {
    const bool word_start =
        i == 0 || EndsLink(text[i - 1]) || text[i - 1] == u'(' || text[i - 1] == u'[';
    size_t start = std::u16string_view::npos;
    if (word_start) {
      for (std::string_view prefix : kLinkPrefixes) {
        if (HasPrefixAt(text, i, prefix) && text.size() - i > prefix.size() &&
            !EndsLink(text[i + prefix.size()])) {
          start = i;
          break;
        }
      }
    }
    if (start == std::u16string_view::npos && text[i] == u'@' && i > 0 &&
        IsMailNameChar(text[i - 1])) {
      size_t name = i;
      while (name > 0 && IsMailNameChar(text[name - 1])) --name;
      // The name must not already belong to a link found before.
      if (links.empty() || links.back().start + links.back().length <= name) start = name;
    }
    if (start == std::u16string_view::npos) {
      ++i;
      continue;
    }
    size_t end = (text[i] == u'@') ? i + 1 : i;
    while (end < text.size() && !EndsLink(text[end])) ++end;
    while (end > start && IsTrailingPunctuation(text[end - 1])) --end;
    const std::u16string_view link = text.substr(start, end - start);
    const size_t at = link.find(u'@');
    const bool is_mail_only = at != std::u16string_view::npos && text[i] == u'@';
    if (is_mail_only && link.find(u'.', at) == std::u16string_view::npos) {
      i = end > i ? end : i + 1;
      continue;
    }
    if (end > start) links.push_back({start, end - start});
    i = end > i ? end : i + 1;
  }
  return links;
}

// The first 100 characters, completed for the desktop.
std::string LinkTarget(std::string_view link_utf8) {
  std::string link = CharSubstr(link_utf8, 1, static_cast<int64_t>(kMaxLinkLength));
  const std::string lower = ToLowerAscii(link);
  if (StartsWith(lower, "www.")) return "http://" + link;
  const bool has_scheme = lower.find(':') != std::string::npos;
  if (!has_scheme && link.find('@') != std::string::npos) return "mailto:" + link;
  return link;
}

// Saves on the way up only; SavedTop keeps its value on the way back.
WindowPlacement ToggleFullHeight(FullHeightToggle& toggle, int current_height, int current_top,
                                 int max_height, int work_area_top) {
  if (current_height >= max_height && toggle.savedTop >= 0) {
    return WindowPlacement{toggle.savedTop, toggle.savedHeight};
  }
  toggle.savedHeight = current_height;
  toggle.savedTop = current_top;
  return WindowPlacement{work_area_top, max_height};
}

}  // namespace quendrik
