#include "ui/program.h"

#include <QApplication>
#include <QFileInfo>
#include <QSessionManager>
#include <QSocketNotifier>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/session_end.h"
#include "app/shutdown.h"
#include "app/startup.h"
#include "catalog/number_index.h"
#include "orders/document.h"
#include "platform/end_signals.h"
#include "platform/system.h"
#include "settings/ini_store.h"
#include "ui/desktop.h"
#include "ui/display_check.h"
#include "ui/main_window.h"
#include "ui/qt_text.h"
#include "ui/single_instance.h"

namespace quendrik::ui {

namespace {

// The platform chosen for the program when the user chose none: the X
// server (XWayland on a Wayland desktop) whenever there is one, Wayland
// only without it. A Wayland client hears of a clipboard change only while
// it is the active program, cannot keep a window above the others, cannot
// be brought forward by a second start and cannot place its window; as an
// X client it can do all four. Returns argv unchanged when the user chose
// a platform (QT_QPA_PLATFORM, -platform) or no X display is named, else
// argv with "-platform xcb;wayland" after the program's name.
std::vector<char*> PlatformArguments(int argc, char** argv) {
  std::vector<char*> arguments(argv, argv + argc);
  static char option[] = "-platform";
  static char platforms[] = "xcb;wayland";
  bool chosen = !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM");
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    if (argument == "-platform" || argument == "--platform") chosen = true;
  }
  if (!chosen && !qEnvironmentVariableIsEmpty("DISPLAY") && argc >= 1) {
    arguments.insert(arguments.begin() + 1, {option, platforms});
  }
  arguments.push_back(nullptr);
  return arguments;
}

std::string EnvironmentValue(const std::string& name) {
  const char* value = std::getenv(name.c_str());
  return value ? std::string(value) : std::string();
}

// While Qt starts its platform: a platform that cannot start (the named
// display does not answer) ends the program with the German message and
// exit code 1 instead of Qt's English one and an abort. Other messages go
// to the standard error as Qt writes them.
void StartingPlatformMessage(QtMsgType type, const QMessageLogContext& context,
                             const QString& text) {
  if (type == QtFatalMsg) {
    const std::string message = UnreachableDisplayMessage(EnvironmentValue, "quendrik");
    std::fputs(message.c_str(), stderr);
    std::fflush(stderr);
    std::_Exit(1);
  }
  std::fputs((qFormatLogMessage(type, context, text) + '\n').toLocal8Bit().constData(), stderr);
}

}  // namespace

bool StartDesktop(AppState& state, Desktop& desktop, SingleInstance& instance,
                  const std::string& argument, LoadOutcome* outcome_out) {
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
  if (outcome_out) *outcome_out = outcome;
  if (outcome != LoadOutcome::Ready || !desktop.BuildMainWindow()) {
    EndStart(state, desktop, outcome, state.programFolder);
    return false;
  }
  desktop.ShowMainWindow();
  if (state.discount.unreadable) {
    desktop.ShowMessage(DiscountUnreadableMessage(state.discount), MessageKind::Warning);
  }
  // A settings file that was refused (too large, a device): said once; it
  // is not written over at the end.
  const std::string refused_settings = IniRefusalText(state.ini);
  if (!refused_settings.empty()) desktop.ShowMessage(refused_settings, MessageKind::Warning);
  // The number index of a large catalogue: taken from the cache or built on
  // a thread of its own now, so that the first copied number finds it
  // ready; lookups scan until then.
  StartNumberIndex(state.articles);
  OfferRecoveredOrder(state, desktop);
  return true;
}

namespace {

// What the main window holds that the settings keep.
ClosingWindow ClosingOf(Desktop& desktop) {
  ClosingWindow closing;
  closing.geometry = desktop.MainWindowGeometry();
  closing.branch = desktop.SelectedBranch();
  closing.attention = desktop.AttentionText();
  return closing;
}

}  // namespace

void EndDesktop(AppState& state, Desktop& desktop, bool ended_by_signal) {
  const ClosingWindow closing = ClosingOf(desktop);
  desktop.CloseDetails();
  if (ended_by_signal) {
    desktop.scripted = true;  // nobody is there to answer a box
    EndOnSignal(state, desktop, closing);
  } else {
    ShutDown(state, desktop, closing);
  }
  // The documents and CSV lists of the run go with it (not when the
  // session manager only asks to save: the program may go on).
  RemoveOutputFiles(state.order);
  EndStart(state, desktop, LoadOutcome::Ready);
}

int RunProgram(int argc, char** argv,
               const std::function<void(AppState&, Desktop&)>& after_start) {
  const std::string program = argc > 0 && argv[0][0] != '\0' ? argv[0] : "quendrik";
  const std::string no_display = MissingDisplayMessage(
      std::vector<std::string>(argv, argv + argc), EnvironmentValue,
      [](const std::string& path) { return QFileInfo::exists(QString::fromStdString(path)); },
      program);
  if (!no_display.empty()) {
    std::fputs(no_display.c_str(), stderr);
    return 1;
  }
  std::vector<char*> platform_arguments = PlatformArguments(argc, argv);
  int platform_argc = static_cast<int>(platform_arguments.size()) - 1;
  qInstallMessageHandler(StartingPlatformMessage);
  QApplication app(platform_argc, platform_arguments.data());
  qInstallMessageHandler(nullptr);
  QApplication::setApplicationName("Quendrik Preisliste");
  QGuiApplication::setDesktopFileName("quendrik-preisliste");
  QApplication::setQuitOnLastWindowClosed(false);
  AppState state;
  Desktop desktop(state);

  const QStringList arguments = QApplication::arguments();
  const std::string argument =
      BeginStart(state, ProgramFolderPath(), ReadStartupEnvironment(), SignedInUserName(),
                 arguments.size() > 1 ? S(arguments[1]) : "");

  state.defaultOrderFolder = DefaultOrderFolder();
  state.documentsFolder = DocumentsFolder();
  SingleInstance instance(state.userName);
  LoadOutcome outcome = LoadOutcome::Ready;
  if (!StartDesktop(state, desktop, instance, argument, &outcome)) return ExitCodeFor(outcome);

  // From here a signal that ends the program ends the main loop instead,
  // and the shutdown runs on the main thread. Before the main window there
  // is nothing to keep, and the signals end the program as they always do.
  bool ended_by_signal = false;
  std::unique_ptr<QSocketNotifier> signals;
  const int signal_pipe = WatchEndSignals();
  if (signal_pipe >= 0) {
    signals = std::make_unique<QSocketNotifier>(signal_pipe, QSocketNotifier::Read);
    QObject::connect(signals.get(), &QSocketNotifier::activated, &app,
                     [signal_pipe, &ended_by_signal] {
                       if (TakeEndSignal(signal_pipe) == 0) return;
                       ended_by_signal = true;
                       QCoreApplication::exit(0);
                     });
  }
  // The session manager asks before the desktop session ends.
  QObject::connect(&app, &QGuiApplication::commitDataRequest, &app,
                   [&state, &desktop](QSessionManager& manager) {
                     const bool may_ask = manager.allowsInteraction();
                     if (!CommitSession(state, desktop, ClosingOf(desktop), may_ask)) {
                       manager.cancel();
                     }
                     if (may_ask) manager.release();
                   });

  if (after_start) after_start(state, desktop);
  QApplication::exec();
  EndDesktop(state, desktop, ended_by_signal);
  return 0;
}

}  // namespace quendrik::ui
