// The desktop program's article list on a demo catalogue: from Return to
// the painted table, for a whole-catalogue description search typed into
// "Suchtext" and for a listed group of 1000 articles, split into its steps:
//   engine   the same listing without a window (scan, parse, price)
//   Return   the key handled: engine, rows into the table, wait cursor
//   paint    the table painted (a synchronous repaint of its viewport)
// and "Öffnen" of orders of 2,000 and 20,000 lines, to the painted view,
// and a list of 1,000 lines pasted into the order (Ctrl+V).
// Prints the median and the best of the runs in milliseconds. Runs on Qt's
// offscreen platform unless QT_QPA_PLATFORM says otherwise. The catalogue
// folder is $QUENDRIK_BENCH_CATALOG, or a 1,000,000-article demo catalogue
// written once into the temporary folder. The first line tells whether a
// screen reader's side of accessibility is active: it is under X with an
// AT-SPI bus (at-spi-bus-launcher in a D-Bus session) and
// QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1, never on the offscreen platform.
#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTableWidget>
#include <QTest>
#include <QTreeWidget>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "app/startup.h"
#include "bench/bench_support.h"
#include "app/state.h"
#include "screen/ui.h"
#include "browse/listing.h"
#include "browse/search.h"
#include "catalog/number_index.h"
#include "orders/order_file.h"
#include "platform/file.h"
#include "platform/system.h"
#include "ui/desktop.h"
#include "ui/main_window.h"
#include "ui/program.h"
#include "ui/single_instance.h"

