// The controls of the main window and the details window as the engine
// sets and reads them through the UserInterface: tabs, focus, the group
// tree, the article and order lists, the search, the contact tab.
#include "ui/desktop.h"

#include <QApplication>
#include <QComboBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QWindow>
#include <string>
#include <string_view>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QTreeWidget>
#include <algorithm>

#include "app/contacts.h"
#include "browse/listing.h"
#include "browse/window_events.h"
#include "platform/system.h"
#include "ui/about_box.h"
#include "ui/accessibility.h"
#include "ui/details_window.h"
#include "ui/link_text.h"
#include "ui/main_window.h"
#include "ui/message_box.h"
#include "ui/qt_text.h"
#include "ui/settings_window.h"

namespace quendrik::ui {

// ------------------------------------------------------------ main window

void Desktop::ShowTab(int tab) {
  const QSignalBlocker block(main_->tabs);
  main_->tabs->setCurrentIndex(tab);
}

void Desktop::FocusControl(int control) {
  QWidget* widget = nullptr;
  switch (control) {
    case kQuantityText:
      widget = details_->quantity;
      break;
    case kDetailsCloseButton:
      widget = details_->closeButton;
      break;
    case kOrderButton:
      widget = details_->orderButton;
      break;
    default:
      widget = main_->Control(control);
  }
  if (!widget) return;
  // Focus given to the search text that already has it is received again:
  // its rule (select the whole text) runs as for any focus gained.
  if (widget == main_->searchText && QApplication::focusWidget() == widget) {
    Post(ControlEvent(kMainWindow, kSearchText, ControlEventType::FocusGained));
  }
  // The keys go where the focus is put: the details window becomes the
  // active window, on top or not.
  if (widget->window() == details_ && details_->isVisible() &&
      QApplication::activeWindow() != details_) {
    details_->raise();
    details_->activateWindow();
  }
  widget->setFocus(Qt::OtherFocusReason);
}

void Desktop::SetStatusField(int index, const std::string& text) {
  if (index >= 0 && index < 5) main_->statusFields[static_cast<size_t>(index)]->setText(Q(text));
}

void Desktop::AddTreeItem(const std::string& name, int depth, int entry) {
  QTreeWidget* tree = main_->tree;
  std::vector<QTreeWidgetItem*>& items = main_->treeItems;
  // The parent: the nearest item before with a smaller depth.
  QTreeWidgetItem* parent = nullptr;
  for (auto it = items.rbegin(); it != items.rend(); ++it) {
    if (*it && (*it)->data(0, Qt::UserRole + 1).toInt() < depth) {
      parent = *it;
      break;
    }
  }
  auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tree);
  item->setText(0, Q(name));
  item->setData(0, Qt::UserRole, entry);
  item->setData(0, Qt::UserRole + 1, depth);
  if (static_cast<size_t>(entry) >= items.size()) items.resize(static_cast<size_t>(entry) + 1);
  items[static_cast<size_t>(entry)] = item;
}

void Desktop::SelectRootTreeItem() {
  if (main_->tree->topLevelItemCount() == 0) return;
  const QSignalBlocker block(main_->tree);
  QTreeWidgetItem* root = main_->tree->topLevelItem(0);
  root->setExpanded(true);
  main_->tree->setCurrentItem(root);
}

void Desktop::SetListButtonEnabled(bool enabled) { main_->listButton->setEnabled(enabled); }

void Desktop::SetSelectedGroupLabel(const std::string& text) {
  main_->selectedGroupLabel->setText(Q(text));
}

void Desktop::SetSearchOption(bool by_number) {
  (by_number ? main_->byNumber : main_->byName)->setChecked(true);
}

void Desktop::ClearArticleRows() {
  pendingArticleRows_.clear();
  const QSignalBlocker block(main_->articleList);
  main_->articleList->setRowCount(0);
}

// The row is collected and goes into the list with the rest of the
// listing (PutPendingArticleRows): one insertion, one change notice and
// one relayout for the listing instead of several per row, which with a
// screen reader listening are each an accessibility event.
void Desktop::AppendArticleRow(const std::string& number, const std::string& description,
                               const std::string& price) {
  if (pendingArticleRows_.empty()) {
    QTimer::singleShot(0, main_.get(), [this] { PutPendingArticleRows(); });
  }
  pendingArticleRows_.push_back({Q(number), Q(description), Q(price)});
}

