#include "ui/main_window.h"

#include <QAction>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QComboBox>
#include <QFontMetricsF>
#include <QFrame>
#include <QGuiApplication>
#include <QScreen>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QWindow>
#include <algorithm>
#include <cmath>

#include "app/contacts.h"
#include "pricing/discount_file.h"
#include "ui/accessibility.h"
#include "ui/export_dialog.h"
#include "ui/link_text.h"
#include "ui/qt_text.h"
#include "ui/tab_keys.h"

namespace quendrik::ui {

namespace {

// How long the window's geometry must stay unchanged after a maximise
// command before the full-height toggle runs.
constexpr int kMaximiseSettleMs = 200;
// How often the toggle waits again for the window manager's normal frame.
constexpr int kMaxSettleRounds = 25;

// A text control at a place, in the window's default font.
QLabel* MakeLabel(QWidget* parent, const QString& text, int x, int y, int w, int h,
                  Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter) {
  auto* label = new QLabel(text, parent);
  label->setGeometry(x, y, w, h);
  label->setAlignment(align);
  // A screen reader reads the text without the blanks that pad it ("Stand: ").
  if (AccessibleText(text) != text) label->setAccessibleName(AccessibleText(text));
  return label;
}

// A container that draws a thin grey one-line border around itself. The
// colour is the frame's own: neither palette nor style sheet reaches the
// controls inside, which keep the window's font and colours.
class BorderFrame : public QFrame {
 public:
  using QFrame::QFrame;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setPen(QColor(160, 160, 160));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
  }
};

// The last status field: its label reaches `borrow` pixels back into the
// field before it (which holds a short left-aligned text) and its own span
// is the contents rectangle. The text is centred on that span; a text
// wider than the span moves left into the borrowed room just as far as it
// must to stay whole (the longest order summaries are a few pixels wider
// than a third of the window).
class SpanField : public QLabel {
 public:
  SpanField(QWidget* parent, int borrow) : QLabel(parent) {
    setTextFormat(Qt::PlainText);
    setContentsMargins(borrow, 0, 0, 0);
  }

  // The room the text needs: the borrowed margin is room the text may use.
  QSize sizeHint() const override {
    QSize size = QLabel::sizeHint();
    size.rwidth() -= contentsMargins().left();
    return size;
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    const QRect span = contentsRect();
    const int need = static_cast<int>(std::ceil(QFontMetricsF(font()).horizontalAdvance(text())));
    int left = span.left() + (span.width() - need) / 2;
    left = std::max(0, std::min(left, span.left() + span.width() - need));
    const QRect room(left, span.top(), std::min(need, width() - left), span.height());
    style()->drawItemText(&painter, room, Qt::AlignHCenter | Qt::AlignVCenter, palette(),
                          isEnabled(), text(), foregroundRole());
  }
};

// The status bar with its fields side by side at their fixed widths, from
// the left edge, without the spacing, margins and item frames that
// QStatusBar's own layout puts between the widgets it manages. The last
// field takes what the widths leave over at the right, and its label may
// draw over the last `borrow` pixels of the field before it.
class FieldStatusBar : public QStatusBar {
 public:
  FieldStatusBar(std::vector<int> widths, int borrow)
      : widths_(std::move(widths)), borrow_(borrow) {
    setSizeGripEnabled(false);
    for (size_t i = 0; i < widths_.size(); ++i) {
      const bool last = i + 1 == widths_.size();
      QLabel* field = last ? new SpanField(this, borrow_) : new QLabel(this);
      field->setIndent(0);
      field->setMargin(0);
      fields.push_back(field);
    }
  }

  QSize sizeHint() const override {
    const int h = fontMetrics().height() + 8;
    return {QStatusBar::sizeHint().width(), std::max(h, QStatusBar::sizeHint().height())};
  }
  QSize minimumSizeHint() const override { return sizeHint(); }

  std::vector<QLabel*> fields;

 protected:
  void resizeEvent(QResizeEvent* event) override {
    QStatusBar::resizeEvent(event);
    int x = 0;
    for (size_t i = 0; i < fields.size(); ++i) {
      const bool last = i + 1 == fields.size();
      const int w = last ? std::max(widths_[i], width() - x) : widths_[i];
      const int borrow = last ? borrow_ : 0;
      fields[i]->setGeometry(x - borrow, 0, w + borrow, height());
      x += widths_[i];
    }
  }

