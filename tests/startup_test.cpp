// Start-up without windows: folders, user name, discount file installation
// and choice, settings, the loading steps and the end messages.
#include "app/startup.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>

#include <filesystem>
#include <memory>
#include <regex>

#include "platform/file.h"
#include "platform/system.h"
#include "platform/text.h"
#include "support/fixture.h"
#include "support/scripted_ui.h"
#include "support/write_faults.h"

namespace quendrik {
namespace {

namespace fs = std::filesystem;
using testing::AnsiLines;
using testing::MakeArticleFile;
using testing::RecordSpec;
using testing::ScriptedUi;
using testing::StepFaults;
using testing::TempFolder;

// ---------------------------------------------------------------- folders

TEST(DataFolderTest, ProgramDataEmptyKeepsProgramFolder) {
  TempFolder tmp;
  const std::string program = tmp.path() + "Programme/Quendrik/";
  // The program does lie under the program files folder here, so the empty first field alone
  // decides: with no shared data folder to move to, the program folder stays.
  EXPECT_EQ(DataFolderFor(program, {"", tmp.path() + "Programme"}), program);
}

// Upper and lower case are evened out for the comparison, while the result keeps the data folder's
// own spelling. The given path gets its missing "/" and the program's subfolder, and the whole
// chain Daten/Alle/Quendrik Preisliste is created on the way.
TEST(DataFolderTest, InstalledUnderProgramFilesIgnoringCase) {
  TempFolder tmp;
  const std::string program = tmp.path() + "programme/quendrik/";
  const std::string data = tmp.path() + "Daten/Alle";  // parents missing, no "/"
  const std::string folder = DataFolderFor(program, {data, tmp.path() + "PROGRAMME"});
  EXPECT_EQ(folder, data + "/Quendrik Preisliste/");
  EXPECT_TRUE(fs::is_directory(folder));
}

TEST(DataFolderTest, NotUnderProgramFilesKeepsProgramFolder) {
  TempFolder tmp;
  const std::string data = tmp.path() + "Daten/";
  struct Case {
    std::string program;
    std::string files;
  };
  const Case cases[] = {
      {tmp.path() + "woanders/Quendrik/", tmp.path() + "Programme/"},
      // The "/" added to the program files folder keeps a longer sibling out.
      {tmp.path() + "Programme2/Quendrik/", tmp.path() + "Programme"},
      // An empty program files folder names no folder.
      {tmp.path() + "Programme/Quendrik/", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DataFolderFor(c.program, {data, c.files}), c.program) << c.files;
  }
  // Choosing the program folder must leave no trace elsewhere: a data folder created before the
  // decision was made would be found here.
  EXPECT_FALSE(fs::exists(data));
}

// A program folder given without its closing "/" gets one, and the data folder takes the completed
// form. Later code joins file names straight onto these paths, so the "/" has to be there.
TEST(DataFolderTest, SettleFoldersCompletesTheProgramFolder) {
  AppState state;
  SettleFolders(state, "/nirgends/quendrik", {"", "/opt/"});
  EXPECT_EQ(state.programFolder, "/nirgends/quendrik/");
  EXPECT_EQ(state.dataFolder, "/nirgends/quendrik/");
  // Where the output folder lies depends on XDG_RUNTIME_DIR and the temporary folder of the
  // machine that runs the test, so the form of the path is checked and not its value.
  ASSERT_FALSE(state.tempFolder.empty());
  EXPECT_EQ(state.tempFolder.back(), '/');
}

// The limit counts characters, not bytes: 31 umlauts take 62 bytes in UTF-8 and still pass. A name
// that is too long is replaced as a whole and not shortened, so 32 letters give "Benutzer".
TEST(UserNameTest, EmptyOrLongerThan31CharactersGivesBenutzer) {
  struct Case {
    std::string signedIn;
    std::string expected;
  };
  std::string umlauts;
  for (int i = 0; i < 31; ++i) umlauts += "ä";  // 62 bytes, 31 characters
  const Case cases[] = {
      {"", "Benutzer"},
      {std::string(31, 'm'), std::string(31, 'm')},
      {std::string(32, 'm'), "Benutzer"},
      {umlauts, umlauts},
      {"meier", "meier"},
  };
  for (const Case& c : cases) EXPECT_EQ(UserNameFrom(c.signedIn), c.expected) << c.signedIn;
}

TEST(TodayTextTest, DayMonthYearWithLeadingZeros) {
  // The date goes in as year, month, day and comes out the other way round, with 3 and 5 padded to
  // "03" and "05".
  EXPECT_EQ(TodayTextFor({2018, 3, 5}), "05.03.2018");
}

// ------------------------------------------------- discount file installation

TEST(DiscountArgumentTest, ExtensionComparedInLowerCase) {
  EXPECT_TRUE(IsDiscountFileArgument("/media/stick/1234567.ESK"));
  EXPECT_TRUE(IsDiscountFileArgument("kunde.esk"));
  EXPECT_FALSE(IsDiscountFileArgument(""));
  // Just the end of the file name counts: neither ".esk" in front of a further extension nor "esk"
  // in the name of a folder makes a discount file.
  EXPECT_FALSE(IsDiscountFileArgument("/media/stick/kunde.esk.txt"));
  EXPECT_FALSE(IsDiscountFileArgument("/media/esk.d/kunde"));
}

// One run of InstallDiscountFile: the situation it meets, the answers the user gives, and the
// messages, result and copy that must follow.
struct InstallCase {
  const char* name;
  // The discount file already lies in the data folder. Nothing is copied then and the question
  // about saving is left out, so the start question comes first.
  bool sameFolder;
  // Brought about by naming a data folder that is not created, so the copy has no place to go.
  bool copyFails;
  // With another instance running, a note that the data count from the next opening takes the
  // place of the start question.
  bool anotherInstance;
  // Used up in order by the messages that leave a choice, NoteWithCancel and Question. A Warning
  // or a Note takes none, so those cases script one answer for two messages.
  std::vector<Answer> answers;
  std::vector<MessageKind> expectedKinds;
  // In these cases just a No to the start question gives false; a failed copy or a cancelled one
  // lets the program go on.
  bool expectedGoOn;
  // Looked at only when the folders differ. In the same-folder cases the source itself lies at the
  // target path, so its presence would say nothing about a copy.
  bool expectedCopy;
};

TEST(InstallDiscountFileTest, QuestionsAndCopy) {
  const InstallCase cases[] = {
      {"ok copies, then start question", false, false, false, {Answer::Ok, Answer::Yes},
       {MessageKind::NoteWithCancel, MessageKind::Question}, true, true},
      {"copy fails: warning, no start question", false, true, false, {Answer::Ok},
       {MessageKind::NoteWithCancel, MessageKind::Warning}, true, false},
      {"copy while another instance runs", false, false, true, {Answer::Ok},
       {MessageKind::NoteWithCancel, MessageKind::Note}, true, true},
      {"cancel still asks to start", false, false, false, {Answer::Cancel, Answer::Yes},
       {MessageKind::NoteWithCancel, MessageKind::Question}, true, false},
      {"same folder: only the start question", true, false, false, {Answer::Yes},
       {MessageKind::Question}, true, false},
      {"no to the start question ends", false, false, false, {Answer::Ok, Answer::No},
       {MessageKind::NoteWithCancel, MessageKind::Question}, false, true},
      {"same folder and no ends", true, false, false, {Answer::No}, {MessageKind::Question},
       false, false},
  };
  for (const InstallCase& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder tmp;
    fs::create_directory(tmp.path() + "stick");
    fs::create_directory(tmp.path() + "daten");
    const std::string data = tmp.path() + (c.copyFails ? "fehlt/" : "daten/");
    const std::string source_folder = c.sameFolder ? data : tmp.path() + "stick/";
    if (c.sameFolder) fs::create_directories(data);
    const std::string source = source_folder + "1234567.ESK";
    // Write takes a path relative to the temporary folder, hence the prefix is cut off. These two
    // lines pass as a discount file because no branch file is handed over, so the customer number
    // is not checked against a marker.
    tmp.Write(source.substr(tmp.path().size()), "Kunde\r\n:RABATT\r\n");

    ScriptedUi ui;
    ui.nextAnswers.assign(c.answers.begin(), c.answers.end());
    EXPECT_EQ(InstallDiscountFile(source, data, ui, c.anotherInstance), c.expectedGoOn);
    ASSERT_EQ(ui.messages.size(), c.expectedKinds.size());
    for (size_t i = 0; i < c.expectedKinds.size(); ++i) {
      EXPECT_EQ(ui.messages[i].kind, c.expectedKinds[i]) << i;
    }
    // An answer left over would mean that an expected question was not asked.
    EXPECT_TRUE(ui.nextAnswers.empty());
    if (!c.sameFolder) {
      EXPECT_EQ(ui.messages[0].text,
                "Die Rabattdatei wird in Ihrem Quendrik-Ordner gespeichert\r" + data);
      EXPECT_EQ(fs::exists(data + "1234567.ESK"), c.expectedCopy);
    }
    if (c.copyFails) {
      EXPECT_EQ(ui.messages[1].text, "Bitte Datei von Hand im Quendrik-Ordner speichern\r" + data);
    }
    if (c.anotherInstance) {
      EXPECT_EQ(ui.messages[1].text,
                "Die neuen Daten werden mit dem nächsten Öffnen\rder Quendrik Preisliste "
                "berücksichtigt");
    }
    // The start question, where it comes at all, is the last message. After a warning or the note
    // about the other instance nothing more is asked.
    if (ui.messages.back().kind == MessageKind::Question) {
      EXPECT_EQ(ui.messages.back().text, "Quendrik Preisliste jetzt starten?");
    }
    // Installing copies and does not move: the file on the stick is still there after success,
    // failure and cancel alike.
    EXPECT_TRUE(fs::exists(source));
  }
}

TEST(InstallDiscountFileTest, FailedCopyKeepsTheInstalledFile) {
  if (!fs::exists("/proc/self/mem")) GTEST_SKIP() << "no /proc/self/mem to fail a read";
  TempFolder tmp;
  fs::create_directory(tmp.path() + "stick");
  fs::create_directory(tmp.path() + "daten");
  const std::string data = tmp.path() + "daten/";
  tmp.Write("daten/1234567.ESK", "Installiert\r\n");
  // The new file opens but cannot be read (memory the process has not mapped).
  const std::string source = tmp.path() + "stick/1234567.ESK";
  // /proc/self/mem counts as a regular file, so it is not turned away as "not plain"; the failure
  // comes with the first read, at address 0. That reaches the path where the copy has begun and
  // must be given up.
  fs::create_symlink("/proc/self/mem", source);

  ScriptedUi ui;
  ui.nextAnswers = {Answer::Ok};
  EXPECT_TRUE(InstallDiscountFile(source, data, ui, false));
  ASSERT_EQ(ui.messages.size(), 2u);
  EXPECT_EQ(ui.messages[1].kind, MessageKind::Warning);
  EXPECT_EQ(ui.messages[1].text, "Bitte Datei von Hand im Quendrik-Ordner speichern\r" + data);
  EXPECT_EQ(tmp.Read("daten/1234567.ESK"), "Installiert\r\n");
  // The iterator lists names with a leading dot too, so a temporary file left by the broken copy
  // would show up beside the installed one.
  std::vector<std::string> left;
  for (const auto& entry : fs::directory_iterator(data)) left.push_back(entry.path().filename());
  EXPECT_EQ(left, std::vector<std::string>{"1234567.ESK"});
}

// Only a plain file that reads as a valid discount file is installed, and
// only a whole, unchanged copy of it; anything else is named with its
// reason, and the installed file stays as it was, with nothing beside it.
TEST(InstallDiscountFileTest, OnlyAValidPlainFileIsInstalledWhole) {
  // Differs from every source below in name line and customer number, so the comparison at the end
  // tells a kept file from a replaced one.
  const std::string installed = AnsiLines({"Installiert", "", "", "", "", "", "7654321", ":RABATT"});
  // The seventh line is the customer number. Seven characters fit the branch marker "D", while the
  // "123456" of a case below is one short and is refused with that marker.
  const std::string valid = AnsiLines({"Kunde", "", "", "", "", "!300", "1234567", ":RABATT",
                                       "000;Alles;-;500"});
  std::string large = valid;  // big enough to be copied in many blocks
  for (int i = 0; i < 3000; ++i) large += testing::Numbered("*", 1000000 + i) + ";-;-;1234\r\n";
  std::string random;
  // A fixed start value gives the same bytes in each run, so a failure can be repeated. The
  // unsigned product wraps at 32 bits by definition, and the top byte is taken because the low
  // bits of such a generator repeat quickly. The first step turns 4711 into 1749903380, whose top
  // byte is 104.
  uint32_t x = 4711;
  for (int i = 0; i < 5000; ++i) {
    x = x * 1103515245u + 12345u;
    random += static_cast<char>(x >> 24);
  }
  enum class Source { Bytes, Fifo, DevZero };
  struct Case {
    const char* name;
    Source kind;
    std::string bytes;
    const char* branchMarker;  // nullptr: no branch file
    bool shrinks;              // the source is cut while it is copied
    const char* reason;        // nullptr: installed
    // A file refused for what it is ends the start. One that merely changed during the copy costs
    // the installation but not the start, so it is the one refused case with true.
    bool goOn;
  };
  const Case cases[] = {
      {"random bytes", Source::Bytes, random, "D", false,
       "\nwird nicht \u00FCbernommen: sie ist keine g\u00FCltige Rabattdatei.", false},
      {"a FIFO", Source::Fifo, "", "D", false,
       "\nwird nicht \u00FCbernommen: sie ist keine gew\u00F6hnliche Datei.", false},
      {"a link to /dev/zero", Source::DevZero, "", "D", false,
       "\nwird nicht \u00FCbernommen: sie ist keine gew\u00F6hnliche Datei.", false},
      {"customer number too short for D", Source::Bytes,
       AnsiLines({"Kunde", "", "", "", "", "", "123456", ":RABATT"}), "D", false,
       "\nwird nicht \u00FCbernommen: sie ist keine g\u00FCltige Rabattdatei.", false},
      {"cut while copied", Source::Bytes, large, "D", true,
       "\nwird nicht \u00FCbernommen: sie hat sich beim Kopieren ver\u00E4ndert.", true},
      {"valid", Source::Bytes, valid, "D", false, nullptr, true},
      // Without a branch file the number's fit is not known here; start-up
      // then stops at the missing branch file anyway.
      {"short number, no branch file", Source::Bytes,
       AnsiLines({"Kunde", "", "", "", "", "", "123456", ":RABATT"}), nullptr, false, nullptr,
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder tmp;
    fs::create_directory(tmp.path() + "stick");
    fs::create_directory(tmp.path() + "daten");
    fs::create_directory(tmp.path() + "programm");
    const std::string data = tmp.path() + "daten/";
    const std::string branch_file = tmp.path() + "programm/Quendrik.dat";
    if (c.branchMarker) tmp.Write("programm/Quendrik.dat", AnsiLines({c.branchMarker, "["}));
    // It has the same name as the new file, so an installation would have to replace it; a refused
    // source must leave exactly these bytes.
    tmp.Write("daten/1234567.ESK", installed);
    const std::string source = tmp.path() + "stick/1234567.ESK";
    switch (c.kind) {
      case Source::Bytes:
        tmp.Write("stick/1234567.ESK", c.bytes);
        break;
      case Source::Fifo:
        // Opening a FIFO to read normally waits for a writer, and none comes here. If its kind
        // were not settled without such a wait, the test would hang instead of failing.
        ASSERT_EQ(mkfifo(source.c_str(), 0600), 0);
        break;
      case Source::DevZero:
        // Reading to the end would not finish, since /dev/zero has no end; the refusal has to come
        // from the kind of file behind the link.
        fs::create_symlink("/dev/zero", source);
        break;
    }
    StepFaults faults;
    if (c.shrinks) {
      // The hook runs inside the copy and cuts the source to half its bytes, a moment that could
      // not be hit reliably from outside. The references it captures live until the end of this
      // loop pass, longer than the call that uses them.
      faults = StepFaults(2, FaultAction::Go);
      faults.beforeAt = [&source, &c] {
        ASSERT_EQ(::truncate(source.c_str(), static_cast<off_t>(c.bytes.size() / 2)), 0);
      };
    }

    ScriptedUi ui;
    // The Yes is there for the start question, which comes only after a successful installation.
    // In the refused cases it stays unused, so the queue is not checked for being empty here.
    ui.nextAnswers = {Answer::Ok, Answer::Yes};
    EXPECT_EQ(InstallDiscountFile(source, data, ui, false, branch_file, &faults), c.goOn);
    ASSERT_GE(ui.messages.size(), 2u);
    EXPECT_EQ(ui.messages[0].kind, MessageKind::NoteWithCancel);
    if (c.reason) {
      ASSERT_EQ(ui.messages.size(), 2u);
      EXPECT_EQ(ui.messages[1].kind, MessageKind::Warning);
      EXPECT_EQ(ui.messages[1].text, "Die Rabattdatei\n" + source + c.reason);
      EXPECT_EQ(tmp.Read("daten/1234567.ESK"), installed);
    } else {
      ASSERT_EQ(ui.messages.size(), 2u);
      EXPECT_EQ(ui.messages[1].text, "Quendrik Preisliste jetzt starten?");
      // Byte for byte the source, which also rules out a copy that stopped early or changed line
      // ends.
      EXPECT_EQ(tmp.Read("daten/1234567.ESK"), c.bytes);
    }
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(data)) left.push_back(entry.path().filename());
    EXPECT_EQ(left, std::vector<std::string>{"1234567.ESK"});
  }
}

// On a file system that tells case apart the upper-case path names a folder that does not exist.
// An exact comparison would therefore ask about saving and try to copy; the single start question
// shows that both paths were taken for the same folder.
TEST(InstallDiscountFileTest, FolderComparedInLowerCase) {
  TempFolder tmp;
  const std::string source = tmp.Write("1234567.ESK", "Kunde\r\n");
  std::string upper = tmp.path();
  // toupper is defined for values of unsigned char, and a plain char may be negative for bytes
  // above 127, hence the inner cast.
  for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  ScriptedUi ui;
  ui.nextAnswers = {Answer::Yes};
  EXPECT_TRUE(InstallDiscountFile(source, upper, ui, false));
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(ui.messages[0].kind, MessageKind::Question);
}

// ------------------------------------------------------ choosing the file

TEST(ChooseDiscountFileTest, FirstNameWithADigitWins) {
  struct Case {
    std::vector<std::string> listed;  // in the order a file system lists them
    const char* chosen;
  };
  // Among names with a digit the first in byte order wins, so 1234567.ESK beats 9999999.ESK
  // although it is listed later. Without one the highest first byte wins: 0xC3 comes after "k"
  // (0x6B), and that after "K" (0x4B).
  const Case cases[] = {
      {{"Kunde.ESK", "1.ESK", "2.ESK", "Z.ESK"}, "1.ESK"},
      {{"9999999.ESK", "Kunde.ESK", "1234567.ESK"}, "1234567.ESK"},
      // Without a digit the name last in byte order, whatever the listing.
      {{"Kunde.ESK", "Alt.ESK"}, "Kunde.ESK"},
      {{"Alt.ESK", "Kunde.ESK"}, "Kunde.ESK"},
      {{"kunde.esk", "Kunde.ESK", "\xC3\x84nderung.ESK"}, "\xC3\x84nderung.ESK"},  // bytes, not case
      {{}, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ChooseDiscountFileName(c.listed), c.chosen) << ::testing::PrintToString(c.listed);
  }
}

TEST(ChooseDiscountFileTest, FromTheFolderListing) {
  TempFolder tmp;
  tmp.Write("Kunde.ESK", "x");
  tmp.Write("1234567.ESK", "x");
  tmp.Write("9999999.txt", "x");
  // By name this would sort before 1234567.ESK and win if it were taken for a file.
  fs::create_directory(tmp.path() + "0000000.ESK");  // folders are skipped
  EXPECT_EQ(ChooseDiscountFile(tmp.path()), tmp.path() + "1234567.ESK");
}

TEST(ChooseDiscountFileTest, WithoutDigitsTheLastNameInByteOrder) {
  TempFolder tmp;
  tmp.Write("Kunde.ESK", "x");
  tmp.Write("Alt.ESK", "x");
  tmp.Write("Neu.esk", "x");
  tmp.Write("Beta.ESK", "x");
  // "N" comes after "K", "B" and "A", so Neu.esk is last; its lower-case extension does not shut
  // it out of the choice.
  EXPECT_EQ(ChooseDiscountFile(tmp.path()), tmp.path() + "Neu.esk");
}

// The two empty results differ. A folder that can be listed but holds no discount file gives the
// folder path with no name behind it, while a folder that cannot be listed gives an empty string.
// Callers can tell them apart by that.
TEST(ChooseDiscountFileTest, LowerCaseExtensionNoneAndUnlistable) {
  TempFolder tmp;
  EXPECT_EQ(ChooseDiscountFile(tmp.path()), tmp.path());  // the folder itself
  tmp.Write("7654321.esk", "x");
  EXPECT_EQ(ChooseDiscountFile(tmp.path()), tmp.path() + "7654321.esk");
  EXPECT_EQ(ChooseDiscountFile(tmp.path() + "fehlt/"), "");
}

// ---------------------------------------------------------------- settings

TEST(SettingsTest, DefaultsWithoutAFile) {
  IniStore ini;
  ini.path = "/nirgends/tester.ini";
  EXPECT_FALSE(ini.Load());
  Settings settings;
  // Values set beforehand show that LoadSettings writes the defaults itself and does not just
  // leave untouched fields alone.
  settings.listGross = 7;
  settings.editorProgram = "alt";
  LoadSettings(ini, settings);
  EXPECT_EQ(settings.listGross, 0);
  EXPECT_EQ(settings.netHidden, 0);
  EXPECT_EQ(settings.netHiddenPermanent, 0);
  EXPECT_EQ(settings.editorChoice, 0);
  EXPECT_EQ(settings.editorProgram, "");
  EXPECT_EQ(settings.contactIndex, 0);
  EXPECT_EQ(settings.contactEditable, 0);
  // Reading a key uses the section selected at that moment, so LoadSettings has to select
  // "Settings" first; it stays selected afterwards.
  EXPECT_EQ(ini.currentSection, "Settings");
}

// ---------------------------------------------------------- loading steps

// A complete small catalogue: branch file with marker `marker`, two groups,
// three articles, and optionally a discount file with customer `number`.
struct Catalogue {
  // Each catalogue has a folder of its own that lives as long as the catalogue. The paths in a
  // state made by State() point into it, so the state must not be used longer than the catalogue.
  TempFolder tmp;
  std::string folder() const { return tmp.path(); }