// Puts the collected rows at the end of the article list: the rows
// inserted at once, their cells set without a notice each, then one
// change notice for the block (which also reaches a screen reader).
// Nothing to do when no row waits.
void Desktop::PutPendingArticleRows() {
  if (pendingArticleRows_.empty()) return;
  QTableWidget* list = main_->articleList;
  const QSignalBlocker block(list);
  const bool updates = list->updatesEnabled();
  list->setUpdatesEnabled(false);
  const int first = list->rowCount();
  const int count = static_cast<int>(pendingArticleRows_.size());
  list->setRowCount(first + count);
  QAbstractItemModel* model = list->model();
  {
    const QSignalBlocker quiet(model);
    for (int i = 0; i < count; ++i) {
      const std::array<QString, 3>& cells = pendingArticleRows_[static_cast<size_t>(i)];
      for (int c = 0; c < 3; ++c) {
        auto* item = new QTableWidgetItem(cells[static_cast<size_t>(c)]);
        if (c == 2) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        NameWithoutPadding(item);
        list->setItem(first + i, c, item);
      }
      NameRow(list, first + i, cells[0]);
    }
  }
  pendingArticleRows_.clear();
  Q_EMIT model->dataChanged(model->index(first, 0), model->index(first + count - 1, 2));
  list->setUpdatesEnabled(updates);
}

void Desktop::SetArticlePrice(int row, const std::string& price) {
  PutPendingArticleRows();
  if (QTableWidgetItem* item = main_->articleList->item(row, 2)) {
    item->setText(Q(price));
    item->setData(Qt::AccessibleTextRole, QVariant());
    NameWithoutPadding(item);
  }
}

int Desktop::SelectedArticleRow() {
  PutPendingArticleRows();
  const QList<QTableWidgetItem*> selected = main_->articleList->selectedItems();
  return selected.isEmpty() ? -1 : selected.front()->row();
}

void Desktop::SelectArticleRow(int row) {
  PutPendingArticleRows();
  QTableWidget* list = main_->articleList;
  const QSignalBlocker block(list);
  list->selectRow(row);
  if (QTableWidgetItem* item = list->item(row, 0)) list->scrollToItem(item);
}

// A number column as wide as its widest number (a number of up to 15
// characters is shown whole), never narrower than laid out; the room comes
// from the description column beside it when `description` is given.
static void FitNumberColumn(QTableWidget* list, int column, int laid_out, int description) {
  const int before = list->columnWidth(column);
  list->resizeColumnToContents(column);
  const int need = std::max(laid_out, list->columnWidth(column));
  list->setColumnWidth(column, need);
  const int delta = need - before;
  if (delta == 0) return;
  if (description >= 0) list->setColumnWidth(description, list->columnWidth(description) - delta);
}

void Desktop::FitPriceColumn() {
  PutPendingArticleRows();
  main_->articleList->resizeColumnToContents(2);
  FitNumberColumn(main_->articleList, 0, kNumberColumnWidth, 1);
}

void Desktop::SetListCaption(const std::string& text) { main_->listCaption->setText(Q(text)); }
void Desktop::SetListInfo(const std::string& text) {
  main_->listInfo->setText(Q(text));
  main_->listInfo->setToolTip(QString());
}

// The note stands where the search text is shown above the list; where the
// line is too narrow it ends in "…" (not cut off within a word, as if that
// were all), and the tooltip holds it whole.
void Desktop::ShowSearchNote(const std::string& text) {
  QLabel* label = main_->listInfo;
  const QString whole = Q(text);
  label->setText(label->fontMetrics().elidedText(whole, Qt::ElideRight, label->width()));
  label->setToolTip(whole);
}

void Desktop::ShowDetails(const DetailsView& view) {
  const QSignalBlocker block(details_->quantity);
  details_->Show(view);
}

void Desktop::CloseDetails() { details_->Close(); }

void Desktop::ClearOrderRows() {
  const QSignalBlocker block(main_->orderList);
  main_->orderList->setRowCount(0);
}

void Desktop::AppendOrderRow(const std::array<std::string, 4>& columns) {
  QTableWidget* list = main_->orderList;
  const QSignalBlocker block(list);
  const int row = list->rowCount();
  list->insertRow(row);
  for (int c = 0; c < 4; ++c) {
    auto* item = new QTableWidgetItem(Q(columns[static_cast<size_t>(c)]));
    if (c == 0) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    NameWithoutPadding(item);
    list->setItem(row, c, item);
  }
  NameRow(list, row, AccessibleText(Q(columns[2])));
}

int Desktop::SelectedOrderRow() {
  const QList<QTableWidgetItem*> selected = main_->orderList->selectedItems();
  return selected.isEmpty() ? -1 : selected.front()->row();
}

void Desktop::SelectOrderRow(int row) {
  QTableWidget* list = main_->orderList;
  const QSignalBlocker block(list);
  if (row < 0 || row >= list->rowCount()) {
    list->clearSelection();
    return;
  }
  list->selectRow(row);
  if (QTableWidgetItem* item = list->item(row, 0)) list->scrollToItem(item);
}

// The description column is as wide as its widest description, and at
// least as wide as the room the number column leaves it: a long number
// takes its room from the descriptions, and gives it back when it goes.
void Desktop::FitOrderColumn() {
  QTableWidget* list = main_->orderList;
  const int number_before = list->columnWidth(2);
  FitNumberColumn(list, 2, kNumberColumnWidth, -1);
  const int room = list->columnWidth(3) - (list->columnWidth(2) - number_before);
  list->resizeColumnToContents(3);
  if (list->columnWidth(3) < room) list->setColumnWidth(3, room);
}

