// The search that forgives typing errors: the distance, which words may be
// changed, the spellings, the list on the demo catalogue and on small
// catalogues, the command line, and the kept word list.
#include "browse/typo_search.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "browse/listing.h"
#include "browse/search.h"
#include "browse/word_list.h"
#include "catalog/article_file.h"
#include "catalog/group_file.h"
#include "platform/file.h"
#include "platform/text.h"
#include "support/fixture.h"
#include "support/program_run.h"
#include "support/scripted_ui.h"

namespace quendrik {
namespace {

using testing::DescribedRecord;
using testing::MakeArticleFile;
using testing::RecordSpec;
using testing::ScriptedUi;
using testing::TempFolder;
using Strings = std::vector<std::string>;

// A catalogue folder opened as the program opens it; the root selected.
struct Catalogue {
  TempFolder folder;
  AppState state;
  ScriptedUi ui;

  void Open() {
    ASSERT_TRUE(LoadProductGroups(folder.path() + "Wgruppen.str", state.groups));
    ASSERT_TRUE(OpenArticleFile(state.articles, folder.path() + "Artikel.dat"));
    state.browse.words.keepFolder = folder.path() + "cache";
    FillGroupTree(state.groups, state.browse, ui, ArticleCount(state.articles));
    SelectGroup(state.groups, state.browse, ui, 0);
  }

  // The demo catalogue of the generator's default size.
  void WriteDemo() {
    testing::ProgramRun run = testing::RunProgram(folder, QUENDRIK_DEMO_BIN, {folder.path()});
    ASSERT_EQ(run.exitCode, 0) << run.err;
  }

  void Write(const std::vector<RecordSpec>& specs) {
    folder.Write("Quendrik.dat", testing::AnsiLines({"D", "Musterfirma", "Zentrale", "", "", "", "",
                                                     "[Verkaufshäuser]", "Nord,Weg 1,21000 Nord,040 1"}));
    folder.Write("Wgruppen.str", testing::AnsiLines({"    1AB001Gruppe"}));
    folder.Write("Artikel.dat", MakeArticleFile(specs));
  }

  int Search(const std::string& text) {
    ui.articleRows.clear();
    ui.messages.clear();
    ui.searchNote.clear();
    state.browse.searchByNumber = false;
    return SearchArticles(state.browse, state.groups, Pricing(state), ui, text);
  }

