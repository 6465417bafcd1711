// The ends of a run that do not come from "Beenden": a signal keeps the
// unsaved order in the recovery file and writes the settings; the session
// manager's request asks as "Beenden" does; the next start offers the kept
// order, and the file goes once the order is saved or declined.
#include "app/session_end.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/dispatch.h"
#include "orders/order_file.h"
#include "platform/file.h"
#include "support/order_fixture.h"
#include "support/scripted_ui.h"

namespace quendrik {
namespace {

using testing::kPipeRecord;
using testing::kValveRecord;
using testing::OrderFixture;
using testing::ScriptedUi;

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

TEST(SessionEndTest, ARecoveryFileWithoutAnOrderIsRemovedWithoutAQuestion) {
  const char* contents[] = {"", "kein Auftrag\r\n", "*Quendrik*\r\n",
                            "*Quendrik*\r\n31210 999.9999 100\r\n"};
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

}  // namespace
}  // namespace quendrik
