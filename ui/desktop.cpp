#include "ui/desktop.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QCursor>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QIdentityProxyModel>
#include <QFontDatabase>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <QStandardPaths>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QWindow>
#include <string>
#include <string_view>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QTreeView>
#include <QTreeWidget>
#include <QUrl>

#include "app/contacts.h"
#include "browse/listing.h"
#include "browse/window_events.h"
#include "platform/system.h"
#include "ui/about_box.h"
#include "ui/details_window.h"
#include "ui/link_text.h"
#include "ui/main_window.h"
#include "ui/message_box.h"
#include "ui/qt_text.h"
#include "ui/settings_window.h"

void QuendrikInitResources();

namespace quendrik::ui {

namespace {

// Tahoma's metric-compatible free version (Debian package fonts-wine), in
// a folder that fontconfig does not list.
const char* const kTahomaFiles[] = {"/usr/share/wine/fonts/tahoma.ttf",
                                    "/usr/share/wine/fonts/tahomabd.ttf"};
// Courier New, else its metric-compatible stand-in (fonts-liberation).
const char* const kFixedFamilies[] = {"Courier New", "Liberation Mono"};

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

// The file dialogs' size: the detail view's name, size, type and date
// columns whole beside the side bar.
constexpr int kFileDialogWidth = 900;
constexpr int kFileDialogHeight = 560;
// Room in the side bar beside its widest entry (icon and name).
constexpr int kSidebarPadding = 16;

// How often a clipboard article that waits for a modal window looks again.
constexpr int kModalPollMilliseconds = 100;

}  // namespace

// Qt's own texts (file dialogs, the context menus of text fields) in
// German: qtbase_de.qm from Qt's translation folder (Debian package
// qt6-translations-l10n); without it they stay English.
Desktop::Desktop(AppState& state) : state_(state) {
  QuendrikInitResources();
  // Every window without an owner of its own (the message boxes of
  // start-up, of the recovery and of a discount file's installation, the
  // file dialogs) takes the program icon from here.
  QApplication::setWindowIcon(QIcon(":/quendrik/quendrik.png"));
  onQuit = [] { QCoreApplication::exit(0); };
  // Numbers, dates and file types in Qt's own windows are German whatever
  // the session's locale (a C locale would give English ones).
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  qApp->installEventFilter(this);
  qtTexts_ = new QTranslator(this);
  if (qtTexts_->load("qtbase_de", QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    QCoreApplication::installTranslator(qtTexts_);
  }
}

Desktop::~Desktop() {
  qApp->removeEventFilter(this);
  if (waitCursor_) QApplication::restoreOverrideCursor();
}

// DefaultFont, FixedFont, the program icon; the work area, the caption
// height and the density of the primary screen.
void Desktop::LoadScreenResources() {
  if (!QFontDatabase::families().contains("Tahoma")) {
    for (const char* file : kTahomaFiles) {
      if (QFileInfo::exists(file)) QFontDatabase::addApplicationFont(file);
    }
  }
  defaultFont_ = QFont("Tahoma", 10);
  QStringList fixed;
  for (const char* family : kFixedFamilies) fixed << family;
  fixedFont_ = QFont(fixed, 10);
  fixedFont_.setStyleHint(QFont::TypeWriter);
  fixedFont_.setFixedPitch(true);
  icon_ = QIcon(":/quendrik/quendrik.png");
  ScreenMetrics& screen = state_.window.screen;
  if (QScreen* primary = QGuiApplication::primaryScreen()) {
    const QRect area = primary->availableGeometry();
    screen.workAreaLeft = area.left();
    screen.workAreaTop = area.top();
    screen.workAreaWidth = area.width();
    screen.workAreaHeight = area.height();
    screen.dpiX = static_cast<int>(primary->logicalDotsPerInchX());
  }
  screen.captionHeight = QApplication::style()->pixelMetric(QStyle::PM_TitleBarHeight);
  state_.window.scale = ScalePercent(screen.dpiX, screen.workAreaWidth);
}

bool Desktop::BuildMainWindow() {
  handling_ = true;  // what building sets off is no user event
  main_ = std::make_unique<MainWindow>(state_, defaultFont_, icon_,
                                       [this](const UiEvent& e) { Post(e); });
  details_ = new DetailsWindow(main_.get(), state_.window.scale, defaultFont_, fixedFont_,
                               [this](const UiEvent& e) { Post(e); });
  connect(details_, &DetailsWindow::linkClicked, this, &Desktop::OpenLink);
  connect(main_->contactEditor, &LinkTextEdit::linkClicked, this, &Desktop::OpenLink);
  connect(main_.get(), &MainWindow::maximiseRequested, this,
          [this] { ToggleMainWindowHeight(state_, *this); });
  FillContactCombo(state_, *this, state_.settings.contactIndex);
  handling_ = false;
  return true;
}

void Desktop::ShowMainWindow() {
  handling_ = true;
  clipboardRepeatsOnActivation = QGuiApplication::platformName().startsWith("wayland");
  connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this,
          [this] { ClipboardChanged(S(QGuiApplication::clipboard()->text())); });
  FillGroupTree(state_.groups, state_.browse, *this, ArticleCount(state_.articles));
  ShowTab(kTabSelection);
  SelectGroup(state_.groups, state_.browse, *this, 0);
  main_->show();
  main_->LayoutMainWindow();
  FocusControl(kGroupTreeView);
  handling_ = false;
}

void Desktop::Post(const UiEvent& event) {
  if (handling_) {
    if (event.kind == EventKind::ClipboardArticle) clipboardWaiting_ = true;
    // The focus rule holds whoever moved the focus: it runs after the
    // event that moved it.
    if (event.kind == EventKind::Control && event.type == ControlEventType::FocusGained) {
      focusWaiting_.push_back(event);
    }
    return;
  }
  handling_ = true;
  const bool goes_on = HandleEvent(state_, *this, event);
  handling_ = false;
  if (waitCursor_) {
    QApplication::restoreOverrideCursor();
    waitCursor_ = false;
  }
  if (!goes_on) {
    onQuit();
    return;
  }
  if (clipboardWaiting_) {
    clipboardWaiting_ = false;
    PostClipboardArticleLater();
  }
  std::vector<UiEvent> waiting;
  waiting.swap(focusWaiting_);
  for (const UiEvent& focus : waiting) Post(focus);
}

// Stores the number and lets the main loop look it up after the events
// that are already waiting. Blanks, tabs and line ends around the text (a
// number copied out of a mail or a table cell) do not count. Where the
// clipboard is announced again on every activation of the program
// (Wayland), an announcement without a new text is none.
void Desktop::ClipboardChanged(const std::string& text) {
  const std::string_view whitespace = " \t\r\n";
  const size_t first = text.find_first_not_of(whitespace);
  const std::string copied =
      first == std::string::npos
          ? std::string()
          : text.substr(first, text.find_last_not_of(whitespace) - first + 1);
  if (clipboardRepeatsOnActivation) {
    // Losing the focus shows an empty clipboard, regaining it the old text.
    if (copied.empty() || copied == lastClipboardText_) return;
    lastClipboardText_ = copied;
  }
  const std::optional<std::string> number = CopiedArticleNumber(copied);
  if (!number) return;
  state_.window.copiedNumber = *number;
  PostClipboardArticleLater();
}

// Queues the clipboard article message behind the events already waiting.
// While a modal window (a question, a file dialog) is open, the message
// waits until it has gone: the price information must not take the
// keyboard from the window that expects the answer.
void Desktop::PostClipboardArticleLater() {
  QTimer::singleShot(0, this, [this] {
    if (QApplication::activeModalWidget()) {
      QTimer::singleShot(kModalPollMilliseconds, this, [this] { PostClipboardArticleLater(); });
      return;
    }
    UiEvent copied;
    copied.kind = EventKind::ClipboardArticle;
    Post(copied);
  });
}

bool Desktop::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Show || event->type() == QEvent::Hide) {
    KeepModalAboveDetails(watched, event->type() == QEvent::Show);
    return false;
  }
  if (event->type() != QEvent::KeyPress || !main_) return false;
  auto* widget = qobject_cast<QWidget*>(watched);
  if (!widget) return false;
  // Keyboard navigation of the menu bar keeps its Return.
  if (qobject_cast<QMenuBar*>(widget)) return false;
  QWidget* window = widget->window();
  const int number = window == main_.get() ? kMainWindow : window == details_ ? kDetailsWindow : -1;
  if (number < 0) return false;
  const auto* key = static_cast<QKeyEvent*>(event);
  int code = 0;
  switch (key->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      // The editable contact text takes Return as a line break.
      if (widget == main_->contactEditor && !main_->contactEditor->isReadOnly()) return false;
      code = kKeyReturn;
      break;
    case Qt::Key_Escape:
      code = kKeyEscape;
      break;
    case Qt::Key_F1:
      code = number == kMainWindow ? kMenuHelp : 0;
      break;
    case Qt::Key_Delete:
      if (widget != main_->orderList) return false;
      Post(ControlEvent(kMainWindow, kOrderListView, ControlEventType::DeleteKey));
      return true;
    default:
      return false;
  }
  if (code == 0) return false;
  UiEvent menu;
  menu.kind = EventKind::Menu;
  menu.window = number;
  menu.code = code;
  Post(menu);
  return true;
}

