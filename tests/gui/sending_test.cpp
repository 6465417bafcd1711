// The order tab's "Als PDF speichern...", "Drucken..." and "Per E-Mail
// senden..." in the real window, and a list pasted with Ctrl+V or imported
// from a file.
#include <QApplication>
#include <QClipboard>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <sys/stat.h>

#include "gui/gui_fixture.h"
#include "orders/article_list.h"
#include "platform/system.h"
#include "support/program_run.h"
#include "ui/qt_text.h"

namespace quendrik::testing {
namespace {

// Drives the order tab's buttons, the Ctrl+P and Ctrl+V shortcuts and the import menu entry
// against a started main window. A test scripts the answers first: a file name in nextFileNames, a
// print preview hook or a stub program on PATH. Then it triggers the action and checks the order
// lines, the messages collected in shownMessages and the files in the test folder. Messages pile
// up there until a test clears them, so a count of one also shows that earlier steps added none.
// PDFs are checked through their extracted text, which needs pdftotext in /usr/bin.
class SendingTest : public GuiTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(Start(SampleCatalogue()));
    // Ends in a slash because the tests append the proposed file name directly.
    state.documentsFolder = folder.path() + "Dokumente/";
    ::mkdir(state.documentsFolder.c_str(), 0700);
  }
  void Click(const char* button) {
    // Brings the order tab to the front so that the click lands on a visible page.
    Main()->tabs->setCurrentIndex(kTabOrder);
    QTest::mouseClick(Find<QPushButton>(button), Qt::LeftButton);
  }
  std::string PdfText(const std::string& pdf) {
    // The final "-" sends the text to standard output, where run.out picks it up; -layout keeps
    // words of one printed line together, so whole phrases can be searched. A failed run is
    // reported but still returns what was read.
    const ProgramRun run = RunProgram(folder, "/usr/bin/pdftotext", {"-layout", pdf, "-"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    return run.out;
  }
  // The name the PDF is proposed under: kind, customer number, date.
  std::string Proposed(const char* kind) {
    // Reorders the date by position: with "03.01.2027" and "Anfrage" the result is
    // "Anfrage-1234567-2027-01-03.pdf".
    const std::string& d = state.todayText;  // dd.MM.yyyy
    return std::string(kind) + "-1234567-" + d.substr(6, 4) + "-" + d.substr(3, 2) + "-" +
           d.substr(0, 2) + ".pdf";
  }
};

TEST_F(SendingTest, SavePdfProposesTheDocumentsFolderAndWritesTheChosenKind) {
  OrderOneLine();
  Main()->outputOptions[2]->setChecked(true);                 // "Beleg mit Nettopreisen"
  const std::string pdf = folder.path() + "Dokumente/beleg";  // the ending is added
  desktop->nextFileNames.push_back(pdf);
  Click("SavePdfButton");
  // The streamed text is evaluated only if the expectation fails, so front() is not called on an
  // empty list.
  EXPECT_TRUE(desktop->shownMessages.empty()) << MessageTexts().front();
  ASSERT_FALSE(desktop->dialogPlaces.empty());
  // The proposal follows the checked option, whatever name is then chosen.
  EXPECT_EQ(desktop->dialogPlaces.back(), state.documentsFolder + Proposed("Beleg-Nettopreise"));
  const std::string text = PdfText(pdf + ".pdf");
  EXPECT_NE(text.find("Beleg-Kopie mit Netto-Preisen"), std::string::npos) << text;
  EXPECT_NE(text.find("120.4711"), std::string::npos) << text;
  EXPECT_NE(text.find("Seite 1 von 1"), std::string::npos) << text;
  // rfind with position 0 can match only at the start, which makes this a prefix check.
  EXPECT_EQ(folder.Read("Dokumente/beleg.pdf").rfind("%PDF-", 0), 0u);
}

// Ctrl+P opens the preview of the same pages; printed through Qt's PDF
// printer they read as the document.
TEST_F(SendingTest, CtrlPPrintsThePagesOfThePreview) {
  OrderOneLine();
  int pages = 0;
  const std::string printed = folder.path() + "gedruckt.pdf";
  bool shown = false;
  // An ASSERT in here leaves only the lambda; pages then stays 0 and the page count check after it
  // fails too.
  desktop->printPreviewHook = [&](QPrintPreviewDialog& dialog) {
    shown = true;
    auto* preview = dialog.findChild<QPrintPreviewWidget*>();
    ASSERT_NE(preview, nullptr);
    // Lays the pages out now, so that the count read next is current.
    preview->updatePreview();
    pages = preview->pageCount();
    // Switched to PDF before print(), so that the pages go to the file and not to a real printer.
    dialog.printer()->setOutputFormat(QPrinter::PdfFormat);
    dialog.printer()->setOutputFileName(ui::Q(printed));
    preview->print();
  };
  Main()->tabs->setCurrentIndex(kTabSelection);  // from any tab
  QTest::keyClick(Main(), Qt::Key_P, Qt::ControlModifier);
  ASSERT_TRUE(shown);
  EXPECT_EQ(pages, 1);
  const std::string text = PdfText(printed);
  EXPECT_NE(text.find("Bestellung"), std::string::npos) << text;
  EXPECT_NE(text.find("120.4711"), std::string::npos) << text;
  EXPECT_NE(text.find("Musterfirma"), std::string::npos) << text;
}

TEST_F(SendingTest, MailOpensTheMailProgramWithThePdfAttached) {
  OrderOneLine();
  const std::string bin = folder.path() + "bin/";
  ::mkdir(bin.c_str(), 0755);
  const std::string record = folder.path() + "mail.txt";
  // The stub ends each argument with "|" and each call with a line break, so a subject containing
  // blanks still shows up as one argument.
  const std::string stub =
      folder.Write("bin/xdg-email", "#!/bin/sh\nfor a in \"$@\"; do printf '%s|' \"$a\" >> '" +
                                        record + "'; done\necho >> '" + record + "'\n");
  ::chmod(stub.c_str(), 0755);
  desktop->startWhenScripted = true;
  const QByteArray path = qgetenv("PATH");
  // Placed ahead of the old path, so the stub is found before an installed xdg-email.
  qputenv("PATH", QByteArray::fromStdString(bin) + ":" + path);
  Main()->outputOptions[1]->setChecked(true);  // "Anfrage"
  Click("MailButton");
  std::string recorded;
  // The mail program runs on its own, so its record is polled for up to 200 times 20 ms, about 4
  // seconds.
  for (int i = 0; i < 200 && recorded.empty(); ++i) {
    QTest::qWait(20);
    recorded = folder.Read("mail.txt");
  }
  const std::string attached = state.tempFolder + Proposed("Anfrage");
  EXPECT_EQ(recorded, "--utf8|--subject|Anfrage Kd.-Nr. 1234567 vom " + state.todayText +
                          "|--attach|" + attached + "|info@musterfirma.example|\n");
  EXPECT_NE(PdfText(attached).find("Anfrage"), std::string::npos);
  EXPECT_TRUE(desktop->shownMessages.empty());

  // Without a mail program: the warning names it and the PDF.
  qputenv("PATH", QByteArray::fromStdString(folder.path() + "leer"));
  Click("MailButton");
  // Restored before the ASSERT below, which could leave the test early with the changed path.
  qputenv("PATH", path);
  ASSERT_EQ(desktop->shownMessages.size(), 1u);
  const std::string& warning = desktop->shownMessages[0].first;
  EXPECT_NE(warning.find("\u201Exdg-email\u201C"), std::string::npos) << warning;
  EXPECT_NE(warning.find(attached), std::string::npos) << warning;
}

TEST_F(SendingTest, TheCsvListIsNotSentOrPrinted) {
  Main()->outputOptions[3]->setChecked(true);
  for (const char* name : {"SavePdfButton", "PrintButton", "MailButton"}) {
    EXPECT_FALSE(Find<QPushButton>(name)->isEnabled()) << name;
  }
  // Switching back must enable the buttons again, even though this test has ordered nothing.
  Main()->outputOptions[0]->setChecked(true);
  for (const char* name : {"SavePdfButton", "PrintButton", "MailButton"}) {
    EXPECT_TRUE(Find<QPushButton>(name)->isEnabled()) << name;
  }
}

// Ctrl+V on the order tab orders every line found, as the price
// information orders (a line of the same article gets the new quantity),
// and names the others in one message.
TEST_F(SendingTest, APastedListIsOrderedAndTheRestNamed) {
  OrderOneLine();  // 2 of 120.4711
  // Covers a tab, a semicolon with a decimal comma, and a blank as separators. The empty third
  // line is not reported but still counts, so the rejected lines are numbered 4 and 5.
  QGuiApplication::clipboard()->setText(
      QString::fromUtf8("120.4711\t5\n310.0042;2,5\n\n999.9999 3\n120.5300 viel\n"));
  Main()->tabs->setCurrentIndex(kTabOrder);
  Main()->orderList->setFocus();
  QTest::keyClick(Main()->orderList, Qt::Key_V, Qt::ControlModifier);
  ASSERT_EQ(state.order.lines.size(), 2u);
  EXPECT_EQ(state.order.lines[0].articleNumber, "120.4711");
  // Quantities are held in hundredths: 5 becomes 500, replacing the earlier 2 instead of adding up
  // to 700, and 2,5 becomes 250.
  EXPECT_EQ(state.order.lines[0].quantity, 500);
  EXPECT_EQ(state.order.lines[1].articleNumber, "310.0042");
  EXPECT_EQ(state.order.lines[1].quantity, 250);
  EXPECT_TRUE(state.order.changed);
  EXPECT_EQ(Main()->orderList->rowCount(), 4);
  ASSERT_EQ(desktop->shownMessages.size(), 1u);
  EXPECT_EQ(desktop->shownMessages[0].first,
            "Aus der Liste \u00FCbernommen: 2 Artikel.\nNicht \u00FCbernommen (2 Zeilen):\n"
            "Zeile 4: 999.9999 3 \u2013 Artikel nicht gefunden\n"
            "Zeile 5: 120.5300 viel \u2013 Menge ung\u00FCltig\n");
}

// The CSV list as "Erstellen" writes it, UTF-8 after its byte-order mark
// or Windows-1252, is read back by "Liste importieren..." into the same
// order.
TEST_F(SendingTest, ImportReadsTheCsvListErstellenWrote) {
  OrderOneLine();
  state.settings.editorChoice = 2;
  // A program that starts and ends at once, so that "Erstellen" gives no warning.
  state.settings.editorProgram = "/bin/true";
  for (const int32_t windows1252 : {0, 1}) {
    SCOPED_TRACE(windows1252);
    state.settings.outputWindows1252 = windows1252;
    Main()->tabs->setCurrentIndex(kTabOrder);
    Main()->outputOptions[3]->setChecked(true);  // "CSV-Liste"
    QTest::mouseClick(Find<QPushButton>("CreateButton"), Qt::LeftButton);
    const std::string list = state.order.outputPath;
    ASSERT_EQ(FilePart(list).rfind("CSV-Liste_", 0), 0u) << list;
    // The byte-order mark must be there in the UTF-8 round and absent in the Windows-1252 round.
    EXPECT_EQ(folder.Read(FilePart(list)).rfind("\xEF\xBB\xBF", 0) == 0, windows1252 == 0);
    const std::vector<OrderLine> written = state.order.lines;
    // Emptied after the copy is taken, so that the lines compared below can come only from the
    // import.
    state.order.lines.clear();
    desktop->nextFileNames.push_back(list);
    TriggerMenu(kMenuImportList);
    EXPECT_TRUE(desktop->shownMessages.empty()) << MessageTexts().front();
    ASSERT_EQ(state.order.lines.size(), written.size());
    for (size_t i = 0; i < written.size(); ++i) {
      EXPECT_EQ(state.order.lines[i].articleNumber, written[i].articleNumber);
      EXPECT_EQ(state.order.lines[i].quantity, written[i].quantity);
    }
  }
}

// "Liste importieren..." reads the program's own CSV list.
TEST_F(SendingTest, ImportReadsTheProgramsOwnCsvList) {
  // The heading must not become an order line, and the semicolon inside the quoted description
  // must not split the field.
  const std::string list =
      folder.Write("liste.csv", std::string("Menge;Einheit;Artikel-Nr.;Bezeichnung;Netto\r\n"
                                            "3;St;120.4715;Kugelhahn 3/4 Zoll Zeile zwei;60,00\r\n"
                                            "1,5;m;120.5300;\"Kupferrohr; weich\";13,35\r\n"));
  desktop->nextFileNames.push_back(list);
  Main()->tabs->setCurrentIndex(kTabOrder);
  TriggerMenu(kMenuImportList);
  ASSERT_EQ(state.order.lines.size(), 2u);
  EXPECT_EQ(state.order.lines[0].quantity, 300);
  EXPECT_EQ(state.order.lines[1].articleNumber, "120.5300");
  EXPECT_EQ(state.order.lines[1].quantity, 150);
  EXPECT_TRUE(desktop->shownMessages.empty());

  // A file larger than a list may be is named and not read.
  const std::string big = folder.Write("gross.txt", std::string(kMaxArticleListBytes + 1, '1'));
  desktop->nextFileNames.push_back(big);
  TriggerMenu(kMenuImportList);
  ASSERT_EQ(desktop->shownMessages.size(), 1u);
  EXPECT_NE(desktop->shownMessages[0].first.find("\u201E" + big + "\u201C ist zu gro\u00DF"),
            std::string::npos);
  EXPECT_EQ(state.order.lines.size(), 2u);

  // A FIFO or a folder is no list: named, and nothing waits for a writer.
  const std::string fifo = folder.path() + "rohr";
  // Opening a FIFO for reading normally blocks until a writer appears, and none does here, so a
  // plain open would hang the test.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  for (const std::string& path : {fifo, folder.path()}) {
    // Drops the message of the previous step, so that each path is checked for exactly one of its
    // own.
    desktop->shownMessages.clear();
    desktop->nextFileNames.push_back(path);
    TriggerMenu(kMenuImportList);
    ASSERT_EQ(desktop->shownMessages.size(), 1u) << path;
    EXPECT_EQ(desktop->shownMessages[0].first,
              "Die Datei \u201E" + path + "\u201C kann nicht gelesen werden.");
  }
  EXPECT_EQ(state.order.lines.size(), 2u);
}

}  // namespace
}  // namespace quendrik::testing
