// The desktop program driven as a user drives it: start-up paths, listing,
// search, the details window, the order tab, the clipboard and the
// full-height toggle.
#include <QAccessible>
#include <QApplication>
#include <QScreen>
#include <unistd.h>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <functional>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTreeWidget>

#include "app/settings_window.h"
#include "catalog/article_numbers.h"
#include "catalog/file_names.h"
#include "gui/gui_fixture.h"
#include "support/program_run.h"
#include "ui/link_text.h"
#include "ui/qt_text.h"

namespace quendrik::testing {
namespace {

using ui::S;

// Group entries of the sample catalogue's tree.
constexpr int kRoot = 0;
constexpr int kSanitary = 1;
constexpr int kValves = 2;
constexpr int kCables = 5;

class MainWindowTest : public GuiTest {
 protected:
  void SetUp() override { ASSERT_TRUE(Start(SampleCatalogue())); }
  QTableWidget* Articles() { return Main()->articleList; }
  QTableWidget* Orders() { return Main()->orderList; }
  std::string Status(int field) { return S(Main()->statusFields[static_cast<size_t>(field)]->text()); }
  // Lists the valves group with its button.
  void ListValves() {
    ClickTreeEntry(kValves);
    QTest::mouseClick(Main()->listButton, Qt::LeftButton);
    ASSERT_EQ(Articles()->rowCount(), 3);
  }
  // Opens the details of article list row `row` by Return in the list.
  void OpenRow(int row) {
    Articles()->selectRow(row);
    Press(Articles(), Qt::Key_Return);
    ASSERT_TRUE(Details()->isVisible());
  }
  void OrderTyped(const char* quantity) {
    Details()->quantity->setFocus();
    QTest::keyClicks(Details()->quantity, quantity);
    Press(Details()->quantity, Qt::Key_Return);
  }
};

// ------------------------------------------------------------- start-up

TEST_F(MainWindowTest, OpensWithTheCustomerTheTreeAndTheRootSelected) {
  EXPECT_EQ(S(Main()->windowTitle()), " Quendrik Preisliste");
  EXPECT_EQ(S(Find<QLabel>("CustomerHeader")->text()), "Technik Meier GmbH  Haustechnik, 31000 Beispielort");
  EXPECT_EQ(Main()->tabs->currentIndex(), 0);
  ASSERT_EQ(Main()->tree->topLevelItemCount(), 1);
  EXPECT_EQ(S(Main()->tree->currentItem()->text(0)), "Quendrik Sortiment");
  EXPECT_EQ(Status(0), "Gruppe: 0");
  EXPECT_EQ(S(Main()->selectedGroupLabel->text()), "8 Artikel");
  EXPECT_EQ(Main()->width(), 760);
  EXPECT_EQ(Main()->branchCombo->count(), 2);
  EXPECT_EQ(Main()->contactCombo->count(), 2);
  EXPECT_EQ(S(Main()->contactEditor->toPlainText()), ">Vertrieb\nHerr Muster\nwww.musterfirma.example\n");
  EXPECT_TRUE(Main()->contactEditor->isReadOnly());
  // Every numbered control tells a screen reader what it is: by its
  // accessible name, or (a text control, empty so far) by its description.
  for (QWidget* w : Main()->findChildren<QWidget*>()) {
    if (w->property(ui::kControlProperty).isValid()) {
      QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
      ASSERT_NE(a, nullptr) << S(w->objectName());
      EXPECT_FALSE(a->text(QAccessible::Name).isEmpty() &&
                   a->text(QAccessible::Description).isEmpty())
          << S(w->objectName());
    }
  }
}

struct StartCase {
  const char* name;
  void (*change)(CatalogueFiles&);
  std::vector<std::string> messages;
};

// What the missing files' warning adds: the folder the wholesaler's files
// belong in, and what to do.
std::string CatalogueHelp(const std::string& folder) {
  return "\n\nDie Dateien des Gro\u00DFh\u00E4ndlers werden in diesem Ordner erwartet:\n" + folder +
         "\nBitte kopieren Sie sie dorthin (oder installieren Sie den Katalog Ihres "
         "Gro\u00DFh\u00E4ndlers) und starten Sie das Programm erneut.";
}

class StartupPathTest : public GuiTest, public ::testing::WithParamInterface<StartCase> {};

TEST_P(StartupPathTest, EndsWithItsWarningsAndNoWindow) {
  CatalogueFiles files = SampleCatalogue();
  GetParam().change(files);
  EXPECT_FALSE(Start(files));
  EXPECT_EQ(desktop->mainWindow(), nullptr);
  // "{folder}" in an expected message stands for the catalogue's folder.
  std::vector<std::string> expected = GetParam().messages;
  for (std::string& text : expected) {
    const size_t at = text.find("{folder}");
    if (at != std::string::npos) text.replace(at, 8, folder.path());
    const size_t help = text.find("{help}");
    if (help != std::string::npos) text.replace(help, 6, CatalogueHelp(folder.path()));
  }
  // The process ends with an error code: the catalogue cannot be used.
  EXPECT_NE(ExitCodeFor(startOutcome), 0);
  EXPECT_EQ(MessageTexts(), expected);
  EXPECT_FALSE(state.articles.file.IsOpen());
}

INSTANTIATE_TEST_SUITE_P(
    Paths, StartupPathTest,
    ::testing::Values(
        StartCase{"MissingFiles",
                  [](CatalogueFiles& f) {
                    f.branch.clear();  // without it a customer number is refused: no discount file
                    f.discount.clear();
                    f.articles.clear();
                  },
                  {"Quendrik-Preisliste nicht vollständig!\nEs fehlt:  Quendrik.dat Artikel.dat{help}"}},
        StartCase{"InvalidDiscountFile",
                  [](CatalogueFiles& f) { f.branch = AnsiLines({"X", "[", "Haus,a,b,c"}); },
                  {"Ungültige Rabattdatei\n{folder}1234567.ESK"}},
        StartCase{"InvalidArticleFile",
                  [](CatalogueFiles& f) { f.articles = "kurz\r\n"; },
                  {"Ungültiges Artikeldateiformat"}},
        StartCase{"InvalidDiscountFileAndMissingGroups",
                  [](CatalogueFiles& f) {
                    f.branch = AnsiLines({"X", "["});
                    f.groups.clear();
                  },
                  {"Ungültige Rabattdatei\n{folder}1234567.ESK",
                   "Quendrik-Preisliste nicht vollständig!\nEs fehlt:  Wgruppen.str{help}"}}),
    [](const ::testing::TestParamInfo<StartCase>& info) { return std::string(info.param.name); });

TEST_F(GuiTest, ASecondStartRaisesTheFirstAndEnds) {
  ASSERT_TRUE(Start(SampleCatalogue()));
  Main()->showMinimized();
  AppState second_state;
  second_state.programFolder = second_state.dataFolder = folder.path();
  ui::Desktop second(second_state);
  second.scripted = true;
  ui::SingleInstance second_instance(state.userName);
  EXPECT_TRUE(second_instance.AnotherRuns());
  EXPECT_FALSE(ui::StartDesktop(second_state, second, second_instance, ""));
  EXPECT_EQ(second.mainWindow(), nullptr);
  EXPECT_FALSE(second_state.articles.file.IsOpen());  // nothing was loaded
  EXPECT_TRUE(QTest::qWaitFor([&] { return !Main()->isMinimized(); }));
}

TEST_F(GuiTest, ADiscountFileOnTheCommandLineIsInstalledAfterTheQuestions) {
  TempFolder elsewhere;
  const std::string argument = elsewhere.Write("7654321.esk", SampleCatalogue().discount);
  desktop = nullptr;
  // Copy question: OK; start question: Yes.
  CatalogueFiles files = SampleCatalogue();
  files.discount.clear();
  state.userName = "x";
  auto* d = new ui::Desktop(state);
  desktop.reset(d);
  d->scripted = true;
  d->nextAnswers = {Answer::Ok, Answer::Yes};
  // Start() builds its own Desktop; run the same steps by hand here.
  folder.Write("Artikel.dat", files.articles);
  folder.Write("Wgruppen.str", files.groups);
  folder.Write("Quendrik.dat", files.branch);
  state.programFolder = state.dataFolder = state.tempFolder = folder.path();
  state.userName = "gui-install-" + std::to_string(getpid());
  instance = std::make_unique<ui::SingleInstance>(state.userName);
  ASSERT_TRUE(ui::StartDesktop(state, *d, *instance, argument));
  EXPECT_EQ(folder.Read("7654321.esk"), SampleCatalogue().discount);
  ASSERT_EQ(d->shownMessages.size(), 2u);
  EXPECT_EQ(d->shownMessages[1].first, "Quendrik Preisliste jetzt starten?");
  EXPECT_EQ(state.discount.path, argument);  // this run uses the file where it was given
}

// ------------------------------------------------------------- listing

TEST_F(MainWindowTest, ListingByButtonDoubleClickAndReturn) {
  ListValves();
  EXPECT_EQ(Main()->tabs->currentIndex(), 1);
  EXPECT_EQ(S(Articles()->item(0, 0)->text()), "120.4711");
  EXPECT_EQ(S(Articles()->item(0, 2)->text()), "12,34 ");
  EXPECT_EQ(Status(1), "3 Artikel");
  EXPECT_EQ(S(Main()->listCaption->text()), "Ventile");

  Main()->tabs->setCurrentIndex(0);
  DoubleClickTreeEntry(kCables);
  EXPECT_EQ(Main()->tabs->currentIndex(), 1);
  EXPECT_EQ(Articles()->rowCount(), 3);
  EXPECT_EQ(S(Articles()->item(0, 0)->text()), "310.0042");

  // Return on a leaf lists it; on a group above the leaves it does nothing.
  Main()->tabs->setCurrentIndex(0);
  ClickTreeEntry(kValves);
  Press(Main()->tree, Qt::Key_Return);
  EXPECT_EQ(S(Articles()->item(0, 0)->text()), "120.4711");
  Main()->tabs->setCurrentIndex(0);
  ClickTreeEntry(kSanitary);
  Press(Main()->tree, Qt::Key_Return);
  EXPECT_EQ(Main()->tabs->currentIndex(), 0);
  EXPECT_EQ(Status(0), "Gruppe: 3");
}

// Rows appended through the screen seam go into the list together: when
// the listing asks about the list (here the price column's fit), or else
// when control returns to the event loop; a new listing starts empty.
TEST_F(MainWindowTest, AppendedArticleRowsReachTheListTogether) {
  ListValves();
  desktop->ClearArticleRows();
  EXPECT_EQ(Articles()->rowCount(), 0);
  desktop->AppendArticleRow("120.4711", "Kugelhahn DN 15", "12,34 ");
  desktop->AppendArticleRow("120.4712", "Kugelhahn DN 20", "1.234,56*");
  desktop->FitPriceColumn();
  ASSERT_EQ(Articles()->rowCount(), 2);
  EXPECT_EQ(S(Articles()->item(1, 0)->text()), "120.4712");
  EXPECT_EQ(S(Articles()->item(1, 1)->text()), "Kugelhahn DN 20");
  EXPECT_EQ(S(Articles()->item(1, 2)->text()), "1.234,56*");
  EXPECT_TRUE(Articles()->item(1, 2)->textAlignment() & Qt::AlignRight);
  EXPECT_GE(Articles()->columnWidth(2),
            Articles()->fontMetrics().horizontalAdvance("1.234,56*"));

  desktop->AppendArticleRow("310.0042", "Kabel NYM 3x1,5", "");
  QApplication::processEvents();
  ASSERT_EQ(Articles()->rowCount(), 3);
  EXPECT_EQ(S(Articles()->item(2, 0)->text()), "310.0042");

  desktop->ClearArticleRows();
  desktop->AppendArticleRow("120.4713", "Kugelhahn DN 25", "");
  desktop->SelectArticleRow(0);
  ASSERT_EQ(Articles()->rowCount(), 1);
  EXPECT_EQ(desktop->SelectedArticleRow(), 0);
}

TEST_F(MainWindowTest, TabChangesClearTheRowCountExceptOnTheList) {
  ListValves();
  Main()->tabs->setCurrentIndex(2);
  EXPECT_EQ(Status(1), "");
  ListValves();
  Main()->tabs->setCurrentIndex(1);
  EXPECT_EQ(Status(1), "3 Artikel");
}

// ------------------------------------------------------------- search

TEST_F(MainWindowTest, SearchWithItsMessages) {
  ClickTreeEntry(kRoot);
  Main()->searchText->setText("kugelhahn");
  Press(Main()->searchText, Qt::Key_Return);
  EXPECT_EQ(Main()->tabs->currentIndex(), 1);
  EXPECT_EQ(Articles()->rowCount(), 2);
  EXPECT_TRUE(desktop->shownMessages.empty());
  EXPECT_EQ(S(Main()->listInfo->text()), "Gesucht:  kugelhahn");

  Main()->tabs->setCurrentIndex(0);
  Main()->searchText->setText("gibtesnicht");
  QTest::mouseClick(Find<QPushButton>("SearchButton"), Qt::LeftButton);
  EXPECT_EQ(MessageTexts(), std::vector<std::string>{"Kein Artikel gefunden"});
  EXPECT_EQ(Main()->tabs->currentIndex(), 0);
  EXPECT_EQ(Main()->focusWidget(), Main()->searchText);

  // A number with "." in 4th place picks the number search.
  Main()->searchText->setText("120.5300");
  Press(Main()->searchText, Qt::Key_Return);
  EXPECT_TRUE(Main()->byNumber->isChecked());
  ASSERT_EQ(Articles()->rowCount(), 1);
  EXPECT_EQ(S(Articles()->item(0, 0)->text()), "120.5300");

  // Return on an option button does nothing.
  Main()->tabs->setCurrentIndex(0);
  Main()->searchText->setText("kabel");
  Press(Main()->byName, Qt::Key_Return);
  EXPECT_EQ(Main()->tabs->currentIndex(), 0);
}

// A typing error: the list shows the articles of the spelling found, and
// the line above it names that spelling, whole in the line and in its
// tooltip; the next search shows the search text there again.
TEST_F(MainWindowTest, ATypingErrorShowsTheSpellingFound) {
  ClickTreeEntry(kRoot);
  Main()->searchText->setText("Kugelhan");
  Press(Main()->searchText, Qt::Key_Return);
  EXPECT_TRUE(desktop->shownMessages.empty());
  ASSERT_EQ(Articles()->rowCount(), 2);
  EXPECT_EQ(S(Articles()->item(0, 0)->text()), "120.4715");
  const std::string note = "Keine Treffer für »kugelhan«, gezeigt für »kugelhahn«";
  EXPECT_EQ(S(Main()->listInfo->text()), note);
  EXPECT_EQ(S(Main()->listInfo->toolTip()), note);
  EXPECT_GE(Main()->listInfo->width(), Main()->listInfo->fontMetrics().horizontalAdvance(Main()->listInfo->text()));

  Main()->tabs->setCurrentIndex(0);
  Main()->searchText->setText("kupferrohr");
  Press(Main()->searchText, Qt::Key_Return);
  EXPECT_EQ(S(Main()->listInfo->text()), "Gesucht:  kupferrohr");
  EXPECT_TRUE(Main()->listInfo->toolTip().isEmpty());
}

// A note wider than its line ends in "…" within the line, so that the
// reader sees there is more, and its tooltip holds it whole.
TEST_F(MainWindowTest, ANoteTooWideForItsLineEndsInAnEllipsis) {
  const std::string note =
      "Keine Treffer für »thermostatkof mit fluesigfuehler mesing vernikelt«, gezeigt für "
      "»thermostatkopf mit fluessigfuehler messing vernickelt«";
  QLabel* line = Main()->listInfo;
  ASSERT_GT(line->fontMetrics().horizontalAdvance(QString::fromStdString(note)), line->width());
  desktop->ShowSearchNote(note);
  const QString shown = line->text();
  EXPECT_TRUE(shown.endsWith(QChar(0x2026))) << S(shown);
  EXPECT_TRUE(note.starts_with(S(shown.chopped(1)))) << S(shown);
  EXPECT_LE(line->fontMetrics().horizontalAdvance(shown), line->width());
  EXPECT_EQ(S(line->toolTip()), note);
}

// Whenever the search text gets the focus its text is selected, also when
// the program puts the focus there: typing replaces the old search.
TEST_F(MainWindowTest, TheSearchTextIsSelectedWheneverItGetsTheFocus) {
  struct Case {
    const char* name;
    std::function<void()> back;  // from the article list back to the search
  };
  const std::vector<Case> cases = {
      {"Escape on the article list", [&] { Press(Articles(), Qt::Key_Escape); }},
      {"a tab change back to the search", [&] { Main()->tabs->setCurrentIndex(0); }},
  };
  // "Kein Artikel gefunden" gives the focus back to the search text.
  Main()->searchText->setFocus();
  QTest::keyClicks(Main()->searchText, "kessel");
  QTest::keyClick(Main()->searchText, Qt::Key_Return);
  ASSERT_EQ(MessageTexts(), std::vector<std::string>{"Kein Artikel gefunden"});
  EXPECT_TRUE(QTest::qWaitFor([&] { return Main()->searchText->hasSelectedText(); }, 2000));
  QTest::keyClicks(Main()->searchText, "pumpe");
  EXPECT_EQ(S(Main()->searchText->text()), "pumpe");
  // Escape gives it the focus again (its tab's focus control since the search).
  QTest::keyClick(Main()->searchText, Qt::Key_Escape);
  EXPECT_TRUE(QTest::qWaitFor([&] { return Main()->searchText->hasSelectedText(); }, 2000));
  QTest::keyClicks(Main()->searchText, "kessel");
  EXPECT_EQ(S(Main()->searchText->text()), "kessel");
  for (const Case& c : cases) {
    Main()->tabs->setCurrentIndex(0);
    Main()->searchText->setFocus();
    Main()->searchText->setText("kugelhahn");
    Press(Main()->searchText, Qt::Key_Return);
    ASSERT_EQ(Main()->tabs->currentIndex(), 1) << c.name;
    Articles()->setFocus();
    c.back();
    ASSERT_EQ(Main()->tabs->currentIndex(), 0) << c.name;
    EXPECT_EQ(QApplication::focusWidget(), Main()->searchText) << c.name;
    EXPECT_TRUE(QTest::qWaitFor([&] { return Main()->searchText->hasSelectedText(); }, 2000))
        << c.name;
    QTest::keyClicks(Main()->searchText, "pumpe");
    EXPECT_EQ(S(Main()->searchText->text()), "pumpe") << c.name;
  }
}

// Return in the menu bar, reached by keyboard, opens the menu there.
TEST_F(MainWindowTest, ReturnWorksInTheMenuBar) {
  QMenuBar* bar = Main()->menuBar();
  QMenu* program = Main()->findChild<QMenu*>("ProgramMenu");
  ASSERT_NE(program, nullptr);
  // Alt pressed and released alone enters the menu bar's keyboard mode.
  QTest::keyClick(Main()->tree, Qt::Key_Alt, Qt::AltModifier);
  ASSERT_TRUE(QTest::qWaitFor([&] { return bar->activeAction() != nullptr; }, 2000));
  ASSERT_EQ(bar->activeAction(), program->menuAction());
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  EXPECT_TRUE(QTest::qWaitFor([&] { return program->isVisible(); }, 2000));
  program->close();
  EXPECT_FALSE(quit);
}

// ------------------------------------------------------------- details

TEST_F(MainWindowTest, DetailsOrderByReturnThenReturnCloses) {
  ListValves();
  OpenRow(1);
  EXPECT_EQ(S(Details()->windowTitle()), "Preisinformation");
  const QStringList lines = Details()->text->toPlainText().split('\n');
  ASSERT_GE(lines.size(), 7);
  EXPECT_EQ(S(lines[0]), "Artikel-Nr. 120.4715");
  EXPECT_EQ(Status(2), "Kond: A10");
  EXPECT_FALSE(Details()->orderButton->isEnabled());
  EXPECT_EQ(Details()->focusWidget(), Details()->quantity);

  QTest::keyClicks(Details()->quantity, "2,5");
  EXPECT_TRUE(Details()->orderButton->isEnabled());  // the text change enables it
  Press(Details()->quantity, Qt::Key_Return);
  ASSERT_EQ(Orders()->rowCount(), 2);
  EXPECT_EQ(S(Orders()->item(0, 0)->text()).find("2,50") != std::string::npos, true);
  EXPECT_EQ(S(Orders()->item(0, 2)->text()), "120.4715");
  EXPECT_EQ(Status(4), "+++  1 Bestellung - € 50,00  +++");
  EXPECT_FALSE(Details()->orderButton->isEnabled());  // disabled again by the refresh
  EXPECT_EQ(Details()->text->toPlainText().split('\n').size(), 8);
  EXPECT_EQ(Details()->focusWidget(), Details()->closeButton);

  Press(Details()->closeButton, Qt::Key_Return);
  EXPECT_FALSE(Details()->isVisible());
  EXPECT_EQ(Status(2), "");
}

TEST_F(MainWindowTest, DetailsReturnAndEscapeRules) {
  ListValves();
  // Empty quantity: Return closes.
  OpenRow(0);
  Press(Details()->quantity, Qt::Key_Return);
  EXPECT_FALSE(Details()->isVisible());
  // Only blanks: Return orders, which beeps and keeps the window open.
  OpenRow(0);
  OrderTyped("  ");
  EXPECT_TRUE(Details()->isVisible());
  EXPECT_EQ(Orders()->rowCount(), 0);
  // Escape closes; the place is kept for the next opening.
  const QPoint place = Details()->pos();
  Press(Details()->quantity, Qt::Key_Escape);
  EXPECT_FALSE(Details()->isVisible());
  OpenRow(2);
  EXPECT_EQ(Details()->pos(), place);
  // A text that is no quantity is refused.
  OrderTyped("abc");
  EXPECT_EQ(MessageTexts(), std::vector<std::string>{"Ungültige Eingabe"});
  // The close box closes only the details window.
  Details()->close();
  EXPECT_FALSE(Details()->isVisible());
  EXPECT_FALSE(quit);
}

TEST_F(MainWindowTest, EscapeOnAnotherTabGoesBackWithoutClosingTheDetails) {
  ListValves();
  OpenRow(0);
  Main()->activateWindow();
  Press(Articles(), Qt::Key_Escape);
  EXPECT_EQ(Main()->tabs->currentIndex(), 0);
  EXPECT_TRUE(Details()->isVisible());
  EXPECT_EQ(Main()->focusWidget(), Main()->tree);
  // A tab change by the user closes it.
  Main()->tabs->setCurrentIndex(3);
  EXPECT_FALSE(Details()->isVisible());
}

// ------------------------------------------------------------- order tab

TEST_F(MainWindowTest, OrderRowsPopupMenuEditAndRemove) {
  ListValves();
  OpenRow(0);
  OrderTyped("3");
  OpenRow(2);
  OrderTyped("1");
  Main()->tabs->setCurrentIndex(2);
  ASSERT_EQ(Orders()->rowCount(), 4);  // two rows per line
  EXPECT_EQ(S(Orders()->item(1, 3)->text()), "Zeile zwei");
  EXPECT_EQ(Status(4), "+++  2 Bestellungen - € 62,52  +++");

  // A right click on a second row shows the menu without editing; on a
  // first row the menu with it.
  RightClick(Orders(), RowCenter(Orders(), 3));
  EXPECT_TRUE(QTest::qWaitFor([&] { return Main()->PopupMenu(kOrderLineMenu)->isVisible(); }));
  EXPECT_FALSE(Main()->MenuItem(kMenuLineRemove)->isEnabled());
  Main()->PopupMenu(kOrderLineMenu)->close();
  RightClick(Orders(), RowCenter(Orders(), 2));
  EXPECT_TRUE(QTest::qWaitFor([&] { return Main()->PopupMenu(kOrderLineMenu)->isVisible(); }));
  Main()->PopupMenu(kOrderLineMenu)->close();
  TriggerMenu(kMenuLineRemove);
  EXPECT_EQ(Orders()->rowCount(), 2);
  EXPECT_EQ(Status(4), "+++  1 Bestellung - € 37,02  +++");
  EXPECT_TRUE(state.order.changed);

  // "Bearbeiten" and a double click open the line's article.
  Orders()->selectRow(0);
  TriggerMenu(kMenuLineEdit);
  EXPECT_TRUE(Details()->isVisible());
  EXPECT_EQ(S(Details()->quantity->text()), "3");
  Details()->close();
  DoubleClickRow(Orders(), 0);
  EXPECT_TRUE(Details()->isVisible());
}

TEST_F(MainWindowTest, OnlyARightClickOnARowOpensTheLineMenuForThatRow) {
  ListValves();
  OpenRow(0);
  OrderTyped("3");
  OpenRow(2);
  OrderTyped("1");
  Main()->tabs->setCurrentIndex(2);
  ASSERT_EQ(Orders()->rowCount(), 4);
  QMenu* menu = Main()->PopupMenu(kOrderLineMenu);

  // The first line is selected; a context menu request of the mouse below
  // the last row (a click, a long press) picks nothing: the menu offers
  // only "Liste einfügen".
  Orders()->selectRow(0);
  const QPoint below = RowCenter(Orders(), 3) + QPoint(0, 3 * Orders()->rowHeight(3));
  ASSERT_FALSE(Orders()->indexAt(below).isValid());
  RightClick(Orders(), below);
  ASSERT_TRUE(QTest::qWaitFor([&] { return menu->isVisible(); }));
  menu->close();
  Orders()->selectRow(0);
  QContextMenuEvent request(QContextMenuEvent::Mouse, below, Orders()->viewport()->mapToGlobal(below));
  QApplication::sendEvent(Orders()->viewport(), &request);
  QApplication::processEvents();
  ASSERT_TRUE(QTest::qWaitFor([&] { return menu->isVisible(); }));
  EXPECT_FALSE(Main()->MenuItem(kMenuLineEdit)->isEnabled());
  EXPECT_FALSE(Main()->MenuItem(kMenuLineRemove)->isEnabled());
  EXPECT_TRUE(Main()->MenuItem(kMenuPasteList)->isEnabled());
  menu->close();

  // A right click on the second line's first row offers that line, though
  // the first is still selected: "Entfernen" removes the line clicked.
  Orders()->selectRow(0);
  RightClick(Orders(), RowCenter(Orders(), 2));
  ASSERT_TRUE(QTest::qWaitFor([&] { return menu->isVisible(); }));
  menu->close();
  TriggerMenu(kMenuLineRemove);
  ASSERT_EQ(Orders()->rowCount(), 2);
  EXPECT_EQ(S(Orders()->item(0, 2)->text()), "120.4711");
}

// Delete in the order list removes the selected line as "Entfernen" does;
// on a line's second row, or with nothing selected, it does nothing.
TEST_F(MainWindowTest, DeleteRemovesTheSelectedOrderLine) {
  ListValves();
  OpenRow(0);
  OrderTyped("3");
  OpenRow(2);
  OrderTyped("1");
  Details()->close();
  Main()->tabs->setCurrentIndex(2);
  ASSERT_EQ(Orders()->rowCount(), 4);
  state.order.changed = false;

  Orders()->selectRow(3);  // the second line's second row
  Press(Orders(), Qt::Key_Delete);
  EXPECT_EQ(Orders()->rowCount(), 4);
  EXPECT_FALSE(state.order.changed);

  Orders()->selectRow(2);
  Press(Orders(), Qt::Key_Delete);
  ASSERT_EQ(Orders()->rowCount(), 2);
  EXPECT_EQ(S(Orders()->item(0, 2)->text()), "120.4711");
  EXPECT_EQ(Status(4), "+++  1 Bestellung - € 37,02  +++");
  EXPECT_TRUE(state.order.changed);
}

// Hiding the net prices (someone else looks at the screen) shows the list
// total in the status bar at once, and the net-price copy is no longer
// offered; showing them again brings both back. The customer has a base
// discount of 10 %.
class HiddenNetPricesTest : public MainWindowTest {
 protected:
  void SetUp() override {
    CatalogueFiles files = SampleCatalogue();
    files.discount = AnsiLines({"Technik Meier GmbH", "Haustechnik", "", "Hauptstr. 5",
                                "31000 Beispielort", " 1000", "1234567", "Stand 01/2027",
                                ":RABATT"});
    ASSERT_TRUE(Start(files));
  }
};

TEST_F(HiddenNetPricesTest, HidingTheNetPricesHidesTheNetTotalAndTheNetCopy) {
  ListValves();
  OpenRow(0);
  OrderTyped("3");
  Details()->close();
  const std::string list_total = "+++  1 Bestellung - € 37,02  +++";
  const std::string net_total = Status(4);
  ASSERT_NE(net_total, list_total);
  QRadioButton* net_copy = Find<QRadioButton>("OutputNetCopy");
  net_copy->setChecked(true);

  SettingsChoices choices = InitialSettingsChoices(state.settings);
  choices.hideNetPrices = true;
  ApplySettings(state, *desktop, choices);
  EXPECT_EQ(Status(4), list_total);
  EXPECT_FALSE(net_copy->isEnabled());
  EXPECT_FALSE(net_copy->isChecked());
  EXPECT_TRUE(Find<QRadioButton>("OutputOrder")->isChecked());

  choices.hideNetPrices = false;
  ApplySettings(state, *desktop, choices);
  EXPECT_EQ(Status(4), net_total);
  EXPECT_TRUE(net_copy->isEnabled());
}

TEST_F(MainWindowTest, OrderFileMenuDisablesSaveAndCloseForAnEmptyOrder) {
  Main()->tabs->setCurrentIndex(2);
  QTest::mouseClick(Find<QPushButton>("OrderFileButton"), Qt::LeftButton);
  QMenu* menu = Main()->PopupMenu(kOrderFileMenu);
  EXPECT_TRUE(QTest::qWaitFor([&] { return menu->isVisible(); }));
  EXPECT_EQ(menu->pos(), Main()->frameGeometry().topLeft() + QPoint(10, 135));
  EXPECT_FALSE(Main()->MenuItem(kMenuOrderSaveAs)->isEnabled());
  EXPECT_FALSE(Main()->MenuItem(kMenuOrderClose)->isEnabled());
  EXPECT_TRUE(Main()->MenuItem(kMenuOrderOpen)->isEnabled());
  menu->close();
}

// ------------------------------------------------------------- window events

TEST_F(MainWindowTest, ACopiedArticleNumberOpensItsDetailsOnTop) {
  QGuiApplication::clipboard()->setText("310.0043 ");
  EXPECT_TRUE(QTest::qWaitFor([&] { return Details()->isVisible(); }));
  EXPECT_TRUE(Details()->windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_TRUE(Details()->text->toPlainText().startsWith("Artikel-Nr. 310.0043"));
  Details()->close();
  EXPECT_FALSE(Details()->windowFlags() & Qt::WindowStaysOnTopHint);
  // Ten characters, or a number that is not there: nothing.
  QGuiApplication::clipboard()->setText("310.004333");
  QGuiApplication::clipboard()->setText("999.9999");
  QTest::qWait(50);
  EXPECT_FALSE(Details()->isVisible());
}

// Blanks, tabs and line ends around a copied number, as a mail or a table
// cell gives it, do not count.
TEST_F(MainWindowTest, BlanksAndLineEndsAroundACopiedNumberAreIgnored) {
  for (const char* copied : {" 310.0043 ", "\t310.0043\r\n", "310.0043\n", "\r\n  310.0043"}) {
    SCOPED_TRACE(copied);
    QGuiApplication::clipboard()->setText(QString::fromUtf8(copied));
    ASSERT_TRUE(QTest::qWaitFor([&] { return Details()->isVisible(); }));
    EXPECT_TRUE(Details()->text->toPlainText().startsWith("Artikel-Nr. 310.0043"));
    Details()->close();
  }
}

// Where the platform announces the clipboard again on every activation
// (an empty text when the program loses the focus, the old text when it
// gets it back), only a new text opens the price information.
TEST_F(MainWindowTest, AClipboardAnnouncedAgainOnActivationOpensNothingAgain) {
  desktop->clipboardRepeatsOnActivation = true;
  QClipboard* clipboard = QGuiApplication::clipboard();
  clipboard->setText("310.0043");
  ASSERT_TRUE(QTest::qWaitFor([&] { return Details()->isVisible(); }));
  Details()->close();
  clipboard->setText("");
  clipboard->setText("310.0043");
  QTest::qWait(100);
  EXPECT_FALSE(Details()->isVisible());
  clipboard->setText("120.4711");
  ASSERT_TRUE(QTest::qWaitFor([&] { return Details()->isVisible(); }));
  EXPECT_TRUE(Details()->text->toPlainText().startsWith("Artikel-Nr. 120.4711"));
}

// A number copied while a question waits for its answer opens the price
// information only after the question has gone: the keyboard stays with it.
TEST_F(MainWindowTest, ACopiedNumberWaitsForAModalQuestion) {
  QMessageBox question(QMessageBox::Question, " Quendrik Preisliste", "Frage?",
                       QMessageBox::Yes | QMessageBox::No, Main());
  question.setWindowModality(Qt::ApplicationModal);
  question.open();
  ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeModalWidget() == &question; }));
  QGuiApplication::clipboard()->setText("310.0043");
  QTest::qWait(300);
  EXPECT_FALSE(Details()->isVisible());
  question.done(QMessageBox::No);
  EXPECT_TRUE(QTest::qWaitFor([&] { return Details()->isVisible(); }));
}

