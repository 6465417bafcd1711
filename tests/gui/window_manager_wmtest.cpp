// The desktop program under a real X server and window manager (openbox,
// started by with_window_manager.sh): the maximise toggle with the real
// frame, the details window on top with the keyboard, modal boxes above
// it, and a clipboard owned by another program (xclip).
#include <signal.h>

#include <cstdlib>
#include <filesystem>

#include <QAbstractButton>
#include <QComboBox>
#include <QFileInfo>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QProcess>
#include <QProcessEnvironment>
#include <QScreen>
#include <QTabWidget>
#include <QTableWidget>
#include <QThread>
#include <QTimer>
#include <QWindow>

#include "app/main_window.h"
#include "catalog/article_numbers.h"
#include "catalog/file_names.h"
#include "gui/gui_fixture.h"
#include "ui/about_box.h"
#include "ui/link_text.h"
#include "ui/qt_text.h"

namespace quendrik::testing {
namespace {

using ui::S;

constexpr int kWaitMs = 10000;  // what a loaded machine may take

// Runs a helper program to its end and returns its standard output.
std::string RunHelper(const QString& program, const QStringList& arguments) {
  QProcess process;
  process.start(program, arguments);
  if (!process.waitForFinished(kWaitMs)) {
    process.kill();
    process.waitForFinished();
    return std::string();
  }
  return process.readAllStandardOutput().toStdString();
}

// The window manager's stacking order of the client windows, bottom first.
std::vector<WId> Stacking() {
  const std::string out = RunHelper("xprop", {"-root", "_NET_CLIENT_LIST_STACKING"});
  std::vector<WId> windows;
  const size_t hash = out.find('#');
  if (hash == std::string::npos) return windows;
  for (const QString& id : QString::fromStdString(out.substr(hash + 1)).split(',')) {
    bool ok = false;
    const WId window = id.trimmed().toULongLong(&ok, 16);
    if (ok) windows.push_back(window);
  }
  return windows;
}

// Whether `upper` lies above `lower` in the window manager's stacking.
bool Above(QWidget* upper, QWidget* lower) {
  const std::vector<WId> order = Stacking();
  const auto up = std::find(order.begin(), order.end(), upper->winId());
  const auto low = std::find(order.begin(), order.end(), lower->winId());
  return up != order.end() && low != order.end() && up > low;
}

class WindowManagerTest : public GuiTest {
 protected:
  void SetUp() override {
    ASSERT_EQ(QGuiApplication::platformName(), "xcb");
    // The numbers file beside the sample catalogue: an EAN-8 for record 4
    // (120.5310), a delivered number of 15 characters and an EAN-13 for
    // record 7 (410.0001); the others as they are.
    std::vector<ArticleNumbers> numbers;
    for (const char* n : {"120.4711", "120.4715", "120.4720", "120.5300", "120.5310", "310.0042",
                          "310.0043", "410.0001"}) {
      numbers.push_back({n, n, ""});
    }
    numbers[4].gtin = "96385074";
    numbers[7].delivered = "410.0001-ABCDEF";
    numbers[7].gtin = "4006381333931";
    folder.Write(kNumberFileName, NumberFileBytes(numbers));
    ASSERT_TRUE(Start(SampleCatalogue()));
    // The window manager has framed the window and made it active.
    ASSERT_TRUE(QTest::qWaitFor([&] { return Main()->frameGeometry().height() > Main()->height(); },
                                kWaitMs));
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == Main(); }, kWaitMs));
  }
  void TearDown() override {
    if (clipboardOwner.state() != QProcess::NotRunning) {
      clipboardOwner.kill();
      clipboardOwner.waitForFinished();
    }
    GuiTest::TearDown();
  }

  // Another program (xclip) takes the clipboard with `text` and keeps it.
  void CopyInAnotherProgram(const char* text) {
    clipboardOwner.start("xclip", {"-quiet", "-selection", "clipboard", "-i"});
    ASSERT_TRUE(clipboardOwner.waitForStarted(kWaitMs));
    clipboardOwner.write(text);
    clipboardOwner.closeWriteChannel();
  }
  // Keys typed on the X server's keyboard: they go to the window that the
  // window manager gave the input focus.
  void Type(const char* keys) { RunHelper("xdotool", {"type", "--delay", "20", keys}); }
  void Key(const char* key) { RunHelper("xdotool", {"key", key}); }

  // The details window is active with the keyboard in "Menge".
  bool DetailsHaveTheKeyboard() {
    return QTest::qWaitFor(
        [&] {
          return QApplication::activeWindow() == Details() &&
                 QApplication::focusWidget() == static_cast<QWidget*>(Details()->quantity);
        },
        kWaitMs);
  }

  QProcess clipboardOwner;
};

