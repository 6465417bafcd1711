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

bool StartDesktop(AppState& state, Desktop& desktop, SingleInstance& instance,
                  const std::string& argument) {
  DiscountChoice choice;
  choice.path = argument;
  if (IsDiscountFileArgument(argument) &&
      !InstallDiscountFile(argument, state.dataFolder, desktop, instance.AnotherRuns(),
                           state.programFolder + kBranchFileName)) {
    return false;
  }

  // One program per user: a running one is brought forward instead.
  if (!instance.Claim([&desktop] {
        QWidget* window = desktop.mainWindow();
        if (!window) return;
        window->setWindowState(window->windowState() &
                               ~(Qt::WindowMinimized | Qt::WindowMaximized));
        window->showNormal();
        window->raise();
        window->activateWindow();
      })) {
    instance.AskToRaise();
    return false;
  }

  const LoadOutcome outcome =
      LoadCatalogue(state, choice, [&desktop] { desktop.LoadScreenResources(); });
  if (outcome != LoadOutcome::Ready || !desktop.BuildMainWindow()) {
    EndStart(state, desktop, outcome);
    return false;
  }
  desktop.ShowMainWindow();
  return true;
}

void EndDesktop(AppState& state, Desktop& desktop) {
  ClosingWindow closing;
  closing.geometry = desktop.MainWindowGeometry();
  closing.branch = desktop.SelectedBranch();
  closing.attention = desktop.AttentionText();
  desktop.CloseDetails();
  ShutDown(state, desktop, closing);
  EndStart(state, desktop, LoadOutcome::Ready);
}

int RunProgram(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName("Quendrik Preisliste");
  QGuiApplication::setDesktopFileName("quendrik-preisliste");
  QApplication::setQuitOnLastWindowClosed(false);
  AppState state;
  Desktop desktop(state);

  SettleFolders(state, ProgramFolderPath(), ReadStartupEnvironment());
  SetCurrentFolder(state.dataFolder);
  state.userName = UserNameFrom(SignedInUserName());

  const QStringList arguments = QApplication::arguments();
  SingleInstance instance(state.userName);
  if (!StartDesktop(state, desktop, instance, arguments.size() > 1 ? S(arguments[1]) : "")) {
    return 0;
  }
  QApplication::exec();
  EndDesktop(state, desktop);
  return 0;
}

}  // namespace quendrik::ui
