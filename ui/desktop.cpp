// The desktop front end's frame: Qt's set-up, the windows built and shown,
// every event fed through the main loop, Return, Escape and F1 as menu
// events, and modal windows kept above the details window. The rest of
// the UserInterface lies beside it: desktop_controls.cpp (the windows'
// controls), desktop_messages.cpp (questions and message boxes),
// desktop_file_dialogs.cpp, desktop_clipboard.cpp and desktop_programs.cpp
// (other programs started).
#include "ui/desktop.h"

#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QFileInfo>
#include <QFontDatabase>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QWindow>
#include <string>
#include <string_view>
#include <QScreen>
#include <QStyle>
#include <QTableWidget>
#include <QTimer>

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

void QuendrikInitResources();

namespace quendrik::ui {

namespace {

// Tahoma's metric-compatible free version (Debian package fonts-wine), in
// a folder that fontconfig does not list.
const char* const kTahomaFiles[] = {"/usr/share/wine/fonts/tahoma.ttf",
                                    "/usr/share/wine/fonts/tahomabd.ttf"};
// Courier New, else its metric-compatible stand-in (fonts-liberation).
const char* const kFixedFamilies[] = {"Courier New", "Liberation Mono"};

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
  InstallAccessibleRoles();
  qtTexts_ = new QTranslator(this);
  if (qtTexts_->load("qtbase_de", QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    QCoreApplication::installTranslator(qtTexts_);
  }
}

Desktop::~Desktop() {
  qApp->removeEventFilter(this);
  RemoveAccessibleRoles();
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
      // The mail link reached with Tab opens on Return.
      if (widget == main_->Control(kMailLink)) return false;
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

void Desktop::ShowSettingsWindow() { RunSettingsWindow(state_, *this); }

void Desktop::ShowAboutBox() { RunAboutBox(*this); }

}  // namespace quendrik::ui
