// The end of a run: edited contacts saved, the window's place and the
// settings written into the INI file, and a failed write reported.
#include "app/shutdown.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "app/contacts.h"
#include "app/startup.h"
#include "catalog/company_files.h"
#include "platform/codepage.h"
#include "platform/system.h"
#include "support/fixture.h"
#include "support/scripted_ui.h"
#include "support/write_faults.h"

namespace quendrik {
namespace {

using testing::AnsiLines;
using testing::ScriptedUi;
using testing::StepFaults;
using testing::StepName;
using testing::TempFolder;

// A run ending with the INI file "meier.ini" in a fresh data folder, loaded
// from `ini_bytes` when given (else there is no file yet), as start-up does.
struct Ending {
  TempFolder folder;
  AppState state;
  ScriptedUi ui;
  ClosingWindow window;

  explicit Ending(const char* ini_bytes = nullptr) {
    state.dataFolder = folder.path();
    state.programFolder = folder.path();
    state.userName = "meier";
    state.ini.path = folder.path() + "meier.ini";
    if (ini_bytes) folder.Write("meier.ini", ini_bytes);
    state.ini.Load(false);
    window.geometry = WindowGeometry{100, 50, 700, false, false};
    window.branch = 2;
    window.attention = "Frau J\u00E4ger";
    state.settings.netHidden = 1;           // this run only
    state.settings.netHiddenPermanent = 0;  // what "NurBrutto" keeps
    state.settings.listGross = 1;
    state.settings.editorChoice = 2;
    state.settings.editorProgram = "/usr/bin/gedit";
    state.settings.contactIndex = 3;
  }