  Strings Rows() const {
    Strings rows;
    for (const auto& row : ui.articleRows) rows.push_back(row[0] + "|" + row[1] + "|" + row[2]);
    return rows;
  }
};

TEST(TypoSearchTest, SpellingDistance) {
  struct Case {
    std::string a, b;
    int limit, distance;
  };
  const std::vector<Case> cases = {
      {"kugelhahn", "kugelhahn", 2, 0},
      {"kugelhan", "kugelhahn", 2, 1},        // one left out
      {"kugelhahnn", "kugelhahn", 2, 1},      // one too many
      {"kugelhuhn", "kugelhahn", 2, 1},       // one replaced
      {"kuglehahn", "kugelhahn", 2, 1},       // neighbours swapped
      {"kgulehahn", "kugelhahn", 2, 2},       // two swaps
      {"ca", "abc", 5, 3},                    // a swapped pair is not edited again
      {"ventil", "kugelhahn", 2, 3},          // beyond the limit: limit + 1
      {"rohr", "rohrbogen", 2, 3},            // too far apart in length
      {"k\u00fchler", "kuehler", 2, 2},       // characters, not bytes
      {"k\u00fchler", "kahler", 2, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.a + " / " + c.b);
    EXPECT_EQ(SpellingDistance(c.a, c.b, c.limit), c.distance);
    EXPECT_EQ(SpellingDistance(c.b, c.a, c.limit), c.distance);
  }
}

TEST(TypoSearchTest, AllowedDifferences) {
  EXPECT_EQ(AllowedDifferences("zol"), 0);
  EXPECT_EQ(AllowedDifferences("rohr"), 1);
  EXPECT_EQ(AllowedDifferences("messing"), 1);
  EXPECT_EQ(AllowedDifferences("kugelhan"), 2);
  EXPECT_EQ(AllowedDifferences("r404"), 0);   // a word with a digit
  EXPECT_EQ(AllowedDifferences("1500"), 0);
  EXPECT_EQ(AllowedDifferences("k\u00fchl"), 1);  // 4 characters, 5 bytes
}

// Typing errors on the demo catalogue: each row lists what the spelling
// named finds when it is typed, in the same order, and names it.
TEST(TypoSearchTest, TypingErrorsOnTheDemoCatalogue) {
  Catalogue cat;
  cat.WriteDemo();
  cat.Open();
  struct Case {
    std::string typed;
    std::string spelling;  // what it must find: the articles of this text
    std::string note;
  };
  const std::vector<Case> cases = {
      {"Kugelhan", "kugelhahn", "Keine Treffer für »kugelhan«, gezeigt für »kugelhahn«"},
      {"Absperventil", "absperrventil",
       "Keine Treffer für »absperventil«, gezeigt für »absperrventil«"},
      {"Kupferohr", "kupferrohr", "Keine Treffer für »kupferohr«, gezeigt für »kupferrohr«"},
      {"Thermostatkof", "thermostatkopf",
       "Keine Treffer für »thermostatkof«, gezeigt für »thermostatkopf«"},
      {"Kuglehahn Messing", "kugelhahn messing",
       "Keine Treffer für »kuglehahn messing«, gezeigt für »kugelhahn messing«"},
      {"KUPFERROHER 22", "kupferrohr 22",
       "Keine Treffer für »kupferroher 22«, gezeigt für »kupferrohr 22«"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    const int expected = cat.Search(c.spelling);
    ASSERT_GT(expected, 0);
    EXPECT_TRUE(cat.ui.searchNote.empty());
    const Strings rows = cat.Rows();
    EXPECT_EQ(cat.Search(c.typed), expected);
    EXPECT_EQ(cat.Rows(), rows);
    EXPECT_EQ(cat.ui.searchNote, c.note);
    EXPECT_TRUE(cat.ui.messages.empty());
    EXPECT_EQ(cat.ui.focused.back(), kArticleListView);
  }
}

// The word list never tells that a search finds nothing when it finds
// something: every piece without a blank of every description's normal
// form, of 4 to 12 characters, occurs in a listed word. The descriptions
// include one whose first line fills its 40 characters and runs into the
// second, and bytes that become two letters.
TEST(TypoSearchTest, NoWordOfADescriptionIsTakenForMissing) {
  Catalogue cat;
  std::vector<RecordSpec> specs = {DescribedRecord("L", std::string(32, 'x') + " ABSPERR", "VENTIL"),
                                   DescribedRecord("U", "Straßenkappe für Kühler", "Été 5½")};
  cat.Write(specs);
  cat.Open();
  const CatalogueWords* list = CatalogueWordList(cat.state.browse.words, cat.state.articles);
  ASSERT_NE(list, nullptr);
  int pieces = 0;
  for (int64_t r = 0; r < ArticleCount(cat.state.articles); ++r) {
    ASSERT_TRUE(ReadArticleRecord(cat.state.articles, r, cat.state.current));
    const std::string normal =
        DescriptionNormalForm(ByteSubstr(cat.state.current.record, kDescriptionPos, kDescriptionLen));
    for (size_t at = 0; at < normal.size(); ++at) {
      for (size_t length = 4; length <= 12 && at + length <= normal.size(); ++length) {
        const std::string piece = normal.substr(at, length);
        if (piece.find(' ') != std::string::npos) break;
        SearchWords words;
        PrepareSearchWords(piece, words);
        EXPECT_FALSE(NeedsForgiving(words, *list)) << piece;
        ++pieces;
      }
    }
  }
  EXPECT_GT(pieces, 100);
  EXPECT_EQ(cat.Search("absperrventil"), 1);
  EXPECT_TRUE(cat.ui.searchNote.empty());
}

// Words near a word of the catalogue only by chance find nothing: short
// words, numbers and sizes are never changed, so a typing error beside
// them, or a number that is not in the catalogue, brings no other article.
TEST(TypoSearchTest, ShortWordsNumbersAndUnitsAreNotChanged) {
  Catalogue cat;
  cat.WriteDemo();
  cat.Open();
  for (const std::string text :
       {"Zpl", "Kugelhahn Zoo", "Kugelhan Zoo", "Kupferrohr 27", "Kupferrohr 22 x 1,7",
        "Kugelhahn 9/4", "DN 17", "mn", "Kupferrohr 22mn", "qqqqqqqq"}) {
    SCOPED_TRACE(text);
    EXPECT_EQ(cat.Search(text), 0);
    EXPECT_TRUE(cat.ui.searchNote.empty());
    ASSERT_EQ(cat.ui.messages.size(), 1u);
    EXPECT_EQ(cat.ui.messages[0].text, "Kein Artikel gefunden");
  }
}

// A search that finds something lists what it lists without the forgiving
// search.
TEST(TypoSearchTest, AFoundSearchIsUnchanged) {
  Catalogue cat;
  cat.Write({DescribedRecord("K1", "Kugelhahn 1/2 Zoll"), DescribedRecord("K2", "Kugelbahn Spiel")});
  cat.Open();
  EXPECT_EQ(cat.Search("kugel"), 2);
  EXPECT_EQ(cat.Rows(), (Strings{"K1|Kugelhahn 1/2 Zoll |", "K2|Kugelbahn Spiel |"}));
  EXPECT_TRUE(cat.ui.searchNote.empty());
}

// Fewest differences first: a spelling with one difference before one with
// two, each in record order; the note names both, the closest first. A
// typed word that occurs in a catalogue word stays as it is.
TEST(TypoSearchTest, FewestDifferencesFirst) {
  Catalogue cat;
  cat.Write({DescribedRecord("B1", "Kugelbahn Spiel"), DescribedRecord("H1", "Kugelhahn Messing"),
             DescribedRecord("X1", "Ventil"), DescribedRecord("B2", "Kugelbahn gross"), DescribedRecord("H2", "KUGELHAHN DN 15")});
  cat.Open();
  EXPECT_EQ(cat.Search("kugelhaan"), 4);
  EXPECT_EQ(cat.Rows(), (Strings{"H1|Kugelhahn Messing |", "H2|KUGELHAHN DN 15 |",
                                 "B1|Kugelbahn Spiel |", "B2|Kugelbahn gross |"}));
  EXPECT_EQ(cat.ui.searchNote, "Keine Treffer für »kugelhaan«, gezeigt für »kugelhahn«, »kugelbahn«");
  // "gross" occurs as typed; only the misspelt word is changed.
  EXPECT_EQ(cat.Search("kugelhaan gross"), 1);
  EXPECT_EQ(cat.Rows(), (Strings{"B2|Kugelbahn gross |"}));
  EXPECT_EQ(cat.Search("ventl"), 1);
  EXPECT_EQ(cat.ui.searchNote, "Keine Treffer für »ventl«, gezeigt für »ventil«");
}

TEST(TypoSearchTest, TheCommandLinePrintsTheNoteFirstOnStandardError) {
  TempFolder tmp;
  Catalogue cat;
  cat.Write({DescribedRecord("K1", "Kugelhahn 1/2 Zoll"), DescribedRecord("V1", "Ventil")});
  const testing::ProgramRun found =
      testing::RunCli(tmp, {"--catalog", cat.folder.path(), "search", "kugelhahn"});
  const testing::ProgramRun forgiven =
      testing::RunCli(tmp, {"--catalog", cat.folder.path(), "search", "Kugelhan"});
  EXPECT_EQ(forgiven.exitCode, 0);
  EXPECT_EQ(forgiven.out, found.out);
  EXPECT_EQ(forgiven.out, "K1\tKugelhahn 1/2 Zoll \t\n");
  EXPECT_EQ(forgiven.err.substr(0, forgiven.err.find('\n')),
            "Keine Treffer für »kugelhan«, gezeigt für »kugelhahn«");
  const testing::ProgramRun nothing =
      testing::RunCli(tmp, {"--catalog", cat.folder.path(), "search", "Kugelhahn Zoo"});
  EXPECT_NE(nothing.exitCode, 0);
  EXPECT_EQ(nothing.out, "");
  EXPECT_EQ(nothing.err, "Kein Artikel gefunden\n");
}

// The list of a large catalogue is kept: a second run takes it from the
// file; a changed catalogue or a damaged file makes it again.
TEST(TypoSearchTest, TheWordListIsKeptAndMadeAgainWhenItDoesNotFit) {
  Catalogue cat;
  cat.Write({DescribedRecord("K1", "Kugelhahn Messing"), DescribedRecord("V1", "Ventil")});
  const std::string cache = cat.folder.path() + "cache";
  auto open = [&](AppState& state) {
    ASSERT_TRUE(OpenArticleFile(state.articles, cat.folder.path() + "Artikel.dat"));
    state.browse.words.keepFolder = cache;
    state.browse.words.keepFromRecords = 1;
  };
  const std::string kept = KeptWordListPath(cache, cat.folder.path() + "Artikel.dat");
  {
    AppState state;
    open(state);
    const CatalogueWords* list = CatalogueWordList(state.browse.words, state.articles);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->words, (Strings{"ventil", "messing", "kugelhahn"}));
    EXPECT_EQ(list->counts, (std::vector<uint32_t>{1, 1, 1}));
    EXPECT_EQ(state.browse.words.builds, 1);
    EXPECT_TRUE(FileExists(kept));
  }
  {
    AppState state;
    open(state);
    ASSERT_NE(CatalogueWordList(state.browse.words, state.articles), nullptr);
    EXPECT_EQ(state.browse.words.keptLoads, 1);
    EXPECT_EQ(state.browse.words.builds, 0);
  }
  {
    std::string bytes;
    ASSERT_TRUE(ReadWholeFile(kept, bytes));
    bytes[bytes.size() / 2] ^= 0x01;
    EXPECT_EQ(ReadKeptWordList(bytes), nullptr);
    ASSERT_TRUE(WriteWholeFile(kept, bytes));
    AppState state;
    open(state);
    const CatalogueWords* list = CatalogueWordList(state.browse.words, state.articles);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->words.size(), 3u);
    EXPECT_EQ(state.browse.words.builds, 1);
  }
  {
    // Another catalogue in the same place: the kept list is not taken.
    cat.Write({DescribedRecord("K1", "Kugelhahn Messing"), DescribedRecord("V1", "Ventil"), DescribedRecord("R1", "Rohrbogen")});
    AppState state;
    open(state);
    const CatalogueWords* list = CatalogueWordList(state.browse.words, state.articles);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->words.size(), 4u);
    EXPECT_EQ(state.browse.words.builds, 1);
    EXPECT_EQ(state.browse.words.keptLoads, 0);
  }
}

