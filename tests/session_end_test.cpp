// The ends of a run that do not come from "Beenden": a signal keeps the
// unsaved order in the recovery file and writes the settings; the session
// manager's request asks as "Beenden" does; the next start offers the kept
// order, and the file goes once the order is saved or declined.
#include "app/session_end.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "app/dispatch.h"
#include "orders/order_file.h"
#include "platform/file.h"
#include "support/order_fixture.h"
#include "support/scripted_ui.h"
#include "support/write_faults.h"

namespace quendrik {
namespace {

using testing::kPipeRecord;
using testing::kValveRecord;
using testing::OrderFixture;
using testing::ScriptedUi;
using testing::StepFaults;

// A run of user "meier" whose order holds 5 St 120.4711 and 2,5 m
// 120.5300, not saved, with its INI file in the data folder.
struct EndingRun {
  OrderFixture f;
  ScriptedUi ui;
  ClosingWindow window;

  EndingRun() {
    f.state.ini.path = f.folder.path() + "meier.ini";
    f.state.settings.editorChoice = 2;
    f.state.settings.editorProgram = "/usr/bin/kate";
    window.geometry = WindowGeometry{40, 30, 640, false, false};
    window.attention = "Herr Jäger";
    f.Order(kValveRecord, 500);
    f.Order(kPipeRecord, 250);
  }
  std::string RecoveryPath() const { return f.folder.path() + "meier-Wiederherstellung.lst"; }
  std::string Ini() const { return f.folder.Read("meier.ini"); }
  // The written INI holds the settings of this run.
  void ExpectSettingsWritten() const {
    const std::string ini = Ini();
    EXPECT_NE(ini.find("EditProg=/usr/bin/kate"), std::string::npos) << ini;
    EXPECT_NE(ini.find("zHd=Herr Jäger"), std::string::npos) << ini;
    EXPECT_NE(ini.find("height=640"), std::string::npos) << ini;
  }
};

TEST(SessionEndTest, ASignalKeepsTheUnsavedOrderAndWritesTheSettings) {
  EndingRun run;
  const std::string expected = OrderFileBytes(run.f.state.order.lines);
  EXPECT_EQ(RecoveryFilePath(run.f.state), run.RecoveryPath());
  EXPECT_TRUE(EndOnSignal(run.f.state, run.ui, run.window));
  EXPECT_EQ(run.f.folder.Read("meier-Wiederherstellung.lst"), expected);
  run.ExpectSettingsWritten();
  EXPECT_TRUE(run.ui.messages.empty());  // nobody was asked
  EXPECT_TRUE(run.ui.errorBoxes.empty());
}

TEST(SessionEndTest, ASignalWithNothingUnsavedKeepsNoOrder) {
  struct Case {
    const char* name;
    bool changed;
    bool withLines;
  };
  const Case cases[] = {
      {"saved order", false, true},
      {"changed order without lines", true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EndingRun run;
    run.f.state.order.changed = c.changed;
    if (!c.withLines) run.f.state.order.lines.clear();
    EXPECT_TRUE(EndOnSignal(run.f.state, run.ui, run.window));
    EXPECT_FALSE(FileExists(run.RecoveryPath()));
    run.ExpectSettingsWritten();
  }
}

// The session manager's request: the question of "Beenden"; Cancel stops
// the session end and writes nothing; Yes saves, No discards, and both
// write the settings. Without leave to ask, the order is kept for the next
// start and stays on screen.
TEST(SessionEndTest, TheSessionManagersRequestAsksAsQuitDoes) {
  struct Case {
    const char* name;
    bool mayAsk;
    std::vector<Answer> answers;
    bool expectedEnds;
    bool expectedSaved;      // meier.lst written
    bool expectedRecovery;   // the recovery file written
    bool expectedKept;       // the order still on screen
  };
  const Case cases[] = {
      {"cancel", true, {Answer::Cancel}, false, false, false, true},
      {"yes saves", true, {Answer::Yes}, true, true, false, false},
      {"no discards", true, {Answer::No}, true, false, false, false},
      {"no interaction allowed", false, {}, true, false, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EndingRun run;
    run.ui.nextAnswers.assign(c.answers.begin(), c.answers.end());
    run.ui.nextFileNames.push_back(run.f.folder.path() + "meier.lst");
    const std::string bytes = OrderFileBytes(run.f.state.order.lines);
    EXPECT_EQ(CommitSession(run.f.state, run.ui, run.window, c.mayAsk), c.expectedEnds);
    EXPECT_TRUE(run.ui.nextAnswers.empty());
    EXPECT_EQ(run.f.folder.Read("meier.lst"), c.expectedSaved ? bytes : "");
    EXPECT_EQ(FileExists(run.RecoveryPath()), c.expectedRecovery);
    EXPECT_EQ(run.f.state.order.lines.size(), c.expectedKept ? 2u : 0u);
    if (c.expectedEnds) {
      run.ExpectSettingsWritten();
    } else {
      EXPECT_EQ(run.Ini(), "");
    }
  }
}

// The next start offers the kept order. Yes restores it as an unsaved order
// without a file, and the recovery file goes when it is saved; No removes
// the file at once.
TEST(SessionEndTest, TheNextStartOffersTheKeptOrder) {
  EndingRun ended;
  ASSERT_TRUE(EndOnSignal(ended.f.state, ended.ui, ended.window));
  const std::string kept = ended.f.folder.Read("meier-Wiederherstellung.lst");
  ASSERT_FALSE(kept.empty());

  for (const Answer answer : {Answer::Yes, Answer::No}) {
    SCOPED_TRACE(answer == Answer::Yes ? "yes" : "no");
    OrderFixture next;
    ScriptedUi ui;
    next.folder.Write("meier-Wiederherstellung.lst", kept);
    const std::string path = next.folder.path() + "meier-Wiederherstellung.lst";
    ui.nextAnswers = {answer};
    EXPECT_EQ(OfferRecoveredOrder(next.state, ui), answer == Answer::Yes);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text,
              "Die Bestellung der letzten Sitzung wurde nicht gespeichert.\nWiederherstellen?");
    EXPECT_EQ(ui.messages[0].kind, MessageKind::Question);
    if (answer == Answer::No) {
      EXPECT_FALSE(FileExists(path));
      EXPECT_TRUE(next.state.order.lines.empty());
      continue;
    }
    ASSERT_EQ(next.state.order.lines.size(), 2u);
    EXPECT_EQ(next.state.order.lines[0].articleNumber, "120.4711");
    EXPECT_EQ(next.state.order.lines[1].quantity, 250);
    EXPECT_TRUE(next.state.order.changed);
    EXPECT_EQ(next.state.order.fileName, "");
    EXPECT_FALSE(next.state.order.file.IsOpen());
    EXPECT_EQ(ui.currentTab, kTabOrder);
    EXPECT_EQ(ui.orderRows.size(), 4u);  // two rows per line
    EXPECT_TRUE(FileExists(path));

    // An action that leaves the order unsaved keeps the file.
    HandleEvent(next.state, ui, ControlEvent(kMainWindow, kMainTabs, ControlEventType::Activation));
    EXPECT_TRUE(FileExists(path));
    // "Speichern unter.." saves it elsewhere: the file goes.
    ui.nextFileNames.push_back(next.folder.path() + "auftrag.lst");
    UiEvent save;
    save.code = kMenuOrderSaveAs;
    HandleEvent(next.state, ui, save);
    EXPECT_FALSE(next.state.order.changed);
    EXPECT_EQ(next.folder.Read("auftrag.lst"), kept);
    EXPECT_FALSE(FileExists(path));
  }
}

// An order that had a file comes back under its name: the question names
// it, and the next save proposes it; the name goes with the recovery file.
// What happened to the order's file between the end by a signal and the
// next start.
struct KeptFileCase {
  const char* name;
  void (*meanwhile)(testing::TempFolder& folder, const std::string& file, std::string& name_file);
  bool bound;  // the restored order writes into its file without a question
};

const KeptFileCase kKeptFileCases[] = {
    {"unchanged", [](testing::TempFolder&, const std::string&, std::string&) {}, true},
    {"rewritten by another program",
     [](testing::TempFolder& folder, const std::string&, std::string&) {
       folder.Write("auftrag.lst", "*Quendrik*\r\n31210 120.4711 100\r\n");
     },
     false},
    {"gone", [](testing::TempFolder&, const std::string& file, std::string&) { RemoveFile(file); }, false},
    {"name kept by an older version, without the file's fingerprint",
     [](testing::TempFolder&, const std::string& file, std::string& name_file) { name_file = file + "\n"; },
     false},
};

// An order ended by a signal comes back under its file name. Bound to that
// file as an opened order is when the file is as the order left it: saved
// into it without a file dialog or an overwrite question. When the file
// changed or vanished meanwhile, the save proposes the name and asks.
TEST(SessionEndTest, AKeptOrderComesBackUnderItsFileName) {
  for (const KeptFileCase& c : kKeptFileCases) {
    SCOPED_TRACE(c.name);
    EndingRun ended;
    const std::string own = ended.f.folder.path() + "auftrag.lst";
    ended.ui.nextFileNames.push_back(own);
    ASSERT_TRUE(SaveOrder(ended.f.state.order, ended.ui, ended.f.state.dataFolder, ended.f.state.userName));
    ended.f.Order(kValveRecord, 700);  // changed after the save
    ASSERT_TRUE(EndOnSignal(ended.f.state, ended.ui, ended.window));
    const std::string kept = ended.f.folder.Read("meier-Wiederherstellung.lst");
    std::string name = ended.f.folder.Read("meier-Wiederherstellung.name");
    EXPECT_EQ(name.substr(0, own.size() + 1), own + "\n");
    ended.f.state.order.file.Close();  // the ended program holds it no more
    c.meanwhile(ended.f.folder, own, name);

    OrderFixture next;
    ScriptedUi ui;
    const std::string path = next.folder.Write("meier-Wiederherstellung.lst", kept);
    const std::string name_path = next.folder.Write("meier-Wiederherstellung.name", name);
    ui.nextAnswers = {Answer::Yes};
    ASSERT_TRUE(OfferRecoveredOrder(next.state, ui));
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, "Die Bestellung der letzten Sitzung wurde nicht gespeichert.\nDatei: " + own +
                                       "\nWiederherstellen?");
    EXPECT_EQ(next.state.order.fileName, own);
    EXPECT_EQ(next.state.order.file.IsOpen(), c.bound);
    EXPECT_TRUE(next.state.order.changed);
    if (c.bound) {
      // "Beenden", "Ja": into the file, without a dialog or a question.
      ASSERT_TRUE(SaveOrder(next.state.order, ui, next.state.dataFolder, next.state.userName));
      EXPECT_TRUE(ui.proposed.empty());
      EXPECT_EQ(ui.messages.size(), 1u);
      EXPECT_EQ(ended.f.folder.Read("auftrag.lst"), kept);
    } else {
      // The save proposes the name and asks.
      ui.nextFileNames.push_back(next.folder.path() + "neu.lst");
      ASSERT_TRUE(SaveOrder(next.state.order, ui, next.state.dataFolder, next.state.userName));
      ASSERT_EQ(ui.proposed.size(), 1u);
      EXPECT_EQ(ui.proposed.back(), own);
    }
    // Saved, the recovery file and its name go.
    ForgetSettledRecovery(next.state);
    EXPECT_FALSE(FileExists(path));
    EXPECT_FALSE(FileExists(name_path));
  }
}

// A file that another running program holds (an instance that opened the
// order meanwhile) is not taken over: the save asks.
TEST(SessionEndTest, AKeptOrderLeavesAFileHeldElsewhereAlone) {
  EndingRun ended;
  const std::string own = ended.f.folder.path() + "auftrag.lst";
  ended.ui.nextFileNames.push_back(own);
  ASSERT_TRUE(SaveOrder(ended.f.state.order, ended.ui, ended.f.state.dataFolder, ended.f.state.userName));
  ended.f.Order(kValveRecord, 700);
  ASSERT_TRUE(EndOnSignal(ended.f.state, ended.ui, ended.window));
  // ended.f still holds the file, as another instance would.
  OrderFixture next;
  ScriptedUi ui;
  next.folder.Write("meier-Wiederherstellung.lst", ended.f.folder.Read("meier-Wiederherstellung.lst"));
  next.folder.Write("meier-Wiederherstellung.name", ended.f.folder.Read("meier-Wiederherstellung.name"));
  ui.nextAnswers = {Answer::Yes};
  ASSERT_TRUE(OfferRecoveredOrder(next.state, ui));
  EXPECT_EQ(next.state.order.fileName, own);
  EXPECT_FALSE(next.state.order.file.IsOpen());
}

// Ended by a signal while another program has changed the order's file
// (in place or by a file renamed over it): the recovery file keeps our
// order, the other program's file is not touched, and the next start's
// save of the restored order asks before it replaces that file.
TEST(SessionEndTest, ASignalLeavesAFileChangedByAnotherProgramAlone) {
  for (const bool renamed : {false, true}) {
    SCOPED_TRACE(renamed ? "renamed over" : "changed in place");
    EndingRun ended;
    const std::string own = ended.f.folder.path() + "auftrag.lst";
    ended.ui.nextFileNames.push_back(own);
    ASSERT_TRUE(SaveOrder(ended.f.state.order, ended.ui, ended.f.state.dataFolder,
                          ended.f.state.userName));
    const std::string theirs = ended.f.folder.Read("auftrag.lst") + "40100 310.0042 700\r\n";
    if (renamed) {
      std::filesystem::rename(ended.f.folder.Write("neu.tmp", theirs), own);
    } else {
      std::ofstream(own, std::ios::binary | std::ios::app) << "40100 310.0042 700\r\n";
    }
    ended.f.Order(kValveRecord, 700);  // changed after the save
    ended.ui.messages.clear();
    ASSERT_TRUE(EndOnSignal(ended.f.state, ended.ui, ended.window));
    EXPECT_TRUE(ended.ui.messages.empty());  // nobody was asked
    EXPECT_EQ(ended.f.folder.Read("auftrag.lst"), theirs);
    const std::string kept = ended.f.folder.Read("meier-Wiederherstellung.lst");
    EXPECT_EQ(kept, OrderFileBytes(ended.f.state.order.lines));

    OrderFixture next;
    ScriptedUi ui;
    next.folder.Write("meier-Wiederherstellung.lst", kept);
    next.folder.Write("meier-Wiederherstellung.name", own + "\n");
    ui.nextAnswers = {Answer::Yes};
    ASSERT_TRUE(OfferRecoveredOrder(next.state, ui));
    // Saved under its name: the overwrite question, and No keeps theirs.
    ui.nextFileNames.push_back(own);
    ui.nextAnswers = {Answer::No};
    EXPECT_FALSE(SaveOrder(next.state.order, ui, next.state.dataFolder, next.state.userName));
    EXPECT_EQ(ui.messages.back().text, "Vorhandene Datei \u00FCberschreiben?");
    EXPECT_EQ(ended.f.folder.Read("auftrag.lst"), theirs);
    EXPECT_TRUE(next.state.order.changed);
  }
}

// The kept order and its file name are the user's alone, as order files
// are, under the usual umask 022: a new name (taken through an empty claim),
// a recovery file of this run written again, and files an earlier version
// left readable by others.
TEST(SessionEndTest, TheKeptOrderAndItsNameAreReadableByTheUserOnly) {
  struct Case {
    const char* name;
    bool earlierFiles;  // 0644 files of the same names are there already
    bool twice;         // the run ends a second time into its recovery file
  };
  const Case cases[] = {
      {"a new name", false, false},
      {"the run's own file again", false, true},
      {"files left readable by an earlier version", true, false},
  };
  const mode_t old_umask = ::umask(022);
  for (const Case& c : cases) {
    EndingRun run;
    const std::string own = run.f.folder.path() + "auftrag.lst";
    run.ui.nextFileNames.push_back(own);
    ASSERT_TRUE(SaveOrder(run.f.state.order, run.ui, run.f.state.dataFolder, run.f.state.userName));
    run.f.Order(kValveRecord, 700);  // changed after the save
    if (c.earlierFiles) {
      for (const char* name : {"meier-Wiederherstellung.lst", "meier-Wiederherstellung.name"}) {
        ASSERT_EQ(::chmod(run.f.folder.Write(name, "").c_str(), 0644), 0);
      }
    }
    ASSERT_TRUE(KeepUnsavedOrder(run.f.state)) << c.name;
    if (c.twice) {
      run.f.Order(kPipeRecord, 300);
      ASSERT_TRUE(KeepUnsavedOrder(run.f.state)) << c.name;
    }
    for (const char* name : {"meier-Wiederherstellung.lst", "meier-Wiederherstellung.name"}) {
      struct stat info {};
      ASSERT_EQ(::stat((run.f.folder.path() + name).c_str(), &info), 0) << c.name << ": " << name;
      EXPECT_EQ(info.st_mode & 0777, 0600u) << c.name << ": " << name;
    }
    EXPECT_EQ(run.f.folder.Read("meier-Wiederherstellung.name").rfind(own + "\n", 0), 0u) << c.name;
  }
  ::umask(old_umask);
}

TEST(SessionEndTest, ARecoveryFileWithoutAnOrderIsRemovedWithoutAQuestion) {
  const char* contents[] = {"", "kein Auftrag\r\n", "*Quendrik*\r\n", "*Quendrik*\r\n\r\n"};
  for (const char* bytes : contents) {
    SCOPED_TRACE(bytes);
    OrderFixture next;
    ScriptedUi ui;
    next.folder.Write("meier-Wiederherstellung.lst", bytes);
    EXPECT_FALSE(OfferRecoveredOrder(next.state, ui));
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_FALSE(FileExists(next.folder.path() + "meier-Wiederherstellung.lst"));
  }
  OrderFixture none;
  ScriptedUi ui;
  EXPECT_FALSE(OfferRecoveredOrder(none.state, ui));
  EXPECT_TRUE(ui.messages.empty());
}

// A recovery file whose articles are gone (a new catalogue came in
// between) is offered like any other: its lines are named as an opened
// order names them, and it goes only after the user has seen that.
TEST(SessionEndTest, ARecoveryFileOfUnknownArticlesIsShownBeforeItGoes) {
  struct Case {
    const char* name;
    const char* bytes;
    Answer answer;
    bool expectedRestored;
    size_t expectedLines;
    std::vector<std::string> expectedMessages;  // after the question
  };
  const std::string question = kRecoveryQuestion;
  const std::string all_gone =
      "Nicht mehr im Katalog gefunden:\n999.9999\n888.8888\n\n"
      "Diese Positionen fehlen in der ge\u00F6ffneten Bestellung.";
  const std::string one_gone =
      "Nicht mehr im Katalog gefunden:\n999.9999\n\n"
      "Diese Positionen fehlen in der ge\u00F6ffneten Bestellung.";
  const Case cases[] = {
      {"all unknown, yes", "*Quendrik*\r\n31210 999.9999 100\r\n40100 888.8888 200\r\n",
       Answer::Yes, false, 0, {question, all_gone}},
      {"all unknown, no", "*Quendrik*\r\n31210 999.9999 100\r\n40100 888.8888 200\r\n",
       Answer::No, false, 0, {question}},
      {"one unknown, yes", "*Quendrik*\r\n31210 999.9999 100\r\n31210 120.4711 300\r\n",
       Answer::Yes, true, 1, {question, one_gone}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OrderFixture next;
    ScriptedUi ui;
    const std::string path = next.folder.Write("meier-Wiederherstellung.lst", c.bytes);
    ui.nextAnswers = {c.answer};
    EXPECT_EQ(OfferRecoveredOrder(next.state, ui), c.expectedRestored);
    std::vector<std::string> texts;
    for (const auto& m : ui.messages) texts.push_back(m.text);
    EXPECT_EQ(texts, c.expectedMessages);
    EXPECT_EQ(next.state.order.lines.size(), c.expectedLines);
    // Restored, the file stays until the order is settled.
    EXPECT_EQ(FileExists(path), c.expectedRestored);
  }
}

// Two instances of one user (two displays) end by a signal: each keeps
// its own order, the first under the first name, and the next starts offer
// each in turn.
TEST(SessionEndTest, EveryInstanceKeepsItsOwnOrderAndEachIsOffered) {
  EndingRun first;
  EndingRun second;
  second.f.state.dataFolder = first.f.folder.path();
  second.f.state.tempFolder = first.f.folder.path();
  second.f.state.ini.path = first.f.folder.path() + "meier.ini";
  second.f.state.order.lines.erase(second.f.state.order.lines.begin());  // 2,5 m 120.5300 only
  const std::string first_bytes = OrderFileBytes(first.f.state.order.lines);
  const std::string second_bytes = OrderFileBytes(second.f.state.order.lines);
  ASSERT_NE(first_bytes, second_bytes);

  EXPECT_TRUE(EndOnSignal(first.f.state, first.ui, first.window));
  EXPECT_TRUE(EndOnSignal(second.f.state, second.ui, second.window));
  EXPECT_EQ(first.f.folder.Read("meier-Wiederherstellung.lst"), first_bytes);
  EXPECT_EQ(first.f.folder.Read("meier-Wiederherstellung-2.lst"), second_bytes);

  // Each later start offers the first file left; a restored order stays
  // the instance's own when it ends again.
  for (const std::string& expected : {first_bytes, second_bytes}) {
    OrderFixture next;
    next.state.dataFolder = first.f.folder.path();
    next.state.tempFolder = first.f.folder.path();
    ScriptedUi ui;
    ui.nextAnswers = {Answer::Yes};
    ASSERT_TRUE(OfferRecoveredOrder(next.state, ui));
    EXPECT_EQ(OrderFileBytes(next.state.order.lines), expected);
    UiEvent save;
    save.code = kMenuOrderSaveAs;
    ui.nextFileNames.push_back(next.folder.path() + "auftrag.lst");
    HandleEvent(next.state, ui, save);  // saved: its recovery file goes
  }
  OrderFixture last;
  last.state.dataFolder = first.f.folder.path();
  ScriptedUi ui;
  EXPECT_FALSE(OfferRecoveredOrder(last.state, ui));
  EXPECT_TRUE(ui.messages.empty());
}

// A name that another instance is writing at this moment (it holds the
// file, not shared) or has filled is not taken; an empty file nobody holds
// (left by a killed claim) is.
TEST(SessionEndTest, ANameHeldOrFilledByAnotherInstanceIsNotTaken) {
  struct Case {
    const char* name;
    bool held;
    const char* firstBytes;
    const char* expectedName;
  };
  const Case cases[] = {
      {"held while another instance writes", true, "", "meier-Wiederherstellung-2.lst"},
      {"filled by another instance", false, "*Quendrik*\r\n31210 120.4715 100\r\n",
       "meier-Wiederherstellung-2.lst"},
      {"empty and free", false, "", "meier-Wiederherstellung.lst"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EndingRun run;
    const std::string first = run.f.folder.Write("meier-Wiederherstellung.lst", c.firstBytes);
    File other;
    if (c.held) {
      ASSERT_TRUE(other.Open(first, FileAccess::ReadWrite, FileSharing::NotShared));
    }
    ASSERT_TRUE(KeepUnsavedOrder(run.f.state));
    EXPECT_EQ(run.f.state.recoveryFile, run.f.folder.path() + c.expectedName);
    EXPECT_EQ(run.f.folder.Read(c.expectedName), OrderFileBytes(run.f.state.order.lines));
    if (std::string(c.expectedName) != "meier-Wiederherstellung.lst") {
      EXPECT_EQ(run.f.folder.Read("meier-Wiederherstellung.lst"), c.firstBytes);
    }
  }
}

// A full data folder at the signal: the order goes into the private output
// folder, and the next start finds it there.
TEST(SessionEndTest, AFullDataFolderKeepsTheOrderInThePrivateFolder) {
  EndingRun run;
  const std::string private_folder = run.f.folder.path() + "privat/";
  ASSERT_TRUE(std::filesystem::create_directory(private_folder));
  run.f.state.tempFolder = private_folder;
  StepFaults full(2, FaultAction::Fail);  // the first write of the first file: disk full
  run.f.state.recoveryFaults = &full;
  ASSERT_TRUE(EndOnSignal(run.f.state, run.ui, run.window));
  EXPECT_FALSE(FileExists(run.RecoveryPath()));
  EXPECT_TRUE(testing::TempFilesIn(run.f.folder.path()).empty());
  const std::string kept = private_folder + "meier-Wiederherstellung.lst";
  std::string bytes;
  ASSERT_TRUE(ReadWholeFile(kept, bytes));
  EXPECT_EQ(bytes, OrderFileBytes(run.f.state.order.lines));

  OrderFixture next;
  next.state.tempFolder = private_folder;
  ScriptedUi ui;
  ui.nextAnswers = {Answer::Yes};
  ASSERT_TRUE(OfferRecoveredOrder(next.state, ui));
  EXPECT_EQ(OrderFileBytes(next.state.order.lines), bytes);
  EXPECT_EQ(next.state.recoveryFile, kept);
}

// What stands at the recovery file's name is read only when it is a plain
// file of a sensible size: a FIFO must not stop the start, a link to an
// endless device must not fill the memory, and a file too large to be an
// order is neither read nor removed.
TEST(SessionEndTest, ARecoveryFileIsReadOnlyWhenPlainAndBounded) {
  struct Case {
    const char* name;
    std::function<void(const std::string&)> make;
  };
  const Case cases[] = {
      {"fifo", [](const std::string& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); }},
      {"link to /dev/zero",
       [](const std::string& path) { std::filesystem::create_symlink("/dev/zero", path); }},
      {"too large",
       [](const std::string& path) {
         std::ofstream(path, std::ios::binary) << "*Quendrik*\r\n31210 120.4711 100\r\n";
         std::filesystem::resize_file(path, kMaxRecoveryFileBytes + 1);  // sparse
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OrderFixture next;
    ScriptedUi ui;
    const std::string path = next.folder.path() + "meier-Wiederherstellung.lst";
    c.make(path);
    std::string bytes = "alt";
    EXPECT_FALSE(ReadRecoveryFile(path, bytes));
    EXPECT_EQ(bytes, "");
    EXPECT_FALSE(OfferRecoveredOrder(next.state, ui));
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::symlink_status(path)));
  }
}

}  // namespace
}  // namespace quendrik
