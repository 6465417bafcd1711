// "Erstellen" in the real window: the chosen output is written and the
// user's program started with it, or the matching warning is shown.
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QPushButton>
#include <sys/stat.h>
#include <unistd.h>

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

// The two fixed choices start the desktop's program for the file type and
// LibreOffice Writer, found along the search path.
TEST_F(OutputTest, TheFixedChoicesStartTheDesktopsPrograms) {
  OrderOneLine();
  const std::string bin = folder.path() + "bin/";
  ::mkdir(bin.c_str(), 0755);
  for (const char* name : {"xdg-open", "lowriter"}) {
    const std::string stub = folder.Write("bin/" + std::string(name),
                                          "#!/bin/sh\nprintf '" + std::string(name) +
                                              "|%s\\n' \"$1\" >> '" + record + "'\n");
    ::chmod(stub.c_str(), 0755);
  }
  const QByteArray path = qgetenv("PATH");
  qputenv("PATH", QByteArray::fromStdString(bin) + ":" + path);
  state.settings.editorChoice = 0;
  Create(0);
  EXPECT_EQ(Recorded(1), "xdg-open|" + folder.path() + "Quendrik.txt\n");
  state.settings.editorChoice = 1;
  Create(0);
  EXPECT_EQ(Recorded(2), "xdg-open|" + folder.path() + "Quendrik.txt\nlowriter|" + folder.path() +
                             "Quendrik.txt\n");
  qputenv("PATH", path);
  EXPECT_TRUE(desktop->shownMessages.empty());
}

TEST_F(OutputTest, AnEmptyOrderDoesNothing) {
  Create(0);
  EXPECT_TRUE(desktop->shownMessages.empty());
  EXPECT_EQ(folder.Read("Quendrik.txt"), "");
  EXPECT_EQ(folder.Read("record.txt"), "");
}

TEST_F(OutputTest, WarningsForAMissingProgramAndAHeldFile) {
  OrderOneLine();
  const std::string document = folder.path() + "Quendrik.txt";
  // A search path without any program: the two fixed choices find nothing.
  const QByteArray path = qgetenv("PATH");
  qputenv("PATH", QByteArray::fromStdString(folder.path() + "leer"));
  struct Case {
    const char* name;
    int choice;
    std::string program;
    std::string tried;  // the second line of the warning
  };
  const Case cases[] = {
      {"missing path", 2, folder.path() + "gibt es nicht",
       "Versucht: \u201E" + folder.path() + "gibt es nicht\u201C"},
      {"empty path", 2, "", "Es ist kein Programm angegeben."},
      {"text editor", 0, "", "Versucht: \u201Exdg-open\u201C (Paket xdg-utils)"},
      {"LibreOffice Writer", 1, "",
       "Versucht: \u201Elowriter\u201C (LibreOffice Writer, Paket libreoffice-writer)"},
  };
  for (const Case& c : cases) {
    desktop->shownMessages.clear();
    ::unlink(document.c_str());
    state.settings.editorChoice = c.choice;
    state.settings.editorProgram = c.program;
    Create(1);
    ASSERT_EQ(desktop->shownMessages.size(), 1u) << c.name;
    EXPECT_EQ(desktop->shownMessages[0].first,
              "Programm nicht gefunden\n" + c.tried + "\nDie Datei ist geschrieben:\n" + document +
                  "\nBitte Einstellungen \u00FCberpr\u00FCfen!")
        << c.name;
    EXPECT_EQ(desktop->shownMessages[0].second, MessageKind::Warning) << c.name;
    EXPECT_NE(folder.Read("Quendrik.txt"), "") << c.name;  // written all the same
  }
  qputenv("PATH", path);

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
