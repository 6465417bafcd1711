// The desktop program as a native Wayland client of weston (started by
// with_weston.sh) with the clipboard owned by another program (wl-copy).
// A Wayland program hears of the clipboard only while it has the keyboard,
// and Qt announces the clipboard again each time one of its windows gets
// the keyboard: a text seen before must not open the price information
// again; a new one does.
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <list>
#include <string>
#include <vector>

#include "gui/gui_fixture.h"
#include "ui/link_text.h"

namespace quendrik::testing {
namespace {

constexpr int kWaitMs = 10000;  // what a loaded machine may take
// How long the main loop runs after an announcement before the test looks:
// the clipboard message is posted behind it without any delay.
constexpr int kSettleMs = 500;

// Whether Qt has a Wayland platform plugin (Debian package qt6-wayland).
bool WaylandPluginInstalled() {
  const QDir platforms(QLibraryInfo::path(QLibraryInfo::PluginsPath) + "/platforms");
  return !platforms.entryList({"libqwayland*"}, QDir::Files).isEmpty();
}

// Counts the times a window is shown.
class ShowCounter : public QObject {
 public:
  int shows = 0;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Show) ++shows;
    return false;
  }
};

class WaylandClipboardTest : public GuiTest {
 protected:
  void SetUp() override {
    const QByteArray missing = qgetenv("QUENDRIK_WAYLAND_MISSING");
    if (!missing.isEmpty()) GTEST_SKIP() << "Not installed: " << missing.toStdString();
    if (!QGuiApplication::platformName().startsWith("wayland")) {
      if (!WaylandPluginInstalled()) {
        GTEST_SKIP() << "Qt's Wayland platform plugin is missing (Debian package qt6-wayland)";
      }
      FAIL() << "No Wayland compositor (tests/gui/with_weston.sh starts one); platform "
             << QGuiApplication::platformName().toStdString();
    }
    ASSERT_TRUE(Start(SampleCatalogue()));
    ASSERT_TRUE(desktop->clipboardRepeatsOnActivation);
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == Main(); }, kWaitMs));
    Details()->installEventFilter(&detailsShown);
    QObject::connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, &detailsShown, [this] {
      announced.push_back(QGuiApplication::clipboard()->text().toStdString());
    });
  }
  void TearDown() override {
    std::vector<QProcess*> helpers = {&otherWindow};
    for (QProcess& owner : clipboardOwners) helpers.push_back(&owner);
    for (QProcess* helper : helpers) {
      if (helper->state() != QProcess::NotRunning) helper->kill();
      helper->waitForFinished();
    }
    GuiTest::TearDown();
  }

  // Another program (wl-copy) takes the clipboard with `text` and keeps it
  // (the owner before it ends when it loses the clipboard).
  void CopyInAnotherProgram(const char* text) {
    QProcess& owner = clipboardOwners.emplace_back();
    owner.start("wl-copy", {"--foreground", text});
    ASSERT_TRUE(owner.waitForStarted(kWaitMs));
  }

  // The clipboard texts Qt announced, for the messages.
  std::string Announced() const {
    std::string all = "announced:";
    for (const std::string& text : announced) all += " \"" + text + "\"";
    return all;
  }

  ShowCounter detailsShown;
  std::vector<std::string> announced;
  std::list<QProcess> clipboardOwners;
  QProcess otherWindow;
};

TEST_F(WaylandClipboardTest, ATextSeenBeforeOpensNothingWhenTheProgramIsActiveAgain) {
  // A number copied in another program opens its price information, once,
  // though the window that takes the keyboard hears of the clipboard again.
  CopyInAnotherProgram("310.0043");
  ASSERT_TRUE(QTest::qWaitFor([&] { return Details()->isVisible(); }, kWaitMs)) << Announced();
  EXPECT_TRUE(Details()->text->toPlainText().startsWith("Artikel-Nr. 310.0043"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == Details(); }, kWaitMs));
  QTest::qWait(kSettleMs);
  EXPECT_EQ(detailsShown.shows, 1) << Announced();

  // Escape closes it; the main window has the keyboard (and the same
  // clipboard) again.
  Press(Details()->quantity, Qt::Key_Escape);
  ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == Main(); }, kWaitMs));
  QTest::qWait(kSettleMs);
  ASSERT_FALSE(Details()->isVisible()) << Announced();

  // Another program's window takes the keyboard and gives it back when it
  // ends: Qt announces the same text again, which opens nothing.
  announced.clear();
  otherWindow.start("weston-simple-shm", {});
  ASSERT_TRUE(otherWindow.waitForStarted(kWaitMs));
  ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == nullptr; }, kWaitMs));
  otherWindow.terminate();
  ASSERT_TRUE(otherWindow.waitForFinished(kWaitMs));
  ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == Main(); }, kWaitMs));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !announced.empty(); }, kWaitMs));
  QTest::qWait(kSettleMs);
  EXPECT_EQ(announced.back(), "310.0043");
  EXPECT_FALSE(Details()->isVisible()) << Announced();
  EXPECT_EQ(detailsShown.shows, 1);

  // A new number opens it again.
  CopyInAnotherProgram("310.0042");
  ASSERT_TRUE(QTest::qWaitFor([&] { return Details()->isVisible(); }, kWaitMs)) << Announced();
  EXPECT_TRUE(Details()->text->toPlainText().startsWith("Artikel-Nr. 310.0042"));
  EXPECT_EQ(detailsShown.shows, 2);
}

}  // namespace
}  // namespace quendrik::testing
