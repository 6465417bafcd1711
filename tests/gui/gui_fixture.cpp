/*
 * Builds a small catalogue in memory, writes it to a test's folder, runs the program's start-up on
 * it and drives the resulting windows with synthetic mouse and key events. Start creates
 * `desktop`, through which the input helpers reach the windows, so it has to succeed before they
 * are called. The helpers build on one another: ordering a line clicks a tree entry, lists its
 * articles, opens one and types a quantity. TearDown also copes with a start that failed or never
 * ran.
 */
#include "gui/gui_fixture.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTreeWidget>
#include <unistd.h>

#include "platform/system.h"

namespace quendrik::testing {

namespace {

// A fixed-layout group file line: first record (1-based, blank for none),
// code and name.
std::string GroupLine(const std::string& number, const std::string& code, const std::string& name) {
  // Both fields are padded to five characters, so "4", "31220", "Rohre" gives "    431220Rohre". A
  // longer number or code would make the unsigned difference wrap to a huge count.
  std::string line = std::string(5 - number.size(), ' ') + number;
  line += code + std::string(5 - code.size(), ' ');
  return line + name;
}

}  // namespace

CatalogueFiles SampleCatalogue() {
  std::vector<RecordSpec> r(8);
  const char* numbers[8] = {"120.4711", "120.4715", "120.4720", "120.5300",
                            "120.5310", "310.0042", "310.0043", "410.0001"};
  const char* names[8] = {"Absperrventil 1/2 Zoll", "Kugelhahn 3/4 Zoll",  "Kugelhahn 1 Zoll",
                          "Kupferrohr 12 x 1,0 mm", "Kupferrohr 15 x 1,0 mm", "Kabelbinder 200 mm",
                          "Kabelbinder 300 mm",     "Muster ohne Preis"};
  // Prices are in cents: 810372 pieces at "1234" come to 999999048, the € 9.999.990,48 that
  // another test expects. The last article has no price.
  const char* prices[8] = {"1234", "2000", "2550", "890", "990", "105", "125", ""};
  const char* groups[8] = {"31210", "31210", "31210", "31220", "31220", "40100", "40100", "40100"};
  for (size_t i = 0; i < 8; ++i) {
    r[i].number = numbers[i];
    r[i].line1 = names[i];
    r[i].line2 = "Zeile zwei";
    r[i].listPrice = prices[i];
    r[i].group = groups[i];
    r[i].condition = "A10";
  }
  r[3].unit = "m";
  CatalogueFiles files;
  files.articles = MakeArticleFile(r);
  // The first-record numbers must follow the order of the articles above: "4" for Rohre points to
  // r[3]. Inserting an article shifts the groups after it. The two headings own no records and
  // stay blank.
  files.groups = AnsiLines({GroupLine("", "3", "Sanitär"), GroupLine("1", "31210", "Ventile"),
                            GroupLine("4", "31220", "Rohre"), GroupLine("", "4", "Elektro"),
                            GroupLine("6", "40100", "Kabel")});
  files.branch = AnsiLines({"D", "Musterfirma Großhandel GmbH", "Zentrale Nord",
                            "mailto:info@musterfirma.example", "", "Musterfirma^Hafenweg 7",
                            "Telefon 040 1111", "[Filialen]",
                            "Verkaufshaus Nordstadt,Hafenweg 7,21000 Nordstadt,040 1111",
                            "Verkaufshaus Südstadt,Marktplatz 1,21100 Südstadt,040 2222"});
  files.contacts = AnsiLines({">Vertrieb", "Herr Muster", "www.musterfirma.example",
                              ">Technik", "Frau Beispiel"});
  files.notices = AnsiLines({"R Rabatt auf Anfrage"});
  // The customer number in these lines matches the name 1234567.ESK that Start gives the file.
  files.discount = AnsiLines({"Technik Meier GmbH", "Haustechnik", "", "Hauptstr. 5",
                              "31000 Beispielort", "", "1234567", "Stand 01/2027", ":RABATT"});
  return files;
}

bool GuiTest::Start(const CatalogueFiles& files, const std::string& argument) {
  auto write = [this](const char* name, const std::string& bytes) {
    // Empty content means no file at all, which is how a test leaves out the discount file.
    if (!bytes.empty()) folder.Write(name, bytes);
  };
  write("Artikel.dat", files.articles);
  write("Wgruppen.str", files.groups);
  write("Quendrik.dat", files.branch);
  write("Kontakt.txt", files.contacts);
  write("Hinweise.txt", files.notices);
  write("1234567.ESK", files.discount);

  state.programFolder = folder.path();
  state.dataFolder = folder.path();
  state.tempFolder = folder.path();
  // The process id keeps test programs running at the same time from sharing one instance name.
  state.userName = "gui-test-" + std::to_string(getpid());
  desktop = std::make_unique<ui::Desktop>(state);
  // Scripting and the queued answers must be in place before StartDesktop, which may already show
  // boxes.
  desktop->scripted = true;
  desktop->nextAnswers = startAnswers;
  desktop->onQuit = [this] { quit = true; };
  instance = std::make_unique<ui::SingleInstance>(state.userName);
  const bool started = ui::StartDesktop(state, *desktop, *instance, argument, &startOutcome);
  if (started) {
    Main()->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(Main()));
  }
  return started;
}

