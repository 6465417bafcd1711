// The contact tab: the combo box and the editor filled from the contact
// file, choosing another entry, and saving edited entries.
#include "app/contacts.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/startup.h"
#include "catalog/company_files.h"
#include "support/fixture.h"
#include "support/scripted_ui.h"

namespace quendrik {
namespace {

using testing::AnsiLines;
using testing::ScriptedUi;
using testing::TempFolder;

// The contact file of the tests: two lines before the first entry, three
// entries, the first title with blanks around it.
const std::vector<std::string> kContactLines = {
    "Kopfzeile ohne Eintrag", "",
    ">  Vertrieb  ", "Herr M\u00FCller", "Tel. 040 1111",
    ">Technik", "Frau Jahn",
    ">Buchhaltung", "buchhaltung@quendrik.de",
};

// No contact file at all.
const std::vector<std::string> kNoContactFile;

// A run whose program folder holds the contact file above, loaded as at
// start-up, with contact editing allowed.
struct ContactTab {
  TempFolder folder;
  AppState state;
  ScriptedUi ui;

  // Passing an empty list leaves the folder without a contact file, yet loading still runs on that
  // path, so the list starts empty. The constructor fills just `state`: the editor and the combo
  // box show nothing of it until a test calls FillContactCombo.
  explicit ContactTab(const std::vector<std::string>& lines = kContactLines) {
    state.programFolder = folder.path();
    if (!lines.empty()) folder.Write(kContactFileName, AnsiLines(lines));
    LoadContacts(folder.path() + kContactFileName, state.contacts);
    state.settings.contactEditable = 1;
  }

  std::string File() const { return folder.Read(kContactFileName); }

  // The user edits the editor's text.
  void Edit(const std::string& text) {
    ui.contactText = text;
    // The text alone would not count as an edit; the mark is what tells a later save that there is
    // something to write.
    ui.contactModified = true;
  }