// ------------------------------------------------------------- maximise

// Where the X server has the window's inside, by its absolute corner.
QPoint ServerPlace(QWidget* window) {
  const std::string out = RunHelper("xwininfo", {"-id", QString::number(window->winId())});
  QPoint place(-1, -1);
  for (const QString& line : QString::fromStdString(out).split('\n')) {
    const QString text = line.trimmed();
    if (text.startsWith("Absolute upper-left X:")) place.setX(text.section(':', 1).trimmed().toInt());
    if (text.startsWith("Absolute upper-left Y:")) place.setY(text.section(':', 1).trimmed().toInt());
  }
  return place;
}

struct MaximiseWay {
  const char* name;
  void (*press)(QWidget* window);
};

// The window manager's maximise: the _NET_WM_STATE request Qt sends for
// it, the same request from another program (wmctrl, as a task bar or a
// keyboard shortcut of the desktop sends it: "add", never "toggle"), or
// openbox's own action on a double click on the title bar.
const MaximiseWay kMaximiseWays[] = {
    {"maximise request", [](QWidget* w) { w->setWindowState(Qt::WindowMaximized); }},
    {"wmctrl request",
     [](QWidget* w) {
       RunHelper("wmctrl", {"-i", "-r", QString::number(w->winId()), "-b",
                            "add,maximized_vert,maximized_horz"});
     }},
    {"title bar double click",
     [](QWidget* w) {
       // Qt shows a geometry the program asked for at once: the click
       // waits until the window manager has really moved the frame there.
       EXPECT_TRUE(QTest::qWaitFor([&] { return ServerPlace(w) == w->geometry().topLeft(); }, kWaitMs));
       const QRect frame = w->frameGeometry();
       const int caption = w->geometry().top() - frame.top();
       const QPoint at(frame.left() + frame.width() / 3, frame.top() + caption / 2);
       RunHelper("xdotool", {"mousemove", QString::number(at.x()), QString::number(at.y()), "click",
                       "--repeat", "2", "--delay", "80", "1"});
     }},
};
const MaximiseWay& kWmctrlRequest = kMaximiseWays[1];
const MaximiseWay& kTitleBarDoubleClick = kMaximiseWays[2];

// Stops the window manager (SIGSTOP) for `pause_ms` each time it reports
// the window maximised, before it has seen the program's way back: the
// settling time passes while the maximised window stands still, as on a
// machine where the window manager gets the processor late.
class LateWindowManager : public QObject {
 public:
  LateWindowManager(QWidget* main, int pause_ms) : window_(main->windowHandle()), pauseMs_(pause_ms) {
    const char* pid = std::getenv("QUENDRIK_WINDOW_MANAGER_PID");
    pid_ = pid ? std::atoi(pid) : 0;
    EXPECT_GT(pid_, 0) << "with_window_manager.sh names the window manager";
    window_->installEventFilter(this);
  }
  ~LateWindowManager() override {
    window_->removeEventFilter(this);
    if (pid_ > 0) ::kill(pid_, SIGCONT);
  }
  int pauses = 0;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == window_ && event->type() == QEvent::WindowStateChange &&
        (window_->windowStates() & Qt::WindowMaximized) && pid_ > 0) {
      ::kill(pid_, SIGSTOP);
      ++pauses;
      const pid_t pid = pid_;
      QTimer::singleShot(pauseMs_, this, [pid] { ::kill(pid, SIGCONT); });
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  QWindow* window_;
  int pauseMs_;
  pid_t pid_ = 0;
};