 private:
  std::vector<int> widths_;
  int borrow_;
};

QFrame* MakeFrame(QWidget* parent, int x, int y, int w, int h) {
  auto* frame = new BorderFrame(parent);
  frame->setGeometry(x, y, w, h);
  return frame;
}

// A list with columns: whole rows, grid lines, titles and widths.
QTableWidget* MakeList(QWidget* parent, const QStringList& titles, const std::vector<int>& widths) {
  auto* list = new QTableWidget(0, static_cast<int>(titles.size()), parent);
  list->setHorizontalHeaderLabels(titles);
  list->verticalHeader()->hide();
  list->verticalHeader()->setDefaultSectionSize(list->fontMetrics().height() + 4);
  list->setSelectionBehavior(QAbstractItemView::SelectRows);
  list->setSelectionMode(QAbstractItemView::SingleSelection);
  list->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // Tab and Shift+Tab go on to the next control; the arrow keys move in
  // the list.
  list->setTabKeyNavigation(false);
  list->setShowGrid(true);
  list->setWordWrap(false);
  list->horizontalHeader()->setHighlightSections(false);
  list->horizontalHeader()->setStretchLastSection(false);
  for (size_t i = 0; i < widths.size(); ++i) list->setColumnWidth(static_cast<int>(i), widths[i]);
  for (int i = 0; i < list->columnCount(); ++i) NameWithoutPadding(list->horizontalHeaderItem(i));
  return list;
}

}  // namespace

MainWindow::MainWindow(AppState& state, const QFont& default_font, const QIcon& icon,
                       EventSink sink)
    : state_(state), sink_(std::move(sink)), widths_(WidthsFor(state.window.scale)) {
  setObjectName("MainWindow");
  setProperty(kControlProperty, 0);
  setWindowTitle(Q(kCaption));
  setAccessibleName(Q(kCaption).trimmed());
  setWindowIcon(icon);
  setFont(default_font);
  setAttribute(Qt::WA_DeleteOnClose, false);
  setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint |
                 Qt::WindowCloseButtonHint);

  const int W = widths_.window;
  const ScreenMetrics& screen = state_.window.screen;
  std::vector<ScreenRect> screens;
  for (const QScreen* s : QGuiApplication::screens()) {
    const QRect r = s->geometry();
    screens.push_back({r.left(), r.top(), r.width(), r.height()});
  }
  const WindowGeometry g =
      KeepOnSomeScreen(InitialMainWindowGeometry(state_.ini, screen, W), W, screens, screen);
  state_.window.currentHeight = g.innerHeight;

  BuildMenus();
  BuildStatusBar();

  auto* central = new QWidget(this);
  central->setObjectName("ClientArea");
  setCentralWidget(central);

  // Header strip.
  auto* header = MakeLabel(central, Q(CustomerHeaderText(state_.discount)), 0, 6, W - 52, 25,
                           Qt::AlignRight | Qt::AlignVCenter);
  Number(header, 3, "CustomerHeader", "Kunde");
  QPalette red = header->palette();
  red.setColor(QPalette::WindowText, QColor(0, 80, 149));
  header->setPalette(red);
  header->setToolTip(Q(CustomerHeaderTooltip(state_.discount)));
  auto* picture = new QLabel(central);
  picture->setGeometry(W - 37, 0, 32, 32);
  picture->setPixmap(icon.pixmap(32, 32));
  picture->setAccessibleName("Programmsymbol");

  // Tab panel: P from the inner height, I from P and the tab strip.
  const int P = TabPanelHeight(g.innerHeight, statusBar()->sizeHint().height(),
                               menuBar()->sizeHint().height());
  tabs = new QTabWidget(central);
  Number(tabs, kMainTabs, "MainTabs", "Registerkarten");
  tabs->setGeometry(0, 32, W, P);
  const int T = tabs->tabBar()->sizeHint().height();
  pageHeight_ = P - T - 33;

  tabs->addTab(BuildSelectionTab(), QString::fromUtf8(kTabTitles[0]));
  tabs->addTab(BuildListTab(), QString::fromUtf8(kTabTitles[1]));
  tabs->addTab(BuildOrderTab(), QString::fromUtf8(kTabTitles[2]));
  tabs->addTab(BuildConditionsTab(), QString::fromUtf8(kTabTitles[3]));
  tabs->addTab(BuildContactTab(), QString::fromUtf8(kTabTitles[4]));
  for (int tab = 0; tab < tabs->count(); ++tab) {
    tabs->tabBar()->setAccessibleTabName(tab, AccessibleText(tabs->tabText(tab)));
  }
  AddTabStepKeys(this, tabs);
  state_.tabFocus[0] = kGroupTreeView;
  state_.tabFocus[1] = kArticleListView;
  state_.tabFocus[2] = kOrderListView;
  state_.tabFocus[3] = kConditionsListView;
  state_.tabFocus[4] = kContactEditor;
  // A tab chosen on the tab row with the keyboard (arrow keys, Home, End)
  // leaves the focus on the tab row, so that the next arrow key chooses
  // the next tab; a click on a tab puts it into the tab's first control.
  connect(tabs, &QTabWidget::currentChanged, this, [this] {
    QTabBar* bar = tabs->tabBar();
    const bool on_tab_row = bar->hasFocus();
    Emit(kMainTabs, ControlEventType::Activation);
    if (on_tab_row) bar->setFocus(Qt::TabFocusReason);
  });

  maximiseSettle_ = new QTimer(this);
  maximiseSettle_->setSingleShot(true);
  maximiseSettle_->setInterval(kMaximiseSettleMs);
  connect(maximiseSettle_, &QTimer::timeout, this, [this] {
    if (windowState() & Qt::WindowMaximized) {
      setWindowState(windowState() & ~Qt::WindowMaximized);
      maximiseSettle_->start();
      return;
    }
    // A window manager that draws side borders takes them away from its
    // maximised window: without them the window is not back yet.
    if (normalFrameTop_ && CurrentFrameMargins().left() + CurrentFrameMargins().right() == 0 &&
        ++settleRounds_ < kMaxSettleRounds) {
      maximiseSettle_->start();
      return;
    }
    settleRounds_ = 0;
    RefreshFrameMetrics();
    Q_EMIT maximiseRequested();
  });

  // Size bounds: the width is fixed, the height between 515 and the
  // highest the work area allows.
  const int max_height = std::max(screen.MaxWindowHeight(), kMinWindowHeight);
  setFixedWidth(W);
  setMinimumHeight(kMinWindowHeight);
  setMaximumHeight(max_height);
  resize(W, g.innerHeight);
  move(g.left, g.top);
  startPlace = QPoint(g.left, g.top);
}

