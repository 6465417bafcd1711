// The settings window and the About box driven as a user drives them: each
// opens from its menu item, runs modally over the main window, and is
// handled from inside its own loop by a step scheduled before the menu
// item is triggered.
#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <functional>

#include "gui/gui_fixture.h"
#include "gui/mnemonic_fixture.h"
#include "ui/about_box.h"
#include "ui/qt_text.h"
#include "ui/settings_window.h"

namespace quendrik::testing {
namespace {

using ui::S;

// Position handed to ClickTreeEntry by ListValvesAndOpenDetails. The tests that use it expect this
// entry to list exactly three articles, the first at a list price of 12,34 and the third at 25,50,
// so a change to the sample catalogue has to keep these values.
constexpr int kValves = 2;

// The sample catalogue with 50 % on condition group A10 (every article), so
// that net and list prices differ in the list.
CatalogueFiles DiscountedCatalogue() {
  CatalogueFiles files = SampleCatalogue();
  // The last field of the condition line is in hundredths of a percent: 5000 is 50 %. An article
  // with a list price of 12,34 therefore shows 6,17 as its net price, and a test can tell from one
  // cell which kind of price the list holds.
  files.discount = AnsiLines({"Technik Meier GmbH", "Haustechnik", "", "Hauptstr. 5",
                              "31000 Beispielort", "!", "1234567", "Stand 01/2027", ":RABATT",
                              "A10;Armaturen;-;5000"});
  return files;
}

// Fixture for tests that work inside a modal window. TriggerMenu does not return until the window
// has closed, so anything done to the open window goes into a step passed to WhileOpen or
// Settings, and the lines after that call see the state the window left behind.
class ModalTest : public GuiTest {
 protected:
  void SetUp() override { ASSERT_TRUE(Start(DiscountedCatalogue())); }

  // Triggers menu item `item` and runs `step` inside the modal window it
  // opens. The step must close the window; one it leaves open is failed
  // and cancelled, so that the test goes on.
  template <typename Window>
  void WhileOpen(int item, const std::function<void(Window*)>& step) {
    // The timer is queued before TriggerMenu, because the window's own event loop is what fires
    // it. The lambda holds references to `ran` and `step`, so it has to run before this function
    // returns. `ran` proves afterwards that it did; without it, a step that was never reached
    // would pass with all its checks skipped.
    bool ran = false;
    QTimer::singleShot(0, [&] {
      ran = true;
      // The cast gives null both when no modal window is open and when one of another type is. In
      // the second case that window is closed here, since TriggerMenu would otherwise stay in its
      // loop and the test would hang.
      auto* window = qobject_cast<Window*>(QApplication::activeModalWidget());
      if (!window) {
        ADD_FAILURE() << "no modal window open";
        if (QWidget* other = QApplication::activeModalWidget()) other->close();
        return;
      }
      step(window);
      // A failed ASSERT inside a step returns from the step alone, before the line that closes the
      // window. Rejecting the window here ends its loop, so the failure is reported and the
      // remaining checks still run.
      if (window->isVisible()) {
        ADD_FAILURE() << "the window is still open";
        window->reject();
      }
    });
    TriggerMenu(item);
    EXPECT_TRUE(ran);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  }

  void Settings(const std::function<void(ui::SettingsWindow*)>& step) {
    WhileOpen<ui::SettingsWindow>(kMenuSettings, step);
  }

  // Clicks a check box or option on its indicator, as the user does.
  static void Tick(QAbstractButton* button) {
    // A check box or radio button reacts to clicks on its indicator and text, not on the empty
    // space to their right. The middle of a control 405 pixels wide may lie in that space, so the
    // click goes 8 pixels from the left edge. A disabled button ignores it.
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(8, button->height() / 2));
  }

  // Column 2 of the article list holds the price. Its heading is "Netto €" for net prices and a
  // bare "€" for list prices, so title and cell together show which kind was rendered.
  std::string PriceTitle() { return S(Main()->articleList->horizontalHeaderItem(2)->text()); }
  std::string Price(int row) { return S(Main()->articleList->item(row, 2)->text()); }

  // Ends with the details window open on row 0, the starting point for tests on whether a settings
  // change closes it. A failed ASSERT in here leaves this helper but not the calling test.
  void ListValvesAndOpenDetails() {
    ClickTreeEntry(kValves);
    QTest::mouseClick(Main()->listButton, Qt::LeftButton);
    ASSERT_EQ(Main()->articleList->rowCount(), 3);
    Main()->articleList->selectRow(0);
    Press(Main()->articleList, Qt::Key_Return);
    ASSERT_TRUE(Details()->isVisible());
  }

