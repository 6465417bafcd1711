#include "ui/about_box.h"

#include <QCloseEvent>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

#include "ui/desktop.h"
#include "ui/main_window.h"

namespace quendrik::ui {

namespace {

constexpr int kWidth = 300;
constexpr int kHeight = 150;
constexpr int kOffsetX = 110;  // from the main window's left edge
constexpr int kOffsetY = 80;   // from the main window's top edge

const char* const kNameAndVersion = " Quendrik Preisliste\n Software Version 2.70";
const char* const kNotice = "Nur für Kunden des Fachgroßhandels";

}  // namespace

AboutBox::AboutBox(QWidget* owner, const QFont& font, const QIcon& icon)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
  setObjectName("AboutBox");
  setWindowTitle("Info");
  setAccessibleName("Info");
  setFont(font);
  setFixedSize(kWidth, kHeight);
  setModal(true);

  picture = new QLabel(this);
  picture->setObjectName("AboutIcon");
  picture->setAccessibleName("Programmsymbol");
  picture->setGeometry(25, 24, 32, 32);
  picture->setPixmap(icon.pixmap(32, 32));

  nameText = new QLabel(QString::fromUtf8(kNameAndVersion), this);
  nameText->setObjectName("AboutText");
  nameText->setAccessibleDescription("Programm und Version");
  nameText->setGeometry(105, 25, 200, 55);
  nameText->setAlignment(Qt::AlignLeft | Qt::AlignTop);

  noticeText = new QLabel(QString::fromUtf8(kNotice), this);
  noticeText->setObjectName("AboutNotice");
  noticeText->setAccessibleDescription("Hinweis");
  noticeText->setGeometry(20, 80, 260, 25);
  noticeText->setAlignment(Qt::AlignCenter);

  okButton = new QPushButton("Ok", this);
  okButton->setObjectName("AboutOk");
  okButton->setAccessibleName("Ok");
  okButton->setGeometry(108, 110, 60, 23);
  okButton->setDefault(true);
  connect(okButton, &QPushButton::clicked, this, &QDialog::accept);
}

// Return, Enter and Escape all close the box as "Ok" does.
void AboutBox::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
      accept();
      return;
    default:
      QDialog::keyPressEvent(event);
  }
}

// The box has no close box: only "Ok" and the keys end it.
void AboutBox::closeEvent(QCloseEvent* event) { event->ignore(); }

// Modal over the main window, which is active again afterwards.
void RunAboutBox(Desktop& desktop) {
  MainWindow* main = desktop.mainWindow();
  AboutBox box(main, desktop.defaultFont(), main->windowIcon());
  const QPoint at = main->frameGeometry().topLeft();
  box.move(at.x() + kOffsetX, at.y() + kOffsetY);
  box.exec();
  box.hide();
  main->activateWindow();
}

}  // namespace quendrik::ui