void Desktop::SetOrderFileName(const std::string& label, const std::string& tooltip) {
  main_->orderFileLabel->setText(Q(label));
  main_->Control(kOrderFileButton)->setToolTip(Q(tooltip));
}

// The window's own focus widget: the one that receives its keys, whether
// or not the desktop counts the window as active.
int Desktop::FocusedControl(int window) {
  QWidget* expected = window == kDetailsWindow ? static_cast<QWidget*>(details_) : main_.get();
  QWidget* focus = QApplication::focusWidget();
  if (!focus || focus->window() != expected) focus = expected->focusWidget();
  return focus ? MainWindow::ControlNumber(focus) : 0;
}

int Desktop::CurrentTab() { return main_->tabs->currentIndex(); }

int Desktop::SelectedTreeItem() {
  QTreeWidgetItem* item = main_->tree->currentItem();
  return item ? item->data(0, Qt::UserRole).toInt() : 0;
}

std::string Desktop::SearchText() { return S(main_->searchText->text()); }
bool Desktop::SearchByNumberChosen() { return main_->byNumber->isChecked(); }
std::string Desktop::QuantityText() { return S(details_->quantity->text()); }
int Desktop::SelectedBranch() { return main_->branchCombo->currentIndex(); }
std::string Desktop::AttentionText() { return S(main_->attentionText->text()); }

OutputKind Desktop::ChosenOutput() {
  const OutputKind kinds[4] = {OutputKind::Order, OutputKind::Enquiry, OutputKind::NetCopy,
                               OutputKind::Csv};
  for (size_t i = 0; i < 4; ++i) {
    if (main_->outputOptions[i]->isChecked()) return kinds[i];
  }
  return OutputKind::Order;
}

// On Wayland a program neither places its windows nor learns where they
// are: the place reported there is the one the window was given at start,
// so that the stored place survives a run on Wayland.
WindowGeometry Desktop::MainWindowGeometry() {
  WindowGeometry g;
  const QRect frame = main_->frameGeometry();
  const bool placed_by_compositor = QGuiApplication::platformName().startsWith("wayland");
  g.left = placed_by_compositor ? main_->startPlace.x() : frame.left();
  g.top = placed_by_compositor ? main_->startPlace.y() : frame.top();
  g.innerHeight = main_->height();
  g.minimised = main_->isMinimized();
  g.maximised = main_->isMaximized();
  return g;
}

void Desktop::SelectAllSearchText() {
  QTimer::singleShot(0, main_->searchText, &QLineEdit::selectAll);
}

void Desktop::SetOrderButtonEnabled(bool enabled) { details_->orderButton->setEnabled(enabled); }

void Desktop::SetPopupItemEnabled(int item, bool enabled) {
  if (QAction* action = main_->MenuItem(item)) action->setEnabled(enabled);
}

void Desktop::ShowPopupMenu(int menu, int x, int y, bool at_mouse) {
  main_->PopupMenu(menu)->popup(at_mouse ? QCursor::pos() : QPoint(x, y));
}

void Desktop::KeepDetailsOnTop() { details_->StayOnTop(); }

// `top` is the outer (frame) edge; the inner rectangle is set, so that the
// left edge stays exactly where it is whatever the frame's borders.
void Desktop::MoveMainWindow(int top, int inner_height) {
  const QRect inner = main_->geometry();
  main_->setGeometry(inner.left(), top + main_->FrameTop(), inner.width(), inner_height);
  main_->LayoutMainWindow();
}

// ------------------------------------------------------------ contact tab

void Desktop::SetContactTitles(const std::vector<std::string>& titles) {
  const QSignalBlocker block(main_->contactCombo);
  main_->contactCombo->clear();
  for (const std::string& title : titles) main_->contactCombo->addItem(Q(title));
}

void Desktop::SelectContactItem(int index) {
  const QSignalBlocker block(main_->contactCombo);
  main_->contactCombo->setCurrentIndex(index);
}

int Desktop::SelectedContactItem() { return main_->contactCombo->currentIndex(); }

void Desktop::SetContactText(const std::string& text) {
  main_->contactEditor->setPlainText(Q(text));
}

std::string Desktop::ContactText() { return S(main_->contactEditor->toPlainText()); }
bool Desktop::ContactModified() { return main_->contactEditor->document()->isModified(); }
void Desktop::ClearContactModified() { main_->contactEditor->document()->setModified(false); }

// With the net prices hidden, the net-price copy is not offered either: its
// option is disabled, and the order document is chosen in its place.
void Desktop::SetConditionsVisible(bool visible) {
  main_->conditionsList->setVisible(visible);
  main_->baseDiscountLabel->setVisible(visible);
  main_->OfferNetCopy(visible);
}

void Desktop::SetPriceColumnTitle(const std::string& title) {
  QTableWidgetItem* header = main_->articleList->horizontalHeaderItem(2);
  header->setText(Q(title));
  header->setData(Qt::AccessibleTextRole, QVariant());
  NameWithoutPadding(header);
}

}  // namespace quendrik::ui