  // Clicks the main window's tab `tab` through the window system, as a
  // user's click arrives.
  void ClickMainTab(int tab) {
    // The tab's centre is converted to main window coordinates because the click is sent to the
    // native window. On that path Qt applies modal blocking; a click sent straight to the tab bar
    // widget could reach it even with a modal window open.
    QTabBar* bar = Main()->tabs->tabBar();
    const QPoint at = bar->mapTo(Main(), bar->tabRect(tab).center());
    QTest::mouseClick(Main()->windowHandle(), Qt::LeftButton, {}, at);
  }
};

// ------------------------------------------------------------- settings window

struct ControlSpec {
  // Object name by which findChild looks up the control, also used as the trace label when a check
  // fails.
  const char* name;
  // Expected value of the control's kControlProperty.
  int number;
  const char* frame;  // parent's object name
  QRect place;
  // Null for the two frames, which show no text of their own; the colour and text checks are then
  // skipped.
  const char* text;
};

TEST_F(ModalTest, SettingsWindowOpensWithItsControlsAndTheRunsSettings) {
  // Set before the window opens, so that it has to show these values. Each differs from the state
  // the next test finds in a fresh window, except "dauerhaft", so a control that ignored the
  // settings would be noticed.
  state.settings.netHidden = 1;
  state.settings.netHiddenPermanent = 0;
  state.settings.listGross = 1;
  state.settings.editorChoice = 2;
  state.settings.editorProgram = "/usr/bin/kate";
  state.settings.outputWindows1252 = 1;
  // Places are relative to the parent named in the third field. The program frame, for example,
  // ends at 95 + 150 = 245, and the two buttons start at 257 in the window, 12 pixels below it.
  const ControlSpec specs[] = {
      {"PriceDisplayFrame", 42, "SettingsWindow", {5, 5, 430, 85}, nullptr},
      // The program frame and the window 30 pixels higher than the fixed
      // layout, for the check box of the outputs' encoding.
      {"EditorFrame", 43, "SettingsWindow", {5, 95, 430, 150}, nullptr},
      {"HideNetPrices", 44, "PriceDisplayFrame", {10, 15, 270, 25},
       " Keine Rabatte und Nettopreise zeigen"},
      {"HideNetPricesPermanent", 45, "PriceDisplayFrame", {290, 15, 120, 25}, " dauerhaft"},
      {"ListShowsGross", 46, "PriceDisplayFrame", {290, 50, 120, 20}, "Bruttopreise"},
      {"ListShowsNet", 47, "PriceDisplayFrame", {170, 50, 120, 20}, "Nettopreise"},
      {"ListPriceLabel", 48, "PriceDisplayFrame", {10, 53, 160, 22}, "In Artikel-Liste:"},
      {"EditorNotepad", 49, "EditorFrame", {10, 45, 140, 20}, "Texteditor"},
      {"EditorWord", 50, "EditorFrame", {140, 45, 150, 20}, "LibreOffice Writer"},
      {"EditorOther", 51, "EditorFrame", {290, 45, 120, 20}, "anderes"},
      {"EditorPath", 52, "EditorFrame", {10, 80, 360, 23}, "/usr/bin/kate"},
      {"EditorBrowse", 53, "EditorFrame", {380, 80, 35, 23}, "..."},
      {"OutputWindows1252", 95, "EditorFrame", {10, 112, 405, 25},
       " Ausgabe in Windows-1252 (f\u00FCr Windows-Programme)"},
      {"SettingsOk", 54, "SettingsWindow", {115, 257, 100, 25}, "Ok"},
      {"SettingsCancel", 55, "SettingsWindow", {225, 257, 100, 25}, "abbrechen"},
  };
  const QPoint main_at = Main()->frameGeometry().topLeft();
  Settings([&](ui::SettingsWindow* w) {
    EXPECT_EQ(S(w->windowTitle()), "Einstellungen");
    EXPECT_EQ(w->size(), QSize(440, 295));
    EXPECT_EQ(w->pos(), main_at + QPoint(110, 80));
    EXPECT_EQ(w->parentWidget(), Main());
    EXPECT_FALSE(w->windowFlags() & Qt::WindowCloseButtonHint);
    const QColor text_colour = w->palette().color(QPalette::Active, QPalette::WindowText);
    for (const ControlSpec& c : specs) {
      SCOPED_TRACE(c.name);
      auto* control = w->findChild<QWidget*>(c.name);
      ASSERT_NE(control, nullptr);
      EXPECT_EQ(control->property(ui::kControlProperty).toInt(), c.number);
      EXPECT_EQ(S(control->parentWidget()->objectName()), c.frame);
      EXPECT_EQ(control->geometry(), c.place);
      // The name a screen reader reads (a text control's own text).
      EXPECT_FALSE(QAccessible::queryAccessibleInterface(control)->text(QAccessible::Name).isEmpty());
      if (!c.text) continue;
      // Texts inside a frame keep the window's colour, not the border's grey.
      EXPECT_EQ(control->palette().color(QPalette::Active, QPalette::WindowText), text_colour);
      QString text;
      // Button texts go through ShownText so that the comparison is with what the user reads,
      // while labels and line edits are compared as they are.
      if (auto* b = qobject_cast<QAbstractButton*>(control)) text = ShownText(b->text());
      if (auto* l = qobject_cast<QLabel*>(control)) text = l->text();
      if (auto* e = qobject_cast<QLineEdit*>(control)) text = e->text();
      EXPECT_EQ(S(text), c.text);
    }
    // This label is found by its text and not by an object name. The flag makes the test fail when
    // no label matches, since the loop would then check nothing.
    bool editor_text = false;
    for (QLabel* label : w->findChildren<QLabel*>()) {
      if (label->text() != "Programm zum Bearbeiten/Drucken der Bestellung:") continue;
      editor_text = true;
      EXPECT_EQ(S(label->parentWidget()->objectName()), "EditorFrame");
      EXPECT_EQ(label->geometry(), QRect(10, 15, 400, 20));
      EXPECT_EQ(label->palette().color(QPalette::Active, QPalette::WindowText), text_colour);
    }
    EXPECT_TRUE(editor_text);
    // Every button and check box answers Alt and a letter of its own.
    EXPECT_EQ(WithoutMnemonic(w), std::vector<std::string>{});
    EXPECT_EQ(DoubledMnemonics(w), std::vector<std::string>{});
    for (QWidget* control : w->findChildren<QWidget*>()) {
      EXPECT_EQ(control->font(), desktop->defaultFont()) << S(control->objectName());
    }
    // Hidden net prices, "dauerhaft" not ticked, list prices, other program.
    EXPECT_TRUE(w->hideNetPrices->isChecked());
    EXPECT_FALSE(w->permanent->isChecked());
    EXPECT_TRUE(w->listShowsGross->isChecked());
    EXPECT_TRUE(w->editorOther->isChecked());
    EXPECT_TRUE(w->permanent->isEnabled());
    // The list price choice is disabled although "Bruttopreise" is ticked: with net prices hidden
    // it has no effect, but the window keeps it.
    EXPECT_FALSE(w->listShowsNet->isEnabled());
    EXPECT_FALSE(w->listShowsGross->isEnabled());
    EXPECT_FALSE(w->listPriceLabel->isEnabled());
    EXPECT_TRUE(w->editorPath->isEnabled());
    EXPECT_TRUE(w->editorBrowse->isEnabled());
    EXPECT_TRUE(w->outputWindows1252->isChecked());
    EXPECT_TRUE(w->outputWindows1252->isEnabled());
    // The main window takes no click while the window is open.
    ClickMainTab(2);
    EXPECT_EQ(Main()->tabs->currentIndex(), 0);
    // Alt and the letters by keyboard alone: net prices shown again, and
    // the list's net prices chosen (abandoned below with Escape).
    w->editorPath->setFocus();
    QTest::keyClick(w->editorPath, Qt::Key_K, Qt::AltModifier);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !w->hideNetPrices->isChecked(); }, 2000));
    QTest::keyClick(w->editorPath, Qt::Key_N, Qt::AltModifier);
    EXPECT_TRUE(QTest::qWaitFor([&] { return w->listShowsNet->isChecked(); }, 2000));
    Press(w->okButton, Qt::Key_Escape);
  });
  // Both changes made by keyboard were abandoned with Escape, so netHidden and listGross still
  // hold the values set at the start.
  EXPECT_EQ(state.settings.netHidden, 1);
  EXPECT_EQ(state.settings.listGross, 1);
  EXPECT_EQ(state.settings.editorChoice, 2);
  EXPECT_EQ(state.settings.editorProgram, "/usr/bin/kate");
  EXPECT_EQ(state.settings.outputWindows1252, 1);
  // The window system may hand activation back some time after the modal window closes, so the
  // click waits for it.
  EXPECT_TRUE(QTest::qWaitFor([this] { return Main()->isActiveWindow(); }));
  ClickMainTab(2);  // and takes it again afterwards
  EXPECT_EQ(Main()->tabs->currentIndex(), 2);
}