void GuiTest::TearDown() {
  // A test may have no desktop, or one without a main window, so both are checked. The article
  // file is closed last, after the desktop is gone.
  if (desktop && desktop->mainWindow()) desktop->CloseDetails();
  desktop.reset();
  instance.reset();
  if (state.articles.file.IsOpen()) CloseArticleFile(state.articles);
}

void GuiTest::TriggerMenu(int number) {
  // A failed assertion here leaves only this helper; the calling test runs on unless it checks for
  // fatal failures.
  QAction* action = Main()->MenuItem(number);
  ASSERT_NE(action, nullptr) << number;
  ASSERT_TRUE(action->isEnabled()) << number;
  action->trigger();
}

void GuiTest::Press(QWidget* widget, Qt::Key key) {
  widget->setFocus();
  QTest::keyClick(widget, key);
}

void GuiTest::ClickTreeEntry(int entry) {
  QTreeWidget* tree = Main()->tree;
  QTreeWidgetItem* item = Main()->treeItems.at(static_cast<size_t>(entry));
  // An item under a collapsed parent has no visible rectangle, and one scrolled out of view lies
  // outside the viewport, so the click would miss either.
  for (QTreeWidgetItem* p = item->parent(); p; p = p->parent()) p->setExpanded(true);
  tree->scrollToItem(item);
  QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(item).center());
}

void GuiTest::OrderOneLine() {
  ClickTreeEntry(2);
  QTest::mouseClick(Main()->listButton, Qt::LeftButton);
  Main()->articleList->selectRow(0);
  Press(Main()->articleList, Qt::Key_Return);
  QTest::keyClicks(Details()->quantity, "2");
  Press(Details()->quantity, Qt::Key_Return);
  // Holds only when the order was empty before, so this helper suits one call per test.
  ASSERT_EQ(state.order.lines.size(), 1u);
}

void GuiTest::DoubleClickTreeEntry(int entry) {
  ClickTreeEntry(entry);
  QTreeWidget* tree = Main()->tree;
  QTreeWidgetItem* item = Main()->treeItems.at(static_cast<size_t>(entry));
  QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(item).center());
}

void GuiTest::DoubleClickRow(QTableWidget* list, int row) {
  // Nothing scrolls here, so the row must already be in view.
  const QRect rect = list->visualRect(list->model()->index(row, 0));
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center());
  QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, rect.center());
}

QPoint GuiTest::RowCenter(QTableWidget* list, int row) const {
  return list->visualRect(list->model()->index(row, 0)).center();
}

void GuiTest::RightClick(QTableWidget* list, QPoint at) {
  QWidget* viewport = list->viewport();
  QTest::mousePress(viewport, Qt::RightButton, {}, at);
  QTest::mouseRelease(viewport, Qt::RightButton, {}, at);
  // QTest's mouse events don't produce a context menu request, so it is sent separately, with the
  // position in both viewport and screen coordinates.
  QContextMenuEvent request(QContextMenuEvent::Mouse, at, viewport->mapToGlobal(at));
  QApplication::sendEvent(viewport, &request);
}

std::vector<std::string> GuiTest::MessageTexts() const {
  std::vector<std::string> texts;
  for (const auto& [text, kind] : desktop->shownMessages) texts.push_back(text);
  return texts;
}

}  // namespace quendrik::testing