QWidget* MainWindow::BuildSelectionTab() {
  auto* page = new QWidget;
  page->setObjectName("SelectionPage");
  const int Rx = widths_.tree + 5;
  const int Rw = widths_.window - Rx - 8;
  const int I = pageHeight_;

  QLabel* tree_label = MakeLabel(page, "&Warengruppen", 5, 8, 300, 20);
  tree = new QTreeWidget(page);
  tree_label->setBuddy(tree);
  Number(tree, kGroupTreeView, "GroupTreeView", "Warengruppen");
  tree->setGeometry(0, 33, widths_.tree, I);
  tree->setHeaderHidden(true);
  tree->setHeaderLabel("Warengruppen");  // for screen readers, which read the hidden title
  tree->setRootIsDecorated(true);
  tree->setSelectionMode(QAbstractItemView::SingleSelection);
  tree->setUniformRowHeights(true);
  pageHigh_.push_back(tree);
  connect(tree, &QTreeWidget::currentItemChanged, this,
          [this] { Emit(kGroupTreeView, ControlEventType::Activation); });
  connect(tree, &QTreeWidget::itemDoubleClicked, this,
          [this] { Emit(kGroupTreeView, ControlEventType::DoubleClick); });

  QFrame* search = MakeFrame(page, Rx, 33, Rw, 120);
  Number(search, 5, "SearchFrame", "Suche");
  byName = new QRadioButton("&Bezeichnung", search);
  byName->setGeometry(20, 15, 120, 20);
  byName->setChecked(true);
  Number(byName, kSearchByName, "SearchByName", "Bezeichnung");
  byNumber = new QRadioButton("Artikel&nummer", search);
  byNumber->setGeometry(170, 15, 180, 20);
  Number(byNumber, kSearchByNumber, "SearchByNumber", "Artikelnummer");
  connect(byName, &QRadioButton::clicked, this,
          [this] { Emit(kSearchByName, ControlEventType::Activation); });
  connect(byNumber, &QRadioButton::clicked, this,
          [this] { Emit(kSearchByNumber, ControlEventType::Activation); });
  searchText = new QLineEdit(search);
  searchText->setGeometry(20, 45, Rw - 50, 24);
  Number(searchText, kSearchText, "SearchText", "Suchtext");
  searchText->installEventFilter(this);
  connect(searchText, &QLineEdit::textEdited, this,
          [this] { Emit(kSearchText, ControlEventType::ContentChange); });
  auto* search_button = new QPushButton("&Suchen", search);
  search_button->setGeometry(20, 80, 90, 24);
  search_button->setAutoDefault(false);
  Number(search_button, kSearchButton, "SearchButton", "Suchen");
  connect(search_button, &QPushButton::clicked, this,
          [this] { Emit(kSearchButton, ControlEventType::Activation); });
  MakeLabel(search, "im ausgewählten Bereich", 120, 85, Rw - 120, 24, Qt::AlignLeft | Qt::AlignTop);

  QFrame* list = MakeFrame(page, Rx, 158, Rw, 55);
  Number(list, 10, "ListFrame", "Auflisten");
  listButton = new QPushButton("&Auflisten", list);
  listButton->setGeometry(20, 15, 90, 24);
  listButton->setAutoDefault(false);
  Number(listButton, kListButton, "ListButton", "Auflisten");
  connect(listButton, &QPushButton::clicked, this,
          [this] { Emit(kListButton, ControlEventType::Activation); });
  selectedGroupLabel = MakeLabel(list, QString(), 120, 20, Rw - 120, 20);
  Number(selectedGroupLabel, 12, "SelectedGroupLabel", "Gruppengröße");

  infoFrame_ = MakeFrame(page, Rx, 218, Rw, I - 185);
  Number(infoFrame_, 13, "InfoFrame", "Information");
  MakeLabel(infoFrame_, "Stand: ", 40, 35, 80, 20);
  auto tabbed = [](const std::string& text) { return Q(text).replace('\t', "  "); };
  MakeLabel(infoFrame_, tabbed(PriceListDateText(state_.articles)), 120, 35, Rw - 120, 20);
  MakeLabel(infoFrame_, tabbed(ConditionsDateText(state_.discount)), 120, 55, Rw - 120, 20);
  const QPixmap logo(Q(state_.programFolder + "logo60a.bmp"));
  if (!logo.isNull()) {
    auto* picture = new QLabel(infoFrame_);
    picture->setObjectName("Logo");
    picture->setGeometry(40, 100, 265, 67);
    picture->setPixmap(logo);
    picture->setAccessibleName("Logo");
  }
  return page;
}