TEST_F(ModalTest, EnabledStatesFollowEveryChange) {
  Settings([&](ui::SettingsWindow* w) {
    EXPECT_FALSE(w->permanent->isEnabled());
    EXPECT_TRUE(w->listShowsNet->isChecked());
    EXPECT_TRUE(w->listShowsNet->isEnabled());
    EXPECT_TRUE(w->editorNotepad->isChecked());
    EXPECT_FALSE(w->editorPath->isEnabled());
    EXPECT_FALSE(w->editorBrowse->isEnabled());

    Tick(w->hideNetPrices);
    EXPECT_TRUE(w->permanent->isEnabled());
    EXPECT_FALSE(w->listShowsNet->isEnabled());
    EXPECT_FALSE(w->listShowsGross->isEnabled());
    EXPECT_FALSE(w->listPriceLabel->isEnabled());
    Tick(w->permanent);
    Tick(w->hideNetPrices);
    // Greyed out, still ticked, without effect.
    EXPECT_FALSE(w->permanent->isEnabled());
    EXPECT_TRUE(w->permanent->isChecked());
    EXPECT_TRUE(w->listShowsGross->isEnabled());
    EXPECT_TRUE(w->listPriceLabel->isEnabled());

    Tick(w->editorOther);
    EXPECT_TRUE(w->editorPath->isEnabled());
    EXPECT_TRUE(w->editorBrowse->isEnabled());
    Tick(w->editorWord);
    EXPECT_FALSE(w->editorPath->isEnabled());
    EXPECT_FALSE(w->editorBrowse->isEnabled());
    // UTF-8 unless Windows-1252 is chosen; usable whatever the program.
    EXPECT_FALSE(w->outputWindows1252->isChecked());
    Tick(w->outputWindows1252);
    QTest::mouseClick(w->okButton, Qt::LeftButton);
  });
  EXPECT_EQ(state.settings.netHidden, 0);
  // "dauerhaft" was still ticked when Ok was clicked but disabled, because hiding itself had been
  // unticked. It is stored as 0: the permanent flag counts only together with netHidden.
  EXPECT_EQ(state.settings.netHiddenPermanent, 0);
  EXPECT_EQ(state.settings.editorChoice, 1);
  EXPECT_EQ(state.settings.outputWindows1252, 1);
  EXPECT_EQ(PriceTitle(), "Netto €    ");
}

