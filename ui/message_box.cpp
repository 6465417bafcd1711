/*
 * Builds a modal QMessageBox on the stack, runs it and turns the clicked button back into an
 * Answer. The kind selects an icon, a row of buttons and the answer that stands for closing the
 * box. That row is then added to the box in order, and each created button is paired with its
 * answer, so the result is found by comparing pointers after exec().
 */
#include "ui/message_box.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QPushButton>

#include "ui/qt_text.h"

namespace quendrik::ui {

namespace {

// Room in a frame's title bar beside the title: the window icon and the
// minimise, maximise and close buttons, with their margins.
constexpr int kTitleFrameExtra = 110;

}  // namespace

Answer RunMessageBox(const std::string& text, MessageKind kind, bool copyable) {
  QString message = Q(text);
  // CRLF must go first: replacing lone CRs before it would turn "a\r\nb" into "a\n\nb", an extra
  // empty line.
  message.replace("\r\n", "\n").replace('\r', '\n');
  QWidget* owner = QApplication::activeWindow();
  QMessageBox box(owner);
  box.setWindowTitle(Q(kCaption));
  box.setAccessibleName(Q(kCaption).trimmed());
  box.setText(message);
  // Keeps characters such as < in the text from being read as markup.
  box.setTextFormat(Qt::PlainText);
  if (copyable) {
    box.setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    constexpr qsizetype kShownLines = 20;
    const QStringList lines = message.split('\n');
    // 20 lines are shown whole; 21 become the first 20 plus a line with an ellipsis. A trailing
    // line break counts as one more, empty line.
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
  // Stands for the OK-only kinds; the kinds with more buttons replace it below.
  Answer escape = Answer::Ok;
  switch (kind) {
    case MessageKind::Warning:
      box.setIcon(QMessageBox::Warning);
      buttons = {{"&OK", QMessageBox::AcceptRole, Answer::Ok}};
      break;
    case MessageKind::Note:
      box.setIcon(QMessageBox::Information);
      buttons = {{"&OK", QMessageBox::AcceptRole, Answer::Ok}};
      break;
    case MessageKind::NoteWithCancel:
      box.setIcon(QMessageBox::Information);
      buttons = {{"&OK", QMessageBox::AcceptRole, Answer::Ok},
                 {"&Abbrechen", QMessageBox::RejectRole, Answer::Cancel}};
      escape = Answer::Cancel;
      break;
    case MessageKind::Question:
      box.setIcon(QMessageBox::Question);
      buttons = {{"&Ja", QMessageBox::YesRole, Answer::Yes},
                 {"&Nein", QMessageBox::NoRole, Answer::No}};
      escape = Answer::No;
      break;
    case MessageKind::QuestionWithCancel:
      box.setIcon(QMessageBox::Question);
      buttons = {{"&Ja", QMessageBox::YesRole, Answer::Yes},
                 {"&Nein", QMessageBox::NoRole, Answer::No},
                 {"&Abbrechen", QMessageBox::RejectRole, Answer::Cancel}};
      escape = Answer::Cancel;
      break;
  }
  // The window manager draws the title in the frame, beside its icon and
  // buttons: a box with a short text is made wide enough for the whole
  // title (else it reads "Quen... isliste").
  if (auto* grid = qobject_cast<QGridLayout*>(box.layout())) {
    QFont bold = box.font();
    bold.setBold(true);
    const int title = QFontMetrics(bold).horizontalAdvance(box.windowTitle()) + kTitleFrameExtra;
    // An empty row below the others, spanning all columns, forces the width without adding height
    // of its own. The grid takes ownership of the spacer.
    grid->addItem(new QSpacerItem(title, 0, QSizePolicy::Minimum, QSizePolicy::Minimum),
                  grid->rowCount(), 0, 1, grid->columnCount());
  }
  std::vector<std::pair<QAbstractButton*, Answer>> made;
  for (const Button& b : buttons) {
    QPushButton* button = box.addButton(QString::fromUtf8(b.label), b.role);
    made.emplace_back(button, b.answer);
  }
  // Needs at least one button, so a new kind must fill the list above. The first entry, OK or Ja,
  // is what Return presses.
  box.setDefaultButton(static_cast<QPushButton*>(made.front().first));
  for (const auto& [button, answer] : made) {
    if (answer == escape) box.setEscapeButton(button);
  }
  box.exec();
  for (const auto& [button, answer] : made) {
    if (box.clickedButton() == button) return answer;
  }
  // Reached when the clicked button is none of those made here, or there is none.
  return escape;
}

}  // namespace quendrik::ui
