// The main window's watch without a window: the article number pattern of
// a copied text, the links of a text and what is opened for them, and the
// full-height toggle.
#include "browse/window_events.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/text.h"

namespace quendrik {
namespace {

// UTF-8 form of a UTF-16 text without surrogates, for messages and checks.
std::string Utf8(std::u16string_view text) {
  std::string out;
  for (char16_t unit : text) AppendUtf8(out, unit);
  return out;
}

// The texts of the links found in `text`.
std::vector<std::string> LinkTexts(std::u16string_view text) {
  std::vector<std::string> texts;
  for (const LinkRange& link : FindLinks(text)) {
    // Start and length count UTF-16 units, so the cut is made on the UTF-16 text and only the
    // piece is converted; cutting the UTF-8 form would shift after any umlaut.
    texts.push_back(Utf8(text.substr(link.start, link.length)));
  }
  return texts;
}

// The rows fix three rules: the text has at most 9 characters, its 4th character is a point, and
// the result is its first 8 characters. "123.45678" has 9 and gives "123.4567"; with CR LF the
// same number has 10 and gives nothing.
TEST(CopiedArticleNumberTest, Pattern) {
  struct Case {
    const char* name;
    std::string copied;
    // nullopt means that the text does not fit the pattern, which is different from an empty
    // number.
    std::optional<std::string> number;
  };
  const Case cases[] = {
      {"plain number", "123.4567", "123.4567"},
      {"trailing blank, 9 characters", "123.4567 ", "123.4567"},
      {"9th character dropped", "123.45678", "123.4567"},
      {"CR LF makes 10 characters", "123.4567\r\n", std::nullopt},
      {"10 characters", "123.456789", std::nullopt},
      {"a long text", "123.4567 ist der Kugelhahn", std::nullopt},
      {"4th character is not a point", "12.34567", std::nullopt},
      {"letters fit the pattern", "abc.defg", "abc.defg"},
      {"short text with the point", "123.", "123."},
      {"shorter than 4 characters", "12.", std::nullopt},
      {"empty text", "", std::nullopt},
      // Umlauts are one character each, although two bytes in UTF-8.
      {"umlauts before the point", "\u00E4\u00F6\u00FC.1234x", "\u00E4\u00F6\u00FC.1234"},
      {"umlaut moves the point to the 4th character", "12\u00E4.456", "12\u00E4.456"},
      {"9 characters of 11 bytes", "1\u00E4\u00E4.12345", "1\u00E4\u00E4.1234"},
      {"10 characters with umlauts", "\u00E4\u00E4\u00E4.123456", std::nullopt},
  };
  // EXPECT lets the remaining rows run after a failure, and the row's name in the message tells
  // which one failed.
  for (const Case& c : cases) {
    EXPECT_EQ(CopiedArticleNumber(c.copied), c.number) << c.name;
  }
}

TEST(FindLinksTest, LinksOfAText) {
  struct Case {
    const char* name;
    std::u16string text;
    // Expected links in the order of the text; an empty list means that nothing may be found.
    std::vector<std::string> links;
  };
  const Case cases[] = {
      {"http", u"siehe http://quendrik.de/katalog heute", {"http://quendrik.de/katalog"}},
      {"https", u"https://shop.quendrik.de", {"https://shop.quendrik.de"}},
      {"www", u"Web: www.quendrik.de", {"www.quendrik.de"}},
      {"capital letters", u"WWW.QUENDRIK.DE", {"WWW.QUENDRIK.DE"}},
      {"mailto", u"mailto:info@quendrik.de", {"mailto:info@quendrik.de"}},
      {"bare mail address", u"Mail an vertrieb@quendrik.de bitte", {"vertrieb@quendrik.de"}},
      {"trailing point", u"Besuchen Sie www.quendrik.de.", {"www.quendrik.de"}},
      {"trailing comma", u"Mail: vertrieb@quendrik.de, Fax 1234", {"vertrieb@quendrik.de"}},
      {"several trailing marks", u"http://quendrik.de/?!", {"http://quendrik.de/"}},
      {"in parentheses", u"(www.quendrik.de)", {"www.quendrik.de"}},
      {"points in the name", u"max.mustermann@firma.de", {"max.mustermann@firma.de"}},
      {"mail right after a colon", u"E-Mail:info@quendrik.de", {"info@quendrik.de"}},
      {"in brackets", u"Web [www.quendrik.de]", {"www.quendrik.de"}},
      {"http in brackets", u"[http://a.de/x]", {"http://a.de/x"}},
      {"mail in parentheses", u"Kontakt (info@quendrik.de)", {"info@quendrik.de"}},
      {"two links in a line", u"http://a.de und www.b.de",
       {"http://a.de", "www.b.de"}},
      {"link and mail in a line", u"www.a.de oder info@a.de", {"www.a.de", "info@a.de"}},
      {"ends at angle bracket", u"<http://a.de/x>", {"http://a.de/x"}},
      {"ends at a tab", u"www.a.de\tTel", {"www.a.de"}},
      {"ends at a line break", u"www.a.de\r\nTel", {"www.a.de"}},
      {"mail inside a link is one link", u"http://a.de/?an=b@c.de", {"http://a.de/?an=b@c.de"}},
      {"no links", u"Montag bis Freitag 8 - 17 Uhr", {}},
      {"empty text", u"", {}},
      {"prefix alone", u"http:// fehlt", {}},
      {"prefix inside a word", u"xhttp://a.de", {}},
      {"mail without a point in the domain", u"root@localhost", {}},
      {"at sign alone", u"3 @ 5,00", {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LinkTexts(c.text), c.links) << c.name;
  }
}

TEST(FindLinksTest, RangesCountUtf16Units) {
  // "Grüße: " is 7 units; the link starts right after it.
  const std::u16string text = u"Gr\u00FC\u00DFe: www.quendrik.de";
  // The umlaut and the sharp s take two bytes each in UTF-8, so a start counted in bytes would be
  // 9 instead of 7.
  const std::vector<LinkRange> links = FindLinks(text);
  // ASSERT, since links[0] below must not be read from an empty result.
  ASSERT_EQ(links.size(), 1u);
  EXPECT_EQ(links[0].start, 7u);
  EXPECT_EQ(links[0].length, 15u);
}

TEST(LinkTargetTest, WhatIsOpened) {
  const std::string long_link = "http://quendrik.de/" + std::string(131, 'x');  // 150 characters
  // The base address has 19 characters, and 131 more make 150. The cut rows below rest on this
  // length, so a wrong one stops the test here.
  ASSERT_EQ(long_link.size(), 150u);
  std::string umlauts = "http://quendrik.de/";
  for (int i = 0; i < 131; ++i) umlauts += "\u00FC";  // 150 characters, 281 bytes
  struct Case {
    const char* name;
    std::string link;
    std::string target;
  };
  const Case cases[] = {
      {"150 characters cut to 100", long_link, long_link.substr(0, 100)},
      {"umlauts count as one character", umlauts, CharSubstr(umlauts, 1, 100)},
      {"www gets http", "www.quendrik.de", "http://www.quendrik.de"},
      {"WWW gets http", "WWW.Quendrik.de", "http://WWW.Quendrik.de"},
      {"long www link: cut, then completed", "www." + std::string(146, 'y'),
       "http://www." + std::string(96, 'y')},
      {"bare mail gets mailto", "info@quendrik.de", "mailto:info@quendrik.de"},
      {"mailto stays", "mailto:info@quendrik.de", "mailto:info@quendrik.de"},
      {"http with an at sign stays", "http://a.de/?an=b@c.de", "http://a.de/?an=b@c.de"},
      {"https stays", "https://quendrik.de", "https://quendrik.de"},
      {"exactly 100 characters stay", long_link.substr(0, 100), long_link.substr(0, 100)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LinkTarget(c.link), c.target) << c.name;
  }
  // The 100 characters are 19 plain ones and 81 umlauts, 181 bytes in all; a cut by bytes would
  // leave fewer characters.
  EXPECT_EQ(CharCount(LinkTarget(umlauts)), 100u);
}

// A screen whose work area starts at y 30 and allows 970 pixels.
constexpr int kMax = 970;
// Differs from 0, so that a window put at the screen's edge instead of the work area's would fail
// the tests.
constexpr int kWorkTop = 30;

TEST(ToggleFullHeightTest, NormalToFullAndBack) {
  FullHeightToggle toggle;
  // The arguments after the toggle are the window's current inner height and top edge, then the
  // maximum height and the top of the work area.
  WindowPlacement p = ToggleFullHeight(toggle, 600, 120, kMax, kWorkTop);
  EXPECT_EQ(p.top, kWorkTop);
  EXPECT_EQ(p.innerHeight, kMax);
  EXPECT_EQ(toggle.savedHeight, 600);
  EXPECT_EQ(toggle.savedTop, 120);

  // The toggle learns the window's state only from these arguments: a height of kMax, with a place
  // already saved, makes this press a restore.
  p = ToggleFullHeight(toggle, kMax, kWorkTop, kMax, kWorkTop);
  EXPECT_EQ(p.top, 120);
  EXPECT_EQ(p.innerHeight, 600);
  // Restoring keeps what was saved.
  EXPECT_EQ(toggle.savedHeight, 600);
  EXPECT_EQ(toggle.savedTop, 120);

  // Up again from a new place saves the new place.
  p = ToggleFullHeight(toggle, 700, 200, kMax, kWorkTop);
  EXPECT_EQ(p.top, kWorkTop);
  EXPECT_EQ(p.innerHeight, kMax);
  EXPECT_EQ(toggle.savedHeight, 700);
  EXPECT_EQ(toggle.savedTop, 200);
}

// Covers a window that is already at full height while the toggle holds nothing to restore. It
// must be treated as an enlargement, or the press would have no place to go to.
TEST(ToggleFullHeightTest, DraggedToFullHeightByHandBeforeAnyToggle) {
  FullHeightToggle toggle;
  // Nothing saved yet: the full height itself is saved, the window goes up.
  WindowPlacement p = ToggleFullHeight(toggle, kMax, 80, kMax, kWorkTop);
  EXPECT_EQ(p.top, kWorkTop);
  EXPECT_EQ(p.innerHeight, kMax);
  EXPECT_EQ(toggle.savedHeight, kMax);
  EXPECT_EQ(toggle.savedTop, 80);
  // The next press moves it back without changing its height.
  p = ToggleFullHeight(toggle, kMax, kWorkTop, kMax, kWorkTop);
  // Saved and full height are both 970 here, so only the top edge changes, from 30 back to 80.
  EXPECT_EQ(p.top, 80);
  EXPECT_EQ(p.innerHeight, kMax);
}

// A restore does not clear the saved place, and only an enlargement overwrites it. The top of 300
// is therefore neither used nor saved.
TEST(ToggleFullHeightTest, SavedTopStaysUntilTheNextEnlargement) {
  FullHeightToggle toggle;
  ToggleFullHeight(toggle, 600, 120, kMax, kWorkTop);
  ToggleFullHeight(toggle, kMax, kWorkTop, kMax, kWorkTop);
  // The user drags the restored window to full height by hand somewhere
  // else: the saved place of the first enlargement still counts.
  const WindowPlacement p = ToggleFullHeight(toggle, kMax, 300, kMax, kWorkTop);
  EXPECT_EQ(p.top, 120);
  EXPECT_EQ(p.innerHeight, 600);
  EXPECT_EQ(toggle.savedTop, 120);
}

// The comparison is "at least the maximum", not "equal": 1010 against 970 restores the saved 640
// at 50.
TEST(ToggleFullHeightTest, AboveTheMaximumCountsAsFullHeight) {
  // Starts with a saved height and top, as if an enlargement had already taken place.
  FullHeightToggle toggle{640, 50};
  const WindowPlacement p = ToggleFullHeight(toggle, kMax + 40, kWorkTop, kMax, kWorkTop);
  EXPECT_EQ(p.top, 50);
  EXPECT_EQ(p.innerHeight, 640);
}

// The other side of the limit: 969 is still a normal height, so the window goes up, and 969 and 60
// replace the saved 640 and 50.
TEST(ToggleFullHeightTest, OneBelowTheMaximumGoesUp) {
  FullHeightToggle toggle{640, 50};
  const WindowPlacement p = ToggleFullHeight(toggle, kMax - 1, 60, kMax, kWorkTop);
  EXPECT_EQ(p.top, kWorkTop);
  EXPECT_EQ(p.innerHeight, kMax);
  EXPECT_EQ(toggle.savedHeight, kMax - 1);
  EXPECT_EQ(toggle.savedTop, 60);
}

}  // namespace
}  // namespace quendrik