// `rounds` round trips of the maximise command by `way`: each time to the
// work area's full height in the normal frame at the same left edge, and
// back to the window's normal place and height.
void MaximiseRoundTrips(const MaximiseWay& way, int rounds, const AppState& state, QWidget* main) {
  SCOPED_TRACE(way.name);
  const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
  const QRect normal = main->geometry();
  const QRect normal_frame = main->frameGeometry();
  ASSERT_LT(normal.height(), area.height() / 2 + 200);
  const int caption = normal_frame.height() - normal.height();
  const int full = area.height() - caption - 10;
  for (int round = 0; round < rounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    way.press(main);
    // The window manager may show its own maximised window (no borders,
    // at the work area's corner) before the toggle has placed it: wait
    // for the full height in the normal frame.
    const bool placed = QTest::qWaitFor([&] {
      return main->frameGeometry().top() == area.top() && main->height() == full &&
             main->frameGeometry().height() == full + caption &&
             main->geometry().left() == normal.left();
    }, kWaitMs);
    ASSERT_TRUE(placed) << main->geometry().top() << " " << main->geometry().height();
    EXPECT_EQ(state.window.screen.captionHeight, caption);
    EXPECT_LE(main->frameGeometry().bottom(), area.bottom());
    EXPECT_FALSE(main->isMaximized());
    EXPECT_EQ(state.window.currentHeight, main->height());

    way.press(main);
    ASSERT_TRUE(QTest::qWaitFor([&] { return main->geometry() == normal; }, kWaitMs))
        << main->geometry().top() << " " << main->geometry().height();
    // The frame's extents may reach Qt after the window's own geometry.
    EXPECT_TRUE(QTest::qWaitFor([&] { return main->frameGeometry() == normal_frame; }, kWaitMs));
    EXPECT_EQ(main->frameGeometry(), normal_frame);
    // Nothing moves the window afterwards: a late answer of the window
    // manager would show here.
    QTest::qWait(300);
    ASSERT_EQ(main->geometry(), normal);
  }
}

TEST_F(WindowManagerTest, TheMaximiseCommandTogglesTheFullHeightWithTheRealFrame) {
  for (const MaximiseWay& way : kMaximiseWays) MaximiseRoundTrips(way, 2, state, Main());
  // The place written at the end is the normal window's outer corner.
  TriggerMenu(kMenuQuit);
  ui::EndDesktop(state, *desktop);
  const std::string ini = folder.Read(state.userName + ".ini");
  EXPECT_NE(ini.find("left=" + std::to_string(Main()->frameGeometry().left()) + "\r\n"),
            std::string::npos)
      << ini;
  EXPECT_GT(Main()->frameGeometry().left(), 0);
}

// Busy processes, one more than the machine has cores: the window manager,
// the X server and the program each get the processor late, and the
// answers to the toggle's requests come in any order.
class BusyProcessors {
 public:
  BusyProcessors() {
    const int count = std::max(2, QThread::idealThreadCount()) + 1;
    for (int i = 0; i < count; ++i) {
      auto* busy = new QProcess;
      busy->start("sh", {"-c", "while :; do :; done"});
      busy->waitForStarted(kWaitMs);
      loops_.emplace_back(busy);
    }
  }
  ~BusyProcessors() {
    for (auto& busy : loops_) {
      busy->kill();
      busy->waitForFinished();
    }
  }

 private:
  std::vector<std::unique_ptr<QProcess>> loops_;
};

TEST_F(WindowManagerTest, TheMaximiseToggleHoldsUnderLoad) {
  const BusyProcessors load;
  for (const MaximiseWay& way : kMaximiseWays) MaximiseRoundTrips(way, 8, state, Main());
}

// The window manager takes its time between the maximised window and the
// way back: the settling time passes while the maximised window stands
// still, and the toggle waits on for the normal frame.
// From a fresh start, requests of another program at the pace of a user,
// on a busy machine: every one toggles, none is lost while the window
// manager gives the frame of the full-height window its side borders back
// (a window that does not move while its frame changes).
TEST_F(WindowManagerTest, EveryMaximiseRequestOfAnotherProgramToggles) {
  const BusyProcessors load;
  const int normal = Main()->height();
  const int area = QGuiApplication::primaryScreen()->availableGeometry().height();
  ASSERT_LT(normal, area / 2 + 200);
  for (int request = 0; request < 6; ++request) {
    SCOPED_TRACE("request " + std::to_string(request));
    kWmctrlRequest.press(Main());
    QTest::qWait(1500);
    if (request % 2 == 0) {
      EXPECT_GT(Main()->height(), area - 100);
    } else {
      EXPECT_EQ(Main()->height(), normal);
    }
  }
}