TEST_F(ModalTest, GrossPricesCloseTheDetailsAndRenderTheListAgain) {
  ListValvesAndOpenDetails();
  EXPECT_EQ(PriceTitle(), "Netto €    ");
  EXPECT_EQ(Price(0), "6,17 ");
  Settings([&](ui::SettingsWindow* w) {
    Tick(w->listShowsGross);
    Press(w->listShowsGross, Qt::Key_Return);
  });
  EXPECT_EQ(state.settings.listGross, 1);
  EXPECT_FALSE(Details()->isVisible());
  EXPECT_EQ(PriceTitle(), "€    ");
  EXPECT_EQ(Price(0), "12,34 ");
  EXPECT_EQ(Price(2), "25,50 ");
  EXPECT_FALSE(Main()->conditionsList->isHidden());
}

TEST_F(ModalTest, OnlyAChangeOfThePriceKindClosesTheDetails) {
  // Hidden net prices with list prices chosen.
  Settings([&](ui::SettingsWindow* w) {
    // Chosen before the hiding is ticked, because that disables both price options and a click
    // would no longer reach this one.
    Tick(w->listShowsGross);
    Tick(w->hideNetPrices);
    QTest::mouseClick(w->okButton, Qt::LeftButton);
  });
  EXPECT_TRUE(Main()->conditionsList->isHidden());
  EXPECT_TRUE(Main()->baseDiscountLabel->isHidden());
  EXPECT_EQ(PriceTitle(), "€    ");
  ListValvesAndOpenDetails();
  EXPECT_EQ(Price(0), "12,34 ");

  // Net chosen while net prices stay hidden: nothing visible changes.
  Settings([&](ui::SettingsWindow* w) {
    EXPECT_FALSE(w->listShowsNet->isEnabled());
    // Set by code because the option is disabled here and ignores clicks. listGross goes from 1 to
    // 0 while netHidden stays 1, so the list shows list prices before and after, and the details
    // stay open.
    w->listShowsNet->setChecked(true);  // as chosen before hiding
    QTest::mouseClick(w->okButton, Qt::LeftButton);
  });
  EXPECT_EQ(state.settings.listGross, 0);
  EXPECT_EQ(state.settings.netHidden, 1);
  EXPECT_TRUE(Details()->isVisible());
  EXPECT_EQ(PriceTitle(), "€    ");
  EXPECT_EQ(Price(0), "12,34 ");

  // The editor alone: the details stay open.
  Settings([&](ui::SettingsWindow* w) {
    Tick(w->editorWord);
    QTest::mouseClick(w->okButton, Qt::LeftButton);
  });
  EXPECT_EQ(state.settings.editorChoice, 1);
  EXPECT_TRUE(Details()->isVisible());

  // Showing net prices again closes them and brings back the conditions.
  Settings([&](ui::SettingsWindow* w) {
    // With netHidden back at 0, the listGross value of 0 stored earlier takes effect. The list
    // changes from 12,34 to 6,17, and this change of price kind closes the details.
    Tick(w->hideNetPrices);
    QTest::mouseClick(w->okButton, Qt::LeftButton);
  });
  EXPECT_FALSE(Details()->isVisible());
  EXPECT_FALSE(Main()->conditionsList->isHidden());
  EXPECT_FALSE(Main()->baseDiscountLabel->isHidden());
  EXPECT_EQ(PriceTitle(), "Netto €    ");
  EXPECT_EQ(Price(0), "6,17 ");
}