QWidget* MainWindow::BuildListTab() {
  auto* page = new QWidget;
  page->setObjectName("ArticleListPage");
  const int W = widths_.window;
  listCaption = MakeLabel(page, "Noch keine Auswahl", 5, 10, 300, 20);
  Number(listCaption, 14, "ListCaption", "Auswahl");
  // Wide enough for the note of a search that forgave a typing error.
  listInfo = MakeLabel(page, QString(), 320, 10, std::max(240, W - 330), 20);
  Number(listInfo, 15, "ListInfo", "Suche");
  articleList = MakeList(page, {"Artikel Nr.", "Bezeichnung", Q(PriceColumnTitle(state_.settings))},
                         {kNumberColumnWidth, W - 206, 90});
  articleList->setGeometry(0, 33, W - 6, pageHeight_);
  articleList->horizontalHeaderItem(2)->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
  articleList->setToolTip("Doppelklick: Details, Bestellung");
  Number(articleList, kArticleListView, "ArticleListView", "Artikel-Liste");
  pageHigh_.push_back(articleList);
  connect(articleList, &QTableWidget::cellDoubleClicked, this,
          [this] { Emit(kArticleListView, ControlEventType::DoubleClick); });
  connect(articleList, &QTableWidget::itemSelectionChanged, this,
          [this] { Emit(kArticleListView, ControlEventType::Activation); });
  return page;
}

QWidget* MainWindow::BuildOrderTab() {
  auto* page = new QWidget;
  page->setObjectName("OrderPage");
  const int Ow = widths_.orderList;
  const int Ox = Ow + 5;
  const int Cw = widths_.window - Ox - 8;
  const int I = pageHeight_;

  auto* file_button = new QPushButton(" &Datei", page);
  file_button->setGeometry(2, 6, 97, 22);
  file_button->setAutoDefault(false);
  Number(file_button, kOrderFileButton, "OrderFileButton", "Datei");
  connect(file_button, &QPushButton::clicked, this,
          [this] { Emit(kOrderFileButton, ControlEventType::Activation); });
  orderFileLabel = MakeLabel(page, QString(), 120, 8, 200, 22);
  Number(orderFileLabel, 18, "OrderFileLabel", "Bestelldatei");

  orderList = MakeList(page, {"Menge", "Einheit", "Artikel Nr.", "Bezeichnung"},
                       {65, 60, kNumberColumnWidth, Ow - 230});
  orderList->setGeometry(0, 33, Ow, I);
  orderList->horizontalHeaderItem(0)->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
  orderList->setContextMenuPolicy(Qt::CustomContextMenu);
  Number(orderList, kOrderListView, "OrderListView", "Bestellung");
  pageHigh_.push_back(orderList);
  connect(orderList, &QTableWidget::cellDoubleClicked, this,
          [this] { Emit(kOrderListView, ControlEventType::DoubleClick); });
  // A right click picks the row under the mouse (see eventFilter).
  orderList->viewport()->installEventFilter(this);
  connect(orderList, &QTableWidget::customContextMenuRequested, this,
          [this] { Emit(kOrderListView, ControlEventType::RightClick); });

  QFrame* options = MakeFrame(page, Ox, 33, Cw, I);
  Number(options, 20, "OrderOptionsFrame", "Ausgabe");
  pageHigh_.push_back(options);
  QLabel* branch_label =
      MakeLabel(options, QString::fromUtf8("Für &Verkaufshaus:"), 15, 20, Cw - 30, 20);
  branchCombo = new QComboBox(options);
  branchCombo->setGeometry(15, 43, Cw - 30, 23);
  Number(branchCombo, 21, "BranchCombo", QString::fromUtf8("Für Verkaufshaus"));
  for (const std::string& name : BranchNames(state_.branch)) branchCombo->addItem(Q(name));
  const OrderFormSettings form = ReadOrderFormSettings(state_.ini);
  branchCombo->setCurrentIndex(form.branch >= 0 && form.branch < branchCombo->count() ? form.branch
                                                                                      : -1);
  branch_label->setBuddy(branchCombo);
  QLabel* attention_label = MakeLabel(options, QString::fromUtf8("&zu Händen:"), 15, 75, Cw - 30, 20);
  attentionText = new QLineEdit(Q(form.attention), options);
  attentionText->setGeometry(15, 99, Cw - 30, 24);
  Number(attentionText, 22, "AttentionText", QString::fromUtf8("zu Händen"));
  attention_label->setBuddy(attentionText);

  const char* labels[4] = {"Bestellung", "Anfrage", "Beleg mit Nettopreisen", "CSV-Liste"};
  const char* shown[4] = {"&Bestellung", "&Anfrage", "Beleg mit &Nettopreisen", "&CSV-Liste"};
  const char* names[4] = {"OutputOrder", "OutputEnquiry", "OutputNetCopy", "OutputCsv"};
  for (int i = 0; i < 4; ++i) {
    auto* option = new QRadioButton(QString::fromUtf8(shown[i]), options);
    option->setGeometry(15, 160 + 25 * i, Cw - 30, 20);
    Number(option, 23 + i, names[i], QString::fromUtf8(labels[i]));
    outputOptions[static_cast<size_t>(i)] = option;
  }
  outputOptions[0]->setChecked(true);
  OfferNetCopy(state_.settings.netHidden == 0);
  auto* create = new QPushButton("&Erstellen", options);
  create->setGeometry(15, 280, Cw - 30, 25);
  create->setAutoDefault(false);
  create->setToolTip("Externes Programm zur Bearbeitung s. Einstellungen");
  Number(create, kCreateButton, "CreateButton", "Erstellen");
  connect(create, &QPushButton::clicked, this,
          [this] { Emit(kCreateButton, ControlEventType::Activation); });
  BuildSendingControls(page);
  return page;
}