// The height of the X window `id` as the X server has it.
int ServerHeight(const QString& id) {
  const std::string out = RunHelper("xwininfo", {"-id", id});
  for (const QString& line : QString::fromStdString(out).split('\n')) {
    const QString text = line.trimmed();
    if (text.startsWith("Height:")) return text.section(':', 1).trimmed().toInt();
  }
  return -1;
}

// The shipped program on the demo catalogue, from a fresh start (no INI
// file), on a busy machine: six maximise requests of another program
// (wmctrl) at a user's pace alternate between the full and the normal
// height, as the X server shows the window.
TEST(ShippedProgramTest, EveryMaximiseRequestOfAnotherProgramToggles) {
  TempFolder folder;
  const std::string program = folder.path() + "quendrik";
  std::filesystem::copy_file(QUENDRIK_DESKTOP_BIN, program);
  ASSERT_EQ(RunHelper(QUENDRIK_DEMO_BIN, {QString::fromStdString(folder.path())}).empty(), false);
  std::filesystem::create_directory(folder.path() + "home");
  QProcess desktop;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert("HOME", QString::fromStdString(folder.path() + "home"));
  desktop.setProcessEnvironment(environment);
  // In a network namespace of its own: it does not give way to another
  // instance of this user that runs elsewhere on the machine.
  const bool isolated = QProcess::execute("unshare", {"-n", "true"}) == 0;
  if (isolated) {
    desktop.start("unshare", {"-n", QString::fromStdString(program)});
  } else {
    desktop.start(QString::fromStdString(program), {});
  }
  ASSERT_TRUE(desktop.waitForStarted(kWaitMs));
  QString window;
  EXPECT_TRUE(QTest::qWaitFor([&] {
    const QStringList found = QString::fromStdString(RunHelper(
        "xdotool", {"search", "--onlyvisible", "--name", "^ Quendrik Preisliste$"})).split('\n', Qt::SkipEmptyParts);
    if (!found.isEmpty()) window = found.front().trimmed();
    return !window.isEmpty();
  }, 3 * kWaitMs));
  ASSERT_FALSE(window.isEmpty());
  QTest::qWait(1000);  // framed and placed
  const int normal = ServerHeight(window);
  const int area = QGuiApplication::primaryScreen()->availableGeometry().height();
  ASSERT_GT(normal, 0);
  ASSERT_LT(normal, area / 2 + 200);
  {
    const BusyProcessors load;
    std::vector<int> heights;
    for (int request = 0; request < 6; ++request) {
      RunHelper("wmctrl", {"-i", "-r", window, "-b", "add,maximized_vert,maximized_horz"});
      QTest::qWait(1500);
      heights.push_back(ServerHeight(window));
    }
    for (size_t i = 0; i < heights.size(); ++i) {
      if (i % 2 == 0) {
        EXPECT_GT(heights[i], area - 100) << "request " << i;
      } else {
        EXPECT_EQ(heights[i], normal) << "request " << i;
      }
    }
  }
  desktop.terminate();
  if (!desktop.waitForFinished(kWaitMs)) desktop.kill();
  desktop.waitForFinished();
}

TEST_F(WindowManagerTest, TheMaximiseToggleWaitsForALateWindowManager) {
  const LateWindowManager late(Main(), 3 * 200);
  MaximiseRoundTrips(kTitleBarDoubleClick, 4, state, Main());
  EXPECT_GE(late.pauses, 8);
}

// ------------------------------------------------------------- details window