namespace quendrik {
namespace {

// Quiet screen for the engine's share.
using benchmarks::NullUi;

// Milliseconds `step` takes.
double Time(const std::function<void()>& step) {
  QElapsedTimer timer;
  timer.start();
  step();
  return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

struct Figures {
  std::vector<double> engine, handled, paint, total;
};

void Print(const char* name, std::vector<double> values) {
  std::sort(values.begin(), values.end());
  std::printf("  %-8s median %7.1f ms   best %7.1f ms\n", name, values[values.size() / 2],
              values.front());
}

void Report(const char* what, int rows, const Figures& f) {
  std::printf("%s (%d rows)\n", what, rows);
  Print("engine", f.engine);
  Print("Return", f.handled);
  Print("paint", f.paint);
  Print("total", f.total);
}

// The first leaf group with at least 1000 records.
int LargeLeafGroup(const AppState& s) {
  for (size_t i = 1; i < s.groups.size(); ++i) {
    if (s.groups[i].code.size() != 5) continue;
    int leaves = 0;
    if (GroupSizeEstimate(s.groups, static_cast<int>(i), &leaves) >= 1000) {
      return static_cast<int>(i);
    }
  }
  return 0;
}

int Run() {
  const int runs = 9;
  AppState state;
  benchmarks::PrepareState(state);
  ui::Desktop desktop(state);
  desktop.scripted = true;
  ui::SingleInstance instance(state.userName);
  if (!ui::StartDesktop(state, desktop, instance, "")) return 1;
  ui::MainWindow* main = desktop.mainWindow();
  if (!QTest::qWaitForWindowExposed(main)) return 1;
  QTableWidget* list = main->articleList;
  NullUi quiet;
  std::printf("accessibility %s\n", QAccessible::isActive() ? "active" : "inactive");

  // A whole-catalogue description search: the root selected, the text
  // typed, Return pressed in "Suchtext".
  {
    Figures f;
    const std::string text = "druckschalter einbau";
    for (int i = 0; i < runs; ++i) {
      SelectGroup(state.groups, state.browse, quiet, 0);
      f.engine.push_back(Time([&] { SearchArticles(state.browse, state.groups, Pricing(state), quiet, text); }));
      main->tree->setCurrentItem(main->treeItems.at(0));
      QApplication::processEvents();
      main->searchText->setFocus();
      main->searchText->setText(QString::fromUtf8(text.c_str()));
      const double handled = Time([&] { QTest::keyClick(main->searchText, Qt::Key_Return); });
      const double paint = Time([&] { list->viewport()->repaint(); });
      f.handled.push_back(handled);
      f.paint.push_back(paint);
      f.total.push_back(handled + paint);
      QApplication::processEvents();
    }
    Report("search \"druckschalter einbau\" over the whole catalogue", list->rowCount(), f);
  }

  // A leaf group of 1000 or more articles listed by Return in the tree.
  {
    Figures f;
    const int entry = LargeLeafGroup(state);
    for (int i = 0; i < runs; ++i) {
      SelectGroup(state.groups, state.browse, quiet, entry);
      f.engine.push_back(Time([&] { ListArticles(state.browse, state.groups, Pricing(state), quiet); }));
      QTreeWidgetItem* item = main->treeItems.at(static_cast<size_t>(entry));
      for (QTreeWidgetItem* p = item->parent(); p; p = p->parent()) p->setExpanded(true);
      main->tree->setCurrentItem(item);
      main->tree->setFocus();
      QApplication::processEvents();
      const double handled = Time([&] { QTest::keyClick(main->tree, Qt::Key_Return); });
      const double paint = Time([&] { list->viewport()->repaint(); });
      f.handled.push_back(handled);
      f.paint.push_back(paint);
      f.total.push_back(handled + paint);
      QApplication::processEvents();
    }
    Report("group listed by Return in the tree", list->rowCount(), f);
  }
  // "Öffnen" of orders of 2,000 and 20,000 lines (pseudo-random articles,
  // each with its group code): from the menu item to the painted order
  // view.
  for (const int count : {2000, 20000}) {
    const std::string path = state.tempFolder + "window-bench-" + std::to_string(count) + ".lst";
    if (!WriteWholeFile(path, benchmarks::OrderOfLines(state, count))) return 1;
    std::vector<double> open, paint;
    for (int i = 0; i < 3; ++i) {
      desktop.nextFileNames.push_back(path);
      desktop.nextAnswers.push_back(Answer::No);  // a loaded order is not changed
      open.push_back(Time([&] { main->MenuItem(kMenuOrderOpen)->trigger(); }));
      paint.push_back(Time([&] { main->orderList->viewport()->repaint(); }));
      QApplication::processEvents();
      desktop.nextAnswers.clear();
    }
    std::printf("order of %d lines opened (%d rows)\n", count, main->orderList->rowCount());
    Print("open", open);
    Print("paint", paint);
    main->MenuItem(kMenuOrderClose)->trigger();
    RemoveFile(path);
  }
  // "Liste einfügen" (Ctrl+V on the order tab) of 1,000 lines
  // "NUMBER<tab>QUANTITY" spread over the catalogue into an empty order:
  // from the key to the painted order view (the number index made first,
  // as the program keeps it between runs).
  {
    PrepareNumberIndex(state.articles);
    std::string list_text;
    const std::string bytes = benchmarks::OrderOfLines(state, 1000);
    size_t start = bytes.find('\n') + 1;  // after the marker
    while (start < bytes.size()) {
      size_t end = bytes.find('\n', start);
      if (end == std::string::npos) end = bytes.size();
      const std::string line = bytes.substr(start, end - start);
      const size_t first = line.find(' ');
      const size_t second = line.find(' ', first + 1);
      if (first != std::string::npos && second != std::string::npos) {
        list_text += line.substr(first + 1, second - first - 1) + "\t2,5\n";
      }
      start = end + 1;
    }
    QGuiApplication::clipboard()->setText(QString::fromStdString(list_text));
    main->tabs->setCurrentIndex(kTabOrder);
    std::vector<double> paste, paint;
    size_t ordered = 0;
    for (int i = 0; i < 3; ++i) {
      main->orderList->setFocus();
      paste.push_back(Time([&] { QTest::keyClick(main->orderList, Qt::Key_V, Qt::ControlModifier); }));
      paint.push_back(Time([&] { main->orderList->viewport()->repaint(); }));
      ordered = state.order.lines.size();
      QApplication::processEvents();
      desktop.nextAnswers.push_back(Answer::No);  // not saved
      main->MenuItem(kMenuOrderClose)->trigger();
      desktop.nextAnswers.clear();
    }
    std::printf("list of 1000 lines pasted (%zu lines ordered)\n", ordered);
    Print("paste", paste);
    Print("paint", paint);
  }
  ui::EndDesktop(state, desktop);
  return 0;
}

}  // namespace
}  // namespace quendrik

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  if (qEnvironmentVariableIsEmpty("QT_ACCESSIBILITY")) qputenv("QT_ACCESSIBILITY", "0");
  QApplication app(argc, argv);
  return quendrik::Run();
}