  // The user picks `index` in the combo box (action 32).
  void Choose(int index) {
    // The combo box has to move first. SelectContact takes no index, so it depends on the
    // selection already made in `ui`, while `state.currentContact` still names the entry that the
    // editor holds.
    ui.SelectContactItem(index);
    SelectContact(state, ui);
  }
};

// The combo box gets titles without the `>` and the blanks around them, while the editor gets the
// raw entry with its title line. The two lines before the first `>` belong to no entry, so index 1
// is "Technik".
TEST(ContactsTest, FillShowsTitlesAndTheEntryAtTheIndex) {
  ContactTab tab;
  // Set beforehand so that the last check proves that filling clears the mark, rather than finding
  // it unset from the start.
  tab.ui.contactModified = true;  // the editor was filled by hand before
  FillContactCombo(tab.state, tab.ui, 1);
  EXPECT_EQ(tab.ui.contactTitles, (std::vector<std::string>{"Vertrieb", "Technik", "Buchhaltung"}));
  EXPECT_EQ(tab.ui.selectedContactItem, 1);
  EXPECT_EQ(tab.ui.contactText, ">Technik\nFrau Jahn\n");
  EXPECT_EQ(tab.state.currentContact, 1);
  EXPECT_FALSE(tab.ui.contactModified);
}

// With three entries, index 5 is cut to 2, so an index that no longer fits the file still gives a
// valid choice.
TEST(ContactsTest, FillWithAnIndexBeyondTheEndShowsTheLastEntry) {
  ContactTab tab;
  FillContactCombo(tab.state, tab.ui, 5);
  EXPECT_EQ(tab.ui.selectedContactItem, 2);
  EXPECT_EQ(tab.ui.contactText, ">Buchhaltung\nbuchhaltung@quendrik.de\n");
  EXPECT_EQ(tab.state.currentContact, 2);
}

TEST(ContactsTest, FillWithoutEntriesShowsNothing) {
  ContactTab tab(kNoContactFile);
  FillContactCombo(tab.state, tab.ui, 0);
  EXPECT_TRUE(tab.ui.contactTitles.empty());
  EXPECT_EQ(tab.ui.selectedContactItem, -1);
  // No selection is made at all, not even one of -1.
  EXPECT_TRUE(tab.ui.contactSelections.empty());
  EXPECT_EQ(tab.ui.contactText, "");
  EXPECT_EQ(tab.state.currentContact, -1);
}

TEST(ContactsTest, ShowContactOutsideTheListDoesNothing) {
  ContactTab tab;
  FillContactCombo(tab.state, tab.ui, 0);
  // Both sides of the range 0 to 2 are tried; 3 is the first index past the end.
  for (int index : {-1, 3, 100}) {
    ShowContact(tab.state, tab.ui, index);
    EXPECT_EQ(tab.state.currentContact, 0) << index;
    EXPECT_EQ(tab.ui.contactText, ">  Vertrieb  \nHerr M\u00FCller\nTel. 040 1111\n") << index;
  }
}

TEST(ContactsTest, ChoosingAnotherEntrySavesTheEditedOneFirst) {
  ContactTab tab;
  FillContactCombo(tab.state, tab.ui, 0);
  // The edited text no longer ends with a line break.
  tab.Edit(">  Vertrieb  \nHerr M\u00FCller\nTel. 040 2222");
  // The combo box already stands at 2 when the save runs, but the edit must go into entry 0, the
  // one the editor was filled from.
  tab.Choose(2);

  // The two lines before the first entry are gone: saving writes the file anew from the entries in
  // memory, and those lines were not part of any.
  EXPECT_EQ(tab.File(), AnsiLines({">  Vertrieb  ", "Herr M\u00FCller", "Tel. 040 2222",
                                   ">Technik", "Frau Jahn",
                                   ">Buchhaltung", "buchhaltung@quendrik.de"}));
  // The missing final line break is added. Without it, the next title `>Technik` would be joined
  // to the phone number in the file and its entry would be lost at the next load.
  EXPECT_EQ(tab.state.contacts[0], ">  Vertrieb  \r\nHerr M\u00FCller\r\nTel. 040 2222\r\n");
  EXPECT_EQ(tab.ui.contactText, ">Buchhaltung\nbuchhaltung@quendrik.de\n");
  EXPECT_EQ(tab.ui.selectedContactItem, 2);
  EXPECT_EQ(tab.state.currentContact, 2);
  EXPECT_EQ(tab.state.settings.contactIndex, 2);
  EXPECT_FALSE(tab.ui.contactModified);
  EXPECT_TRUE(tab.ui.messages.empty());

  // Back to the first entry: it shows the saved edit, and nothing is
  // written because nothing was edited since.
  tab.folder.Write(kContactFileName, "unver\u00E4ndert");
  tab.Choose(0);
  EXPECT_EQ(tab.ui.contactText, ">  Vertrieb  \nHerr M\u00FCller\nTel. 040 2222\n");
  EXPECT_EQ(tab.File(), "unver\u00E4ndert");
  EXPECT_EQ(tab.state.settings.contactIndex, 0);
}

TEST(ContactsTest, ChoosingWithoutAnEditWritesNothing) {
  ContactTab tab;
  FillContactCombo(tab.state, tab.ui, 0);
  tab.folder.Write(kContactFileName, "Marke");
  tab.Choose(1);
  EXPECT_EQ(tab.File(), "Marke");
  EXPECT_EQ(tab.ui.contactText, ">Technik\nFrau Jahn\n");
  EXPECT_EQ(tab.state.settings.contactIndex, 1);
}

// With editing switched off, an edit is dropped without a message and the choice still goes
// through. Neither the file nor the entry in memory takes it over.
TEST(ContactsTest, ReadOnlyNeverWrites) {
  ContactTab tab;
  tab.state.settings.contactEditable = 0;
  const std::string before = tab.File();
  FillContactCombo(tab.state, tab.ui, 0);
  tab.Edit(">Vertrieb\nge\u00E4ndert\n");
  tab.Choose(1);
  EXPECT_EQ(tab.File(), before);
  EXPECT_EQ(tab.state.contacts[0], ">  Vertrieb  \r\nHerr M\u00FCller\r\nTel. 040 1111\r\n");
  EXPECT_EQ(tab.ui.contactText, ">Technik\nFrau Jahn\n");
  EXPECT_EQ(tab.state.settings.contactIndex, 1);

  tab.Edit("noch einmal");
  // Having nothing that may be written counts as success, so callers see false just for a write
  // that failed.
  EXPECT_TRUE(SaveContacts(tab.state, tab.ui));
  EXPECT_EQ(tab.File(), before);
  EXPECT_TRUE(tab.ui.messages.empty());
}

TEST(ContactsTest, AFailedWriteIsReportedAndTheEditStays) {
  struct Case {
    const char* name;
    bool fileIsAFolder;  // else the program folder is missing
  };
  for (const Case& c : {Case{"contact file is a folder", true},
                        Case{"program folder missing", false}}) {
    ContactTab tab;
    FillContactCombo(tab.state, tab.ui, 0);
    if (c.fileIsAFolder) {
      // The file has to go first, since a directory cannot be created under a name that a file
      // already holds.
      std::filesystem::remove(tab.folder.path() + kContactFileName);
      std::filesystem::create_directory(tab.folder.path() + kContactFileName);
    } else {
      // Changed after loading, so the entries are in memory and just the save meets the missing
      // folder. The slash at the end is needed because the file name is appended directly.
      tab.state.programFolder = tab.folder.path() + "fehlt/";
    }
    const std::string path = tab.state.programFolder + kContactFileName;
    // A copy from before the edit, to show that a failed save leaves the entries in memory as they
    // were and does not run ahead of the file.
    const std::vector<std::string> entries = tab.state.contacts;
    tab.Edit(">Vertrieb\nneu\n");
    tab.Choose(1);

    // Stops the test here if the message is missing, because the next lines index into the list.
    ASSERT_EQ(tab.ui.messages.size(), 1u) << c.name;
    EXPECT_EQ(tab.ui.messages[0].text, "Datei kann nicht gespeichert werden\n" + path) << c.name;
    EXPECT_EQ(tab.ui.messages[0].kind, MessageKind::Warning) << c.name;
    // The edit stays in the editor, marked, and its entry stays chosen.
    EXPECT_TRUE(tab.ui.contactModified) << c.name;
    EXPECT_EQ(tab.ui.contactText, ">Vertrieb\nneu\n") << c.name;
    // Choose had moved the combo box to 1; the failed save has to set it back, or it would name a
    // different entry from the one in the editor.
    EXPECT_EQ(tab.ui.selectedContactItem, 0) << c.name;
    EXPECT_EQ(tab.state.currentContact, 0) << c.name;
    EXPECT_EQ(tab.state.settings.contactIndex, 0) << c.name;
    EXPECT_EQ(tab.state.contacts, entries) << c.name;

    // The next save tries again and reports again.
    EXPECT_FALSE(SaveContacts(tab.state, tab.ui)) << c.name;
    EXPECT_EQ(tab.ui.messages.size(), 2u) << c.name;
  }
}

// Typed text without a title line gets `>Kontakt` put before it, since an entry without a `>` line
// would not be found again when the file is loaded.
TEST(ContactsTest, TextTypedIntoAnEmptyListBecomesTheFirstEntry) {
  ContactTab tab(kNoContactFile);
  FillContactCombo(tab.state, tab.ui, 0);
  tab.Edit("Tel. 040 1234\nFax 040 5678");
  EXPECT_TRUE(SaveContacts(tab.state, tab.ui));
  EXPECT_EQ(tab.File(), AnsiLines({">Kontakt", "Tel. 040 1234", "Fax 040 5678"}));
  ASSERT_EQ(tab.state.contacts.size(), 1u);
  EXPECT_EQ(ContactTitle(tab.state.contacts[0]), "Kontakt");
  // The index goes from -1 to 0. That makes the second save below replace this entry instead of
  // adding another.
  EXPECT_EQ(tab.state.currentContact, 0);
  EXPECT_FALSE(tab.ui.contactModified);

  // Edited again, it stays one entry and keeps its title.
  tab.Edit(">Kontakt\nTel. 040 9999\n");
  EXPECT_TRUE(SaveContacts(tab.state, tab.ui));
  EXPECT_EQ(tab.File(), AnsiLines({">Kontakt", "Tel. 040 9999"}));
  EXPECT_EQ(tab.state.contacts.size(), 1u);
}

TEST(ContactsTest, TypedTextWithItsOwnTitleLineKeepsIt) {
  ContactTab tab(kNoContactFile);
  FillContactCombo(tab.state, tab.ui, 0);
  tab.Edit(">Au\u00DFendienst\nHerr K\u00F6nig\n");
  EXPECT_TRUE(SaveContacts(tab.state, tab.ui));
  EXPECT_EQ(tab.File(), AnsiLines({">Au\u00DFendienst", "Herr K\u00F6nig"}));
  EXPECT_EQ(ContactTitle(tab.state.contacts[0]), "Au\u00DFendienst");
}

// Empty text is not turned into an entry with just the default title. The save reports success and
// clears the mark, but creates no file.
TEST(ContactsTest, EmptyTypedTextIntoAnEmptyListWritesNothing) {
  ContactTab tab(kNoContactFile);
  FillContactCombo(tab.state, tab.ui, 0);
  tab.Edit("");
  EXPECT_TRUE(SaveContacts(tab.state, tab.ui));
  EXPECT_FALSE(std::filesystem::exists(tab.folder.path() + kContactFileName));
  EXPECT_TRUE(tab.state.contacts.empty());
  EXPECT_FALSE(tab.ui.contactModified);
}

TEST(ContactsTest, EditorTextConversion) {
  struct Case {
    const char* name;
    std::string entry;   // as the file holds it
    std::string editor;  // as the editor shows it
  };
  const Case cases[] = {
      {"lines ended by CR LF", ">Vertrieb\r\nHerr M\u00FCller\r\n", ">Vertrieb\nHerr M\u00FCller\n"},
      {"empty lines kept", ">A\r\n\r\n\r\nx\r\n", ">A\n\n\nx\n"},
      {"one line", ">A\r\n", ">A\n"},
      {"empty", "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(EditorTextFromEntry(c.entry), c.editor) << c.name;
    EXPECT_EQ(EntryFromEditorText(c.editor), c.entry) << c.name;
    // For text in the file's form the two conversions undo each other, so showing an entry and
    // saving it unchanged does not alter its bytes.
    EXPECT_EQ(EntryFromEditorText(EditorTextFromEntry(c.entry)), c.entry) << c.name;
  }
}

// Input in neither form. Both functions read CR LF as one break and a lone CR as one, so CR CR LF
// gives two. They differ at the end: EditorTextFromEntry leaves a missing final break missing,
// while EntryFromEditorText adds it, as `>A\nx` becoming `>A\r\nx\r\n` shows.
TEST(ContactsTest, EditorTextFromOddLineBreaks) {
  struct Case {
    const char* name;
    std::string in;
    std::string editor;  // EditorTextFromEntry
    std::string entry;   // EntryFromEditorText
  };
  const Case cases[] = {
      {"lone CR", ">A\rx\r", ">A\nx\n", ">A\r\nx\r\n"},
      {"CR CR LF is two breaks", ">A\r\r\nx", ">A\n\nx", ">A\r\n\r\nx\r\n"},
      {"no final break", ">A\nx", ">A\nx", ">A\r\nx\r\n"},
      {"CR LF typed into the editor is not doubled", "a\r\nb", "a\nb", "a\r\nb\r\n"},
      {"a blank line stays blank", " ", " ", " \r\n"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(EditorTextFromEntry(c.in), c.editor) << c.name;
    EXPECT_EQ(EntryFromEditorText(c.in), c.entry) << c.name;
  }
}

}  // namespace
}  // namespace quendrik