TEST_F(ModalTest, ReturnInTheEditorPathConfirmsTheWholeWindow) {
  Settings([&](ui::SettingsWindow* w) {
    Tick(w->editorOther);
    w->editorPath->setFocus();
    QTest::keyClicks(w->editorPath, "/usr/bin/gedit");
    Press(w->editorPath, Qt::Key_Return);
  });
  EXPECT_EQ(state.settings.editorChoice, 2);
  EXPECT_EQ(state.settings.editorProgram, "/usr/bin/gedit");
}

TEST_F(ModalTest, ATypedPathIsStoredWithNotepadChosen) {
  Settings([&](ui::SettingsWindow* w) {
    // The path field accepts typing only while "anderes" is chosen, so the text goes in first and
    // the program is switched afterwards. The path is stored even though editorChoice ends at 0.
    Tick(w->editorOther);
    QTest::keyClicks(w->editorPath, "/opt/editor");
    Tick(w->editorNotepad);
    EXPECT_FALSE(w->editorPath->isEnabled());
    Press(w->hideNetPrices, Qt::Key_Enter);
  });
  EXPECT_EQ(state.settings.editorChoice, 0);
  EXPECT_EQ(state.settings.editorProgram, "/opt/editor");
}

TEST_F(ModalTest, TheFileChooserFillsThePathUnlessCancelled) {
  // One queued answer serves the first click on "..."; the second finds none, is recorded under
  // "Editor" and must leave the path alone.
  desktop->nextFileNames.push_back("/usr/local/bin/writer");
  Settings([&](ui::SettingsWindow* w) {
    Tick(w->editorOther);
    QTest::mouseClick(w->editorBrowse, Qt::LeftButton);
    EXPECT_EQ(S(w->editorPath->text()), "/usr/local/bin/writer");
    // Nothing answered: the chooser is cancelled.
    QTest::mouseClick(w->editorBrowse, Qt::LeftButton);
    EXPECT_EQ(desktop->unansweredDialogs, std::vector<std::string>{"Editor"});
    EXPECT_EQ(S(w->editorPath->text()), "/usr/local/bin/writer");
    QTest::mouseClick(w->okButton, Qt::LeftButton);
  });
  EXPECT_EQ(state.settings.editorProgram, "/usr/local/bin/writer");
}

