// The real desktop program on a small catalogue: a test base that writes
// the catalogue into a fresh folder, runs start-up on it and shows the
// main window, with every message box and file dialog answered from the
// Desktop's queues.
#pragma once

#include <gtest/gtest.h>

#include <QAction>
#include <QTest>
#include <deque>
#include <memory>
#include <string>

#include "app/state.h"
#include "support/fixture.h"
#include "ui/desktop.h"
#include "ui/details_window.h"
#include "ui/main_window.h"
#include "ui/program.h"
#include "ui/single_instance.h"

namespace quendrik::testing {

// The catalogue's files, each replaceable before start-up.
struct CatalogueFiles {
  std::string articles;
  std::string groups;
  std::string branch;
  std::string contacts;
  std::string notices;
  std::string discount;  // 1234567.ESK; empty: no discount file
};

// Eight articles in three leaf groups: 31210 Ventile (records 0-2),
// 31220 Rohre (3-4), 40100 Kabel (5-7); customer 1234567 of branch "D".
CatalogueFiles SampleCatalogue();

class GuiTest : public ::testing::Test {
 protected:
  // Writes the files and runs start-up; false when it ended.
  bool Start(const CatalogueFiles& files, const std::string& argument = "");
  void TearDown() override;

  ui::MainWindow* Main() const { return desktop->mainWindow(); }
  ui::DetailsWindow* Details() const { return desktop->detailsWindow(); }
  // A control by its object name, asserting that it exists.
  template <typename T>
  T* Find(const char* name) const {
    T* widget = Main()->findChild<T*>(name);
    if (!widget) widget = Details()->findChild<T*>(name);
    EXPECT_NE(widget, nullptr) << name;
    return widget;
  }
  // Triggers a menu item by its number after checking it is enabled.
  void TriggerMenu(int number);
  // Presses a key on a widget, as the user does with the focus there.
  void Press(QWidget* widget, Qt::Key key);
  // Selects the tree item of group entry `entry` as a click does.
  void ClickTreeEntry(int entry);
  void DoubleClickTreeEntry(int entry);
  void DoubleClickRow(QTableWidget* list, int row);
  // One line ordered as the user does it: the first article of group
  // entry 2 listed, opened with Return, quantity 2 typed, Return.
  void OrderOneLine();
  // A right click at `at` in the list's viewport: the mouse press and the
  // context menu request the desktop sends for it.
  void RightClick(QTableWidget* list, QPoint at);
  QPoint RowCenter(QTableWidget* list, int row) const;
  std::vector<std::string> MessageTexts() const;

  TempFolder folder;
  // Answers of the boxes that start-up shows, given before Start.
  std::deque<Answer> startAnswers;
  // How loading the catalogue ended (Ready when it did not run).
  LoadOutcome startOutcome = LoadOutcome::Ready;
  AppState state;
  std::unique_ptr<ui::Desktop> desktop;
  std::unique_ptr<ui::SingleInstance> instance;
  bool quit = false;
};

}  // namespace quendrik::testing
