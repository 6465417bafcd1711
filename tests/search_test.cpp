// The article search: choice of the kind of search, the normal form, the
// search words, the fast description match, the messages and the
// whole-catalogue search on several threads.
#include "browse/search.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "browse/listing.h"
#include "browse/record_scan.h"
#include "browse/search_anchor.h"
#include "catalog/article_file.h"
#include "platform/codepage.h"
#include "platform/text.h"
#include "support/fixture.h"
#include "support/scripted_ui.h"

namespace quendrik {
namespace {

using testing::DescribedRecord;
using testing::MakeArticleFile;
using testing::RecordSpec;
using testing::ScriptedUi;
using testing::Numbered;
using testing::TempFolder;

// A catalogue with the root and one leaf group over `specs`; the root is
// selected, so searches cover the whole file.
struct Catalogue {
  TempFolder folder;
  AppState state;
  ScriptedUi ui;

  explicit Catalogue(const std::vector<RecordSpec>& specs) {
    EXPECT_TRUE(LoadProductGroups(
        folder.Write("Wgruppen.str", testing::AnsiLines({"    1AB001Gruppe"})), state.groups));
    EXPECT_TRUE(OpenArticleFile(state.articles, folder.Write("Artikel.dat", MakeArticleFile(specs))));
    FillGroupTree(state.groups, state.browse, ui, ArticleCount(state.articles));
    SelectGroup(state.groups, state.browse, ui, 0);
  }

