#include "ui/program.h"

#include <QApplication>

#include "app/shutdown.h"
#include "app/startup.h"
#include "platform/system.h"
#include "ui/desktop.h"
#include "ui/main_window.h"
#include "ui/qt_text.h"
#include "ui/single_instance.h"

namespace quendrik::ui {

int RunProgram(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName("Quendrik Preisliste");
  QApplication::setQuitOnLastWindowClosed(false);
  AppState state;
  Desktop desktop(state);

  // Folders, the current folder, the user.
  SettleFolders(state, ProgramFolderPath(), ReadStartupEnvironment());
  SetCurrentFolder(state.dataFolder);
  state.userName = UserNameFrom(SignedInUserName());

  // A discount file named on the command line.
  const QStringList arguments = QApplication::arguments();
  DiscountChoice choice;
  choice.path = arguments.size() > 1 ? S(arguments[1]) : std::string();
  SingleInstance instance(state.userName);
  if (IsDiscountFileArgument(choice.path) &&
      !InstallDiscountFile(choice.path, state.dataFolder, desktop, instance.AnotherRuns())) {
    return 0;
  }

  // One program per user: a running one is brought forward instead.
  MainWindow* window = nullptr;
  if (!instance.Claim([&window] {
        if (!window) return;
        window->setWindowState(window->windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized));
        window->showNormal();
        window->raise();
        window->activateWindow();
      })) {
    instance.AskToRaise();
    return 0;
  }

  const LoadOutcome outcome =
      LoadCatalogue(state, choice, [&desktop] { desktop.LoadScreenResources(); });
  if (outcome != LoadOutcome::Ready || !desktop.BuildMainWindow()) {
    EndStart(state, desktop, outcome);
    return 0;
  }
  window = desktop.mainWindow();
  desktop.ShowMainWindow();
  QApplication::exec();

  ClosingWindow closing;
  closing.geometry = desktop.MainWindowGeometry();
  closing.branch = desktop.SelectedBranch();
  closing.attention = desktop.AttentionText();
  ShutDown(state, desktop, closing);
  EndStart(state, desktop, LoadOutcome::Ready);
  return 0;
}

}  // namespace quendrik::ui