TEST_F(MainWindowTest, TheMaximiseCommandTogglesTheFullHeight) {
  const ScreenMetrics& screen = state.window.screen;
  const int normal = Main()->height();
  const int top = Main()->frameGeometry().top();
  Main()->setWindowState(Qt::WindowMaximized);
  EXPECT_TRUE(QTest::qWaitFor([&] { return Main()->height() == std::max(screen.MaxWindowHeight(), kMinWindowHeight); }));
  EXPECT_EQ(Main()->height(), std::max(screen.MaxWindowHeight(), kMinWindowHeight));
  EXPECT_FALSE(Main()->isMaximized());
  EXPECT_EQ(Main()->frameGeometry().top(), screen.workAreaTop);
  EXPECT_EQ(state.window.currentHeight, Main()->height());
  Main()->setWindowState(Qt::WindowMaximized);
  EXPECT_TRUE(QTest::qWaitFor([&] { return Main()->height() == normal; }));
  EXPECT_EQ(Main()->height(), normal);
  EXPECT_EQ(Main()->frameGeometry().top(), top);
}

TEST_F(MainWindowTest, QuittingEndsTheLoopAndTheSettingsAreWritten) {
  TriggerMenu(kMenuQuit);
  EXPECT_TRUE(quit);
  ui::EndDesktop(state, *desktop);
  const std::string ini = folder.Read(state.userName + ".ini");
  EXPECT_NE(ini.find("[MainWin]"), std::string::npos);
  EXPECT_NE(ini.find("height=" + std::to_string(Main()->height())), std::string::npos);
  EXPECT_NE(ini.find("Vhaus=0"), std::string::npos);
}

}  // namespace
}  // namespace quendrik::testing