  std::vector<std::string> Numbers() const {
    std::vector<std::string> numbers;
    for (const auto& row : ui.articleRows) numbers.push_back(row[0]);
    return numbers;
  }
};

using Strings = std::vector<std::string>;

TEST(SearchTest, ChoiceOfTheKindOfSearch) {
  Catalogue cat(std::vector<RecordSpec>{DescribedRecord("123.4567", "Ventil 123 45"),
                 DescribedRecord("123.4567", "Doppelte Nummer"),
                 DescribedRecord("123.4512", "Kugelhahn Abzweig"),
                 DescribedRecord("000.1234", "Muffe 000 1234"),
                 DescribedRecord("555.0001", "Rohr 12 345")});
  struct Case {
    std::string text;
    bool userByNumber;   // the option before the search
    int result;
    bool byNumber;       // the option after the search
    std::string info;
    Strings numbers;
  };
  const std::vector<Case> cases = {
      {"123.4567", false, 1, true, "Nummer:  123.4567", {"123.4567"}},
      {"123.45", true, 3, true, "Nummer:  123.45", {"123.4567", "123.4567", "123.4512"}},
      {"123.45", false, 1, false, "Gesucht:  123.45", {"123.4567"}},
      {"000.1234", true, 1, true, "Nummer:  000.1234", {"000.1234"}},
      {"000.1234", false, 1, false, "Gesucht:  000.1234", {"000.1234"}},
      {"12.345", true, 1, false, "Gesucht:  12.345", {"555.0001"}},
      {"  AB ", true, 1, false, "Gesucht:  AB", {"123.4512"}},
      {"123.45678901", true, 0, false, "Gesucht:  123.45678901", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text + (c.userByNumber ? " by number" : " by name"));
    cat.state.browse.searchByNumber = c.userByNumber;
    cat.ui.searchByNumber = c.userByNumber;
    cat.ui.messages.clear();
    EXPECT_EQ(
        SearchArticles(cat.state.browse, cat.state.groups, Pricing(cat.state), cat.ui, c.text),
        c.result);
    EXPECT_EQ(cat.state.browse.searchByNumber, c.byNumber);
    EXPECT_EQ(cat.ui.searchByNumber, c.byNumber);
    EXPECT_EQ(cat.ui.listInfo, c.info);
    EXPECT_EQ(cat.Numbers(), c.numbers);
    EXPECT_EQ(cat.ui.messages.size(), c.numbers.empty() ? 1u : 0u);
    EXPECT_EQ(cat.state.browse.pendingSearch, "");
  }
}

TEST(SearchTest, TooShortTextsDoNothing) {
  Catalogue cat(std::vector<RecordSpec>{DescribedRecord("1", "A")});
  for (const std::string text : {"", "A", "   A  ", "\u00c4"}) {
    SCOPED_TRACE(text);
    EXPECT_EQ(SearchArticles(cat.state.browse, cat.state.groups, Pricing(cat.state), cat.ui, text),
              -1);
    EXPECT_TRUE(cat.ui.tabsShown.empty());
    EXPECT_TRUE(cat.ui.messages.empty());
    EXPECT_EQ(cat.state.browse.pendingSearch, "");
  }
}

TEST(SearchTest, NormaliseText) {
  struct Case {
    std::string in;
    std::string out;
  };
  const std::vector<Case> cases = {
      {"K\u00dcHLUNG", "kuehlung"},
      {"Stra\u00dfe", "strasse"},
      {"Caf\u00e9 CAF\u00c9", "cafe cafe"},
      {"\u00c4\u00d6\u00dc\u00e4\u00f6\u00fc", "aeoeueaeoeue"},
      {"-kupfer", " kupfer"},
      {"  a--b.\tc  ", " a b c "},
      {"\u00d8 22 \u00e0\u00c0 \u20ac", "\u00f8 22 \u00e0\u00e0 \u20ac"},
      {"R404A/22MM", "r404a 22mm"},
      {std::string(101, 'A'), std::string(100, 'a')},
      {std::string(99, 'a') + "\u00e4", std::string(99, 'a') + "a"},
      {std::string(99, '-') + "bc", " b"},  // only the first 100 characters are read
      {"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(NormaliseText(c.in), c.out);
  }
}

TEST(SearchTest, PrepareSearchWords) {
  struct Case {
    std::string text;
    Strings words;
  };
  std::string fifteen_and_more;
  Strings fifteen;
  for (int i = 0; i < 17; ++i) {
    const std::string word{'w', static_cast<char>('a' + i)};
    fifteen_and_more += word + " ";
    if (i < 15) fifteen.push_back(word);
  }
  Strings sixteen(fifteen.begin(), fifteen.begin() + 14);
  sixteen.insert(sixteen.end(), {"22", "mm"});
  const std::vector<Case> cases = {
      {"Rohr 22mm", {"rohr", "22", "mm"}},
      {"r404a", {"r404", "a"}},
      {"12a", {"12a"}},
      {"ab12", {"ab12"}},
      {"1a23bc", {"1a23", "bc"}},
      {"22mm33kg", {"22", "mm33kg"}},
      {"22\u00e4", {"22", "ae"}},
      {" -kupfer- ", {"kupfer"}},
      {"--", {}},
      {fifteen_and_more, fifteen},
      {"wa wb wc wd we wf wg wh wi wj wk wl wm wn 22mm wp", sixteen},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    SearchWords words;
    words.slots[16] = "left over";
    words.count = 16;
    PrepareSearchWords(c.text, words);
    ASSERT_EQ(words.count, static_cast<int>(c.words.size()));
    EXPECT_EQ(words.slots[0], "");
    for (size_t i = 0; i < c.words.size(); ++i) EXPECT_EQ(words.slots[i + 1], c.words[i]);
    for (size_t i = c.words.size() + 1; i < words.slots.size(); ++i) EXPECT_EQ(words.slots[i], "");
  }
}

// Whether the fast match of the raw bytes sees exactly the normal form of
// the decoded text. The bytes are followed by 100 "ä" so that the normal
// form fills all 100 characters: a match of the whole normal form by a
// result of at most 100 characters is then equality.
void ExpectSameNormalForm(const std::string& raw) {
  const std::string bytes = raw + std::string(100, '\xE4');
  const std::string normal = NormaliseText(AnsiToUtf8(bytes));
  ASSERT_EQ(CharCount(normal), kNormalLength);
  SearchWords whole;
  whole.slots[1] = normal;
  whole.count = 1;
  EXPECT_TRUE(MatchesSearchWords(bytes, whole)) << "bytes " << ::testing::PrintToString(raw);
  // And without the filler, the shorter normal form is found as well.
  whole.slots[1] = NormaliseText(AnsiToUtf8(raw));
  EXPECT_TRUE(MatchesSearchWords(raw, whole)) << "bytes " << ::testing::PrintToString(raw);
}

TEST(SearchTest, FastMatchEqualsTheNormalFormForEveryByte) {
  for (int b = 0; b < 256; ++b) {
    const std::string c(1, static_cast<char>(b));
    for (const std::string& raw : {c, "A" + c, "-" + c, c + "-", c + c, "-" + c + c + "x"}) {
      ExpectSameNormalForm(raw);
    }
  }
  std::mt19937 random(20240601);
  for (int i = 0; i < 2000; ++i) {
    std::string raw(random() % 40, ' ');
    for (char& ch : raw) ch = static_cast<char>(random() % 256);
    ExpectSameNormalForm(raw);
  }
  ExpectSameNormalForm("K\xDCHLUNGSREGLER 22MM  STRA\xDF" "E Caf\xC9 \x80 \x8A\x9F\xA0");
}

// The bytes whose normal-form output contains the ASCII character `c`.
std::string SourcesOf(char c) {
  std::string sources;
  for (int b = 0; b < 256; ++b) {
    const auto out = ByteNormalForm(static_cast<unsigned char>(b));
    if (out && out->find(c) != std::string_view::npos) sources.push_back(static_cast<char>(b));
  }
  return sources;
}

// Whether `c` is an ASCII digit or small letter.
bool IsAsciiAlnum(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z'); }

// The run test rests on what single bytes give: the letters outside
// "aeosu" and the digits come from their own byte alone (a letter in
// either case) and no byte gives them with anything else; "a", "e", "o",
// "u", "s" have more sources; the only outputs holding two letters are
// "ae", "oe", "ue" and "ss", where runs are cut.
TEST(SearchTest, WhichBytesGiveWhichCharacters) {
  for (const char c : std::string("bcdfghijklmnpqrtvwxyz0123456789")) {
    SCOPED_TRACE(std::string(1, c));
    std::string expected(1, c);
    if (c >= 'a') expected.insert(expected.begin(), static_cast<char>(c - 'a' + 'A'));
    const std::string sources = SourcesOf(c);
    EXPECT_EQ(sources, expected);
    for (const char b : sources) {
      EXPECT_EQ(ByteNormalForm(static_cast<unsigned char>(b)), std::string(1, c));
    }
  }
  const std::vector<std::pair<char, std::string>> shared = {
      {'a', "Aa\xC4\xE4"},
      {'e', "Ee\xC4\xC9\xD6\xDC\xE4\xE9\xF6\xFC"},
      {'o', "Oo\xD6\xF6"},
      {'s', "Ss\xDF"},
      {'u', "Uu\xDC\xFC"},
  };
  for (const auto& [c, sources] : shared) EXPECT_EQ(SourcesOf(c), sources) << c;

  Strings joined;
  for (int b = 0; b < 256; ++b) {
    const auto out = ByteNormalForm(static_cast<unsigned char>(b));
    ASSERT_TRUE(out) << b;  // every byte inside the table's scheme
    ASSERT_FALSE(out->empty()) << b;
    for (size_t i = 0; i + 1 < out->size(); ++i) {
      if (IsAsciiAlnum((*out)[i]) && IsAsciiAlnum((*out)[i + 1])) {
        joined.push_back(std::string(out->substr(i, 2)));
      }
    }
  }
  std::sort(joined.begin(), joined.end());
  EXPECT_EQ(joined, (Strings{"ae", "ae", "oe", "oe", "ss", "ue", "ue"}));
}

SearchWords Words(const Strings& list) {
  SearchWords words;
  for (const std::string& w : list) words.slots[static_cast<size_t>(++words.count)] = w;
  return words;
}

TEST(SearchTest, AnchorChoice) {
  struct Case {
    Strings words;
    std::string run;    // the run chosen, if any
    std::string bytes;  // else the single-character anchor's bytes, in byte order
  };
  const std::vector<Case> cases = {
      {{"kugelhahn"}, "kugelhahn", ""},
      {{"rohr", "22", "mm"}, "rohr", ""},
      {{"22", "mm"}, "mm", ""},           // same length: the rarer letters
      {{"kuehlung"}, "ehlung", ""},       // cut between "u" and "e"
      {{"strasse", "bar"}, "stras", ""},  // cut between "s" and "s"
      {{"r404", "a"}, "r404", ""},
      {{"ee"}, "ee", ""},
      {{"k\xC3\xB8z"}, "", "Zz"},  // runs of one: the rarest character
      {{"ae"}, "", "Aa\xC4\xE4"},
      {{"ss"}, "", "Ss\xDF"},
      {{"e"}, "", ""},  // "e" comes from ten bytes
      {{"\xC3\xB8"}, "", ""},
      {{}, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.words));
    const SearchAnchor anchor = ChooseSearchAnchor(Words(c.words));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(anchor.run.data()),
                          static_cast<size_t>(anchor.runLength)),
              c.run);
    EXPECT_EQ(std::string(anchor.bytes.data(), static_cast<size_t>(anchor.count)), c.bytes);
  }
}

// Single descriptions against the run test, on both of its paths (probes
// for runs with a plain letter or digit, the skip table for "eeee" and
// "es"), with the bytes that may give a run's first or last character.
TEST(SearchTest, RunTest) {
  struct Case {
    std::string word;
    std::string description;  // raw Windows-1252 bytes
    bool passes;
  };
  const std::vector<Case> cases = {
      {"druckschalter", "DRUCKSCHALTER 1/4\"", true},
      {"druckschalter", "Druckschalter", true},
      {"druckschalter", "Druck-Schalter", false},
      {"druckschalter", "Druckschalte", false},
      {"druckschalter", "Dr\xFC" "ckschalter", false},
      {"ekopf", "B\xE4kopf", true},     // "ä" gives "ae": its "e" begins the run
      {"stahl", "Ma\xDFtahl", true},    // "ß" gives "ss"
      {"kopfa", "KOPF\xC4RGER", true},  // "Ä" gives "ae": its "a" ends the run
      {"cafe", "CAF\xC9", true},
      {"cafe", "CAF\xC4", false},
      {"22", "x22mm", true},
      {"22", "2 2", false},
      {"eeee", "Kaffeeeeimer", true},
      {"eeee", "\xC9\xE9" "Ee", true},
      {"eeee", "eee e", false},
      {"es", "Gl\xE4s", true},
      {"es", "ESSIG", true},
      {"es", "Fa\xDF", false},
      {"es", "e s", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.word + " in " + ::testing::PrintToString(c.description));
    const SearchWords words = Words({c.word});
    const SearchAnchor anchor = ChooseSearchAnchor(words);
    ASSERT_EQ(anchor.runLength, static_cast<int>(c.word.size()));
    EXPECT_EQ(anchor.probes == 0, c.word == "eeee" || c.word == "es");
    EXPECT_EQ(MayMatchSearchWords(c.description, anchor), c.passes);
    EXPECT_EQ(MatchesSearchWords(c.description, words), c.passes);
  }
}

// The run is found at every place of a description of every length up to
// 90 bytes, letters in mixed case, and not when one byte of it differs:
// the probes read 8 places at a time and the last places one by one.
TEST(SearchTest, RunTestFindsEveryPlace) {
  for (const std::string word : {"kupferrohr", "r404", "mm", "eeee"}) {
    const SearchAnchor anchor = ChooseSearchAnchor(Words({word}));
    ASSERT_EQ(anchor.runLength, static_cast<int>(word.size()));
    for (size_t n = word.size(); n <= 90; ++n) {
      for (size_t at = 0; at + word.size() <= n; ++at) {
        std::string text(n, 'x');
        for (size_t j = 0; j < word.size(); ++j) {
          const char c = word[j];
          text[at + j] = (at + j) % 2 && c >= 'a' ? static_cast<char>(c - 'a' + 'A') : c;
        }
        ASSERT_TRUE(MayMatchSearchWords(text, anchor)) << word << " " << text;
        text[at + (n + at) % word.size()] = '-';
        ASSERT_FALSE(MayMatchSearchWords(text, anchor)) << word << " " << text;
      }
    }
  }
}

// The quick first test never turns away a description that matches:
// random descriptions from letters, umlauts, "ß", "é", digits and
// punctuation in both cases (now and then any byte), searched for pieces
// of their normal form, parts of pieces, search texts cut from the raw
// bytes, and random words. It also turns many descriptions away, and all
// three kinds of anchor are met.
TEST(SearchTest, AnchorNeverRejectsAMatch) {
  std::mt19937 random(7);
  const std::string alphabet =
      "kKuUgGaAeEoOsSrRtT\xE4\xC4\xF6\xD6\xFC\xDC\xDF\xE9\xC9 0123-./qQxX";
  auto pick = [&](size_t n) { return static_cast<size_t>(random() % n); };
  int matched = 0, rejected = 0;
  std::array<int, 3> paths{};  // probes, skip table, single character
  for (int i = 0; i < 2500; ++i) {
    std::string raw(1 + pick(100), ' ');
    for (char& ch : raw) {
      ch = pick(20) == 0 ? static_cast<char>(1 + pick(255)) : alphabet[pick(alphabet.size())];
    }
    const std::string normal = NormaliseText(AnsiToUtf8(raw));
    std::vector<SearchWords> searches;
    SearchWords pieces;
    PrepareSearchWords(normal, pieces);
    for (int w = 1; w <= pieces.count; ++w) {
      const std::string& piece = pieces.slots[static_cast<size_t>(w)];
      const size_t from = pick(piece.size());
      searches.push_back(Words({piece.substr(from, 1 + pick(piece.size() - from))}));
      searches.push_back(Words({piece}));
    }
    searches.emplace_back();
    PrepareSearchWords(AnsiToUtf8(raw.substr(pick(raw.size()), 2 + pick(30))), searches.back());
    std::string guess(2 + pick(6), ' ');
    for (char& ch : guess) ch = alphabet[pick(alphabet.size())];
    searches.emplace_back();
    PrepareSearchWords(AnsiToUtf8(guess), searches.back());

    for (const SearchWords& words : searches) {
      const SearchAnchor anchor = ChooseSearchAnchor(words);
      const bool passes = MayMatchSearchWords(raw, anchor);
      if (MatchesSearchWords(raw, words)) {
        ++matched;
        ASSERT_TRUE(passes) << ::testing::PrintToString(raw) << " "
                            << ::testing::PrintToString(Strings(
                                   words.slots.begin() + 1, words.slots.begin() + 1 + words.count));
      }
      if (!passes) ++rejected;
      ++paths[anchor.runLength >= 2 ? (anchor.probes > 0 ? 0 : 1) : 2];
    }
  }
  EXPECT_GT(matched, 20000);
  EXPECT_GT(rejected, 1000);
  for (const int path : paths) EXPECT_GT(path, 1000);
}

TEST(SearchTest, MatchesSearchWordsOnRecordDescriptions) {
  SearchWords none;
  EXPECT_FALSE(MatchesSearchWords("Kupferrohr", none));
  SearchWords words;
  PrepareSearchWords("rohr 22mm", words);
  EXPECT_TRUE(MatchesSearchWords("22 MM KUPFERROHR", words));
  EXPECT_FALSE(MatchesSearchWords("22 CM KUPFERROHR", words));
  // Past the 100th character of the normal form nothing is seen.
  EXPECT_FALSE(MatchesSearchWords(std::string(50, '\xE4') + "rohr 22 mm", words));
}

TEST(SearchTest, DescriptionSearches) {
  const std::string full_line1 = std::string(32, 'X') + " ABSPERR";  // all 40 characters
  Catalogue cat(std::vector<RecordSpec>{DescribedRecord("KUEHL", "K\u00fchlungsregler"),
                 DescribedRecord("STR", "STRASSENKAPPE"),
                 DescribedRecord("CAFE", "CAFE MASCHINE"),
                 DescribedRecord("CU22", "Bogen", "22 MM KUPFERROHR"),
                 DescribedRecord("KV1", "KUGELVENTIL DN 20"),
                 DescribedRecord("KV2", "VENTIL MIT KUGEL"),
                 DescribedRecord("LONG", full_line1, "VENTIL"),
                 DescribedRecord("SHORT", "ABSPERR", "VENTIL")});
  struct Case {
    std::string text;
    Strings numbers;
  };
  const std::vector<Case> cases = {
      {"K\u00dcHLUNG", {"KUEHL"}},
      {"k\u00fchlung", {"KUEHL"}},
      {"Stra\u00dfe", {"STR"}},
      {"Caf\u00e9", {"CAFE"}},
      {"Rohr 22mm", {"CU22"}},
      {"-kupfer", {"CU22"}},
      {"ventil kugel", {"KV1", "KV2"}},
      {"kugel ventil", {"KV1", "KV2"}},
      {"absperrventil", {"LONG"}},
      {"absperr ventil", {"LONG", "SHORT"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    cat.ui.messages.clear();
    EXPECT_EQ(
        SearchArticles(cat.state.browse, cat.state.groups, Pricing(cat.state), cat.ui, c.text),
        static_cast<int>(c.numbers.size()));
    EXPECT_EQ(cat.Numbers(), c.numbers);
    EXPECT_TRUE(cat.ui.messages.empty());
    EXPECT_EQ(cat.ui.tabsShown.back(), kTabArticleList);
    EXPECT_EQ(cat.ui.focused.back(), kArticleListView);
  }
}

TEST(SearchTest, MessagesForNothingAndTooMuch) {
  std::vector<RecordSpec> specs;
  for (int i = 0; i < 1200; ++i) {
    specs.push_back(DescribedRecord(Numbered("R", i), "Kupferrohr"));
  }
  Catalogue cat(specs);
  struct Case {
    std::string text;
    int rows;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"--", 0, "Kein Artikel gefunden"},
      {"messing", 0, "Kein Artikel gefunden"},
      {"rohr", kRowLimit, "Bitte die Suche weiter eingrenzen!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    cat.ui.messages.clear();
    EXPECT_EQ(
        SearchArticles(cat.state.browse, cat.state.groups, Pricing(cat.state), cat.ui, c.text),
        c.rows);
    ASSERT_EQ(cat.ui.messages.size(), 1u);
    EXPECT_EQ(cat.ui.messages[0].text, c.message);
    EXPECT_EQ(cat.ui.messages[0].kind, MessageKind::Note);
    EXPECT_EQ(cat.ui.tabsShown.back(), kTabSelection);
    EXPECT_EQ(cat.ui.focused.back(), kSearchText);
    EXPECT_EQ(cat.ui.articleRows.size(), static_cast<size_t>(c.rows));
  }
}

// A catalogue of a little over five scan blocks for the search on several
// threads: "Kupferrohr" in every third record (more than the row limit,
// spread over every block), "Druckschalter" now and then, "Xylit" in a
// few, "Wasserstoffpumpe" only in the very last record, and numbers "R" +
// record number.
std::vector<RecordSpec> BlocksCatalogue(int count) {
  std::vector<RecordSpec> specs;
  uint32_t seed = 4711;
  auto next = [&seed]() {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 16) & 0x7FFF;
  };
  const char* const kWords[] = {"Ventil", "Bogen", "Muffe", "Stra\u00dfe", "K\u00fchlung", "22mm"};
  for (int i = 0; i < count; ++i) {
    std::string line1 = i % 3 == 0 ? "Kupferrohr " : "";
    line1 += kWords[next() % 6];
    if (next() % 97 == 0) line1 += " Druckschalter";
    if (next() % 601 == 0) line1 += " Xylit";
    std::string line2 = next() % 5 == 0 ? "Einbau" : "";
    if (i == count - 1) line2 = "Wasserstoffpumpe";
    specs.push_back(DescribedRecord(Numbered("R", i), line1, line2));
  }
  return specs;
}

// A whole-catalogue scan on 2, 3 and 7 threads gives the records of the
// scan on one thread, in the same order, and stops where the caller stops
// it: at the row limit, after the first hit, or at the end. Both for bytes
// in memory and for a file read by positional reads, with a zero byte in
// some records and a last record without its line end.
TEST(SearchTest, EveryThreadCountListsWhatOneThreadLists) {
  const int count = static_cast<int>(kScanBlockRecords * 5 + 321);
  std::string bytes = MakeArticleFile(BlocksCatalogue(count));
  // A zero byte in line 2 of some descriptions.
  for (int i = 5; i < count; i += 1013) bytes[static_cast<size_t>(i) * 121 + 80] = '\0';
  bytes.resize(bytes.size() - 2);  // the last record without CR LF

  TempFolder folder;
  ArticleFile from_file;
  ASSERT_TRUE(OpenArticleFile(from_file, folder.Write("Artikel.dat", bytes)));
  ArticleFile in_memory;
  OpenArticleBytes(in_memory, bytes);

  enum class Kind { Text, Number };
  struct Case {
    const char* query;
    Kind kind;
    size_t limit;      // hits taken before the scan is stopped
    long expected;     // hits listed; -1: as many as one thread lists
  };
  const size_t all = 1000000;
  const size_t third = static_cast<size_t>(count + 2) / 3;
  const std::vector<Case> cases = {
      {"kupferrohr", Kind::Text, static_cast<size_t>(kRowLimit), kRowLimit},
      {"kupferrohr", Kind::Text, all, static_cast<long>(third)},          // every block full of hits
      {"kupferrohr bogen", Kind::Text, 7, 7},
      {"wasserstoffpumpe", Kind::Text, all, 1},        // the last record alone
      {"druckschalter einbau", Kind::Text, all, -1},
      {"xylit", Kind::Text, all, -1},
      {"x", Kind::Text, all, -1},                      // the single-byte anchor
      {"stra\u00dfe", Kind::Text, 1, 1},
      {"--", Kind::Text, all, 0},                      // no words, nothing
      {"messingrohr", Kind::Text, all, 0},
      {"R51", Kind::Number, all, 111},                 // R51, R510-R519, R5100-R5199
      {"R5400", Kind::Number, 1, 1},                   // a number search stops at its first hit
      {"R99999", Kind::Number, all, 0},
  };
  int cases_with_hits = 0;
  for (const Case& c : cases) {
    SearchWords words;
    RecordFilter filter;
    if (c.kind == Kind::Text) {
      PrepareSearchWords(c.query, words);
      filter.kind = RecordFilter::Kind::Text;
      filter.words = &words;
      filter.anchor = ChooseSearchAnchor(words);
    } else {
      filter.kind = RecordFilter::Kind::Number;
      filter.numberBytes = c.query;
    }
    for (ArticleFile* articles : {&in_memory, &from_file}) {
      const auto scan = [&](int threads) {
        std::vector<int64_t> got;
        ScanRecords(*articles, 0, "", filter, [&](int64_t r) {
          got.push_back(r);
          return got.size() < c.limit;
        }, threads);
        return got;
      };
      const std::vector<int64_t> one = scan(1);
      SCOPED_TRACE(std::string(c.query) + (articles == &in_memory ? ", in memory" : ", from file") +
                   ", " + std::to_string(one.size()) + " hits");
      if (c.expected >= 0) {
        EXPECT_EQ(one.size(), static_cast<size_t>(c.expected));
      }
      if (std::string(c.query) == "wasserstoffpumpe") {
        EXPECT_EQ(one, std::vector<int64_t>{count - 1});
      }
      for (const int threads : {2, 3, 7}) {
        EXPECT_EQ(scan(threads), one) << threads << " threads";
      }
      if (!one.empty()) ++cases_with_hits;
    }
  }
  EXPECT_GE(cases_with_hits, 16);  // the table is not run on an empty catalogue
}

// Through the search box: a search of the whole catalogue that hits more
// than the row limit lists the first 1000 records that match, in record
// order, with the message; a hit in the last record is listed alone.
TEST(SearchTest, WholeCatalogueSearchAtTheRowLimitAndInTheLastBlock) {
  const int count = static_cast<int>(kScanBlockRecords * 3 + 100);
  const std::vector<RecordSpec> specs = BlocksCatalogue(count);
  Catalogue cat(specs);
  struct Case {
    std::string text;
    std::vector<int64_t> records;
    std::string message;
  };
  std::vector<int64_t> first_rohr;
  for (int64_t r = 0; r < count && first_rohr.size() < static_cast<size_t>(kRowLimit); r += 3) {
    first_rohr.push_back(r);
  }
  const std::vector<Case> cases = {
      {"Kupferrohr", first_rohr, "Bitte die Suche weiter eingrenzen!"},
      {"Wasserstoffpumpe", {count - 1}, ""},
      {"Messingrohr", {}, "Kein Artikel gefunden"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    cat.ui.messages.clear();
    EXPECT_EQ(
        SearchArticles(cat.state.browse, cat.state.groups, Pricing(cat.state), cat.ui, c.text),
        static_cast<int>(c.records.size()));
    EXPECT_EQ(cat.state.browse.rowRecords, c.records);
    if (c.message.empty()) {
      EXPECT_TRUE(cat.ui.messages.empty());
    } else {
      ASSERT_EQ(cat.ui.messages.size(), 1u);
      EXPECT_EQ(cat.ui.messages[0].text, c.message);
    }
  }
}

}  // namespace
}  // namespace quendrik