TEST_F(ModalTest, EscapeAndCancelChangeNothing) {
  ListValvesAndOpenDetails();
  // The second pass relies on the first having stored nothing. Tick toggles, so a netHidden kept
  // from the first pass would be unticked here instead of ticked.
  for (const bool by_escape : {true, false}) {
    SCOPED_TRACE(by_escape ? "Escape" : "abbrechen");
    Settings([&](ui::SettingsWindow* w) {
      Tick(w->hideNetPrices);
      Tick(w->permanent);
      Tick(w->editorOther);
      QTest::keyClicks(w->editorPath, "/bin/ed");
      if (by_escape) {
        Press(w->editorPath, Qt::Key_Escape);
      } else {
        QTest::mouseClick(w->cancelButton, Qt::LeftButton);
      }
    });
    EXPECT_EQ(state.settings.netHidden, 0);
    EXPECT_EQ(state.settings.netHiddenPermanent, 0);
    EXPECT_EQ(state.settings.editorChoice, 0);
    EXPECT_EQ(state.settings.editorProgram, "");
    EXPECT_TRUE(Details()->isVisible());
    EXPECT_FALSE(Main()->conditionsList->isHidden());
    EXPECT_EQ(PriceTitle(), "Netto €    ");
  }
}

// ------------------------------------------------------------- About box

TEST_F(ModalTest, AboutBoxShowsIconNameVersionAndNotice) {
  const QPoint main_at = Main()->frameGeometry().topLeft();
  WhileOpen<ui::AboutBox>(kMenuAbout, [&](ui::AboutBox* box) {
    EXPECT_EQ(S(box->windowTitle()), "Info");
    EXPECT_EQ(box->size(), QSize(300, 150));
    EXPECT_EQ(box->pos(), main_at + QPoint(110, 80));
    EXPECT_EQ(box->parentWidget(), Main());
    EXPECT_FALSE(box->windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_EQ(box->picture->geometry(), QRect(25, 24, 32, 32));
    EXPECT_FALSE(box->picture->pixmap().isNull());
    EXPECT_EQ(box->nameText->geometry(), QRect(105, 25, 200, 55));
    EXPECT_EQ(S(box->nameText->text()), " Quendrik Preisliste\n Software Version 2.70");
    EXPECT_EQ(box->noticeText->geometry(), QRect(20, 80, 260, 25));
    EXPECT_TRUE(box->noticeText->alignment() & Qt::AlignHCenter);
    EXPECT_FALSE(box->noticeText->text().isEmpty());
    EXPECT_EQ(box->okButton->geometry(), QRect(108, 110, 60, 23));
    EXPECT_EQ(S(box->okButton->text()), "Ok");
    for (QWidget* control : box->findChildren<QWidget*>()) {
      EXPECT_EQ(control->font(), desktop->defaultFont()) << S(control->objectName());
    }
    // The main window takes no click while the box is open.
    ClickMainTab(3);
    EXPECT_EQ(Main()->tabs->currentIndex(), 0);
    Press(box->okButton, Qt::Key_Return);
  });
  EXPECT_TRUE(QTest::qWaitFor([this] { return Main()->isActiveWindow(); }));
  ClickMainTab(3);
  EXPECT_EQ(Main()->tabs->currentIndex(), 3);
}

TEST_F(ModalTest, AboutBoxClosesByReturnEscapeAndOk) {
  // The keys go to different receivers on purpose: Return to the box itself, Escape to its focused
  // button. Each way gets a newly opened box.
  const std::function<void(ui::AboutBox*)> ways[] = {
      [this](ui::AboutBox* box) { Press(box, Qt::Key_Return); },
      [this](ui::AboutBox* box) { Press(box->okButton, Qt::Key_Escape); },
      [](ui::AboutBox* box) { QTest::mouseClick(box->okButton, Qt::LeftButton); },
  };
  for (size_t i = 0; i < std::size(ways); ++i) {
    SCOPED_TRACE(i);
    WhileOpen<ui::AboutBox>(kMenuAbout, [&](ui::AboutBox* box) {
      ways[i](box);
      // Checked inside the step, before WhileOpen would reject a box left open.
      EXPECT_FALSE(box->isVisible());
    });
  }
  EXPECT_TRUE(desktop->shownMessages.empty());
}

}  // namespace
}  // namespace quendrik::testing
