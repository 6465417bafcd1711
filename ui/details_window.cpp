/*
 * Builds the price window and turns what the user does in it into events, without acting on them
 * itself. Typing, both buttons and the close box go to the sink passed in at construction, while
 * clicked links leave through the linkClicked signal. Show places and fills the window, and Close
 * stores the position that the next Show returns to.
 */
#include "ui/details_window.h"

#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextBlock>
#include <QWindow>

#include "ui/accessibility.h"
#include "ui/link_text.h"
#include "ui/qt_text.h"

namespace quendrik::ui {

// Qt::Window keeps this a window of its own although it has a parent; without it the widget would
// be embedded in the main window.
DetailsWindow::DetailsWindow(QWidget* main_window, int scale, const QFont& default_font,
                             const QFont& fixed_font, EventSink sink)
    : QWidget(main_window, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                               Qt::WindowCloseButtonHint),
      mainWindow_(main_window),
      sink_(std::move(sink)) {
  // At scale 115 the text grows by 10 and the row below moves down with it: the text ends at 175
  // or 185, the quantity field starts at 185 or 195.
  const int extra = scale == 115 ? 10 : 0;
  const int W = scale == 115 ? 700 : 600;
  setObjectName("DetailsWindow");
  setProperty(kControlProperty, 1);
  setWindowTitle("Preisinformation");
  setAccessibleName("Preisinformation");
  setFont(default_font);
  setFixedSize(W, 220 + extra);

  text = new LinkTextEdit(this);
  text->setObjectName("DetailsText");
  text->setProperty(kControlProperty, kDetailsText);
  text->setAccessibleName("Preisinformation");
  text->setGeometry(5, 5, W - 10, 170 + extra);
  text->setFont(fixed_font);
  text->setReadOnly(true);
  text->setLineWrapMode(QPlainTextEdit::NoWrap);
  text->SetLeftMargin(4);
  // Reached with Tab too, so that a screen reader can read it line by line.
  text->setFocusPolicy(Qt::StrongFocus);
  connect(text, &LinkTextEdit::linkClicked, this, &DetailsWindow::linkClicked);

  auto* label = new QLabel("&Menge:", this);
  label->setGeometry(5, 188 + extra, 70, 24);
  label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  quantity = new QLineEdit(this);
  quantity->setObjectName("QuantityText");
  quantity->setProperty(kControlProperty, kQuantityText);
  quantity->setAccessibleName("Menge");
  quantity->setGeometry(80, 185 + extra, 105, 24);
  label->setBuddy(quantity);
  // textChanged also fires when Show sets a different text, so the sink can be called from inside
  // Show.
  connect(quantity, &QLineEdit::textChanged, this,
          [this] { Emit(kQuantityText, ControlEventType::ContentChange); });
  unit = new QLabel(this);
  unit->setObjectName("UnitLabel");
  unit->setProperty(kControlProperty, 39);
  unit->setAccessibleDescription("Einheit");
  unit->setGeometry(195, 188 + extra, 60, 24);
  orderButton = new QPushButton("&Bestellen", this);
  orderButton->setObjectName("OrderButton");
  orderButton->setProperty(kControlProperty, kOrderButton);
  orderButton->setAccessibleName("Bestellen");
  orderButton->setGeometry(260, 185 + extra, 90, 24);
  orderButton->setAutoDefault(false);
  connect(orderButton, &QPushButton::clicked, this,
          [this] { Emit(kOrderButton, ControlEventType::Activation); });
  closeButton = new QPushButton(QString::fromUtf8("&Schließen"), this);
  closeButton->setObjectName("DetailsCloseButton");
  closeButton->setProperty(kControlProperty, kDetailsCloseButton);
  closeButton->setAccessibleName(QString::fromUtf8("Schließen"));
  closeButton->setGeometry(400, 185 + extra, 90, 24);
  closeButton->setAutoDefault(false);
  connect(closeButton, &QPushButton::clicked, this,
          [this] { Emit(kDetailsCloseButton, ControlEventType::Activation); });
}

void DetailsWindow::Show(const DetailsView& view) {
  if (isVisible()) {
    raise();
  } else {
    // Centred only once: an owner at left 100, 1000 wide, puts a 600 wide window at 300. The flag
    // is needed because (0, 0) is a valid place too.
    if (!placed_) {
      const QRect owner = mainWindow_->frameGeometry();
      remembered_ = QPoint(owner.left() + (owner.width() - width()) / 2,
                           owner.top() + (owner.height() - height()) / 2);
      placed_ = true;
    }
    move(remembered_);
    show();
  }
  QStringList lines;
  for (const std::string& line : view.lines) lines << Q(line);
  text->setPlainText(lines.join('\n'));
  if (view.selectOrderLine && text->document()->blockCount() >= 8) {
    QTextCursor cursor(text->document()->findBlockByNumber(7));
    cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    text->setTextCursor(cursor);
  }
  quantity->setText(Q(view.quantityText));
  quantity->selectAll();
  unit->setText(Q(view.unit));
  unit->setAccessibleName(AccessibleText(unit->text()));
  // Must stay last: the sink may have reacted to the new quantity above and enabled the button.
  orderButton->setEnabled(false);
}

void DetailsWindow::Close() {
  if (!isVisible()) return;
  // Read before hiding; an already hidden window returned above and keeps its stored place.
  remembered_ = pos();
  hide();
  SetOnTop(false);
}

void DetailsWindow::StayOnTop() { SetOnTop(true); }

bool DetailsWindow::OnTop() const { return windowFlags() & Qt::WindowStaysOnTopHint; }

// Changes the hint on the shown window itself: QWidget::setWindowFlags
// would hide and show it again, and with that it would lose the
// activation and the keyboard.
void DetailsWindow::SetOnTop(bool on_top) {
  if (OnTop() == on_top) return;
  overrideWindowFlags(on_top ? windowFlags() | Qt::WindowStaysOnTopHint
                             : windowFlags() & ~Qt::WindowStaysOnTopHint);
  // overrideWindowFlags changes only the widget's own record, so the native window is told here.
  // Before that window exists the handle is null.
  if (QWindow* handle = windowHandle()) handle->setFlags(windowFlags());
}

void DetailsWindow::Emit(int control, ControlEventType type) {
  sink_(ControlEvent(kDetailsWindow, control, type));
}

// The close box reaches the main loop as a close request.
void DetailsWindow::closeEvent(QCloseEvent* event) {
  // Accepting would let Qt hide the window at once, bypassing Close and losing its position.
  // Ignored, it stays open until Close is called.
  event->ignore();
  UiEvent close;
  close.kind = EventKind::CloseRequest;
  close.window = kDetailsWindow;
  sink_(close);
}

}  // namespace quendrik::ui
