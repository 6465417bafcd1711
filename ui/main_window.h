// The main window: header strip, five tabs, menus and status bar, placed
// as the window's table of controls gives them. It shows what the engine
// computes and turns every signal of its controls into a UiEvent; it
// decides nothing itself.
#pragma once

#include <QMainWindow>
#include <QPoint>
#include <array>
#include <functional>
#include <map>
#include <optional>

#include "app/dispatch.h"
#include "app/main_window.h"
#include "app/state.h"

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTableWidget;
class QTreeWidget;
class QTreeWidgetItem;
class QTimer;
class QGroupBox;
class QFrame;

namespace quendrik::ui {

// The laid-out width of the article number columns; a longer number
// widens its column (Desktop::FitPriceColumn, FitOrderColumn).
inline constexpr int kNumberColumnWidth = 85;

// Tells a screen reader what a control is for. A text control shows
// information: its own text stays its accessible name, so that a screen
// reader reads it, and `meaning` becomes its description; any other
// control gets `meaning` as its name.
void SetAccessibleMeaning(QWidget* widget, const QString& meaning);

// Names row `row` of a list for screen readers by its key (the article
// number, the condition group) instead of its number; the row titles are
// not shown.
void NameRow(QTableWidget* list, int row, const QString& key);

class LinkTextEdit;

using EventSink = std::function<void(const UiEvent&)>;

class MainWindow : public QMainWindow {
  Q_OBJECT
 public:
  // Builds every control (hidden window) from the loaded state: the
  // conditions list from the discount body, the contact list, the branch
  // list and the settings "Vhaus" and "zHd".
  MainWindow(AppState& state, const QFont& default_font, const QIcon& icon, EventSink sink);

  // Adjusts the heights of the tab panel and its pages to the window's
  // current inner height (LayoutMainWindow).
  void LayoutMainWindow();

  // Offers "Beleg mit Nettopreisen" or not (net prices hidden); a chosen
  // net-price copy that is no longer offered gives way to "Bestellung".
  void OfferNetCopy(bool offered);
  // The order tab's buttons and shortcuts that send the document or take a
  // list (ui/order_sending.cpp); built with the order tab.
  void BuildSendingControls(QWidget* order_page);

  // The control with this number, or nullptr.
  QWidget* Control(int number) const;
  // The height of the normal frame above the inner area (caption and top
  // border); the current one while the frame has not been measured.
  int FrameTop() const {
    return normalFrameTop_.value_or(geometry().top() - frameGeometry().top());
  }

  // The number of a control (0 for widgets without one).
  static int ControlNumber(const QWidget* widget);
  QAction* MenuItem(int number) const;
  QMenu* PopupMenu(int menu) const;

  // Controls the seam reads and writes.
  QTabWidget* tabs = nullptr;
  QTreeWidget* tree = nullptr;
  QRadioButton* byName = nullptr;
  QRadioButton* byNumber = nullptr;
  QLineEdit* searchText = nullptr;
  QPushButton* listButton = nullptr;
  QLabel* selectedGroupLabel = nullptr;
  QLabel* listCaption = nullptr;
  QLabel* listInfo = nullptr;
  QTableWidget* articleList = nullptr;
  QLabel* orderFileLabel = nullptr;
  QTableWidget* orderList = nullptr;
  QComboBox* branchCombo = nullptr;
  QLineEdit* attentionText = nullptr;
  std::array<QRadioButton*, 4> outputOptions{};
  // "Als PDF speichern...", "Drucken...", "Per E-Mail senden..." on the
  // order tab, for the document kind chosen among outputOptions.
  std::array<QPushButton*, 3> sendButtons{};
  QTableWidget* conditionsList = nullptr;
  QLabel* baseDiscountLabel = nullptr;
  QComboBox* contactCombo = nullptr;
  LinkTextEdit* contactEditor = nullptr;
  std::array<QLabel*, 5> statusFields{};
  // The outer place the window was given when it was built.
  QPoint startPlace;
  // The tree item of every entry of the group tree (index = entry).
  std::vector<QTreeWidgetItem*> treeItems;

 Q_SIGNALS:
  // The maximise command, once the window is back at the place and height
  // it had before the window manager acted.
  void maximiseRequested();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void changeEvent(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Emit(int control, ControlEventType type);
  void EmitMenu(int item);
  void Number(QWidget* widget, int number, const char* name, const QString& accessible);
  QWidget* BuildSelectionTab();
  QWidget* BuildListTab();
  QWidget* BuildOrderTab();
  QWidget* BuildConditionsTab();
  QWidget* BuildContactTab();
  void BuildMenus();
  void BuildStatusBar();
  // Takes the caption and frame height from the window's real frame, once
  // the desktop has framed it, and bounds the height by it.
  void RefreshFrameMetrics();
  QMargins CurrentFrameMargins() const;

  AppState& state_;
  EventSink sink_;
  MainWindowWidths widths_;
  int pageHeight_ = 0;   // I
  std::map<int, QWidget*> controls_;
  std::map<int, QAction*> menuItems_;
  QMenu* orderFileMenu_ = nullptr;
  QMenu* orderLineMenu_ = nullptr;
  QFrame* infoFrame_ = nullptr;
  std::vector<QWidget*> pageHigh_;  // the controls that take the page height I
  // The maximise command waits until the window manager has given the
  // window back its former geometry: the timer runs again with every
  // geometry or state change and fires once they have stopped.
  QTimer* maximiseSettle_ = nullptr;
  int settleRounds_ = 0;
  // The normal frame's caption and top border, once measured (from then
  // on the caption height is the real frame's).
  std::optional<int> normalFrameTop_;
};

}  // namespace quendrik::ui
