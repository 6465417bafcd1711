// The order tab's ways to send the document: "Als PDF speichern...",
// "Drucken..." (Ctrl+P in the whole window) and "Per E-Mail senden...",
// in the strip above the order list, right of the order file's name; and
// Ctrl+V for a pasted list. Each runs through the main loop as a menu
// event, for the output kind chosen below "Erstellen"; with "CSV-Liste"
// chosen they are not offered.
#include <QAction>
#include <QFontMetrics>
#include <QKeySequence>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>

#include "ui/main_window.h"

namespace quendrik::ui {

void MainWindow::BuildSendingControls(QWidget* order_page) {
  struct Sending {
    int number;
    const char* name;
    const char* text;
    const char* underlined;  // the text with its mnemonic, one not used on the order tab
  };
  const Sending sendings[3] = {
      {kMenuSavePdf, "SavePdfButton", "Als PDF speichern...", "Als PD&F speichern..."},
      {kMenuPrint, "PrintButton", "Drucken...", "D&rucken..."},
      {kMenuMail, "MailButton", "Per E-Mail senden...", "Per E-&Mail senden..."}};
  // Right-aligned in the strip, from the window's right edge on.
  const QFontMetrics metrics(order_page->font());
  int right = widths_.window - 8;
  for (int i = 2; i >= 0; --i) {
    const QString text = QString::fromUtf8(sendings[i].text);
    const int width = metrics.horizontalAdvance(text) + 24;
    auto* button = new QPushButton(QString::fromUtf8(sendings[i].underlined), order_page);
    button->setGeometry(right - width, 6, width, 22);
    button->setAutoDefault(false);
    button->setObjectName(sendings[i].name);
    button->setAccessibleName(text);
    const int number = sendings[i].number;
    connect(button, &QPushButton::clicked, this, [this, number] { EmitMenu(number); });
    sendButtons[static_cast<size_t>(i)] = button;
    right -= width + 6;
  }
  sendButtons[1]->setToolTip("Strg+P");
  // Tab walks the strip from left to right, after " Datei" and before the
  // order list, as it is read (they are made from the right).
  if (auto* file = order_page->findChild<QPushButton*>("OrderFileButton")) {
    QWidget::setTabOrder(file, sendButtons[0]);
    QWidget::setTabOrder(sendButtons[0], sendButtons[1]);
    QWidget::setTabOrder(sendButtons[1], sendButtons[2]);
    if (orderList) QWidget::setTabOrder(sendButtons[2], orderList);
  }

  // Ctrl+P prints from every tab of the window.
  auto* print = new QAction(QString::fromUtf8("Drucken..."), this);
  print->setObjectName("PrintShortcut");
  print->setShortcut(QKeySequence::Print);
  print->setShortcutContext(Qt::WindowShortcut);
  addAction(print);
  connect(print, &QAction::triggered, this, [this] { EmitMenu(kMenuPrint); });

  // Ctrl+V on the order tab: the line menu's "Liste einfügen".
  if (QAction* paste = MenuItem(kMenuPasteList)) order_page->addAction(paste);

  // Not for the CSV list.
  connect(outputOptions[3], &QRadioButton::toggled, this, [this, print](bool csv) {
    for (QPushButton* button : sendButtons) button->setEnabled(!csv);
    print->setEnabled(!csv);
  });
}

}  // namespace quendrik::ui
