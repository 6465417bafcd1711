// The INI store: reading a hand-edited file, every access code, writing it
// back in its own encoding, and failures.
#include "settings/ini_store.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "platform/file.h"
#include "support/fixture.h"
#include "support/write_faults.h"

namespace quendrik {
namespace {

using quendrik::testing::TempFolder;
using namespace std::string_literals;

// UTF-16 little-endian bytes of `text`.
std::string Utf16le(std::u16string_view text) {
  // The low byte goes first and no byte-order mark is added, so a caller that wants a marked file
  // puts "\xFF\xFE" in front itself. "ä", U+00E4, becomes the bytes E4 00.
  std::string bytes;
  for (char16_t unit : text) {
    bytes += static_cast<char>(unit & 0xFF);
    bytes += static_cast<char>(unit >> 8);
  }
  return bytes;
}

// A store loaded from `bytes` written as "user.ini" into `folder`.
IniStore LoadedStore(const TempFolder& folder, const std::string& bytes) {
  // The path stays set in the returned store, so a later Save goes to the same user.ini; `folder`
  // has to outlive that use. The check is EXPECT_TRUE because gtest's ASSERT macros need a
  // function that returns void.
  IniStore store;
  store.path = folder.Write("user.ini", bytes);
  EXPECT_TRUE(store.Load());
  return store;
}

// One store goes through load, reads, writes and save, so the bytes compared at the end depend on
// each edit made before them.
TEST(IniStoreTest, HandEditedFileSurvivesEditsAndKeepsItsLines) {
  TempFolder folder;
  IniStore store = LoadedStore(folder,
                               "  Editor = 2   \r\n"
                               "; Kopf\r\n"
                               "\r\n"
                               "   \r\n"
                               "[Settings] ; Benutzer\r\n"
                               "ListBrutto=1\r\n"
                               "=ohne Schl\xFCssel\r\n"
                               "; Kommentar\r\n"
                               "zHd = Frau J\xE4ger\r\n"
                               "KontaktEdit=1\r\n"
                               "[MainWin]\r\n"
                               "left=10\r\n");
  EXPECT_EQ(store.format, TextEncoding::Ansi);
  // Twelve lines go in and ten are stored: the empty line and the one holding just blanks are
  // dropped. This fixes the indexes used below, for example [Settings] at 2 and the line that
  // begins with "=" at 4.
  ASSERT_EQ(store.lines.size(), 10u);
  EXPECT_EQ(store.lines[0].kind, IniLineKind::Key);
  EXPECT_EQ(store.lines[0].key, "Editor");
  EXPECT_EQ(store.lines[0].value, "2");
  EXPECT_EQ(store.lines[2].kind, IniLineKind::Section);
  // The name ends at the closing bracket; "; Benutzer" after it is not stored and is gone from the
  // saved file.
  EXPECT_EQ(store.lines[2].value, "Settings");
  EXPECT_EQ(store.lines[4].kind, IniLineKind::Other);
  // With nothing before the equals sign there is no key name, so the whole text is held in `key`
  // and a search by key name does not split it. The 8-bit FC has become UTF-8 "ü" in memory.
  EXPECT_EQ(store.lines[4].key, "=ohne Schlüssel");

  // Case-insensitive keys and sections; the stored spelling stays.
  store.currentSection = "settings";
  EXPECT_EQ(store.Access(kIniRead, "listbrutto", "0"), "1");
  EXPECT_EQ(store.Access(kIniRead, "zhd", ""), "Frau Jäger");
  // A write returns the value it stored. It finds the existing ListBrutto line despite the
  // capitals, so the saved file has one such line, still in its first spelling.
  EXPECT_EQ(store.Access(kIniWrite, "LISTBRUTTO", "0"), "0");
  // A new key goes to the end of its own section, before the next one.
  EXPECT_EQ(store.Access(kIniWrite, "Vhaus", "3"), "3");
  // A new section is appended at the end of the file.
  store.currentSection = "Neu";
  store.Access(kIniWrite, "x", "1");
  // The empty name selects the lines above the first header, which is where Editor stands.
  store.currentSection = "";
  EXPECT_EQ(store.Access(kIniRead, "EDITOR", "0"), "2");

  ASSERT_TRUE(store.Save());
  // Saving normalizes the layout: blanks around "=" go, and one empty line stands before each
  // header. The comments, the keyless line and the order stay, and text turns back into 8-bit
  // bytes, so "ü" is FC again.
  EXPECT_EQ(folder.Read("user.ini"),
            "Editor=2\r\n"
            "; Kopf\r\n"
            "\r\n"
            "[Settings]\r\n"
            "ListBrutto=0\r\n"
            "=ohne Schl\xFCssel\r\n"
            "; Kommentar\r\n"
            "zHd=Frau J\xE4ger\r\n"
            "KontaktEdit=1\r\n"
            "Vhaus=3\r\n"
            "\r\n"
            "[MainWin]\r\n"
            "left=10\r\n"
            "\r\n"
            "[Neu]\r\n"
            "x=1\r\n");
}

// The saved text must be a fixed point. The first save may add the empty line before [S], but the
// second and third, each fed with the bytes of the one before, must change nothing more.
TEST(IniStoreTest, LineBeginningWithEqualsIsWrittenBackUnchanged) {
  TempFolder folder;
  // "= a = b" keeps its inner blanks, unlike "zHd = x", which is split at the sign and trimmed.
  const std::string written = "=Wert\r\n==\r\n\r\n[S]\r\n= a = b\r\nk=1\r\n";
  std::string bytes = "=Wert\r\n==\r\n[S]\r\n= a = b\r\nk=1\r\n";
  for (int save = 1; save <= 3; ++save) {
    IniStore store = LoadedStore(folder, bytes);
    ASSERT_TRUE(store.Save());
    bytes = folder.Read("user.ini");
    EXPECT_EQ(bytes, written) << "save " << save;
  }
}

// An 8-bit file whose first kept line begins with the bytes of a
// byte-order mark must be read back as 8-bit text after a save, with every
// key where it was (found by fuzzing: "\n\xFF\xFE" saved as "\xFF\xFE=" and
// was then read as UTF-16).
TEST(IniStoreTest, EightBitTextThatLooksLikeAMarkStaysEightBit) {
  TempFolder folder;
  for (const std::string first : {"\xFF\xFE", "\xEF\xBB\xBFk=1", "\xFE\xFF=x"}) {
    // The leading line end keeps the mark-like bytes away from offset 0, where they would decide
    // the encoding. Loading drops empty lines, so Save has to put one back in front.
    std::string bytes = "\r\n" + first + "\r\n[Settings]\r\nEditor=1\r\n";
    for (int save = 1; save <= 2; ++save) {
      IniStore store = LoadedStore(folder, bytes);
      EXPECT_EQ(store.format, TextEncoding::Ansi) << "save " << save;
      store.currentSection = "Settings";
      // The default 0 differs from the stored 1, so a key lost or moved to another section would
      // show here.
      EXPECT_EQ(store.IniInt(kIniRead, "Editor", 0), 1) << "save " << save;
      ASSERT_TRUE(store.Save());
      bytes = folder.Read("user.ini");
      // The second round loads what the first one saved; without this leading line end it would
      // start with the mark bytes.
      EXPECT_TRUE(bytes.starts_with("\r\n")) << "save " << save;
    }
  }
}

// A literal [] header has the same empty name as the lines above the first header, so a read with
// an empty currentSection searches both places: "top" is found in the first and "leer" in the
// second.
TEST(IniStoreTest, EmptySectionNameHoldsTheLinesBeforeTheFirstSection) {
  TempFolder folder;
  IniStore store = LoadedStore(folder, "top=1\r\n[]\r\nleer=2\r\n[Settings]\r\nleer=3\r\n");
  store.currentSection = "";
  EXPECT_EQ(store.Access(kIniRead, "top", "-"), "1");
  EXPECT_EQ(store.Access(kIniRead, "leer", "-"), "2");
  // The new key lands after "leer", at the end of the last part with the empty name, and not after
  // "top".
  store.Access(kIniWrite, "neu", "4");
  store.currentSection = "Settings";
  EXPECT_EQ(store.Access(kIniRead, "leer", "-"), "3");
  EXPECT_EQ(store.Access(kIniRead, "top", "-"), "-");
  ASSERT_TRUE(store.Save());
  EXPECT_EQ(folder.Read("user.ini"),
            "top=1\r\n\r\n[]\r\nleer=2\r\nneu=4\r\n\r\n[Settings]\r\nleer=3\r\n");
}

// One row is a single Access call on a freshly loaded kCodesFile, with what it returns and what it
// leaves in the store and on disk.
struct AccessCase {
  const char* section;
  int code;
  // For a read, "?" asks for the list of keys; for a delete, "*" means the whole content of the
  // section.
  const char* key;
  // Its meaning depends on the code: the default for a read, the start of the list for "?", the
  // text to store for a write, and the new name for a rename. A delete hands it back as given.
  const char* value;
  const char* result;
  const char* saved;          // the file after Save
  const char* sectionAfter;   // currentSection after the access
};

constexpr const char* kCodesFile =
    "[Settings]\r\nA=1\r\n; Notiz\r\nB=2\r\n[MainWin]\r\nleft=5\r\n";
// The expected file after an access that changes nothing. It differs from kCodesFile by the empty
// line before each header, the first one included.
constexpr const char* kCodesSaved =
    "\r\n[Settings]\r\nA=1\r\n; Notiz\r\nB=2\r\n\r\n[MainWin]\r\nleft=5\r\n";

// The rows pin down the side effects. Reading from the unknown section "Fehlt" returns the default
// and does not create it. Deleting "*" takes the comment "; Notiz" along but leaves the header,
// while deleting the section removes the header too. A rename moves currentSection to the new
// name; deleting a section leaves currentSection naming one that no longer exists. Deleting "b"
// returns the given "v", not the old value 2.
const AccessCase kAccessCases[] = {
    {"Settings", kIniRead, "a", "d", "1", kCodesSaved, "Settings"},
    {"MainWin", kIniRead, "A", "d", "d", kCodesSaved, "MainWin"},
    {"Fehlt", kIniRead, "A", "d", "d", kCodesSaved, "Fehlt"},
    // Listing skips comments and extends the value given.
    {"Settings", kIniRead, "?", "", "A;B", kCodesSaved, "Settings"},
    {"Settings", kIniRead, "?", "X", "X;A;B", kCodesSaved, "Settings"},
    {"MAINWIN", kIniRead, "?", "", "left", kCodesSaved, "MAINWIN"},
    {"Settings", kIniWrite, "C", "3", "3",
     "\r\n[Settings]\r\nA=1\r\n; Notiz\r\nB=2\r\nC=3\r\n\r\n[MainWin]\r\nleft=5\r\n", "Settings"},
    {"MainWin", kIniWrite, "top", "7", "7",
     "\r\n[Settings]\r\nA=1\r\n; Notiz\r\nB=2\r\n\r\n[MainWin]\r\nleft=5\r\ntop=7\r\n", "MainWin"},
    {"Settings", kIniDelete, "b", "v", "v",
     "\r\n[Settings]\r\nA=1\r\n; Notiz\r\n\r\n[MainWin]\r\nleft=5\r\n", "Settings"},
    {"Settings", kIniDelete, "fehlt", "", "", kCodesSaved, "Settings"},
    {"Settings", kIniDelete, "*", "", "", "\r\n[Settings]\r\n\r\n[MainWin]\r\nleft=5\r\n",
     "Settings"},
    {"settings", kIniRenameSection, "", "Optionen", "Optionen",
     "\r\n[Optionen]\r\nA=1\r\n; Notiz\r\nB=2\r\n\r\n[MainWin]\r\nleft=5\r\n", "Optionen"},
    {"settings", kIniDeleteSection, "", "", "", "\r\n[MainWin]\r\nleft=5\r\n", "settings"},
    {"MainWin", kIniDeleteSection, "", "", "", "\r\n[Settings]\r\nA=1\r\n; Notiz\r\nB=2\r\n",
     "MainWin"},
};

TEST(IniStoreTest, AccessCodes) {
  for (const AccessCase& c : kAccessCases) {
    SCOPED_TRACE(::testing::Message() << "section " << c.section << " code " << c.code
                                      << " key " << c.key);
    // A new folder and store per row keep one row's edits out of the next.
    TempFolder folder;
    IniStore store = LoadedStore(folder, kCodesFile);
    store.currentSection = c.section;
    EXPECT_EQ(store.Access(c.code, c.key, c.value), c.result);
    EXPECT_EQ(store.currentSection, c.sectionAfter);
    ASSERT_TRUE(store.Save());
    EXPECT_EQ(folder.Read("user.ini"), c.saved);
  }
}

// The default stands in for a missing key and not for bad text: N2 "abc" and the empty N3 give 0
// instead of 42. N1 stops at the first non-digit, N4 skips the tab and keeps its sign, and "$"
// starts a hexadecimal number, so $1F is 16 + 15 = 31.
TEST(IniStoreTest, IniIntReadsLeadingDigitsAndWritesDecimalText) {
  TempFolder folder;
  IniStore store = LoadedStore(folder,
                               "[Settings]\r\nN1=12abc\r\nN2=abc\r\nN3=\r\nN4=\t-7x\r\nN5=$1F\r\n");
  store.currentSection = "Settings";
  EXPECT_EQ(store.IniInt(kIniRead, "N1", 42), 12);
  EXPECT_EQ(store.IniInt(kIniRead, "N2", 42), 0);
  EXPECT_EQ(store.IniInt(kIniRead, "N3", 42), 0);
  EXPECT_EQ(store.IniInt(kIniRead, "N4", 42), -7);
  EXPECT_EQ(store.IniInt(kIniRead, "N5", 42), 31);
  EXPECT_EQ(store.IniInt(kIniRead, "fehlt", 42), 42);
  // The smallest int is written as a difference because 2147483648 does not fit an int before the
  // minus sign is applied. It must come back unchanged as a default.
  EXPECT_EQ(store.IniInt(kIniRead, "fehlt", -2147483647 - 1), -2147483647 - 1);
  EXPECT_EQ(store.IniInt(kIniWrite, "N6", -15), -15);
  EXPECT_EQ(store.Access(kIniRead, "N6", ""), "-15");
}

TEST(IniStoreTest, NewFileIsUtf8WithMark) {
  TempFolder folder;
  IniStore store;
  store.path = folder.path() + "neu.ini";
  // Load reports a missing file with false, yet leaves a usable empty store set to UTF-8.
  EXPECT_FALSE(store.Load());
  EXPECT_EQ(store.format, TextEncoding::Utf8);
  store.currentSection = "Settings";
  // The default comes back without being stored: the saved file below has no Editor line.
  EXPECT_EQ(store.IniInt(kIniRead, "Editor", 1), 1);
  store.Access(kIniWrite, "zHd", "Herr Öztürk");
  ASSERT_TRUE(store.Save());
  EXPECT_EQ(folder.Read("neu.ini"), "\xEF\xBB\xBF\r\n[Settings]\r\nzHd=Herr \xC3\x96zt\xC3\xBCrk\r\n");
}

// `input` and `saved` are raw bytes, marks included, so the comparison also covers the mark and
// the line ends.
struct EncodingCase {
  const char* name;
  std::string input;
  TextEncoding format;
  std::string saved;
};

TEST(IniStoreTest, FileKeepsItsEncoding) {
  const std::string ansi_saved = "\r\n[S]\r\nk=\xE4\r\n";
  // The three inputs also differ in their line ends: CR LF, a lone LF and a lone CR. Each is split
  // correctly and saved with CR LF, in the encoding it came in.
  const EncodingCase cases[] = {
      {"UTF-8", "\xEF\xBB\xBF[S]\r\nk=\xC3\xA4\r\n", TextEncoding::Utf8,
       "\xEF\xBB\xBF\r\n[S]\r\nk=\xC3\xA4\r\n"},
      {"ANSI", "[S]\nk=\xE4\n", TextEncoding::Ansi, ansi_saved},
      {"UTF-16LE", "\xFF\xFE" + Utf16le(u"[S]\rk=\u00E4\r"), TextEncoding::Utf16LE,
       "\xFF\xFE" + Utf16le(u"\r\n[S]\r\nk=\u00E4\r\n")},
  };
  for (const EncodingCase& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder folder;
    IniStore store = LoadedStore(folder, c.input);
    EXPECT_EQ(store.format, c.format);
    // Built, not assigned from "s": g++ 12 at -O3 reports a false overlap
    // (-Wrestrict) when a one-character literal is assigned to a string.
    store.currentSection = std::string(1, 's');
    // Whatever the encoding on disk, the value in memory is UTF-8, so one expected string fits the
    // three cases.
    EXPECT_EQ(store.Access(kIniRead, "K", ""), "ä");
    ASSERT_TRUE(store.Save());
    EXPECT_EQ(folder.Read("user.ini"), c.saved);
  }
}

// A file that begins with a big-endian mark is read as 8-bit text after
// the mark, which is not what it holds: it is never written over, and
// everything in it stays as the user wrote it.
TEST(IniStoreTest, AFileWithABigEndianMarkIsKeptAsItIs) {
  std::string utf16be = "\xFE\xFF"s;
  for (char16_t unit : std::u16string(u"[Settings]\r\nzHd=Frau J\u00E4ger\r\nEditor=2\r\n")) {
    // High byte first, the reverse of Utf16le.
    utf16be += static_cast<char>(unit >> 8);
    utf16be += static_cast<char>(unit & 0xFF);
  }
  const struct {
    const char* name;
    // The "s" suffix on the literals matters for the UTF-32BE row: its text begins with two zero
    // bytes, and building a string from a plain char pointer would stop at the first and give an
    // empty file.
    std::string bytes;
  } cases[] = {
      {"UTF-16BE", utf16be},
      {"UTF-16BE mark, 8-bit text", "\xFE\xFF[S]\r\nk=\xE4"s},
      {"UTF-32BE mark", "\0\0\xFE\xFF[S]\r\nk=\xE4"s},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder folder;
    IniStore store = LoadedStore(folder, c.bytes);
    // Loading still succeeds and edits in memory are accepted; the flag makes the later Save
    // return false and leave the bytes on disk alone.
    EXPECT_TRUE(store.keptAsRead);
    store.currentSection = "Settings";
    store.IniInt(kIniWrite, "Editor", 1);
    EXPECT_FALSE(store.Save());
    EXPECT_EQ(folder.Read("user.ini"), c.bytes);
  }
  // The counterpart: an ordinary 8-bit file must not be flagged, or it could no longer be saved.
  TempFolder folder;
  IniStore plain = LoadedStore(folder, "[S]\r\nk=1\r\n");
  EXPECT_FALSE(plain.keptAsRead);
}

// A save near 4 KB failed at every step, and stopped before every step as
// a killed program would: the file reads back as the old or the new
// content, never as a mix or a cut one; a failure keeps the old content.
TEST(IniStoreTest, ASaveIsWholeOrNothingAtEveryStep) {
  TempFolder folder;
  std::string old_bytes = "\r\n[Settings]\r\n";
  // A line is 18 to 20 bytes long, so the loop ends just past 4000, at 4004 bytes. The zHd line
  // adds 4 + 300 + 2 = 306, which takes the new content over the block size while the old stays
  // under 4096.
  for (int i = 0; old_bytes.size() < 4000; ++i) old_bytes += "Schluessel" + std::to_string(i) + "=Wert\r\n";
  IniStore probe = LoadedStore(folder, old_bytes);
  probe.currentSection = "Settings";
  probe.Access(kIniWrite, "zHd", std::string(300, 'z'));  // past 4,096 bytes
  const std::string new_bytes = probe.Bytes();
  ASSERT_GT(new_bytes.size(), kWholeWriteBlock);
  // Built without arguments it lets the steps through and just records them, so this successful
  // save shows how many steps there are to break.
  quendrik::testing::StepFaults counter;
  probe.faults = &counter;
  ASSERT_TRUE(probe.Save());
  // Steps count from 1, while the recorded list is indexed from 0, hence the k - 1.
  for (int k = 1; k <= counter.count(); ++k) {
    for (FaultAction action : {FaultAction::Fail, FaultAction::Stop}) {
      const std::string what = "step " + std::to_string(k) + " " +
                               quendrik::testing::StepName(counter.steps()[k - 1]) +
                               (action == FaultAction::Fail ? " failed" : " stopped");
      folder.Write("user.ini", old_bytes);
      // Each round starts from the old content and repeats the probe's edit, so new_bytes is the
      // right comparison for it too.
      IniStore store = LoadedStore(folder, old_bytes);
      store.currentSection = "Settings";
      store.Access(kIniWrite, "zHd", std::string(300, 'z'));
      quendrik::testing::StepFaults faults(k, action);
      store.faults = &faults;
      EXPECT_FALSE(store.Save()) << what;
      const std::string now = folder.Read("user.ini");
      EXPECT_TRUE(now == old_bytes || now == new_bytes) << what;
      // SyncFolder is the exception: Save still returns false, but the new content may already be
      // in place, so just the old-or-new check above applies.
      if (action == FaultAction::Fail && counter.steps()[k - 1] != WriteStep::SyncFolder) {
        EXPECT_EQ(now, old_bytes) << what;
      }
      // A failed save has to clean up after itself. A stopped one may leave its temporary file, as
      // a killed program would, and it is removed here so that the next round does not find it.
      for (const std::string& name : quendrik::testing::TempFilesIn(folder.path())) {
        EXPECT_EQ(action, FaultAction::Stop) << what << ": " << name << " left behind";
        RemoveFile(folder.path() + name);
      }
    }
  }
}

TEST(IniStoreTest, FailedLoadKeepsLinesAndFailedSaveIsReported) {
  TempFolder folder;
  IniStore store = LoadedStore(folder, "[Settings]\r\nEditor=2\r\n");
  ASSERT_EQ(store.format, TextEncoding::Ansi);
  // The folder "fehlt" does not exist, so even Load(true), which creates a missing file, cannot
  // succeed, and neither can Save.
  store.path = folder.path() + "fehlt/user.ini";
  EXPECT_FALSE(store.Load());
  EXPECT_FALSE(store.Load(true));
  store.currentSection = "Settings";
  EXPECT_EQ(store.Access(kIniRead, "Editor", "0"), "2");
  EXPECT_FALSE(store.Save());
  EXPECT_FALSE(FileExists(store.path));
}

TEST(IniStoreTest, FailedLoadStartsOverInUtf8) {
  // The lines of an 8-bit file stay after a load that fails, but the file a
  // later save creates is a new one: UTF-8 with its mark.
  for (bool keep_open : {false, true}) {
    SCOPED_TRACE(keep_open);
    TempFolder folder;
    IniStore store = LoadedStore(folder, "[Settings]\r\nzHd=Frau J\xE4ger\r\n");
    ASSERT_EQ(store.format, TextEncoding::Ansi);
    const std::string missing = folder.path() + "fehlt/user.ini";
    store.path = missing;
    EXPECT_FALSE(store.Load(keep_open));
    EXPECT_EQ(store.format, TextEncoding::Utf8);
    // With the path pointed at an existing folder the kept lines can be saved. The byte E4 read
    // from the 8-bit file leaves as C3 A4.
    store.path = folder.path() + "neu.ini";
    ASSERT_TRUE(store.Save());
    EXPECT_EQ(folder.Read("neu.ini"), "\xEF\xBB\xBF\r\n[Settings]\r\nzHd=Frau J\xC3\xA4ger\r\n");
  }
}

TEST(IniStoreTest, KeptOpenFileIsHeldUntilSaveAndCutToTheNewLength) {
  TempFolder folder;
  // 69 bytes on disk against the 14 that remain after the delete. Without cutting the file, the
  // tail of the old text would follow the new.
  const std::string path = folder.Write(
      "user.ini", "[Settings]\r\nA=1\r\nB=2\r\nC=3\r\nlanger Kommentar ohne Gleichheitszeichen\r\n");
  IniStore held;
  held.path = path;
  ASSERT_TRUE(held.Load(true));
  ASSERT_TRUE(held.file.IsOpen());

  IniStore other;
  other.path = path;
  EXPECT_FALSE(other.Load());   // not shared while held
  EXPECT_FALSE(other.Save());   // nor writable

  held.currentSection = "Settings";
  // "*" also removes the long line without an equals sign, leaving just the header.
  held.Access(kIniDelete, "*", "");
  ASSERT_TRUE(held.Save());
  // Save ends the hold, which is why `other` can load the same file afterwards.
  EXPECT_FALSE(held.file.IsOpen());
  EXPECT_EQ(folder.Read("user.ini"), "\r\n[Settings]\r\n");
  EXPECT_TRUE(other.Load());
}

TEST(IniStoreTest, KeptOpenLoadCreatesAMissingFile) {
  TempFolder folder;
  IniStore store;
  store.path = folder.path() + "neu.ini";
  // Unlike a plain Load, which returns false for a missing file, Load(true) creates it and
  // succeeds with no lines. The later save gives it the UTF-8 mark.
  ASSERT_TRUE(store.Load(true));
  EXPECT_TRUE(FileExists(store.path));
  EXPECT_TRUE(store.lines.empty());
  store.currentSection = "MainWin";
  store.IniInt(kIniWrite, "height", 600);
  ASSERT_TRUE(store.Save());
  EXPECT_EQ(folder.Read("neu.ini"), "\xEF\xBB\xBF\r\n[MainWin]\r\nheight=600\r\n");
}

}  // namespace
}  // namespace quendrik