  // The marker on the first line decides which customer numbers are valid: in these tests "D"
  // takes seven characters and refuses six or two, while "A" accepts two as well.
  void WriteBranch(const std::string& marker) const {
    tmp.Write("Quendrik.dat", AnsiLines({marker, "Musterfirma Großhandel GmbH", "Zentrale Nord",
                                         "mailto:info@example.invalid", "", "", "",
                                         "[Verkaufshäuser]",
                                         "Nordstadt,Hafenweg 7,21000 Nordstadt,040 1111"}));
  }
  // The group codes AB001 and AB002 are those the articles below refer to. The line "Ende" closes
  // the list and does not become an entry of the tree.
  void WriteGroups() const {
    tmp.Write("Wgruppen.str", AnsiLines({"    1AB   Armaturen", "    1AB001Ventile",
                                         "    3AB002Rohre", "    4?????Ende"}));
  }
  // A length other than 119 spoils the first record only. With 118 the byte at offset 118 is taken
  // out, with 120 an "x" is put in at offset 119; the records behind it keep their content but
  // move by one byte.
  void WriteArticles(size_t first_record_length = 119) const {
    std::string bytes = MakeArticleFile({
        {"120.4711", "Absperrventil 1/2 Zoll", "Messing", " ", "St", "12345", "V1", "AB001", " ", ""},
        {"120.4712", "Kugelhahn 3/4 Zoll", "", " ", "St", "2000", "V1", "AB001", " ", ""},
        {"130.1000", "Kupferrohr 12 x 1,0 mm", "", " ", "m", "890", "R1", "AB002", " ", ""},
    });
    if (first_record_length < 119) bytes.erase(first_record_length, 119 - first_record_length);
    if (first_record_length > 119) bytes.insert(119, first_record_length - 119, 'x');
    tmp.Write("Artikel.dat", bytes);
  }
  // The header lines come first, with the customer number on the seventh. "X300" on the sixth
  // gives the base discount of 300, and the one line after ":RABATT" gives the single group
  // discount.
  void WriteDiscount(const std::string& name, const std::string& number) const {
    tmp.Write(name, AnsiLines({"Technik Meier GmbH", "Haustechnik", "", "Hauptstr. 5",
                               "31000 Beispielort", "X300", number, "2024", ":RABATT",
                               "V1  " + PadRight("Ventile", 40) + " 35002000"}));
  }
  void WriteAll() const {
    WriteBranch("D");
    WriteGroups();
    WriteArticles();
    WriteDiscount("1234567.ESK", "1234567");
  }