QWidget* MainWindow::BuildConditionsTab() {
  auto* page = new QWidget;
  page->setObjectName("ConditionsPage");
  const int Kw = widths_.conditions;
  const int Kx = Kw + 5;
  const int Kc = widths_.window - Kx - 8;
  conditionsList = MakeList(page, {"K", "Gruppe", "Rabatt"}, {40, Kw - 215, 150});
  conditionsList->setGeometry(0, 33, Kw, pageHeight_);
  Number(conditionsList, kConditionsListView, "ConditionsListView", "Konditionen");
  pageHigh_.push_back(conditionsList);
  // The discount body is read right after the list has its columns.
  LoadDiscountBody(state_.discount);
  conditionsList->setRowCount(static_cast<int>(state_.discount.conditionRows.size()));
  int row = 0;
  for (const ConditionRow& r : state_.discount.conditionRows) {
    for (int c = 0; c < 3; ++c) {
      auto* item = new QTableWidgetItem(Q(r[static_cast<size_t>(c)]));
      NameWithoutPadding(item);
      conditionsList->setItem(row, c, item);
    }
    NameRow(conditionsList, row, conditionsList->item(row, 0)->text());
    ++row;
  }

  QFrame* frame = MakeFrame(page, Kx, 33, Kc, pageHeight_);
  Number(frame, 30, "ConditionsFrame", "Kunde");
  pageHigh_.push_back(frame);
  auto* customer = MakeLabel(frame, Q(CustomerNumberLabel(state_.discount)), 20, 15, Kc - 40, 20);
  customer->setToolTip(Q(CustomerNumberTooltip(state_.discount)));
  Number(customer, 31, "CustomerNumberLabel", "Kundennummer");
  baseDiscountLabel = MakeLabel(frame, Q(BaseDiscountLabel(state_.discount)), 20, 60, Kc - 40, 20);
  Number(baseDiscountLabel, 28, "BaseDiscountLabel", "Grundrabatt");
  constexpr int kCustomerNumberLine = 7;  // of the discount file's header
  if (state_.discount.unreadable) {
    // The file is there but could not be read: the prices shown are list
    // prices, not the customer's.
    auto* hint = MakeLabel(frame, Q(DiscountUnreadableMessage(state_.discount)), 20, 100, Kc - 40, 170);
    hint->setObjectName("DiscountFileHint");
    hint->setWordWrap(true);
    hint->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    hint->setTextInteractionFlags(Qt::TextSelectableByMouse);
  } else if (HeaderLine(state_.discount, kCustomerNumberLine).empty()) {
    // Without a discount file (no customer number, list prices): where the customer's file belongs (the
    // folder can be selected and copied).
    auto* hint = MakeLabel(frame,
                           QString::fromUtf8("Es ist keine Rabattdatei geladen: die Preise sind "
                                             "Listenpreise.\n\nIhre Rabattdatei (*.ESK) vom "
                                             "Großhändler gehört in diesen Ordner:\n") +
                               Q(state_.dataFolder) +
                               QString::fromUtf8("\n\nDanach das Programm neu starten. Ein "
                                                 "Doppelklick auf die Datei übernimmt sie "
                                                 "ebenfalls."),
                           20, 100, Kc - 40, 170);
    hint->setObjectName("DiscountFileHint");
    hint->setWordWrap(true);
    hint->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    hint->setTextInteractionFlags(Qt::TextSelectableByMouse);
  }
  return page;
}