// The list is kept only where no one else may write, and taken only from
// a plain file of the user's own: a folder others may write is neither
// read nor written, a FIFO at the list's name is neither read nor replaced.
TEST(TypoSearchTest, TheWordListIsKeptOnlyInAFolderOfTheUsersOwn) {
  Catalogue cat;
  cat.Write({DescribedRecord("K1", "Kugelhahn Messing"), DescribedRecord("V1", "Ventil")});
  const std::string article_path = cat.folder.path() + "Artikel.dat";
  struct Case {
    const char* name;
    mode_t folderMode;
    bool fifo;
    bool written;
  } cases[] = {
      {"own folder", 0700, false, true},
      {"folder others may write", 0777, false, false},
      {"a FIFO at the list's name", 0700, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string cache = cat.folder.path() + "cache-" + std::to_string(c.folderMode) + (c.fifo ? "f/" : "/");
    ASSERT_EQ(::mkdir(cache.c_str(), 0700), 0);
    ASSERT_EQ(::chmod(cache.c_str(), c.folderMode), 0);
    const std::string kept = KeptWordListPath(cache, article_path);
    if (c.fifo) {
      ASSERT_EQ(::mkfifo(kept.c_str(), 0600), 0);
    }
    AppState state;
    ASSERT_TRUE(OpenArticleFile(state.articles, article_path));
    state.browse.words.keepFolder = cache;
    state.browse.words.keepFromRecords = 1;
    const CatalogueWords* list = CatalogueWordList(state.browse.words, state.articles);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->words, (Strings{"ventil", "messing", "kugelhahn"}));
    struct stat st {};
    EXPECT_EQ(::lstat(kept.c_str(), &st) == 0 && S_ISREG(st.st_mode), c.written);
    EXPECT_EQ(state.browse.words.keptLoads, 0);
  }
}

// Counts are records, not places: a word twice in one description counts
// once; short words are not listed, words with a digit are (they are
// never offered as a spelling).
TEST(TypoSearchTest, WhatTheWordListHolds) {
  Catalogue cat;
  cat.Write({DescribedRecord("A", "Rohr Rohr DN15 R404a", "mm x"), DescribedRecord("B", "Rohrbogen", "Rohr")});
  cat.Open();
  const CatalogueWords* list = CatalogueWordList(cat.state.browse.words, cat.state.articles);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->words, (Strings{"dn15", "rohr", "r404a", "rohrbogen"}));
  EXPECT_EQ(list->counts, (std::vector<uint32_t>{1, 2, 1, 1}));
  EXPECT_EQ(ReadKeptWordList(KeptWordListBytes(*list))->words, list->words);

  // The words are split at blanks: a kept word holding one is no word of a
  // list, even in a file whose checksum holds.
  CatalogueWords blank = *list;
  blank.words[3] = "rohr bogen";
  EXPECT_EQ(ReadKeptWordList(KeptWordListBytes(blank)), nullptr);
}

}  // namespace
}  // namespace quendrik
