// The main window by keyboard alone: the menus with their mnemonics and
// shortcuts, F10, Tab through every control of every tab (the lists let
// it go on), the tab row with the arrow keys.
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTreeWidget>
#include <map>
#include <set>

#include "gui/gui_fixture.h"
#include "gui/mnemonic_fixture.h"
#include "ui/link_text.h"
#include "ui/qt_text.h"

namespace quendrik::testing {
namespace {

using ui::S;

// The sample catalogue with one condition group, so that the conditions
// list has a row to move in.
CatalogueFiles CatalogueWithConditions() {
  CatalogueFiles files = SampleCatalogue();
  files.discount = AnsiLines({"Technik Meier GmbH", "Haustechnik", "", "Hauptstr. 5",
                              "31000 Beispielort", "!", "1234567", "Stand 01/2027", ":RABATT",
                              "A10;Armaturen;-;5000"});
  return files;
}

class KeyboardTest : public GuiTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(Start(CatalogueWithConditions()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == Main(); }));
  }
  // A key as the user presses it where the focus is now.
  void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    QTest::keyClick(focus, static_cast<Qt::Key>(key), modifiers);
  }
  QWidget* Focus() const { return QApplication::focusWidget(); }
  // The menu of the menu bar that is open now, if any.
  QMenu* OpenMenu() const { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); }
  void CloseMenus() {
    while (QWidget* popup = QApplication::activePopupWidget()) popup->close();
    Main()->activateWindow();
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == Main(); }));
  }
};

// The menu bar's titles and items keep their texts, each with a mnemonic;
// the items with a shortcut show it.
TEST_F(KeyboardTest, EveryMenuHasMnemonicsAndShowsItsShortcuts) {
  std::vector<std::string> titles;
  for (QAction* title : Main()->menuBar()->actions()) titles.push_back(S(title->text()));
  EXPECT_EQ(titles, (std::vector<std::string>{"&Programm", "&?"}));  // "?" drawn with its blanks
  struct Item {
    int number;
    const char* text;
    const char* keys;
  };
  const Item items[] = {
      {kMenuFindArticle, "&Suchen", "Ctrl+F"},
      {kMenuSettings, "&Einstellungen", ""},
      {kMenuQuit, "&Beenden", "Ctrl+Q"},
      {kMenuHelp, "&Hilfe", "F1"},
      {kMenuAbout, "&Info", ""},
      {kMenuOrderOpen, "&\u00D6ffnen", "Ctrl+O"},
      {kMenuOrderSave, "S&peichern", "Ctrl+S"},
      {kMenuOrderSaveAs, "&Speichern unter..", ""},
      {kMenuOrderClose, "S&chlie\u00DFen", ""},
      {kMenuOrderDelete, "&L\u00F6schen", ""},
      {kMenuLineEdit, "&Bearbeiten", ""},
      {kMenuLineRemove, "&Entfernen", ""},
  };
  for (const Item& item : items) {
    SCOPED_TRACE(item.text);
    QAction* action = Main()->MenuItem(item.number);
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(S(action->text()), item.text);
    EXPECT_EQ(S(action->shortcut().toString(QKeySequence::PortableText)), item.keys);
  }
  // Ctrl+P is printing's alone.
  for (QAction* action : Main()->findChildren<QAction*>()) {
    if (action->shortcut() != QKeySequence(Qt::CTRL | Qt::Key_P)) continue;
    EXPECT_EQ(S(action->text()), "Drucken...");
  }
}

// F10 and Alt+P open "Programm"; in it the arrow keys and Return reach
// "Beenden", which asks about the unsaved order.
TEST_F(KeyboardTest, F10AndTheMnemonicOpenTheMenuBar) {
  Main()->tree->setFocus();
  for (const std::pair<int, Qt::KeyboardModifiers>& opener :
       {std::pair<int, Qt::KeyboardModifiers>{Qt::Key_F10, Qt::NoModifier},
        {Qt::Key_P, Qt::AltModifier}}) {
    Key(opener.first, opener.second);
    ASSERT_TRUE(QTest::qWaitFor([&] { return OpenMenu() != nullptr; }, 2000));
    EXPECT_EQ(OpenMenu()->objectName(), "ProgramMenu");
    CloseMenus();
    Main()->tree->setFocus();
  }
  OrderOneLine();
  Main()->tree->setFocus();
  desktop->nextAnswers = {Answer::Cancel};
  Key(Qt::Key_F10);
  ASSERT_TRUE(QTest::qWaitFor([&] { return OpenMenu() != nullptr; }, 2000));
  QTest::keyClick(OpenMenu(), Qt::Key_B);  // "Beenden"
  EXPECT_TRUE(QTest::qWaitFor([&] { return !MessageTexts().empty(); }, 2000));
  EXPECT_FALSE(quit);  // Cancel
}