TEST_F(WindowManagerTest, TheDetailsWindowOnTopTakesTheKeyboardEachTimeItShows) {
  CopyInAnotherProgram("310.0043");
  ASSERT_TRUE(QTest::qWaitFor([&] { return Details()->isVisible(); }, kWaitMs));
  EXPECT_TRUE(Details()->OnTop());
  EXPECT_TRUE(Details()->text->toPlainText().startsWith("Artikel-Nr. 310.0043"));
  ASSERT_TRUE(DetailsHaveTheKeyboard());
  Type("4");
  EXPECT_TRUE(QTest::qWaitFor([&] { return Details()->quantity->text() == "4"; }, kWaitMs));

  // Back in the main window, an article from the list: the details window
  // (still on top) has the keyboard again, and typed digits go into "Menge".
  Main()->activateWindow();
  ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == Main(); }, kWaitMs));
  ClickTreeEntry(2);
  QTest::mouseClick(Main()->listButton, Qt::LeftButton);
  ASSERT_EQ(Main()->articleList->rowCount(), 3);
  Main()->articleList->selectRow(1);
  Main()->articleList->setFocus();
  Key("Return");
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return Details()->text->toPlainText().startsWith("Artikel-Nr. 120.4715"); }, kWaitMs));
  EXPECT_TRUE(Details()->OnTop());
  ASSERT_TRUE(DetailsHaveTheKeyboard());
  Type("2");
  Key("Return");  // orders
  ASSERT_TRUE(QTest::qWaitFor([&] { return Main()->orderList->rowCount() == 2; }, kWaitMs));
  EXPECT_EQ(S(Main()->orderList->item(0, 2)->text()), "120.4715");
  EXPECT_EQ(S(Main()->orderList->item(0, 0)->text()).find('2') != std::string::npos, true);
}

// A copied or scanned EAN, and a copied number of 15 characters, open the
// article's price information on top like a copied number; an EAN with a
// wrong check digit opens nothing.
TEST_F(WindowManagerTest, ACopiedEanOpensThePriceInformation) {
  CopyInAnotherProgram("4 006381 333931");
  ASSERT_TRUE(QTest::qWaitFor([&] { return Details()->isVisible(); }, kWaitMs));
  EXPECT_TRUE(Details()->OnTop());
  EXPECT_TRUE(Details()->text->toPlainText().startsWith("Artikel-Nr. 410.0001-ABCDEF"))
      << S(Details()->text->toPlainText());
  ASSERT_TRUE(QTest::qWaitFor([&] { return Above(Details(), Main()); }, kWaitMs));

  clipboardOwner.kill();
  clipboardOwner.waitForFinished();
  CopyInAnotherProgram("96385074");
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return Details()->text->toPlainText().startsWith("Artikel-Nr. 120.5310"); }, kWaitMs));

  clipboardOwner.kill();
  clipboardOwner.waitForFinished();
  CopyInAnotherProgram("410.0001-ABCDEF");
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return Details()->text->toPlainText().startsWith("Artikel-Nr. 410.0001-ABCDEF"); }, kWaitMs));

  // The wrong check digit: the clipboard is taken (the watch has seen it
  // once a later valid number opens its article) but opens nothing.
  desktop->CloseDetails();
  ASSERT_FALSE(Details()->isVisible());
  clipboardOwner.kill();
  clipboardOwner.waitForFinished();
  CopyInAnotherProgram("4006381333932");
  QTest::qWait(300);
  EXPECT_FALSE(Details()->isVisible());
  clipboardOwner.kill();
  clipboardOwner.waitForFinished();
  CopyInAnotherProgram("310.0042");
  ASSERT_TRUE(QTest::qWaitFor([&] { return Details()->isVisible(); }, kWaitMs));
  EXPECT_TRUE(Details()->text->toPlainText().startsWith("Artikel-Nr. 310.0042"));
}

// ------------------------------------------------------------- keyboard