// A modal window (message box, file dialog, settings, About box) blocks
// every other window, so it must never lie below the details window that
// stays on top: while a modal window is shown, the details window is an
// ordinary window above the main window, and it stays on top again once
// the last modal window has gone.
void Desktop::KeepModalAboveDetails(QObject* watched, bool shown) {
  auto* window = qobject_cast<QWidget*>(watched);
  if (!window || !window->isWindow() || !window->isModal() || !details_ || window == details_) {
    return;
  }
  if (shown) {
    if (!modalsAboveDetails_.empty() || (details_->isVisible() && details_->OnTop())) {
      modalsAboveDetails_.insert(window);
      details_->SetOnTop(false);
    }
    return;
  }
  if (modalsAboveDetails_.erase(window) == 0 || !modalsAboveDetails_.empty()) return;
  if (details_->isVisible()) details_->SetOnTop(true);
}

void Desktop::OpenLink(const QString& link) { OpenExternal(LinkTarget(S(link))); }

// ------------------------------------------------------------ messages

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

// A file dialog's answer given in advance: the next queued name; with
// `scripted` and an empty queue the dialog counts as cancelled and is
// recorded as unanswered. Nothing when the real dialog is to be shown.
std::optional<std::optional<std::string>> Desktop::ScriptedFileName(const std::string& title) {
  if (!nextFileNames.empty()) {
    std::optional<std::string> name = nextFileNames.front();
    nextFileNames.pop_front();
    return name;
  }
  if (!scripted) return std::nullopt;
  unansweredDialogs.push_back(title);
  return std::optional<std::string>();
}

