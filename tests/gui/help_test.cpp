// F1 and "Hilfe": the help file in a viewer that the next request ends.
#include <QProcess>
#include <QTreeWidget>
#include <signal.h>
#include <sys/stat.h>

#include "gui/gui_fixture.h"

namespace quendrik::testing {
namespace {

class HelpTest : public GuiTest {
 protected:
  void SetUp() override { ASSERT_TRUE(Start(SampleCatalogue())); }
};

TEST_F(HelpTest, AMissingHelpFileShowsNothing) {
  Press(Main()->tree, Qt::Key_F1);
  EXPECT_EQ(desktop->helpProcess(), nullptr);
  EXPECT_TRUE(desktop->shownMessages.empty());
  EXPECT_TRUE(desktop->openedExternally.empty());
}

TEST_F(HelpTest, TheNextRequestEndsTheViewerStartedBefore) {
  folder.Write("Quendrik.chm", "ITSF");
  // A stand-in viewer that stays open until it is ended.
  const std::string viewer = folder.Write("viewer", "#!/bin/sh\nexec sleep 30\n");
  ::chmod(viewer.c_str(), 0755);
  desktop->helpViewers = {folder.path() + "kein-viewer", viewer};

  Press(Main()->tree, Qt::Key_F1);
  QProcess* first = desktop->helpProcess();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->state(), QProcess::Running);
  EXPECT_EQ(first->arguments(), QStringList{QString::fromStdString(folder.path() + "Quendrik.chm")});
  const qint64 first_pid = first->processId();

  TriggerMenu(kMenuHelp);
  QProcess* second = desktop->helpProcess();
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->state(), QProcess::Running);
  EXPECT_NE(second->processId(), first_pid);
  // The first viewer is gone: signal 0 finds no such process.
  EXPECT_NE(::kill(static_cast<pid_t>(first_pid), 0), 0);
  EXPECT_TRUE(desktop->openedExternally.empty());
}

}  // namespace
}  // namespace quendrik::testing
