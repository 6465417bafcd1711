// What a screen reader is told about the windows, read through Qt's
// accessibility interfaces (AT-SPI reads the same; atspi_test.sh checks
// it on the bus): names without the padding blanks of the screen texts,
// rows named by their key, the price information as a dialog.
#include <QAccessible>
#include <QApplication>
#include <QMenuBar>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTreeWidget>

#include "gui/gui_fixture.h"
#include "ui/link_text.h"
#include "ui/qt_text.h"

namespace quendrik::testing {
namespace {

using ui::S;

std::string NameOf(QObject* object) {
  QAccessibleInterface* face = QAccessible::queryAccessibleInterface(object);
  return face ? S(face->text(QAccessible::Name)) : "(none)";
}

class AccessibilityTest : public GuiTest {
 protected:
  void SetUp() override { ASSERT_TRUE(Start(SampleCatalogue())); }
};

TEST_F(AccessibilityTest, NamesCarryNoPaddingBlanks) {
  EXPECT_EQ(NameOf(Main()), "Quendrik Preisliste");
  QAccessibleInterface* bar = QAccessible::queryAccessibleInterface(Main()->tabs->tabBar());
  ASSERT_NE(bar, nullptr);
  std::vector<std::string> tabs;
  for (int i = 0; i < bar->childCount(); ++i) {
    if (bar->child(i)->role() == QAccessible::PageTab) tabs.push_back(S(bar->child(i)->text(QAccessible::Name)));
  }
  EXPECT_EQ(tabs, (std::vector<std::string>{"Auswahl/Suche", "Artikel-Liste", "Bestellung",
                                            "Konditionen", "Kontakt"}));
  QAccessibleInterface* menus = QAccessible::queryAccessibleInterface(Main()->menuBar());
  ASSERT_EQ(menus->childCount(), 2);
  EXPECT_EQ(S(menus->child(1)->text(QAccessible::Name)), "?");

  // A listed group: the price cells ("12,34 ") and the price title
  // ("Netto €    ") without their blanks, the rows named by article number.
  ClickTreeEntry(2);
  QTest::mouseClick(Main()->listButton, Qt::LeftButton);
  QTableWidget* list = Main()->articleList;
  ASSERT_EQ(list->rowCount(), 3);
  QAccessibleTableInterface* table = QAccessible::queryAccessibleInterface(list)->tableInterface();
  ASSERT_NE(table, nullptr);
  const std::string price = S(list->item(0, 2)->text());
  ASSERT_NE(price, S(ui::Q(price).trimmed())) << "the shown price is padded";
  EXPECT_EQ(S(table->cellAt(0, 2)->text(QAccessible::Name)), S(ui::Q(price).trimmed()));
  // The header cells among the list's children, as a reader walks them.
  auto headers = [](QObject* view, QAccessible::Role role) {
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(view);
    std::vector<std::string> names;
    for (int i = 0; i < face->childCount(); ++i) {
      QAccessibleInterface* child = face->child(i);
      if (child && child->role() == role) names.push_back(S(child->text(QAccessible::Name)));
    }
    return names;
  };
  EXPECT_EQ(headers(list, QAccessible::ColumnHeader),
            (std::vector<std::string>{"Artikel Nr.", "Bezeichnung", "Netto \u20AC"}));
  EXPECT_EQ(headers(list, QAccessible::RowHeader),
            (std::vector<std::string>{"120.4711", "120.4715", "120.4720"}));
  // The tree's hidden title names it, not "1".
  EXPECT_EQ(headers(Main()->tree, QAccessible::ColumnHeader),
            std::vector<std::string>{"Warengruppen"});
}

// "  ?  " looks as it did: the title "?" is drawn with two blanks on each
// side, as wide as a title that holds them.
TEST_F(AccessibilityTest, TheHelpTitleKeepsItsPaddedLook) {
  QMenuBar padded;
  padded.setFont(Main()->menuBar()->font());
  padded.addMenu("&Programm");
  padded.addMenu("  &?  ");
  padded.resize(Main()->menuBar()->size());
  padded.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&padded));
  QMenuBar* bar = Main()->menuBar();
  const QList<QAction*> mine = bar->actions();
  const QList<QAction*> theirs = padded.actions();
  EXPECT_EQ(bar->actionGeometry(mine[1]).width(), padded.actionGeometry(theirs[1]).width());
  EXPECT_EQ(bar->actionGeometry(mine[0]), padded.actionGeometry(theirs[0]));
}

TEST_F(AccessibilityTest, ThePriceInformationIsANamedDialog) {
  ClickTreeEntry(2);
  QTest::mouseClick(Main()->listButton, Qt::LeftButton);
  Main()->articleList->selectRow(0);
  Press(Main()->articleList, Qt::Key_Return);
  ASSERT_TRUE(Details()->isVisible());
  QAccessibleInterface* window = QAccessible::queryAccessibleInterface(Details());
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->role(), QAccessible::Dialog);
  EXPECT_EQ(S(window->text(QAccessible::Name)), "Preisinformation");
  // Its text is reached with Tab, as the other controls are.
  EXPECT_EQ(Details()->text->focusPolicy() & Qt::TabFocus, Qt::TabFocus);
}

}  // namespace
}  // namespace quendrik::testing
