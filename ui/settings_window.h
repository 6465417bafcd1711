// The settings window ("Einstellungen"), run modally over the main window.
#pragma once

#include <QDialog>

#include "app/settings_window.h"
#include "app/state.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace quendrik::ui {

class Desktop;

// The window's controls, placed as its table gives them, opened with
// `choices`. Every change of a choice updates the enabled states; Return
// anywhere is Ok (accept), Escape is Cancel (reject); there is no close box.
// "..." asks `ui` for a program and puts the chosen path into EditorPath.
class SettingsWindow : public QDialog {
  Q_OBJECT
 public:
  SettingsWindow(QWidget* owner, const QFont& font, const SettingsChoices& choices,
                 UserInterface& ui);

  // What the controls say now.
  SettingsChoices Choices() const;

  QCheckBox* hideNetPrices = nullptr;
  QCheckBox* permanent = nullptr;
  QLabel* listPriceLabel = nullptr;
  QRadioButton* listShowsNet = nullptr;
  QRadioButton* listShowsGross = nullptr;
  QRadioButton* editorNotepad = nullptr;
  QRadioButton* editorWord = nullptr;
  QRadioButton* editorOther = nullptr;
  QLineEdit* editorPath = nullptr;
  QPushButton* editorBrowse = nullptr;
  QCheckBox* outputWindows1252 = nullptr;
  QPushButton* okButton = nullptr;
  QPushButton* cancelButton = nullptr;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void UpdateEnabled();
  void Browse();
  UserInterface& ui_;
};

// Runs the settings window until Ok or Cancel; Ok changes the settings of
// this run and the main window's price display.
void RunSettingsWindow(AppState& state, Desktop& desktop);

}  // namespace quendrik::ui
