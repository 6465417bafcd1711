// "Erstellen" in the real window: the chosen output is written and the
// user's program started with it, or the matching warning is shown.
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QPushButton>
#include <sys/stat.h>

#include "gui/gui_fixture.h"
#include "app/output.h"
#include "platform/file.h"
#include "ui/qt_text.h"

namespace quendrik::testing {
namespace {

class OutputTest : public GuiTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(Start(SampleCatalogue()));
    // A stand-in editor that records its arguments and working folder.
    record = folder.path() + "record.txt";
    editor = folder.Write("mein editor", "#!/bin/sh\nprintf '%s|%s|%s\\n' \"$#\" \"$1\" \"$PWD\" >> '" +
                                              record + "'\n");
    ::chmod(editor.c_str(), 0755);
    state.settings.editorChoice = 2;
    state.settings.editorProgram = editor;
  }
  // One line ordered as the user does it: list, open, type, Return.
  void OrderOneLine() {
    ClickTreeEntry(2);
    QTest::mouseClick(Main()->listButton, Qt::LeftButton);
    Main()->articleList->selectRow(0);
    Press(Main()->articleList, Qt::Key_Return);
    QTest::keyClicks(Details()->quantity, "2");
    Press(Details()->quantity, Qt::Key_Return);
    ASSERT_EQ(state.order.lines.size(), 1u);
  }
  void Create(int option) {
    Main()->tabs->setCurrentIndex(2);
    Main()->outputOptions[static_cast<size_t>(option)]->setChecked(true);
    QTest::mouseClick(Find<QPushButton>("CreateButton"), Qt::LeftButton);
  }
  // The recorded starts, once the program had time to run.
  std::string Recorded(size_t lines) {
    std::string text;
    for (int i = 0; i < 200; ++i) {
      text = folder.Read("record.txt");
      if (static_cast<size_t>(std::count(text.begin(), text.end(), '\n')) >= lines) break;
      QTest::qWait(20);
    }
    return text;
  }
  std::string record;
  std::string editor;
};

TEST_F(OutputTest, TheDocumentOpensInTheChosenProgram) {
  OrderOneLine();
  Details()->show();  // an open details window is closed first
  Create(0);
  EXPECT_FALSE(Details()->isVisible());
  EXPECT_TRUE(desktop->shownMessages.empty());
  const std::string document = folder.path() + "Quendrik.txt";
  EXPECT_NE(folder.Read("Quendrik.txt").find("120.4711"), std::string::npos);
  // One argument, the path as it is (blanks in the program's path do no harm).
  const std::string folder_without_slash = folder.path().substr(0, folder.path().size() - 1);
  EXPECT_EQ(Recorded(1), "1|" + document + "|" + folder_without_slash + "\n");

  Create(3);
  EXPECT_NE(Recorded(2).find("|" + folder.path() + "Quendrik.csv|"), std::string::npos);
  EXPECT_NE(folder.Read("Quendrik.csv").find("Menge;Einheit;Artikel-Nr.;Bezeichnung;Netto"),
            std::string::npos);
}

TEST_F(OutputTest, AnEmptyOrderDoesNothing) {
  Create(0);
  EXPECT_TRUE(desktop->shownMessages.empty());
  EXPECT_EQ(folder.Read("Quendrik.txt"), "");
  EXPECT_EQ(folder.Read("record.txt"), "");
}

TEST_F(OutputTest, WarningsForAMissingProgramAndAHeldFile) {
  OrderOneLine();
  struct Case {
    const char* name;
    int choice;
    std::string program;
  };
  const Case cases[] = {{"missing path", 2, folder.path() + "gibt es nicht"}, {"empty path", 2, ""}};
  for (const Case& c : cases) {
    desktop->shownMessages.clear();
    state.settings.editorChoice = c.choice;
    state.settings.editorProgram = c.program;
    Create(1);
    ASSERT_EQ(desktop->shownMessages.size(), 1u) << c.name;
    EXPECT_EQ(desktop->shownMessages[0].first, kProgramNotFound) << c.name;
    EXPECT_NE(folder.Read("Quendrik.txt"), "") << c.name;  // written all the same
  }

  // The program still holds the previous document: nothing is started.
  File held;
  ASSERT_TRUE(held.Open(folder.path() + "Quendrik.txt", FileAccess::Read, FileSharing::NotShared));
  desktop->shownMessages.clear();
  state.settings.editorProgram = editor;
  Create(0);
  ASSERT_EQ(desktop->shownMessages.size(), 1u);
  EXPECT_EQ(desktop->shownMessages[0].first, kOutputNotCreated);
  QTest::qWait(50);
  EXPECT_EQ(folder.Read("record.txt"), "");
}

}  // namespace
}  // namespace quendrik::testing
