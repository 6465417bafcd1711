// Other programs the desktop starts: the desktop's opener for links,
// folders and the manual, and a CHM viewer for the wholesaler's help file.
// Each gets its arguments as a list; nothing waits for it.
#include "ui/desktop.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <string>
#include <vector>

#include "platform/system.h"
#include "ui/link_text.h"
#include "ui/qt_text.h"

namespace quendrik::ui {

namespace {

// The wholesaler's help file and the program's own manual, in the program
// folder.
const char* const kHelpFileName = "Quendrik.chm";
const char* const kManualFileName = "handbuch/index.html";

// A program's name as a warning names it, with the Debian package of the
// desktop's opener.
std::string ProgramAndPackage(const std::string& program) {
  std::string text = "\u201E" + program + "\u201C";
  if (program == "xdg-open") text += " (Paket xdg-utils)";
  return text;
}

}  // namespace

void Desktop::OpenLink(const QString& link) { OpenExternal(LinkTarget(S(link))); }

// The desktop's default program for the link or folder, started with the
// target as its one argument; nothing waits for it. When it cannot be
// started, a warning names the target and the program.
void Desktop::OpenExternal(const std::string& target) {
  openedExternally.push_back(target);
  if (scripted && !startWhenScripted) return;
  if (!StartProgram(opener, {target}, state_.tempFolder)) {
    ShowMessage(target + "\nkann nicht ge\u00F6ffnet werden.\nVersucht: " +
                    ProgramAndPackage(opener),
                MessageKind::Warning);
  }
}

// Ends the viewer started before when it still runs. Then the wholesaler's
// ProgramFolder + "Quendrik.chm", when there is one, in the first CHM viewer
// found (kept as HelpProcess); otherwise, or without a viewer, the manual
// ProgramFolder + "handbuch/index.html" in the desktop's browser. When
// neither opens, a warning names what was tried.
void Desktop::ShowHelpFile() {
  if (help_) {
    if (help_->state() != QProcess::NotRunning) {
      help_->terminate();
      if (!help_->waitForFinished(1000)) help_->kill();
      help_->waitForFinished(1000);
    }
    help_->deleteLater();
    help_ = nullptr;
  }
  std::vector<std::string> tried;
  const QString help_file = Q(state_.programFolder + kHelpFileName);
  if (QFileInfo::exists(help_file)) {
    for (const std::string& viewer : helpViewers) {
      const QString program = QStandardPaths::findExecutable(Q(viewer));
      if (program.isEmpty()) continue;
      auto* process = new QProcess(this);
      process->start(program, {help_file});
      if (process->waitForStarted(3000)) {
        help_ = process;
        return;
      }
      delete process;
    }
    std::string viewers;
    for (const std::string& viewer : helpViewers) {
      viewers += (viewers.empty() ? "" : ", ") + ("\u201E" + viewer + "\u201C");
    }
    tried.push_back(S(help_file) + " mit " + viewers + " (nicht gefunden)");
  }
  const std::string manual = state_.programFolder + kManualFileName;
  if (!QFileInfo::exists(Q(manual))) {
    tried.push_back(manual + " (nicht vorhanden)");
  } else {
    openedExternally.push_back(manual);
    if (scripted && !startWhenScripted) return;
    if (StartProgram(opener, {manual}, state_.tempFolder)) return;
    tried.push_back(manual + " mit " + ProgramAndPackage(opener));
  }
  std::string text = "Die Hilfe kann nicht ge\u00F6ffnet werden.\nVersucht:";
  for (const std::string& attempt : tried) text += "\n" + attempt;
  ShowMessage(text, MessageKind::Warning);
}

}  // namespace quendrik::ui