  // The lines of the written file as UTF-8 (after its byte-order mark, or
  // from 8-bit text without one), empty lines left out.
  std::vector<std::string> Lines() const {
    std::string text = folder.Read("meier.ini");
    if (text.rfind("\xEF\xBB\xBF", 0) == 0) {
      text.erase(0, 3);
    } else {
      text = AnsiToUtf8(text);
    }
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
      size_t end = text.find("\r\n", start);
      if (end == std::string::npos) end = text.size();
      if (end > start) lines.push_back(text.substr(start, end - start));
      start = end + 2;
    }
    return lines;
  }
};

TEST(ShutdownTest, WritesBothSectionsInOrderIntoANewFile) {
  Ending end;
  EXPECT_TRUE(ShutDown(end.state, end.ui, end.window));
  EXPECT_EQ(end.Lines(), (std::vector<std::string>{
                             "[MainWin]", "left=100", "top=50", "height=700",
                             "[Settings]", "NurBrutto=0", "ListBrutto=1", "Vhaus=2",
                             "zHd=Frau J\u00E4ger", "Editor=2", "EditProg=/usr/bin/gedit",
                             "Kontakt=3"}));
  // A file the system creates is UTF-8 with its mark.
  EXPECT_EQ(end.folder.Read("meier.ini").rfind("\xEF\xBB\xBF", 0), 0u);
  EXPECT_TRUE(end.ui.errorBoxes.empty());
  EXPECT_TRUE(end.ui.messages.empty());
}

// The outputs' encoding reaches the file once it was chosen, and is read
// back at the next start; a file where it was never chosen keeps its lines.
TEST(ShutdownTest, TheOutputEncodingIsKeptOnceChosen) {
  struct Case {
    const char* name;
    const char* ini;       // the file at the start
    int32_t chosen;        // outputWindows1252 at the end
    const char* expected;  // its line in the written file (nullptr: none)
  };
  const Case cases[] = {
      {"never chosen", nullptr, 0, nullptr},
      {"chosen in this run", nullptr, 1, "AusgabeWindows1252=1"},
      {"chosen before, UTF-8 again", "[Settings]\r\nAusgabeWindows1252=1\r\n", 0,
       "AusgabeWindows1252=0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Ending end(c.ini);
    end.state.settings.outputWindows1252 = c.chosen;
    ASSERT_TRUE(ShutDown(end.state, end.ui, end.window));
    const std::vector<std::string> lines = end.Lines();
    const auto line = std::find_if(lines.begin(), lines.end(), [](const std::string& l) {
      return l.rfind("AusgabeWindows1252=", 0) == 0;
    });
    if (c.expected) {
      ASSERT_NE(line, lines.end());
      EXPECT_EQ(*line, c.expected);
    } else {
      EXPECT_EQ(line, lines.end());
    }
    Ending next(end.folder.Read("meier.ini").c_str());
    LoadSettings(next.state.ini, next.state.settings);
    EXPECT_EQ(next.state.settings.outputWindows1252, c.chosen);
  }
}

TEST(ShutdownTest, WindowPlaceIsKeptWhenMinimisedOrMaximised) {
  struct Case {
    const char* name;
    bool minimised, maximised;
    std::vector<std::string> mainWin;
  };
  const Case cases[] = {
      {"normal", false, false, {"left=100", "top=50", "height=700"}},
      {"minimised", true, false, {"left=11", "top=22", "height=633"}},
      {"maximised", false, true, {"left=11", "top=22", "height=633"}},
  };
  for (const Case& c : cases) {
    Ending end("[MainWin]\r\nleft=11\r\ntop=22\r\nheight=633\r\n[Settings]\r\nKontakt=0\r\n");
    end.window.geometry.minimised = c.minimised;
    end.window.geometry.maximised = c.maximised;
    EXPECT_TRUE(ShutDown(end.state, end.ui, end.window)) << c.name;
    std::vector<std::string> expected = {"[MainWin]"};
    expected.insert(expected.end(), c.mainWin.begin(), c.mainWin.end());
    const std::vector<std::string> settings = {
        "[Settings]", "Kontakt=3", "NurBrutto=0", "ListBrutto=1", "Vhaus=2",
        "zHd=Frau J\u00E4ger", "Editor=2", "EditProg=/usr/bin/gedit"};
    expected.insert(expected.end(), settings.begin(), settings.end());
    EXPECT_EQ(end.Lines(), expected) << c.name;
  }
}

TEST(ShutdownTest, MaximisedWithoutAStoredPlaceAddsNoPlace) {
  Ending end;
  end.window.geometry.maximised = true;
  EXPECT_TRUE(ShutDown(end.state, end.ui, end.window));
  const std::vector<std::string> lines = end.Lines();
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.front(), "[Settings]");
  EXPECT_EQ(lines.size(), 8u);
}

TEST(ShutdownTest, CommentsAndUnknownKeysOfAnExistingFileAreKept) {
  Ending end(
      "; Quendrik Preisliste\r\n"
      "[Settings]\r\n"
      "KontaktEdit=1\r\n"
      "Unbekannt = xyz\r\n"
      "; Kommentar im Abschnitt\r\n"
      "ListBrutto=0\r\n"
      "[Fremd]\r\n"
      "a=b\r\n"
      "[MainWin]\r\n"
      "left=5\r\n");
  EXPECT_TRUE(ShutDown(end.state, end.ui, end.window));
  EXPECT_EQ(end.Lines(), (std::vector<std::string>{
                             "; Quendrik Preisliste",
                             "[Settings]", "KontaktEdit=1", "Unbekannt=xyz",
                             "; Kommentar im Abschnitt", "ListBrutto=1",
                             // New keys go after the section's last line, in
                             // the order they are written.
                             "NurBrutto=0", "Vhaus=2", "zHd=Frau J\u00E4ger", "Editor=2",
                             "EditProg=/usr/bin/gedit", "Kontakt=3",
                             "[Fremd]", "a=b",
                             "[MainWin]", "left=100", "top=50", "height=700"}));
  // A file read as 8-bit text is written back without a mark, 8-bit.
  const std::string bytes = end.folder.Read("meier.ini");
  EXPECT_EQ(bytes.rfind(";", 0), 0u);
  EXPECT_NE(bytes.find("zHd=Frau J\xE4ger\r\n"), std::string::npos);
}

TEST(ShutdownTest, AFailedWriteShowsOneErrorBox) {
  struct Case {
    const char* name;
    const char* relativePath;  // below the temp folder
    bool makeFolder;           // the path itself is a folder
    int error;
  };
  const Case cases[] = {
      {"folder missing", "fehlt/meier.ini", false, ENOENT},
      {"path is a folder", "meier.ini", true, EISDIR},
  };
  for (const Case& c : cases) {
    Ending end;
    end.state.ini.path = end.folder.path() + c.relativePath;
    if (c.makeFolder) std::filesystem::create_directory(end.state.ini.path);
    EXPECT_FALSE(ShutDown(end.state, end.ui, end.window)) << c.name;
    ASSERT_EQ(end.ui.errorBoxes.size(), 1u) << c.name;
    EXPECT_EQ(end.ui.errorBoxes[0].title, "Fehler") << c.name;
    EXPECT_EQ(end.ui.errorBoxes[0].text, SystemErrorText(c.error) + "\r\n" + end.state.ini.path)
        << c.name;
    EXPECT_TRUE(end.ui.messages.empty()) << c.name;
  }
}

// An INI file that began with a big-endian mark was read as 8-bit text
// after it: it is kept as it is, and the user is told once, at the end,
// that the settings cannot be saved into it (not with an empty error box).
TEST(ShutdownTest, AFileWithABigEndianMarkIsKeptAndTheUserIsTold) {
  using namespace std::string_literals;
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"UTF-16BE mark", "\xFE\xFF[Settings]\r\nEditor=1\r\nzHd=Herr M\xFCller\r\n"s},
      {"UTF-32BE mark", "\0\0\xFE\xFF[Settings]\r\nEditor=1\r\n"s},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Ending end;
    end.folder.Write("meier.ini", c.bytes);
    end.state.ini.Load(false);
    EXPECT_FALSE(ShutDown(end.state, end.ui, end.window));
    EXPECT_EQ(end.folder.Read("meier.ini"), c.bytes);
    EXPECT_TRUE(end.ui.errorBoxes.empty());
    ASSERT_EQ(end.ui.messages.size(), 1u);
    EXPECT_EQ(end.ui.messages[0].kind, MessageKind::Warning);
    EXPECT_EQ(end.ui.messages[0].text,
              "Die Einstellungen k\u00F6nnen nicht gespeichert werden:\n" + end.state.ini.path +
                  "\nDie Datei hat eine Kodierung, die das Programm nicht schreiben kann.");
  }
}