// Keys of the X server's keyboard, through the window manager's focus and
// Qt's own key handling: F10 opens the menu bar, Tab leaves a list with
// rows, Ctrl+F reaches the search text, Alt and the letter a control.
// "In PDF-Datei drucken" in the print dialog proposes the name "Als PDF
// speichern..." proposes, date and all (the dialog takes everything after
// the document name's last dot for an ending and replaces it: a title
// "... vom 03.01.2027" lost its year).
TEST_F(WindowManagerTest, PrintingToAFileProposesTheDocumentsName) {
  OrderOneLine();
  QString proposed;
  desktop->printPreviewHook = [&](QPrintPreviewDialog& dialog) {
    QPrintDialog print(dialog.printer(), &dialog);
    print.show();
    if (auto* name = print.findChild<QLineEdit*>("filename")) proposed = name->text();
    print.reject();
  };
  ASSERT_FALSE(state.order.lines.empty());
  QTest::keyClick(Main(), Qt::Key_P, Qt::ControlModifier);
  // The dialog proposes a file name on X only.
  const std::string& d = state.todayText;  // dd.MM.yyyy
  const std::string name = "Bestellung-1234567-" + d.substr(6, 4) + "-" + d.substr(3, 2) + "-" +
                           d.substr(0, 2) + ".pdf";
  EXPECT_EQ(S(QFileInfo(proposed).fileName()), name) << S(proposed);
}

TEST_F(WindowManagerTest, TheRealKeyboardReachesTheMenusAndLeavesTheLists) {
  Key("F10");
  ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activePopupWidget() != nullptr; }, kWaitMs));
  EXPECT_EQ(QApplication::activePopupWidget()->objectName(), "ProgramMenu");
  Key("Escape");
  Key("Escape");
  ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activePopupWidget() == nullptr; }, kWaitMs));

  ClickTreeEntry(2);
  QTest::mouseClick(Main()->listButton, Qt::LeftButton);
  ASSERT_EQ(Main()->articleList->rowCount(), 3);
  Main()->tabs->setCurrentIndex(kTabArticleList);
  Main()->articleList->setFocus();
  Main()->articleList->setCurrentCell(1, 0);
  Key("Tab");
  EXPECT_TRUE(QTest::qWaitFor(
      [&] { return QApplication::focusWidget() != static_cast<QWidget*>(Main()->articleList); }, kWaitMs));

  Key("ctrl+f");
  EXPECT_TRUE(QTest::qWaitFor(
      [&] { return QApplication::focusWidget() == static_cast<QWidget*>(Main()->searchText); }, kWaitMs));
  EXPECT_EQ(Main()->tabs->currentIndex(), kTabSelection);

  Main()->tabs->setCurrentIndex(kTabOrder);
  Main()->orderList->setFocus();
  Key("alt+v");
  EXPECT_TRUE(QTest::qWaitFor(
      [&] { return QApplication::focusWidget() == static_cast<QWidget*>(Main()->branchCombo); }, kWaitMs));
}

struct ModalCase {
  const char* name;
  void (*run)(ui::Desktop& desktop);
};

const ModalCase kModalCases[] = {
    {"About box", [](ui::Desktop& d) { d.ShowAboutBox(); }},
    {"message box",
     [](ui::Desktop& d) {
       d.scripted = false;
       d.ShowMessage("Kein Artikel gefunden", MessageKind::Note);
       d.scripted = true;
     }},
};

TEST_F(WindowManagerTest, AModalBoxComesAboveTheDetailsWindowOnTop) {
  CopyInAnotherProgram("310.0042");
  ASSERT_TRUE(QTest::qWaitFor([&] { return Details()->isVisible(); }, kWaitMs));
  ASSERT_TRUE(QTest::qWaitFor([&] { return Above(Details(), Main()); }, kWaitMs));
  for (const ModalCase& c : kModalCases) {
    SCOPED_TRACE(c.name);
    bool seen = false;
    bool above = false;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
      QWidget* box = QApplication::activeModalWidget();
      if (!box || !box->isVisible() || seen) return;
      seen = true;
      above = QTest::qWaitFor([&] { return Above(box, Details()); }, kWaitMs);
      if (auto* message = qobject_cast<QMessageBox*>(box)) {
        message->button(QMessageBox::Ok) ? message->button(QMessageBox::Ok)->click()
                                         : message->buttons().front()->click();
      } else if (auto* dialog = qobject_cast<QDialog*>(box)) {
        dialog->accept();
      }
    });
    watch.start(50);
    c.run(*desktop);
    watch.stop();
    EXPECT_TRUE(seen);
    EXPECT_TRUE(above);
    EXPECT_TRUE(Details()->isVisible());
    EXPECT_TRUE(Details()->OnTop());
  }
}

}  // namespace
}  // namespace quendrik::testing