QWidget* MainWindow::BuildContactTab() {
  auto* page = new QWidget;
  page->setObjectName("ContactPage");
  const int Ew = widths_.contacts;
  const int Bx = Ew + 5;
  const int Bw = widths_.window - Bx - 8;

  contactCombo = new QComboBox(page);
  contactCombo->setGeometry(Ew - 202, 6, 200, 23);
  Number(contactCombo, kContactCombo, "ContactCombo", "Kontakt");
  contactEditor = new LinkTextEdit(page);
  contactEditor->setGeometry(0, 33, Ew, pageHeight_);
  contactEditor->SetLeftMargin(6);
  contactEditor->setReadOnly(state_.settings.contactEditable == 0);
  // Tab goes on to the next control, also where the text may be edited.
  contactEditor->setTabChangesFocus(true);
  Number(contactEditor, kContactEditor, "ContactEditor", "Kontakte");
  pageHigh_.push_back(contactEditor);
  connect(contactCombo, &QComboBox::currentIndexChanged, this,
          [this] { Emit(kContactCombo, ControlEventType::ContentChange); });

  QFrame* frame = MakeFrame(page, Bx, 33, Bw, pageHeight_);
  Number(frame, 34, "BranchFrame", "Verkaufshaus");
  pageHigh_.push_back(frame);
  auto* address1 = MakeLabel(frame, Q(AddressText(state_.branch.companyLines[5])), 20, 30, Bw - 60,
                             70, Qt::AlignHCenter | Qt::AlignTop);
  address1->setWordWrap(true);
  const QString link_text = Q(MailLinkText(state_.branch.companyLines[3]));
  auto* mail = new QLabel(frame);
  mail->setTextFormat(Qt::RichText);
  mail->setText("<a href=\"link\" style=\"color:#0066cc; text-decoration:underline;\">" +
                link_text.toHtmlEscaped() + "</a>");
  const int Lw = fontMetrics().horizontalAdvance(link_text) + 20;
  mail->setGeometry(20 + (Bw - 60 - Lw) / 2 + 10, 75, Lw, 24);
  mail->setCursor(Qt::PointingHandCursor);
  // Reached with Tab; Return opens it.
  mail->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
  mail->setFocusPolicy(Qt::StrongFocus);
  Number(mail, kMailLink, "MailLink", link_text);
  connect(mail, &QLabel::linkActivated, this,
          [this] { Emit(kMailLink, ControlEventType::Activation); });
  auto* address2 = MakeLabel(frame, Q(AddressText(state_.branch.companyLines[6])), 20, 150,
                             Bw - 60, 230, Qt::AlignHCenter | Qt::AlignTop);
  address2->setWordWrap(true);
  return page;
}