TEST(ShutdownTest, ReportLastError) {
  ScriptedUi ui;
  ReportLastError(ui, "/daten/meier.ini", 0);
  EXPECT_TRUE(ui.errorBoxes.empty());
  ReportLastError(ui, "/daten/meier.ini", EACCES);
  ASSERT_EQ(ui.errorBoxes.size(), 1u);
  EXPECT_EQ(ui.errorBoxes[0].title, "Fehler");
  EXPECT_EQ(ui.errorBoxes[0].text, SystemErrorText(EACCES) + "\r\n/daten/meier.ini");
  EXPECT_FALSE(SystemErrorText(EACCES).empty());
}

TEST(ShutdownTest, EditedContactsAreSaved) {
  Ending end;
  end.folder.Write(kContactFileName, AnsiLines({">Vertrieb", "Herr M\u00FCller"}));
  LoadContacts(end.folder.path() + kContactFileName, end.state.contacts);
  end.state.settings.contactEditable = 1;
  FillContactCombo(end.state, end.ui, 0);
  end.ui.contactText = ">Vertrieb\nFrau K\u00F6nig\n";
  end.ui.contactModified = true;
  EXPECT_TRUE(ShutDown(end.state, end.ui, end.window));
  EXPECT_EQ(end.folder.Read(kContactFileName), AnsiLines({">Vertrieb", "Frau K\u00F6nig"}));
  EXPECT_FALSE(end.ui.contactModified);
}

TEST(ShutdownTest, AFailedContactWriteDoesNotStopTheSettings) {
  Ending end;
  end.state.contacts = {">Vertrieb\r\n"};
  end.state.settings.contactEditable = 1;
  end.state.programFolder = end.folder.path() + "fehlt/";
  FillContactCombo(end.state, end.ui, 0);
  end.ui.contactText = ">Vertrieb\nneu\n";
  end.ui.contactModified = true;
  EXPECT_TRUE(ShutDown(end.state, end.ui, end.window));
  EXPECT_EQ(end.ui.MessageTexts(), (std::vector<std::string>{
                                       "Datei kann nicht gespeichert werden\n" +
                                       end.state.programFolder + kContactFileName}));
  EXPECT_EQ(end.Lines().size(), 12u);
}