// The dialog's one file type: the description followed by the pattern in
// brackets, unless the description already ends with them.
static QString FileTypeFilter(const std::string& description, const std::string& pattern) {
  const QString shown = " (" + Q(pattern) + ")";
  const QString text = Q(description);
  return text.endsWith(shown) ? text : text + shown;
}

// The chosen file of a dialog run modally; nothing when cancelled.
static std::optional<std::string> RunFileDialog(QFileDialog& dialog) {
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return S(dialog.selectedFiles().front());
}

// The file dialog's list with its sizes and dates in German: the dialog's
// own model writes them in the session's locale, which in a C locale is
// English ("3 bytes", "9 Mar 2026 14:05:00").
class GermanSizesAndDates : public QIdentityProxyModel {
 public:
  using QIdentityProxyModel::QIdentityProxyModel;
  QVariant data(const QModelIndex& index, int role) const override {
    const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
    if (files && role == Qt::DisplayRole) {
      const QModelIndex source = mapToSource(index);
      if (index.column() == kSizeColumn && !files->isDir(source)) {
        return QLocale().formattedDataSize(files->size(source));
      }
      if (index.column() == kDateColumn) {
        const QDateTime changed = files->lastModified(source);
        if (changed.isValid()) return QLocale().toString(changed, QLocale::ShortFormat);
      }
    }
    return QIdentityProxyModel::data(index, role);
  }