// The shortcuts work wherever the focus is in the main window.
TEST_F(KeyboardTest, TheShortcutsRunTheirItems) {
  // Ctrl+F: the search text of the first tab, its text selected.
  Main()->tabs->setCurrentIndex(kTabOrder);
  Main()->searchText->setText("Kugel");
  Main()->orderList->setFocus();
  Key(Qt::Key_F, Qt::ControlModifier);
  EXPECT_EQ(Main()->tabs->currentIndex(), kTabSelection);
  EXPECT_EQ(Focus(), Main()->searchText);
  EXPECT_TRUE(QTest::qWaitFor([&] { return Main()->searchText->selectedText() == "Kugel"; }, 2000));

  // Ctrl+S on an order without a file: the save dialog, then the file.
  OrderOneLine();
  Main()->activateWindow();
  ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == Main(); }));
  Main()->orderList->setFocus();
  const std::string path = folder.path() + "Baustelle.lst";
  desktop->nextFileNames = {path};
  Key(Qt::Key_S, Qt::ControlModifier);
  EXPECT_TRUE(state.order.file.IsOpen());
  EXPECT_FALSE(state.order.changed);
  const size_t dialogs = desktop->dialogPlaces.size();
  // Changed again, Ctrl+S writes into the file without a dialog.
  state.order.lines[0].quantity = 700;
  state.order.changed = true;
  Key(Qt::Key_S, Qt::ControlModifier);
  EXPECT_FALSE(state.order.changed);
  EXPECT_EQ(desktop->dialogPlaces.size(), dialogs);
  EXPECT_NE(folder.Read("Baustelle.lst").find(" 700\r\n"), std::string::npos);
  EXPECT_TRUE(desktop->unansweredDialogs.empty());

  // Ctrl+O asks for a file to open; Ctrl+Q asks to end.
  desktop->nextFileNames = {std::nullopt};
  Key(Qt::Key_O, Qt::ControlModifier);
  EXPECT_TRUE(desktop->nextFileNames.empty());
  Key(Qt::Key_Q, Qt::ControlModifier);
  EXPECT_TRUE(quit);
}

// Tab and Shift+Tab leave each of the three lists at once, from any row,
// instead of walking its cells.
TEST_F(KeyboardTest, TabAndShiftTabLeaveTheLists) {
  ClickTreeEntry(2);
  QTest::mouseClick(Main()->listButton, Qt::LeftButton);
  OrderOneLine();
  Main()->activateWindow();
  struct ListCase {
    int tab;
    QTableWidget* list;
  };
  const ListCase lists[] = {{kTabArticleList, Main()->articleList},
                            {kTabOrder, Main()->orderList},
                            {kTabSelection + 3, Main()->conditionsList}};
  for (const ListCase& c : lists) {
    SCOPED_TRACE(S(c.list->objectName()));
    ASSERT_GT(c.list->rowCount(), 0);
    Main()->tabs->setCurrentIndex(c.tab);
    for (const Qt::KeyboardModifiers modifiers : {Qt::NoModifier, Qt::ShiftModifier}) {
      c.list->setFocus();
      c.list->setCurrentCell(0, 0);
      Key(Qt::Key_Tab, modifiers);
      EXPECT_NE(Focus(), c.list) << "Shift: " << (modifiers == Qt::ShiftModifier);
    }
  }
}

