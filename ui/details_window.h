// The price information window ("Preisinformation"): the details text in
// the fixed font, the quantity field and its two buttons. A child window of
// the main window that the main loop opens, refreshes and closes.
#pragma once

#include <QWidget>

#include "screen/ui.h"
#include "ui/main_window.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace quendrik::ui {

class LinkTextEdit;

class DetailsWindow : public QWidget {
  Q_OBJECT
 public:
  // scale: 100 or 115, as the main window decided.
  DetailsWindow(QWidget* main_window, int scale, const QFont& default_font,
                const QFont& fixed_font, EventSink sink);

  // Opens the window (first time centred over the main window, later at
  // its remembered place) or brings it to the front, and shows `view`;
  // "Bestellen" ends up disabled.
  void Show(const DetailsView& view);
  // Remembers the place and hides the window; it no longer stays on top.
  void Close();
  // Keeps the window above all others without activating it; the
  // activation and the focus stay where they are.
  void StayOnTop();
  bool OnTop() const;
  // Sets or clears the stay-on-top hint of the shown window.
  void SetOnTop(bool on_top);

  LinkTextEdit* text = nullptr;
  QLineEdit* quantity = nullptr;
  QLabel* unit = nullptr;
  QPushButton* orderButton = nullptr;
  QPushButton* closeButton = nullptr;

 Q_SIGNALS:
  void linkClicked(const QString& link);

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void Emit(int control, ControlEventType type);
  QWidget* mainWindow_;
  EventSink sink_;
  QPoint remembered_{0, 0};
  bool placed_ = false;
};

}  // namespace quendrik::ui