 private:
  static constexpr int kSizeColumn = 1;  // name, size, type, date
  static constexpr int kDateColumn = 3;
};

// Qt's own dialog (the same on every desktop, with Qt's German texts), in
// the detail view at a size that shows its columns whole, with the places
// the program uses in its side bar beside the home folder.
void FitFileDialog(QFileDialog& dialog, const std::vector<std::string>& places) {
  dialog.setOption(QFileDialog::DontUseNativeDialog, true);
  dialog.setViewMode(QFileDialog::Detail);
  dialog.setProxyModel(new GermanSizesAndDates(&dialog));
  QList<QUrl> urls{QUrl::fromLocalFile(QDir::homePath())};
  for (const std::string& place : places) {
    const QString folder = QDir::cleanPath(Q(place));
    if (!folder.isEmpty() && QFileInfo(folder).isDir() && !urls.contains(QUrl::fromLocalFile(folder))) {
      urls << QUrl::fromLocalFile(folder);
    }
  }
  dialog.setSidebarUrls(urls);
  dialog.resize(kFileDialogWidth, kFileDialogHeight);
  // The side bar as wide as its longest name ("Bestellungen" and the
  // program's folders), the list takes the rest.
  auto* sidebar = dialog.findChild<QListView*>("sidebar");
  auto* splitter = dialog.findChild<QSplitter*>("splitter");
  if (sidebar && splitter && splitter->count() == 2) {
    const int side = std::min(sidebar->sizeHintForColumn(0) + 2 * sidebar->frameWidth() + kSidebarPadding,
                              kFileDialogWidth / 3);
    splitter->setSizes({side, kFileDialogWidth - side});
  }
  // Name, size, type and date: the name takes what the other three leave.
  if (auto* view = dialog.findChild<QTreeView*>("treeView")) {
    QHeaderView* header = view->header();
    header->setStretchLastSection(false);
    header->setSectionResizeMode(0, QHeaderView::Stretch);
    for (int column = 1; column < header->count(); ++column) {
      header->setSectionResizeMode(column, QHeaderView::ResizeToContents);
    }
  }
}

// The folder a dialog opens in: `folder` itself, or while it does not
// exist yet (the order folder before the first save) the nearest folder
// above it that does.
static QString ExistingFolder(const QString& folder) {
  QString path = QDir::cleanPath(folder);
  while (!path.isEmpty() && !QFileInfo(path).isDir()) {
    const QString parent = QFileInfo(path).path();
    if (parent == path) break;
    path = parent;
  }
  return path;
}

std::optional<std::string> Desktop::AskSaveFileName(const std::string& title,
                                                    const std::string& proposed,
                                                    const std::string& type_description,
                                                    const std::string& pattern) {
  // The proposal's folder is made when the first save needs it (the
  // order folder in the documents folder).
  QDir().mkpath(QFileInfo(Q(proposed)).path());
  dialogPlaces.push_back(proposed);
  if (auto answer = ScriptedFileName(title)) return *answer;
  const QString filter = FileTypeFilter(type_description, pattern);
  QFileDialog dialog(QApplication::activeWindow(), Q(title), Q(proposed), filter);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
  FitFileDialog(dialog, {OrderFolder(state_), state_.dataFolder});
  dialog.setLabelText(QFileDialog::Accept, "Speichern");
  dialog.setLabelText(QFileDialog::Reject, "Abbrechen");
  return RunFileDialog(dialog);
}