void MainWindow::BuildMenus() {
  auto item = [this](QMenu* menu, int number, const QString& text) {
    QAction* action = menu->addAction(text);
    action->setObjectName(QString("Menu%1").arg(number));
    action->setProperty(kControlProperty, number);
    menuItems_[number] = action;
    connect(action, &QAction::triggered, this, [this, number] { EmitMenu(number); });
    return action;
  };
  // Each item is also the main window's: its shortcut works wherever the
  // focus is in the window, also for the order file menu that only the
  // " Datei" button shows.
  auto key = [this](QAction* action, const QKeySequence& keys) {
    action->setShortcut(keys);
    action->setShortcutContext(Qt::WindowShortcut);
    addAction(action);
  };
  QMenu* program = menuBar()->addMenu("&Programm");
  program->setObjectName("ProgramMenu");
  key(item(program, kMenuFindArticle, "&Suchen"), QKeySequence::Find);
  program->addSeparator();
  item(program, kMenuSettings, "&Einstellungen");
  // The customer's prices for their business software: a dialog of the
  // desktop program of its own, outside the numbered controls.
  QAction* export_prices = program->addAction("&Preise exportieren...");
  export_prices->setObjectName("MenuExportPrices");
  connect(export_prices, &QAction::triggered, this, [this] { OpenExportDialog(this, state_); });
  QMenu* data = program->addMenu("&Datenordner");
  // The path as it is: an "&" in it is no mnemonic.
  item(data, kMenuDataFolder, Q(state_.dataFolder).replace('&', "&&"));
  program->addSeparator();
  key(item(program, kMenuQuit, "&Beenden"), QKeySequence(Qt::CTRL | Qt::Key_Q));
  // "  ?  ": the blanks are drawn, so that a screen reader reads "?".
  QMenu* help = menuBar()->addMenu("&?");
  PadMenuTitle(menuBar(), "&?", 2);
  help->setObjectName("HelpMenu");
  key(item(help, kMenuHelp, "&Hilfe"), QKeySequence(Qt::Key_F1));
  item(help, kMenuAbout, "&Info");
  // F10 opens the menu bar's first menu, as in other Linux programs.
  auto* open_menu_bar = new QAction(this);
  open_menu_bar->setObjectName("OpenMenuBar");
  key(open_menu_bar, QKeySequence(Qt::Key_F10));
  connect(open_menu_bar, &QAction::triggered, this,
          [this] { menuBar()->setActiveAction(menuBar()->actions().value(0)); });

  orderFileMenu_ = new QMenu(this);
  orderFileMenu_->setObjectName("OrderFileMenu");
  key(item(orderFileMenu_, kMenuOrderOpen, QString::fromUtf8("&Öffnen")), QKeySequence::Open);
  key(item(orderFileMenu_, kMenuOrderSave, "S&peichern"), QKeySequence::Save);
  item(orderFileMenu_, kMenuOrderSaveAs, "&Speichern unter..");
  item(orderFileMenu_, kMenuOrderClose, QString::fromUtf8("S&chließen"));
  item(orderFileMenu_, kMenuOrderDelete, QString::fromUtf8("&Löschen"));
  orderFileMenu_->addSeparator();
  item(orderFileMenu_, kMenuImportList, "Liste &importieren...");
  orderLineMenu_ = new QMenu(this);
  orderLineMenu_->setObjectName("OrderLineMenu");
  item(orderLineMenu_, kMenuLineEdit, "&Bearbeiten");
  item(orderLineMenu_, kMenuLineRemove, "&Entfernen");
  orderLineMenu_->addSeparator();
  QAction* paste = item(orderLineMenu_, kMenuPasteList, QString::fromUtf8("Liste ein&fügen"));
  // Ctrl+V wherever the order tab has the focus (a text field there pastes
  // into itself first).
  paste->setShortcut(QKeySequence::Paste);
  paste->setShortcutContext(Qt::WidgetWithChildrenShortcut);
}

void MainWindow::BuildStatusBar() {
  const int W = widths_.window;
  // The duration field holds at most a few digits and "ms" at its left.
  auto* bar = new FieldStatusBar({W / 6, W / 6, W / 6, W / 6, W / 3}, W / 24);
  setStatusBar(bar);
  // What each field tells, for screen readers; the text itself is the
  // field's accessible name.
  const char* meanings[5] = {"Gruppe", "Artikelanzahl", "Kondition", "Dauer", "Bestellsumme"};
  for (int i = 0; i < 5; ++i) {
    QLabel* field = bar->fields[static_cast<size_t>(i)];
    field->setAlignment((i == 3 ? Qt::AlignLeft : Qt::AlignHCenter) | Qt::AlignVCenter);
    field->setObjectName(QString("StatusField%1").arg(i));
    field->setAccessibleDescription(QString::fromUtf8(meanings[i]));
    statusFields[static_cast<size_t>(i)] = field;
  }
}

void SetAccessibleMeaning(QWidget* widget, const QString& meaning) {
  if (qobject_cast<QLabel*>(widget)) {
    widget->setAccessibleDescription(meaning);
  } else {
    widget->setAccessibleName(meaning);
    // A drop-down list is named by its chosen item on Linux (and by its
    // label, where it has one): what it is for is its description.
    if (qobject_cast<QComboBox*>(widget)) widget->setAccessibleDescription(meaning);
  }
}

void NameRow(QTableWidget* list, int row, const QString& key) {
  auto* title = new QTableWidgetItem;
  title->setData(Qt::AccessibleTextRole, AccessibleText(key));
  list->setVerticalHeaderItem(row, title);
}

// `accessible` names what the control is for (SetAccessibleMeaning).
void MainWindow::Number(QWidget* widget, int number, const char* name, const QString& accessible) {
  widget->setObjectName(name);
  widget->setProperty(kControlProperty, number);
  if (!accessible.isEmpty()) SetAccessibleMeaning(widget, accessible);
  controls_[number] = widget;
}

QWidget* MainWindow::Control(int number) const {
  const auto it = controls_.find(number);
  return it == controls_.end() ? nullptr : it->second;
}

int MainWindow::ControlNumber(const QWidget* widget) {
  for (const QWidget* w = widget; w; w = w->parentWidget()) {
    const QVariant v = w->property(kControlProperty);
    if (v.isValid()) return v.toInt();
    if (w->isWindow()) break;
  }
  return 0;
}