// Tab from the tab row reaches every control of each tab that takes the
// keyboard, and comes back round.
TEST_F(KeyboardTest, TabReachesEveryControlOfEveryTab) {
  const std::vector<std::vector<std::string>> expected = {
      {"GroupTreeView", "SearchByName", "SearchText", "SearchButton"},
      {"ArticleListView"},
      {"OrderFileButton", "SavePdfButton", "PrintButton", "MailButton", "OrderListView",
       "BranchCombo", "AttentionText", "OutputOrder", "CreateButton"},
      {"ConditionsListView"},
      {"ContactCombo", "ContactEditor", "MailLink"},
  };
  // Rows in the lists (the first article listed and ordered), then a
  // leaf group selected: "Auflisten" can be used.
  OrderOneLine();
  Main()->activateWindow();
  ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == Main(); }));
  ClickTreeEntry(2);
  ASSERT_TRUE(Main()->listButton->isEnabled());
  std::vector<std::string> first = expected[0];
  first.insert(first.begin() + 4, "ListButton");
  for (int tab = 0; tab < 5; ++tab) {
    SCOPED_TRACE("tab " + std::to_string(tab));
    Main()->tabs->setCurrentIndex(tab);
    Main()->tabs->tabBar()->setFocus(Qt::TabFocusReason);
    std::set<std::string> reached;
    for (int step = 0; step < 20; ++step) {
      Key(Qt::Key_Tab);
      QWidget* focus = Focus();
      ASSERT_NE(focus, nullptr);
      if (focus == Main()->tabs->tabBar()) break;
      reached.insert(S(focus->objectName()));
    }
    const std::vector<std::string>& want = tab == 0 ? first : expected[static_cast<size_t>(tab)];
    for (const std::string& name : want) EXPECT_EQ(reached.count(name), 1u) << name;
  }
}

// The strip above the order list is walked as it is read: " Datei", then
// the three ways to send the document from left to right, then the list.
TEST_F(KeyboardTest, TabWalksTheOrderStripFromLeftToRight) {
  Main()->tabs->setCurrentIndex(kTabOrder);
  Find<QPushButton>("OrderFileButton")->setFocus(Qt::TabFocusReason);
  std::vector<std::string> walked;
  for (int step = 0; step < 4; ++step) {
    Key(Qt::Key_Tab);
    walked.push_back(S(Focus()->objectName()));
  }
  EXPECT_EQ(walked, (std::vector<std::string>{"SavePdfButton", "PrintButton", "MailButton",
                                              "OrderListView"}));
  Key(Qt::Key_Tab, Qt::ShiftModifier);
  EXPECT_EQ(S(Focus()->objectName()), "MailButton");
}

// On every tab each button and each label of a field has its own letter
// for Alt, none shared with another control shown or with the menu bar;
// the texts shown stay as they were.
TEST_F(KeyboardTest, EveryTabHasMnemonicsOfItsOwn) {
  for (int tab = 0; tab < 5; ++tab) {
    SCOPED_TRACE("tab " + std::to_string(tab));
    Main()->tabs->setCurrentIndex(tab);
    EXPECT_EQ(DoubledMnemonics(Main()), std::vector<std::string>{});
    EXPECT_EQ(WithoutMnemonic(Main()), std::vector<std::string>{});
  }
  // Nor within one menu; the data folder's menu shows the path as it is.
  for (QMenu* menu : Main()->findChildren<QMenu*>()) {
    SCOPED_TRACE(S(menu->title()));
    const bool path = menu->title() == "&Datenordner";
    std::map<QChar, std::vector<std::string>> by_letter;
    for (QAction* action : menu->actions()) {
      if (action->isSeparator() || path) continue;
      EXPECT_FALSE(MnemonicLetter(action->text()).isNull()) << S(action->text());
      by_letter[MnemonicLetter(action->text())].push_back(S(action->text()));
    }
    for (const auto& [letter, texts] : by_letter) EXPECT_EQ(texts.size(), 1u) << texts.front();
  }
  const char* sending[3][2] = {{"SavePdfButton", "Als PDF speichern..."},
                               {"PrintButton", "Drucken..."},
                               {"MailButton", "Per E-Mail senden..."}};
  for (const auto& [name, text] : sending) {
    auto* button = Find<QPushButton>(name);
    EXPECT_EQ(S(ShownText(button->text())), text);
    EXPECT_EQ(S(button->accessibleName()), text);
  }
}

// The price information by keyboard: Alt+M into the quantity, Alt+B
// orders, Alt+S closes the window.
TEST_F(KeyboardTest, ThePriceInformationHasMnemonics) {
  OrderOneLine();
  ui::DetailsWindow* details = Details();
  ASSERT_TRUE(details->isVisible());
  EXPECT_EQ(WithoutMnemonic(details), std::vector<std::string>{});
  EXPECT_EQ(DoubledMnemonics(details), std::vector<std::string>{});
  details->activateWindow();
  ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == details; }));
  details->closeButton->setFocus();
  ASSERT_EQ(Focus(), details->closeButton);
  Key(Qt::Key_M, Qt::AltModifier);
  ASSERT_EQ(Focus(), details->quantity);
  details->quantity->setText("7");
  Key(Qt::Key_B, Qt::AltModifier);
  EXPECT_TRUE(QTest::qWaitFor([&] { return state.order.lines.at(0).quantity == 700; }, 2000));
  Key(Qt::Key_S, Qt::AltModifier);
  EXPECT_TRUE(QTest::qWaitFor([&] { return !details->isVisible(); }, 2000));
}