std::optional<std::string> Desktop::AskOpenFileName(const std::string& title,
                                                    const std::string& folder,
                                                    const std::string& type_description,
                                                    const std::string& pattern) {
  dialogPlaces.push_back(folder);
  if (auto answer = ScriptedFileName(title)) return *answer;
  const QString filter = FileTypeFilter(type_description, pattern);
  QFileDialog dialog(QApplication::activeWindow(), Q(title), ExistingFolder(Q(folder)), filter);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  if (type_description == kProgramFileType) {
    // Programs: executable files that exist.
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setFilter(QDir::AllDirs | QDir::Files | QDir::Executable | QDir::NoDotAndDotDot);
  } else {
    dialog.setFileMode(QFileDialog::AnyFile);  // names of files that do not exist yet
  }
  FitFileDialog(dialog, {OrderFolder(state_), state_.dataFolder});
  dialog.setLabelText(QFileDialog::Accept, QString::fromUtf8("Öffnen"));
  dialog.setLabelText(QFileDialog::Reject, "Abbrechen");
  return RunFileDialog(dialog);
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
      list->setItem(first + i, 0, new QTableWidgetItem(cells[0]));
      list->setItem(first + i, 1, new QTableWidgetItem(cells[1]));
      auto* price_item = new QTableWidgetItem(cells[2]);
      price_item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
      list->setItem(first + i, 2, price_item);
    }
  }
  pendingArticleRows_.clear();
  Q_EMIT model->dataChanged(model->index(first, 0), model->index(first + count - 1, 2));
  list->setUpdatesEnabled(updates);
}

void Desktop::SetArticlePrice(int row, const std::string& price) {
  PutPendingArticleRows();
  if (QTableWidgetItem* item = main_->articleList->item(row, 2)) item->setText(Q(price));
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

void Desktop::FitPriceColumn() {
  PutPendingArticleRows();
  main_->articleList->resizeColumnToContents(2);
}

void Desktop::SetListCaption(const std::string& text) { main_->listCaption->setText(Q(text)); }
void Desktop::SetListInfo(const std::string& text) {
  main_->listInfo->setText(Q(text));
  main_->listInfo->setToolTip(QString());
}

// The note stands where the search text is shown above the list; the
// tooltip holds it whole where the line is too narrow.
void Desktop::ShowSearchNote(const std::string& text) {
  main_->listInfo->setText(Q(text));
  main_->listInfo->setToolTip(Q(text));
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
    list->setItem(row, c, item);
  }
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

void Desktop::FitOrderColumn() {
  QTableWidget* list = main_->orderList;
  const int before = list->columnWidth(3);
  list->resizeColumnToContents(3);
  if (list->columnWidth(3) < before) list->setColumnWidth(3, before);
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

// With the net prices hidden, the net-price copy is not offered either: its
// option is disabled, and the order document is chosen in its place.
void Desktop::SetConditionsVisible(bool visible) {
  main_->conditionsList->setVisible(visible);
  main_->baseDiscountLabel->setVisible(visible);
  main_->OfferNetCopy(visible);
}

void Desktop::SetPriceColumnTitle(const std::string& title) {
  main_->articleList->horizontalHeaderItem(2)->setText(Q(title));
}

std::string DefaultOrderFolder() {
  const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  if (documents.isEmpty()) return std::string();
  return S(QDir(documents).filePath("Bestellungen")) + "/";
}

void Desktop::ShowSettingsWindow() { RunSettingsWindow(state_, *this); }

void Desktop::ShowAboutBox() { RunAboutBox(*this); }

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
