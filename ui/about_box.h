// The About box ("Info"), run modally over the main window.
#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

namespace quendrik::ui {

class Desktop;

// The program's icon, name and version and a notice line. "Ok", Return
// and Escape close it; there is no close box.
class AboutBox : public QDialog {
  Q_OBJECT
 public:
  AboutBox(QWidget* owner, const QFont& font, const QIcon& icon);

  QLabel* picture = nullptr;
  QLabel* nameText = nullptr;
  QLabel* noticeText = nullptr;
  QPushButton* okButton = nullptr;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
};

// Shows the box until "Ok", Return or Escape.
void RunAboutBox(Desktop& desktop);

}  // namespace quendrik::ui
