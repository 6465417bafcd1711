// The desktop's questions and message boxes, and its signs of work: the
// answers given in advance for tests, else the real boxes.
#include "ui/desktop.h"

#include <QApplication>
#include <QCursor>
#include <QMessageBox>
#include <string>

#include "ui/message_box.h"
#include "ui/qt_text.h"

namespace quendrik::ui {

Answer Desktop::ShowMessage(const std::string& text, MessageKind kind) {
  shownMessages.emplace_back(text, kind);
  if (!nextAnswers.empty()) {
    const Answer answer = nextAnswers.front();
    nextAnswers.pop_front();
    return answer;
  }
  if (scripted) {
    const bool ok_only = kind == MessageKind::Warning || kind == MessageKind::Note;
    if (!ok_only) unansweredDialogs.push_back(text);
    return ok_only ? Answer::Ok : Answer::Cancel;
  }
  return RunMessageBox(text, kind);
}

void Desktop::ShowErrorBox(const std::string& title, const std::string& text) {
  shownMessages.emplace_back(text, MessageKind::Warning);
  if (scripted) return;
  QMessageBox box(QMessageBox::Warning, Q(title), Q(text), QMessageBox::Ok);
  box.exec();
}

void Desktop::Beep() { QApplication::beep(); }

void Desktop::SetWaitCursor() {
  if (waitCursor_) return;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  waitCursor_ = true;
}

}  // namespace quendrik::ui