// The contact file saved at the end on a full disk or by a program killed
// in the middle: the write is failed at every step and stopped before
// every step. Before the rename the old file reads back whole, every entry
// with its text; after it the new one does; never a mix or a cut file. A
// write that did not end well is reported, the edit stays marked for the
// next save, and the settings are still written.
TEST(ShutdownTest, TheContactFileIsWholeOrNothingAtEveryStep) {
  const std::vector<std::string> old_lines = {">Vertrieb", "Herr M\u00FCller", "Tel. 040 1111",
                                              ">Technik", "Frau Jahn"};
  const std::string old_bytes = AnsiLines(old_lines);
  const std::string new_bytes =
      AnsiLines({">Vertrieb", "Frau K\u00F6nig", ">Technik", "Frau Jahn"});

  // The steps of one contact save, counted on a save that goes through.
  std::vector<WriteStep> steps;
  {
    Ending end;
    end.folder.Write(kContactFileName, old_bytes);
    LoadContacts(end.folder.path() + kContactFileName, end.state.contacts);
    end.state.settings.contactEditable = 1;
    FillContactCombo(end.state, end.ui, 0);
    end.ui.contactText = ">Vertrieb\nFrau K\u00F6nig\n";
    end.ui.contactModified = true;
    StepFaults counter;
    end.state.contactFaults = &counter;
    EXPECT_TRUE(ShutDown(end.state, end.ui, end.window));
    EXPECT_EQ(end.folder.Read(kContactFileName), new_bytes);
    steps = counter.steps();
  }
  ASSERT_FALSE(steps.empty());
  ASSERT_EQ(steps.back(), WriteStep::SyncFolder);

  for (const FaultAction action : {FaultAction::Fail, FaultAction::Stop}) {
    bool renamed = false;
    for (size_t k = 1; k <= steps.size(); ++k) {
      const WriteStep step = steps[k - 1];
      if (step == WriteStep::SyncFolder) renamed = true;
      const std::string name = std::string(action == FaultAction::Fail ? "fail " : "stop ") +
                               StepName(step) + " (step " + std::to_string(k) + ")";
      SCOPED_TRACE(name);
      Ending end;
      end.folder.Write(kContactFileName, old_bytes);
      LoadContacts(end.folder.path() + kContactFileName, end.state.contacts);
      end.state.settings.contactEditable = 1;
      FillContactCombo(end.state, end.ui, 0);
      end.ui.contactText = ">Vertrieb\nFrau K\u00F6nig\n";
      end.ui.contactModified = true;
      StepFaults faults(static_cast<int>(k), action);
      end.state.contactFaults = &faults;

      EXPECT_TRUE(ShutDown(end.state, end.ui, end.window));
      const std::string bytes = end.folder.Read(kContactFileName);
      EXPECT_EQ(bytes, renamed ? new_bytes : old_bytes);
      if (!renamed) {
        std::vector<std::string> entries;
        ParseContacts(bytes, entries);
        EXPECT_EQ(entries, (std::vector<std::string>{
                               ">Vertrieb\r\nHerr M\u00FCller\r\nTel. 040 1111\r\n",
                               ">Technik\r\nFrau Jahn\r\n"}));
      }
      EXPECT_EQ(end.ui.MessageTexts(),
                std::vector<std::string>{"Datei kann nicht gespeichert werden\n" +
                                         end.state.programFolder + kContactFileName});
      EXPECT_TRUE(end.ui.contactModified);
      EXPECT_EQ(end.state.contacts[0], ">Vertrieb\r\nHerr M\u00FCller\r\nTel. 040 1111\r\n");
      EXPECT_EQ(end.Lines().size(), 12u);
    }
  }
}

}  // namespace
}  // namespace quendrik
