#include "ui/message_box.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

#include "ui/qt_text.h"

namespace quendrik::ui {

Answer RunMessageBox(const std::string& text, MessageKind kind, bool copyable) {
  QString message = Q(text);
  message.replace("\r\n", "\n").replace('\r', '\n');
  QWidget* owner = QApplication::activeWindow();
  QMessageBox box(owner);
  box.setWindowTitle(Q(kCaption));
  box.setAccessibleName(Q(kCaption).trimmed());
  box.setText(message);
  box.setTextFormat(Qt::PlainText);
  if (copyable) {
    box.setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    constexpr qsizetype kShownLines = 20;
    const QStringList lines = message.split('\n');
    if (lines.size() > kShownLines) {
      box.setText(lines.mid(0, kShownLines).join('\n') + "\n\u2026");
      box.setDetailedText(message);
    }
  }

  struct Button {
    const char* label;
    QMessageBox::ButtonRole role;
    Answer answer;
  };
  std::vector<Button> buttons;
  Answer escape = Answer::Ok;
  switch (kind) {
    case MessageKind::Warning:
      box.setIcon(QMessageBox::Warning);
      buttons = {{"OK", QMessageBox::AcceptRole, Answer::Ok}};
      break;
    case MessageKind::Note:
      box.setIcon(QMessageBox::Information);
      buttons = {{"OK", QMessageBox::AcceptRole, Answer::Ok}};
      break;
    case MessageKind::NoteWithCancel:
      box.setIcon(QMessageBox::Information);
      buttons = {{"OK", QMessageBox::AcceptRole, Answer::Ok},
                 {"Abbrechen", QMessageBox::RejectRole, Answer::Cancel}};
      escape = Answer::Cancel;
      break;
    case MessageKind::Question:
      box.setIcon(QMessageBox::Question);
      buttons = {{"Ja", QMessageBox::YesRole, Answer::Yes},
                 {"Nein", QMessageBox::NoRole, Answer::No}};
      escape = Answer::No;
      break;
    case MessageKind::QuestionWithCancel:
      box.setIcon(QMessageBox::Question);
      buttons = {{"Ja", QMessageBox::YesRole, Answer::Yes},
                 {"Nein", QMessageBox::NoRole, Answer::No},
                 {"Abbrechen", QMessageBox::RejectRole, Answer::Cancel}};
      escape = Answer::Cancel;
      break;
  }
  std::vector<std::pair<QAbstractButton*, Answer>> made;
  for (const Button& b : buttons) {
    QPushButton* button = box.addButton(QString::fromUtf8(b.label), b.role);
    made.emplace_back(button, b.answer);
  }
  box.setDefaultButton(static_cast<QPushButton*>(made.front().first));
  for (const auto& [button, answer] : made) {
    if (answer == escape) box.setEscapeButton(button);
  }
  box.exec();
  for (const auto& [button, answer] : made) {
    if (box.clickedButton() == button) return answer;
  }
  return escape;
}

}  // namespace quendrik::ui