QAction* MainWindow::MenuItem(int number) const {
  const auto it = menuItems_.find(number);
  return it == menuItems_.end() ? nullptr : it->second;
}

QMenu* MainWindow::PopupMenu(int menu) const {
  return menu == kOrderFileMenu ? orderFileMenu_ : orderLineMenu_;
}

void MainWindow::OfferNetCopy(bool offered) {
  QRadioButton* net_copy = outputOptions[2];
  if (!offered && net_copy->isChecked()) outputOptions[0]->setChecked(true);
  net_copy->setEnabled(offered);
}

void MainWindow::LayoutMainWindow() {
  if (!tabs) return;
  const int H = height();
  state_.window.currentHeight = H;
  const int P = TabPanelHeight(H, statusBar()->sizeHint().height(), menuBar()->sizeHint().height());
  tabs->resize(tabs->width(), P);
  const int I = P - tabs->tabBar()->sizeHint().height() - 38;
  for (QWidget* w : pageHigh_) w->resize(w->width(), I);
  infoFrame_->resize(infoFrame_->width(), I - 185);
}

void MainWindow::Emit(int control, ControlEventType type) {
  sink_(ControlEvent(kMainWindow, control, type));
}

void MainWindow::EmitMenu(int item) {
  UiEvent event;
  event.kind = EventKind::Menu;
  event.window = kMainWindow;
  event.code = item;
  sink_(event);
}

// The close box never closes the window by itself: the main loop decides.
void MainWindow::closeEvent(QCloseEvent* event) {
  event->ignore();
  UiEvent close;
  close.kind = EventKind::CloseRequest;
  close.window = kMainWindow;
  sink_(close);
}

void MainWindow::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  LayoutMainWindow();
  if (maximiseSettle_->isActive()) maximiseSettle_->start();
}

void MainWindow::moveEvent(QMoveEvent* event) {
  QMainWindow::moveEvent(event);
  if (maximiseSettle_->isActive()) {
    maximiseSettle_->start();
  } else if (!normalFrameTop_ && !(windowState() & Qt::WindowMaximized)) {
    RefreshFrameMetrics();  // the window manager has framed the window
  }
}

// The maximise button toggles the full height instead of maximising. The
// window manager has usually moved and resized the window already (to the
// work area's corner and its whole height) and may report the state more
// than once: the window is asked back to its normal state, which gives it
// the geometry it had before, and the toggle runs once that has settled.
void MainWindow::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
  if (event->type() != QEvent::WindowStateChange) return;
  if (windowState() & Qt::WindowMaximized) {
    setWindowState(windowState() & ~Qt::WindowMaximized);
    maximiseSettle_->start();
  } else if (maximiseSettle_->isActive()) {
    maximiseSettle_->start();
  }
}

// The window manager's frame as the X server has it now. QWidget's own
// frame geometry is brought up to date only when the window moves, so a
// frame that gets its side borders back around a window that stays where
// it is (the maximised window of full height going back to normal) would
// still look borderless there.
QMargins MainWindow::CurrentFrameMargins() const {
  if (const QWindow* window = windowHandle()) return window->frameMargins();
  const QRect frame = frameGeometry();
  const QRect inner = geometry();
  return QMargins(inner.left() - frame.left(), inner.top() - frame.top(),
                  frame.right() - inner.right(), frame.bottom() - inner.bottom());
}

// The frame's height beyond the inner height: the caption and the borders.
// Taken only from the decorated normal frame, which has side borders (a
// maximised window may have lost them).
void MainWindow::RefreshFrameMetrics() {
  const QMargins margins = CurrentFrameMargins();
  const int frame = margins.top() + margins.bottom();
  if (frame <= 0 || margins.left() + margins.right() <= 0) return;  // not framed as normal
  normalFrameTop_ = margins.top();
  ScreenMetrics& screen = state_.window.screen;
  screen.captionHeight = frame;
  setMaximumHeight(std::max(screen.MaxWindowHeight(), kMinWindowHeight));
}

// The search text reports that it gained the focus. A right click on the
// order list picks the row under the mouse, and below the last row none,
// so that the line menu never offers a line the user did not click; the
// menu key keeps the selected row.
bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == searchText && event->type() == QEvent::FocusIn) {
    Emit(kSearchText, ControlEventType::FocusGained);
  }
  if (orderList && watched == orderList->viewport() && event->type() == QEvent::ContextMenu) {
    const auto* request = static_cast<QContextMenuEvent*>(event);
    if (request->reason() == QContextMenuEvent::Mouse) {
      const QModelIndex clicked = orderList->indexAt(request->pos());
      const QSignalBlocker block(orderList);
      if (clicked.isValid()) {
        orderList->selectRow(clicked.row());
      } else {
        orderList->clearSelection();
      }
    }
  }
  return QMainWindow::eventFilter(watched, event);
}

}  // namespace quendrik::ui
