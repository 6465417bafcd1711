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
#include "app/session_end.h"
#include "platform/file.h"
#include "platform/system.h"
#include "support/write_faults.h"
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
  const std::string document = state.order.outputPath;
  EXPECT_EQ(FolderPart(document), folder.path());
  EXPECT_EQ(FilePart(document).rfind("Bestellung_", 0), 0u) << document;
  EXPECT_NE(folder.Read(FilePart(document)).find("120.4711"), std::string::npos);
  // One argument, the path as it is (blanks in the program's path do no harm).
  const std::string folder_without_slash = folder.path().substr(0, folder.path().size() - 1);
  EXPECT_EQ(Recorded(1), "1|" + document + "|" + folder_without_slash + "\n");

  Create(3);
  const std::string csv = state.order.outputPath;
  EXPECT_EQ(FilePart(csv).rfind("CSV-Liste_", 0), 0u) << csv;
  EXPECT_NE(Recorded(2).find("|" + csv + "|"), std::string::npos);
  EXPECT_EQ(folder.Read(FilePart(csv)).rfind("\xEF\xBB\xBFMenge;Einheit;Artikel-Nr.;Bezeichnung;Netto", 0),
            0u);
}

// Each "Erstellen" hands the editor a file of its own: while the editor
// still shows the net-price copy, the enquiry is a new file (an editor
// that finds the file already open would only come forward with the old
// text), and the net-price copy stays as it was.
TEST_F(OutputTest, EachOutputIsANewFile) {
  OrderOneLine();
  const std::string folder_without_slash = folder.path().substr(0, folder.path().size() - 1);
  Create(2);
  const std::string net_copy = state.order.outputPath;
  const std::string net_copy_text = folder.Read(FilePart(net_copy));
  // The editor is started and not waited for: its record is awaited before
  // the next start, so that the two cannot write theirs in either order.
  EXPECT_EQ(Recorded(1), "1|" + net_copy + "|" + folder_without_slash + "\n");
  Create(1);
  const std::string enquiry = state.order.outputPath;
  EXPECT_NE(enquiry, net_copy);
  EXPECT_EQ(FilePart(net_copy).rfind("Beleg-Nettopreise_", 0), 0u) << net_copy;
  EXPECT_EQ(FilePart(enquiry).rfind("Anfrage_", 0), 0u) << enquiry;
  EXPECT_EQ(folder.Read(FilePart(net_copy)), net_copy_text);
  EXPECT_NE(folder.Read(FilePart(enquiry)).find(" Anfrage "), std::string::npos);
  EXPECT_EQ(Recorded(2), "1|" + net_copy + "|" + folder_without_slash + "\n1|" + enquiry + "|" +
                             folder_without_slash + "\n");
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
  const std::string first = state.order.outputPath;
  EXPECT_EQ(Recorded(1), "xdg-open|" + first + "\n");
  state.settings.editorChoice = 1;
  Create(0);
  EXPECT_EQ(Recorded(2), "xdg-open|" + first + "\nlowriter|" + state.order.outputPath + "\n");
  qputenv("PATH", path);
  EXPECT_TRUE(desktop->shownMessages.empty());
}

// The run's documents and CSV lists are removed when the program ends, not
// when the session manager only asks it to save (the session may go on).
TEST_F(OutputTest, TheOutputsAreRemovedWhenTheProgramEnds) {
  OrderOneLine();
  Create(0);
  Create(3);
  const std::vector<std::string> written = state.order.outputFiles;
  ASSERT_EQ(written.size(), 2u);
  const std::string other = folder.Write("Anfrage_2027-01-03_14-05-11.txt", "andere Sitzung");
  ASSERT_TRUE(CommitSession(state, *desktop, ClosingWindow{}, false));
  for (const std::string& path : written) EXPECT_TRUE(FileExists(path)) << path;
  ui::EndDesktop(state, *desktop);
  for (const std::string& path : written) EXPECT_FALSE(FileExists(path)) << path;
  EXPECT_TRUE(FileExists(other));
}

TEST_F(OutputTest, AnEmptyOrderDoesNothing) {
  Create(0);
  EXPECT_TRUE(desktop->shownMessages.empty());
  EXPECT_TRUE(state.order.outputFiles.empty());
  EXPECT_EQ(state.order.outputPath, "");
  EXPECT_EQ(folder.Read("record.txt"), "");
}

TEST_F(OutputTest, WarningsForAMissingProgramAndAFailedWrite) {
  OrderOneLine();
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
    state.settings.editorChoice = c.choice;
    state.settings.editorProgram = c.program;
    Create(1);
    const std::string document = state.order.outputPath;
    ASSERT_EQ(desktop->shownMessages.size(), 1u) << c.name;
    EXPECT_EQ(desktop->shownMessages[0].first,
              "Programm nicht gefunden\n" + c.tried + "\nDie Datei ist geschrieben:\n" + document +
                  "\nBitte Einstellungen \u00FCberpr\u00FCfen!")
        << c.name;
    EXPECT_EQ(desktop->shownMessages[0].second, MessageKind::Warning) << c.name;
    EXPECT_NE(folder.Read(FilePart(document)), "") << c.name;  // written all the same
  }
  qputenv("PATH", path);

  // The file cannot be written (here every creation fails, as on a full
  // disk): the warning, and nothing is started.
  StepFaults faults(1, FaultAction::Fail);
  state.order.faults = &faults;
  desktop->shownMessages.clear();
  state.settings.editorProgram = editor;
  Create(0);
  state.order.faults = nullptr;
  ASSERT_EQ(desktop->shownMessages.size(), 1u);
  EXPECT_EQ(desktop->shownMessages[0].first, kOutputNotCreated);
  QTest::qWait(50);
  EXPECT_EQ(folder.Read("record.txt"), "");
}

}  // namespace
}  // namespace quendrik::testing