namespace quendrik::testing {
namespace {

TEST_F(GuiTest, AStoredPlaceOffEveryScreenMovesOntoThePrimaryScreen) {
  folder.Write("gui-test-" + std::to_string(getpid()) + ".ini",
               "[MainWin]\r\nleft=5000\r\ntop=4000\r\nheight=600\r\n");
  ASSERT_TRUE(Start(SampleCatalogue()));
  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  EXPECT_TRUE(screen.intersects(Main()->frameGeometry()));
}

TEST_F(GuiTest, AStoredPlaceOnTheScreenIsKept) {
  folder.Write("gui-test-" + std::to_string(getpid()) + ".ini",
               "[MainWin]\r\nleft=40\r\ntop=30\r\nheight=400\r\n");
  ASSERT_TRUE(Start(SampleCatalogue()));
  EXPECT_EQ(Main()->frameGeometry().topLeft(), QPoint(40, 30));
  EXPECT_EQ(Main()->height(), 515);  // the least height
}

}  // namespace
}  // namespace quendrik::testing

namespace quendrik::testing {
namespace {

// The contact tab's first address text, drawn from the top of its box,
// ends above the text of the mail link that the fixed layout places
// inside that box, also for the demo catalogue's branch file.
TEST_F(GuiTest, TheFirstAddressEndsAboveTheMailLink) {
  TempFolder demo;
  const ProgramRun run = RunProgram(folder, QUENDRIK_DEMO_BIN, {"--articles", "20", demo.path()});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  CatalogueFiles files = SampleCatalogue();
  files.branch = demo.Read("Quendrik.dat");
  ASSERT_TRUE(Start(files));
  QLabel* mail = Find<QLabel>("MailLink");
  ASSERT_NE(mail, nullptr);
  QLabel* address = nullptr;
  for (QLabel* label : mail->parentWidget()->findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) {
    if (label != mail && label->y() < mail->y()) address = label;
  }
  ASSERT_NE(address, nullptr);
  const QRect used = address->fontMetrics().boundingRect(
      QRect(0, 0, address->width(), 1000), Qt::AlignHCenter | Qt::TextWordWrap, address->text());
  const int link_text_top = mail->y() + (mail->height() - mail->fontMetrics().height()) / 2;
  EXPECT_LE(address->y() + used.height(), link_text_top) << S(address->text());
}

TEST_F(MainWindowTest, ControlsInsideFramesKeepTheWindowsFont) {
  for (const char* name : {"SearchText", "SearchButton", "ListButton", "CreateButton", "BranchCombo"}) {
    QWidget* w = Main()->findChild<QWidget*>(name);
    ASSERT_NE(w, nullptr) << name;
    EXPECT_EQ(w->font(), desktop->defaultFont()) << name;
    EXPECT_EQ(w->palette().color(QPalette::WindowText), Main()->palette().color(QPalette::WindowText))
        << name;
  }
}

// The sample catalogue with a numbers file that gives its first valve a
// number of 15 characters.
class LongNumberWindowTest : public GuiTest {
 protected:
  void SetUp() override {
    std::vector<ArticleNumbers> numbers;
    for (const char* n : {"120.4711", "120.4715", "120.4720", "120.5300", "120.5310", "310.0042",
                          "310.0043", "410.0001"}) {
      numbers.push_back({n, n, ""});
    }
    numbers[0].delivered = "120.4711-WWWWWW";
    folder.Write(kNumberFileName, NumberFileBytes(numbers));
    ASSERT_TRUE(Start(SampleCatalogue()));
  }
};

// The article list and the order list show the long number whole: their
// number columns widen for it.
TEST_F(LongNumberWindowTest, TheListsShowTheLongNumberWhole) {
  ClickTreeEntry(kValves);
  QTest::mouseClick(Main()->listButton, Qt::LeftButton);
  QTableWidget* list = Main()->articleList;
  ASSERT_EQ(list->rowCount(), 3);
  EXPECT_EQ(S(list->item(0, 0)->text()), "120.4711-WWWWWW");
  const int need = list->fontMetrics().horizontalAdvance(list->item(0, 0)->text());
  EXPECT_GE(list->columnWidth(0), need);
  EXPECT_LE(list->columnWidth(0) + list->columnWidth(1) + list->columnWidth(2), list->viewport()->width() + 2);
  OrderOneLine();
  QTableWidget* orders = Main()->orderList;
  ASSERT_EQ(orders->rowCount(), 2);  // the line and its second description line
  EXPECT_EQ(S(orders->item(0, 2)->text()), "120.4711-WWWWWW");
  EXPECT_GE(orders->columnWidth(2), need);
  // The room comes from the description column, which still holds its
  // descriptions whole: the short lines need no scrolling sideways.
  const int description = orders->fontMetrics().horizontalAdvance(orders->item(0, 3)->text());
  EXPECT_GE(orders->columnWidth(3), description);
  EXPECT_LE(orders->columnWidth(0) + orders->columnWidth(1) + orders->columnWidth(2) +
                orders->columnWidth(3),
            orders->viewport()->width() + 2);
}

// The long number's room is taken from the description column beside it,
// and when the long line goes both columns return to their laid-out widths.
TEST_F(LongNumberWindowTest, TheOrderListTakesTheRoomOfALongNumberFromTheDescriptions) {
  QTableWidget* orders = Main()->orderList;
  const int laid_out_number = orders->columnWidth(2);
  const int laid_out_description = orders->columnWidth(3);
  ClickTreeEntry(kValves);
  QTest::mouseClick(Main()->listButton, Qt::LeftButton);
  OrderOneLine();
  ASSERT_EQ(orders->rowCount(), 2);
  EXPECT_GT(orders->columnWidth(2), laid_out_number);
  EXPECT_EQ(orders->columnWidth(2) + orders->columnWidth(3), laid_out_number + laid_out_description);
  desktop->ClearOrderRows();
  desktop->FitOrderColumn();
  EXPECT_EQ(orders->columnWidth(2), laid_out_number);
  EXPECT_EQ(orders->columnWidth(3), laid_out_description);
}

}  // namespace
}  // namespace quendrik::testing
