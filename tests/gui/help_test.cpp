// F1 and "Hilfe": the wholesaler's help file in a viewer that the next
// request ends, else the program's manual in the desktop's browser, else a
// warning that names what was tried.
#include <QProcess>
#include <QTreeWidget>
#include <signal.h>
#include <sys/stat.h>

#include "gui/gui_fixture.h"

namespace quendrik::testing {
namespace {

class HelpTest : public GuiTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(Start(SampleCatalogue())) << ::testing::PrintToString(MessageTexts());
  }
};

// The stand-in browser records what it was given.
class ManualTest : public HelpTest {
 protected:
  void SetUp() override {
    HelpTest::SetUp();
    record = folder.path() + "record.txt";
    browser = folder.Write("browser", "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" + record + "'\n");
    ::chmod(browser.c_str(), 0755);
    desktop->opener = browser;
    desktop->startWhenScripted = true;
    desktop->helpViewers = {folder.path() + "kein-viewer"};
  }
  void WriteManual() {
    ::mkdir((folder.path() + "handbuch").c_str(), 0755);
    folder.Write("handbuch/index.html", "<html></html>");
  }
  std::string Recorded() {
    (void)QTest::qWaitFor([&] { return !folder.Read("record.txt").empty(); }, 3000);
    return folder.Read("record.txt");
  }
  std::string record;
  std::string browser;
};

TEST_F(ManualTest, WithoutAHelpFileTheManualOpensInTheBrowser) {
  WriteManual();
  Press(Main()->tree, Qt::Key_F1);
  EXPECT_EQ(Recorded(), folder.path() + "handbuch/index.html\n");
  EXPECT_TRUE(desktop->shownMessages.empty());
  EXPECT_EQ(desktop->helpProcess(), nullptr);
}

TEST_F(ManualTest, AHelpFileWithoutAViewerGivesTheManual) {
  WriteManual();
  folder.Write("Quendrik.chm", "ITSF");
  TriggerMenu(kMenuHelp);
  EXPECT_EQ(Recorded(), folder.path() + "handbuch/index.html\n");
  EXPECT_TRUE(desktop->shownMessages.empty());
}

// Nothing that opens: the warning names every file and program tried.
TEST_F(ManualTest, WhatCannotBeOpenedIsNamed) {
  folder.Write("Quendrik.chm", "ITSF");
  struct Case {
    const char* name;
    bool manual;
    std::string opener;
    std::string last_line;
  };
  const Case cases[] = {
      {"no manual", false, browser, folder.path() + "handbuch/index.html (nicht vorhanden)"},
      {"no opener", true, "xdg-open-fehlt",
       folder.path() + "handbuch/index.html mit \u201Exdg-open-fehlt\u201C"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.manual) WriteManual();
    desktop->opener = c.opener;
    desktop->shownMessages.clear();
    Press(Main()->tree, Qt::Key_F1);
    ASSERT_EQ(desktop->shownMessages.size(), 1u);
    EXPECT_EQ(desktop->shownMessages[0].first,
              "Die Hilfe kann nicht ge\u00F6ffnet werden.\nVersucht:\n" + folder.path() +
                  "Quendrik.chm mit \u201E" + folder.path() + "kein-viewer\u201C (nicht gefunden)\n" +
                  c.last_line);
    EXPECT_EQ(desktop->shownMessages[0].second, MessageKind::Warning);
  }
}

// "Datenordner" that the desktop cannot open says so.
TEST_F(ManualTest, ADataFolderThatCannotBeOpenedIsNamed) {
  TriggerMenu(kMenuDataFolder);
  EXPECT_EQ(Recorded(), folder.path() + "\n");
  EXPECT_TRUE(desktop->shownMessages.empty());
  desktop->opener = "xdg-open-fehlt";
  TriggerMenu(kMenuDataFolder);
  ASSERT_EQ(desktop->shownMessages.size(), 1u);
  EXPECT_EQ(desktop->shownMessages[0].first,
            folder.path() +
                "\nkann nicht ge\u00F6ffnet werden.\nVersucht: \u201Exdg-open-fehlt\u201C");
}

TEST_F(HelpTest, TheNextRequestEndsTheViewerStartedBefore) {
  folder.Write("Quendrik.chm", "ITSF");
  // A stand-in viewer that stays open until it is ended.
  const std::string viewer = folder.Write("viewer", "#!/bin/sh\nexec sleep 30\n");
  ::chmod(viewer.c_str(), 0755);
  desktop->helpViewers = {folder.path() + "kein-viewer", viewer};

  Press(Main()->tree, Qt::Key_F1);
  QProcess* first = desktop->helpProcess();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->state(), QProcess::Running);
  EXPECT_EQ(first->arguments(), QStringList{QString::fromStdString(folder.path() + "Quendrik.chm")});
  const qint64 first_pid = first->processId();

  TriggerMenu(kMenuHelp);
  QProcess* second = desktop->helpProcess();
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->state(), QProcess::Running);
  EXPECT_NE(second->processId(), first_pid);
  // The first viewer is gone: signal 0 finds no such process.
  EXPECT_NE(::kill(static_cast<pid_t>(first_pid), 0), 0);
  EXPECT_TRUE(desktop->openedExternally.empty());
}

}  // namespace
}  // namespace quendrik::testing
