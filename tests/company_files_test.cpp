// The branch, contact and notice files: reading in the three encodings,
// the slot limits of the branch file, contact entries and writing them
// back, and the notice lookup.
#include "catalog/company_files.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/file.h"
#include "support/fixture.h"

namespace quendrik {
namespace {

using testing::TempFolder;

// The file bytes of `text` in each encoding a reader must accept. `text`
// is UTF-16 so that the test does not rely on the converters under test;
// it must hold only Latin-1 characters for the 8-bit form.
struct Encoded {
  const char* name;
  std::string bytes;
};
// The 8-bit form has no mark at its start; the other two begin with their byte order mark, by
// which a reader can tell them apart. A character above 0xFF would lose its high byte in the 8-bit
// form.
std::vector<Encoded> InEveryEncoding(std::u16string_view text) {
  std::string ansi, utf8 = "\xEF\xBB\xBF", utf16 = "\xFF\xFE";
  for (char16_t c : text) {
    ansi += static_cast<char>(c);
    if (c < 0x80) {
      utf8 += static_cast<char>(c);
    } else {  // Latin-1 only
      // Two bytes cover the range up to 0x7FF. For ü, 0xFC, the upper bits give 0xC3 and the lower
      // six give 0xBC.
      utf8 += static_cast<char>(0xC0 | (c >> 6));
      utf8 += static_cast<char>(0x80 | (c & 0x3F));
    }
    // Low byte first, to match the FF FE mark.
    utf16 += static_cast<char>(c & 0xFF);
    utf16 += static_cast<char>(c >> 8);
  }
  return {{"8-bit", ansi}, {"UTF-8", utf8}, {"UTF-16LE", utf16}};
}

// Lines joined with CR LF, each line also followed by it.
std::string Lines(int first, int last, const std::string& prefix) {
  std::string text;
  // Lines(1, 2, "C") gives "C1", "C2", each with its line break. If `last` is below `first` the
  // text is empty.
  for (int i = first; i <= last; ++i) text += prefix + std::to_string(i) + "\r\n";
  return text;
}

// The text mixes CR LF, LF and CR, and each must end a line. The "[Filialen]" line separates the
// two parts and is stored in neither. Blanks and commas of a branch line stay as they are, and the
// results are UTF-8 whatever the file was.
TEST(BranchFileTest, ReadsCompanyAndBranchLinesInEveryEncoding) {
  TempFolder folder;
  for (const Encoded& e : InEveryEncoding(
           u"D\r\nM\u00fcller Haustechnik\nZweigwerk\rmailto:info@example.de\r\n"
           u"[Filialen]\r\nK\u00f6ln,Stra\u00dfe 1,50667 K\u00f6ln,0221 12\r\n  Bonn ,,,\r\n")) {
    SCOPED_TRACE(e.name);
    BranchFile branch;
    ASSERT_TRUE(LoadBranchFile(folder.Write("Quendrik.dat", e.bytes), branch));
    EXPECT_EQ(branch.companyLines[0], "D");
    EXPECT_EQ(branch.companyLines[1], "M\xC3\xBCller Haustechnik");
    EXPECT_EQ(branch.companyLines[2], "Zweigwerk");
    EXPECT_EQ(branch.companyLines[3], "mailto:info@example.de");
    EXPECT_EQ(branch.companyLines[4], "");
    // The literal is split after \x9F because the following "e" would otherwise be read as another
    // hex digit.
    EXPECT_EQ(branch.branchLines[0], "K\xC3\xB6ln,Stra\xC3\x9F" "e 1,50667 K\xC3\xB6ln,0221 12");
    EXPECT_EQ(branch.branchLines[1], "  Bonn ,,,");
    EXPECT_EQ(branch.branchLines[2], "");
  }
}

TEST(BranchFileTest, SlotLimits) {
  TempFolder folder;
  // There are 12 company slots and 33 branch slots. Without a "[" line within reach, surplus
  // company lines run on into the branch slots: with 14 of them, C13 and C14 become branches, and
  // the later "[Filialen]" is then an ordinary branch line too.
  struct Case {
    const char* name;
    std::string bytes;
    size_t company_lines;
    std::vector<std::string> branch_lines;  // the filled branch slots
  } cases[] = {
      {"5 lines, no [", Lines(1, 5, "C"), 5, {}},
      {"14 lines before [", Lines(1, 14, "C") + "[Filialen]\r\nB1\r\n", 12,
       {"C13", "C14", "[Filialen]", "B1"}},
      // The "[" line right after the twelfth company line still separates.
      {"12 lines before [", Lines(1, 12, "C") + "[Filialen]\r\nB1", 12, {"B1"}},
      {"12 lines, no [", Lines(1, 12, "C") + "B1\r\nB2", 12, {"B1", "B2"}},
      {"40 branch lines", "D\r\n[\r\n" + Lines(1, 40, "B"), 1, {}},
  };
  cases[4].branch_lines.clear();
  // Of the 40 lines the first 33 are kept and the rest are dropped without an error.
  for (int i = 1; i <= 33; ++i) cases[4].branch_lines.push_back(testing::Numbered("B", i));

  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BranchFile branch;
    ASSERT_TRUE(LoadBranchFile(folder.Write("Quendrik.dat", c.bytes), branch));
    for (size_t i = 0; i < kCompanySlots; ++i) {
      // Checks both directions: slots below the count must be filled, and those from it on must be
      // empty.
      EXPECT_EQ(branch.companyLines[i].empty(), i >= c.company_lines) << "company slot " << i;
    }
    if (c.company_lines > 0) {
      EXPECT_EQ(branch.companyLines[0], c.company_lines == 1 ? "D" : "C1");
    }
    for (size_t i = 0; i < kBranchSlots; ++i) {
      const std::string expected = i < c.branch_lines.size() ? c.branch_lines[i] : "";
      EXPECT_EQ(branch.branchLines[i], expected) << "branch slot " << i;
    }
  }
}

TEST(BranchFileTest, MissingFileEmptiesEverySlot) {
  TempFolder folder;
  BranchFile branch;
  // Old contents are put in first, including the last branch slot, so the test notices a failed
  // load that leaves them standing.
  branch.companyLines[0] = "D";
  branch.branchLines[32] = "alt";
  EXPECT_FALSE(LoadBranchFile(folder.path() + "Quendrik.dat", branch));
  EXPECT_EQ(branch.companyLines[0], "");
  EXPECT_EQ(branch.branchLines[32], "");
}

// Fields count from 1. Index 0 and an index past the last field both give an empty text, so
// callers need no check for short lines. Blanks around a field are kept.
TEST(BranchFileTest, BranchFields) {
  struct Case {
    std::string line;
    int index;
    std::string field;
  } cases[] = {
      {"K\xC3\xB6ln,Ring 1,50667 K\xC3\xB6ln,0221 12", 1, "K\xC3\xB6ln"},
      {"K\xC3\xB6ln,Ring 1,50667 K\xC3\xB6ln,0221 12", 4, "0221 12"},
      {"K\xC3\xB6ln,Ring 1,50667 K\xC3\xB6ln,0221 12", 5, ""},
      {"Bonn, Markt 2 ,,", 2, " Markt 2 "},
      {"Bonn, Markt 2 ,,", 3, ""},
      {"Bonn", 2, ""},
      {"Bonn", 0, ""},
      {"", 1, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(BranchField(c.line, c.index), c.field) << c.line << " #" << c.index;
  }
}

// An entry runs from a line starting with ">" to the next such line, blank lines included. Text
// before the first title belongs to no entry and is dropped. Line ends become CR LF, and the last
// line gets one even if the file had none.
TEST(ContactFileTest, EntriesStartAtTitleLines) {
  TempFolder folder;
  for (const Encoded& e :
       InEveryEncoding(u"Kopf ohne Eintrag\r\n\r\n>  Vertrieb  \r\nTel. 0221 1\r\n\r\n"
                       u">Gro\u00dfkunden\nHerr M\u00fcller\r> \r\nx")) {
    SCOPED_TRACE(e.name);
    // The old element must be gone after loading, as the function replaces the list and does not
    // append to it.
    std::vector<std::string> contacts = {"alt"};
    LoadContacts(folder.Write("Kontakt.txt", e.bytes), contacts);
    ASSERT_EQ(contacts.size(), 3u);
    EXPECT_EQ(contacts[0], ">  Vertrieb  \r\nTel. 0221 1\r\n\r\n");
    EXPECT_EQ(contacts[1], ">Gro\xC3\x9Fkunden\r\nHerr M\xC3\xBCller\r\n");
    EXPECT_EQ(contacts[2], "> \r\nx\r\n");
  }
  std::vector<std::string> contacts = {"alt"};
  LoadContacts(folder.path() + "fehlt.txt", contacts);
  EXPECT_TRUE(contacts.empty());
}

// The title is the text after ">" up to the first CR or LF, without blanks at either end. An entry
// without a line break is all title, and an empty one is accepted.
TEST(ContactFileTest, Titles) {
  struct Case {
    std::string entry;
    std::string title;
  } cases[] = {
      {">  Vertrieb  \r\nTel.\r\n", "Vertrieb"},
      {">Gro\xC3\x9Fkunden\r\n", "Gro\xC3\x9Fkunden"},
      {"> \tTab \r\n", "\tTab"},  // tabs are not blanks
      {">Ohne Umbruch ", "Ohne Umbruch"},
      {">Nur LF\nzweite Zeile", "Nur LF"},
      {">", ""},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(ContactTitle(c.entry), c.title) << c.entry;
}

TEST(ContactFileTest, WritesEntriesAs8BitTextAndCutsTheFile) {
  TempFolder folder;
  // The old file is longer than the new text, so what remains of its 500 bytes must be cut off.
  const std::string path = folder.Write("Kontakt.txt", std::string(500, 'o'));
  const std::vector<std::string> contacts = {
      ">Vertrieb\r\nHerr M\xC3\xBCller\r\n",
      ">Technik\r\nohne Umbruch",  // edited: lost its final line break
      "",
      ">Lager\r\n",
  };
  ASSERT_TRUE(WriteContactFile(path, contacts));
  // The entry without a final line break gets one; otherwise ">Lager" would continue its last line
  // and no longer start an entry. The empty entry writes nothing, so the list read back below has
  // three elements.
  EXPECT_EQ(folder.Read("Kontakt.txt"),
            ">Vertrieb\r\nHerr M\xFCller\r\n>Technik\r\nohne Umbruch\r\n>Lager\r\n");

  // Read back, the edited entry stays apart from the next one.
  std::vector<std::string> reread;
  LoadContacts(path, reread);
  EXPECT_EQ(reread, (std::vector<std::string>{contacts[0], contacts[1] + "\r\n", contacts[3]}));

  // A new file is created; no entries give an empty file.
  ASSERT_TRUE(WriteContactFile(folder.path() + "neu.txt", {}));
  EXPECT_EQ(FileSizeOf(folder.path() + "neu.txt"), 0);
}

TEST(ContactFileTest, WriteFailureIsReported) {
  TempFolder folder;
  EXPECT_FALSE(WriteContactFile(folder.path() + "fehlt/Kontakt.txt", {">A\r\n"}));

  const std::string path = folder.Write("Kontakt.txt", ">Alt\r\n");
  // Holding the file open without sharing makes the write fail. The old text must survive, so the
  // file may not be emptied before it is opened successfully. The holder is closed before the file
  // is read again.
  File holder;
  ASSERT_TRUE(holder.Open(path, FileAccess::ReadWrite, FileSharing::NotShared));
  EXPECT_FALSE(WriteContactFile(path, {">Neu\r\n"}));
  holder.Close();
  EXPECT_EQ(folder.Read("Kontakt.txt"), ">Alt\r\n");
}

// Each line is one notice, blank ones too, so the last line without a line end makes seven. The
// first character is the price type, the second is skipped whatever it is, and the rest is the
// text: "W:  Blanks" keeps both blanks. For a repeated type the first line applies, and case
// matters.
TEST(NoticeFileTest, LinesAndLookupByPriceType) {
  TempFolder folder;
  for (const Encoded& e : InEveryEncoding(
           u"R Hinweis f\u00fcr R\r\n\r\nW:  Blanks bleiben \r\n"
           u"R zweiter R\r\n\u00c4 Umlaut\r\nK\r\nX")) {
    SCOPED_TRACE(e.name);
    std::vector<std::string> notices = {"alt"};
    LoadNotices(folder.Write("Hinweise.txt", e.bytes), notices);
    ASSERT_EQ(notices.size(), 7u);
    EXPECT_EQ(notices[1], "");
    EXPECT_EQ(notices[2], "W:  Blanks bleiben ");

    struct Case {
      std::string price_type;
      std::string text;
    } cases[] = {
        {"R", "Hinweis f\xC3\xBCr R"},
        {"W", "  Blanks bleiben "},
        {"\xC3\x84", "Umlaut"},  // counted by characters, not bytes
        {"K", ""},
        {"X", ""},
        {"Z", ""},
        {"", ""},
        {"r", ""},
    };
    for (const Case& c : cases) {
      EXPECT_EQ(NoticeText(notices, c.price_type), c.text) << c.price_type;
    }
  }
  std::vector<std::string> notices = {"alt"};
  LoadNotices(folder.path() + "fehlt.txt", notices);
  EXPECT_TRUE(notices.empty());
}

TEST(CompanyFilesTest, OddBytesDoNotUpsetTheReaders) {
  TempFolder folder;
  // Lengths are passed explicitly because the literals contain zero bytes. The double CR before
  // the LF ends two lines, which puts the long line in slot 2. FF FE stands at the end, so it is
  // two ordinary characters and not a byte order mark.
  const std::string odd = std::string("\0>\0[\r\r\n", 7) + std::string(200000, 'z') +
                          std::string("\n>\0x\xFF\xFE", 6);
  const std::string path = folder.Write("odd.txt", odd);
  BranchFile branch;
  EXPECT_TRUE(LoadBranchFile(path, branch));
  EXPECT_EQ(branch.companyLines[0], std::string("\0>\0[", 4));
  EXPECT_EQ(branch.companyLines[2].size(), 200000u);
  std::vector<std::string> contacts;
  LoadContacts(path, contacts);
  // The first line starts with a zero byte, not with ">", so just the last line opens an entry.
  ASSERT_EQ(contacts.size(), 1u);
  EXPECT_EQ(ContactTitle(contacts[0]), std::string("\0x\xC3\xBF\xC3\xBE", 6));
  std::vector<std::string> notices;
  LoadNotices(path, notices);
  EXPECT_EQ(notices.size(), 4u);
  // The zero byte is a valid price type here; the ">" after it is the skipped second character.
  EXPECT_EQ(NoticeText(notices, std::string(1, '\0')), std::string("\0[", 2));

  // A UTF-16 file with an odd number of bytes.
  LoadNotices(folder.Write("odd16.txt", std::string("\xFF\xFE" "A\0 \0x", 7)), notices);
  // The last byte is half a character. What becomes of it is left open; the reader just has to
  // return the text before it.
  EXPECT_FALSE(notices.empty());
}

}  // namespace
}  // namespace quendrik