  // All three folders are the same one, so whatever a test writes there is found at each step. The
  // user name "tester" gives the settings file its name, tester.ini.
  AppState State() const {
    AppState state;
    state.programFolder = folder();
    state.dataFolder = folder();
    state.tempFolder = folder();
    state.userName = "tester";
    return state;
  }
};

TEST(LoadCatalogueTest, CompleteCatalogueIsReady) {
  Catalogue cat;
  cat.WriteAll();
  // ListBrutto stands in two sections with different values. The 1 expected below can only come
  // from [Settings]; a search that ignored sections would meet the 0 of [MainWin] first.
  cat.tmp.Write("tester.ini",
                "[MainWin]\r\nListBrutto=0\r\n[Settings]\r\nListBrutto=1\r\nNurBrutto=1\r\n"
                "Editor=2\r\nEditProg=/usr/bin/kate\r\nKontakt=3\r\nKontaktEdit=1\r\n");
  AppState state = cat.State();
  ASSERT_EQ(LoadCatalogue(state, {}), LoadOutcome::Ready);
  EXPECT_EQ(state.missingFiles, "");
  EXPECT_EQ(state.ini.path, cat.folder() + "tester.ini");
  EXPECT_EQ(state.settings.listGross, 1);
  EXPECT_EQ(state.settings.netHidden, 1);
  // One key, NurBrutto, feeds both this field and netHidden.
  EXPECT_EQ(state.settings.netHiddenPermanent, 1);
  EXPECT_EQ(state.settings.editorChoice, 2);
  EXPECT_EQ(state.settings.editorProgram, "/usr/bin/kate");
  EXPECT_EQ(state.settings.contactIndex, 3);
  EXPECT_EQ(state.settings.contactEditable, 1);
  // The date of the day changes from run to run, so its form is checked; TodayTextTest covers the
  // value.
  EXPECT_TRUE(std::regex_match(state.todayText, std::regex(R"(\d\d\.\d\d\.\d{4})")));
  EXPECT_EQ(state.discount.path, cat.folder() + "1234567.ESK");
  EXPECT_EQ(HeaderLine(state.discount, 1), "Technik Meier GmbH");
  EXPECT_EQ(state.branch.companyLines[0], "D");
  EXPECT_TRUE(state.articles.file.IsOpen());
  EXPECT_TRUE(EndMessages(LoadOutcome::Ready, state.missingFiles).empty());

  ScriptedUi ui;
  FinishStart(state, ui);
  EXPECT_EQ(state.discount.groupDiscounts.size(), 1u);
  EXPECT_EQ(state.discount.baseDiscount, 300);
  EXPECT_EQ(state.browse.selectedGroup, 0);
  EXPECT_EQ(ui.statusFields[0], "Gruppe: 0");
  ASSERT_EQ(ui.treeItems.size(), 4u);  // root, one level, two groups; not the end line
  EXPECT_EQ(ui.treeItems[3].first, "Rohre");
  EXPECT_TRUE(ui.messages.empty());
  // After LoadOutcome::Ready the article file is still open for browsing, so the test closes it.
  CloseArticleFile(state.articles);
}

// A group file of more lines than the group tree can show in good time is
// refused at start with a message naming it; up to the limit it is read.
TEST(LoadCatalogueTest, AGroupFileOfTooManyLinesIsRefused) {
  struct Case {
    const char* name;
    size_t lines;
    LoadOutcome expected;
    std::string expectedMissing;
    // At the limit this is one more than the number of lines because of the root. A refused file
    // leaves the list empty, without even the root.
    size_t expectedGroups;  // entries read, the root included
  };
  const Case cases[] = {
      {"at the limit", kMaxGroupLines, LoadOutcome::Ready, "", kMaxGroupLines + 1},
      {"one line more", kMaxGroupLines + 1, LoadOutcome::MissingFiles,
       " Wgruppen.str (mehr als 50.000 Zeilen)", 0},
      {"a million lines", 1000000, LoadOutcome::MissingFiles,
       " Wgruppen.str (mehr als 50.000 Zeilen)", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Catalogue cat;
    cat.WriteAll();
    std::string bytes = "    1AB   Armaturen\r\n";
    // Counting starts at 1 because the heading line before the loop is the first one, so the file
    // has exactly c.lines lines.
    for (size_t i = 1; i < c.lines; ++i) bytes += "    1AB001Ventile\r\n";
    cat.tmp.Write("Wgruppen.str", bytes);
    AppState state = cat.State();
    EXPECT_EQ(LoadCatalogue(state, {}), c.expected);
    EXPECT_EQ(state.missingFiles, c.expectedMissing);
    EXPECT_EQ(state.groups.size(), c.expectedGroups);
    if (!c.expectedMissing.empty()) {
      EXPECT_EQ(EndMessages(c.expected, state.missingFiles),
                std::vector<std::string>{"Quendrik-Preisliste nicht vollst\u00E4ndig!\nEs fehlt: "
                                         " Wgruppen.str (mehr als 50.000 Zeilen)"});
    }
    // A refused group file does not end the loading steps, so the article file may have been
    // opened in those cases too.
    if (state.articles.file.IsOpen()) CloseArticleFile(state.articles);
  }
}

// Writers that were killed leave their temporary file beside the target.
// The next start removes those of writers that are gone, told by the lock
// every writer holds on its file, not by the process number in the name
// (a number that a live process has now, 1, does not keep a file) nor by
// its time; a save running now holds its file and keeps it. A link is
// never followed or removed.
TEST(LoadCatalogueTest, StrayTempFilesOfKilledSavesAreRemoved) {
  // Dead is a leftover that nobody holds open, Held one that a writer still has open and locked,
  // Link a symbolic link with a fitting name.
  enum class Kind { Dead, Held, Link };
  struct Case {
    const char* name;
    Kind kind;
    bool expectedRemoved;
  };
  // A name fits when it has a leading dot, the target's name, two numbers joined by "-" and then
  // ".tmp" or ".tmp.alt". The last four each break one part of that, such as the missing dot or
  // the "x" in place of a number, and must stay although nobody holds them.
  const Case cases[] = {
      {".tester.ini.4242-0.tmp", Kind::Dead, true},
      {".auftrag.lst.17-3.tmp", Kind::Dead, true},
      {".tester-Wiederherstellung.lst.9-0.tmp", Kind::Dead, true},
      {".1234567.ESK.99-0.tmp", Kind::Dead, true},
      {".Quendrik.csv.5-1.tmp", Kind::Dead, true},
      {".Kontakt.txt.5-0.tmp", Kind::Dead, true},
      {".Artikel.dat.1-0.tmp", Kind::Dead, true},       // process 1 runs, the writer does not
      {".Wgruppen.map.1-0.tmp.alt", Kind::Dead, true},  // a killed switch's kept content
      {".lst.12-0.tmp", Kind::Dead, true},              // beside a file named "lst"
      {".neu.lst.4243-0.tmp", Kind::Held, false},       // a save running in another instance
      {".Wgruppen.str.1-0.tmp", Kind::Held, false},     // a build that runs
      {".verweis.lst.7-0.tmp", Kind::Link, false},      // a link: neither followed nor removed
      {".notizen.tmp", Kind::Dead, false},              // not the writer's name
      {"auftrag.lst.12-0.tmp", Kind::Dead, false},
      {".auftrag.lst.x-0.tmp", Kind::Dead, false},
      {".auftrag.lst.12-.tmp", Kind::Dead, false},
  };
  Catalogue cat;
  cat.WriteAll();
  AppState state = cat.State();
  // The leftovers are written after this moment, so they look no older than the start itself. They
  // must go all the same, because the lock decides and not the age.
  state.startedAt = static_cast<int64_t>(::time(nullptr));
  const std::string victim = cat.tmp.Write("wichtig.txt", "bleibt");
  // Keeps the files open, and so locked, until the test ends. Closed before LoadCatalogue ran,
  // they would look like leftovers of dead writers and be removed.
  std::vector<std::unique_ptr<File>> writers;
  for (const Case& c : cases) {
    const std::string path = cat.folder() + c.name;
    if (c.kind == Kind::Link) {
      ASSERT_EQ(::symlink(victim.c_str(), path.c_str()), 0) << c.name;
      continue;
    }
    cat.tmp.Write(c.name, "halb geschrieben");
    if (c.kind == Kind::Held) {
      writers.push_back(std::make_unique<File>());
      ASSERT_TRUE(writers.back()->Open(path, FileAccess::ReadWrite, FileSharing::NotShared)) << c.name;
    }
  }
  ASSERT_EQ(LoadCatalogue(state, {}), LoadOutcome::Ready);
  for (const Case& c : cases) {
    // symlink_status looks at the link itself. Following it would find the target, which is there
    // either way, and hide a removed link.
    EXPECT_EQ(fs::exists(fs::symlink_status(cat.folder() + c.name)), !c.expectedRemoved) << c.name;
  }
  std::string bytes;
  ASSERT_TRUE(ReadWholeFile(victim, bytes));
  EXPECT_EQ(bytes, "bleibt");
  CloseArticleFile(state.articles);
}

// The steps go on after a missing file and collect the names, so the user learns of all of them at
// once. Each name is added with a blank in front, which gives the two blanks after "Es fehlt:". No
// discount file exists here either, and that is not counted as missing.
TEST(LoadCatalogueTest, MissingFilesInStepOrder) {
  Catalogue cat;
  cat.WriteGroups();
  AppState state = cat.State();
  EXPECT_EQ(LoadCatalogue(state, {}), LoadOutcome::MissingFiles);
  EXPECT_EQ(state.missingFiles, " Quendrik.dat Artikel.dat");
  ScriptedUi ui;
  EndStart(state, ui, LoadOutcome::MissingFiles);
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(ui.messages[0].text,
            "Quendrik-Preisliste nicht vollständig!\nEs fehlt:  Quendrik.dat Artikel.dat");
  EXPECT_EQ(ui.messages[0].kind, MessageKind::Warning);
}

// The article file is present and good, so finding it closed shows that loading stopped at the
// discount file. The group file was noted as missing before that, and EndStart reports both: first
// the invalid file, then the list.
TEST(LoadCatalogueTest, InvalidDiscountFileStopsBeforeTheArticleFile) {
  Catalogue cat;
  cat.WriteBranch("D");
  cat.WriteArticles();
  cat.WriteDiscount("1234567.ESK", "123456");  // 6 characters with marker "D"
  AppState state = cat.State();
  EXPECT_EQ(LoadCatalogue(state, {}), LoadOutcome::InvalidDiscountFile);
  EXPECT_FALSE(state.articles.file.IsOpen());
  EXPECT_EQ(state.missingFiles, " Wgruppen.str");
  ScriptedUi ui;
  EndStart(state, ui, LoadOutcome::InvalidDiscountFile);
  EXPECT_EQ(ui.MessageTexts(),
            (std::vector<std::string>{"Ungültige Rabattdatei\n" + cat.folder() + "1234567.ESK",
                                      "Quendrik-Preisliste nicht vollständig!\nEs fehlt:  "
                                      "Wgruppen.str"}));
}

TEST(LoadCatalogueTest, DiscountChoiceDecidesWhichFileIsChecked) {
  Catalogue cat;
  cat.WriteBranch("A");
  cat.WriteGroups();
  cat.WriteArticles();
  cat.WriteDiscount("1234567.ESK", "12");  // any length is valid with "A"
  cat.tmp.Write("Kunde.ESK", AnsiLines({"Kunde", "", "", "", "", "", "12"}));
  {
    AppState state = cat.State();
    EXPECT_EQ(LoadCatalogue(state, {}), LoadOutcome::Ready);
    EXPECT_EQ(state.discount.path, cat.folder() + "1234567.ESK");
  }
  cat.WriteBranch("D");
  {
    // A path handed over goes before the choice from the folder. The header has been read by the
    // time the number "12" is refused for marker "D", so its first line tells which file was
    // checked.
    AppState state = cat.State();
    EXPECT_EQ(LoadCatalogue(state, {cat.folder() + "Kunde.ESK", false}),
              LoadOutcome::InvalidDiscountFile);
    EXPECT_EQ(HeaderLine(state.discount, 1), "Kunde");
  }
  {
    AppState state = cat.State();
    // With the flag set no discount file is used: the files in the folder would both fail with
    // marker "D", yet the start is ready. The header then holds "Listenpreise" as its name and an
    // empty customer number.
    EXPECT_EQ(LoadCatalogue(state, {"", true}), LoadOutcome::Ready);
    EXPECT_EQ(HeaderLine(state.discount, 1), "Listenpreise");
    EXPECT_EQ(HeaderLine(state.discount, 7), "");
    CloseArticleFile(state.articles);
  }
}

TEST(LoadCatalogueTest, ArticleFileFormatIsChecked) {
  // One byte too few and one too many, the nearest wrong lengths on either side of 119.
  for (size_t length : {118u, 120u}) {
    SCOPED_TRACE(length);
    Catalogue cat;
    cat.WriteAll();
    cat.WriteArticles(length);
    AppState state = cat.State();
    EXPECT_EQ(LoadCatalogue(state, {}), LoadOutcome::InvalidArticleFile);
    ScriptedUi ui;
    EndStart(state, ui, LoadOutcome::InvalidArticleFile);
    // Nothing was missing, so the message about an incomplete price list does not follow.
    EXPECT_EQ(ui.MessageTexts(), std::vector<std::string>{"Ungültiges Artikeldateiformat"});
    // The format can only be seen after opening, so a refusal has to close the file again.
    EXPECT_FALSE(state.articles.file.IsOpen());
  }
}

}  // namespace
}  // namespace quendrik