// Ctrl+PgDown and Ctrl+PgUp choose the next and the previous tab from
// every control, the tree and the lists too (they would move their own
// selection by a page), round from the last tab to the first.
TEST_F(KeyboardTest, CtrlPageKeysChooseTheTabFromEveryControl) {
  OrderOneLine();
  Main()->activateWindow();
  ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == Main(); }));
  struct Start {
    int tab;
    QWidget* control;
  };
  const Start starts[] = {{kTabSelection, Main()->tree},
                          {kTabSelection, Main()->findChild<QLineEdit*>("SearchText")},
                          {kTabArticleList, Main()->articleList},
                          {kTabOrder, Main()->orderList},
                          {kTabOrder, Main()->attentionText},
                          {3, Main()->conditionsList},
                          {4, Main()->findChild<QWidget*>("ContactEditor")}};
  for (const Start& start : starts) {
    ASSERT_NE(start.control, nullptr);
    SCOPED_TRACE(S(start.control->objectName()));
    Main()->tabs->setCurrentIndex(start.tab);
    start.control->setFocus(Qt::OtherFocusReason);
    ASSERT_EQ(Focus(), start.control);
    Key(Qt::Key_PageDown, Qt::ControlModifier);
    EXPECT_EQ(Main()->tabs->currentIndex(), (start.tab + 1) % 5);
    Main()->tabs->setCurrentIndex(start.tab);
    start.control->setFocus(Qt::OtherFocusReason);
    Key(Qt::Key_PageUp, Qt::ControlModifier);
    EXPECT_EQ(Main()->tabs->currentIndex(), (start.tab + 4) % 5);
  }
}

// Choosing a tab with the arrow keys leaves the focus on the tab row, so
// that the next arrow key chooses the next tab; Tab then goes into it.
TEST_F(KeyboardTest, TheArrowKeysWalkTheTabRow) {
  QTabBar* bar = Main()->tabs->tabBar();
  Main()->tabs->setCurrentIndex(kTabSelection);
  bar->setFocus(Qt::TabFocusReason);
  for (int tab = 1; tab < 5; ++tab) {
    Key(Qt::Key_Right);
    EXPECT_EQ(Main()->tabs->currentIndex(), tab);
    EXPECT_EQ(Focus(), bar) << tab;
  }
  Key(Qt::Key_Left);
  Key(Qt::Key_Left);
  EXPECT_EQ(Main()->tabs->currentIndex(), kTabOrder);
  Key(Qt::Key_Tab);
  EXPECT_EQ(S(Focus()->objectName()), "OrderFileButton");
  // A click on a tab still puts the focus into its first control.
  QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(kTabArticleList).center());
  EXPECT_EQ(Focus(), Main()->articleList);
}

// The mnemonics of a tab's controls: Alt and the underlined letter reach
// the control, or the control of a label.
TEST_F(KeyboardTest, TheMnemonicsOfATabReachItsControls) {
  Main()->tabs->setCurrentIndex(kTabOrder);
  Main()->orderList->setFocus();
  Key(Qt::Key_V, Qt::AltModifier);
  EXPECT_EQ(Focus(), Main()->branchCombo);
  Key(Qt::Key_Z, Qt::AltModifier);
  EXPECT_EQ(Focus(), Main()->attentionText);
  Key(Qt::Key_A, Qt::AltModifier);  // a button's mnemonic clicks it, shown pressed a moment
  EXPECT_TRUE(QTest::qWaitFor([&] { return Main()->outputOptions[1]->isChecked(); }, 2000));
  Main()->tabs->setCurrentIndex(kTabSelection);
  Main()->tree->setFocus();
  Key(Qt::Key_N, Qt::AltModifier);
  EXPECT_TRUE(QTest::qWaitFor([&] { return Main()->byNumber->isChecked(); }, 2000));
  Key(Qt::Key_W, Qt::AltModifier);
  EXPECT_EQ(Focus(), Main()->tree);
}

}  // namespace
}  // namespace quendrik::testing
