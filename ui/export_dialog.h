// "Preise exportieren": the customer's prices for their own business
// software. The dialog asks what (the whole catalogue, the product group
// selected in the tree, or the current order), the format (DATANORM 4,
// DATANORM 5 or a CSV table), the prices (net prices, not offered while
// they are hidden, or list prices with discount groups) and the folder
// (a folder of its own, by default "Quendrik-Preise" in the documents
// folder), then runs the export with a progress
// bar that "Abbrechen" stops; a stopped export leaves nothing behind.
#pragma once

#include <QDialog>
#include <QString>
#include <memory>
#include <vector>

#include "app/price_export.h"
#include "app/state.h"

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;

namespace quendrik::ui {

class ExportDialog : public QDialog {
  Q_OBJECT
 public:
  // Opens over `owner` with the state's selected group and order; asks and
  // tells through `ui`.
  ExportDialog(QWidget* owner, AppState& state, UserInterface& ui);
  // The same with the program's message boxes.
  ExportDialog(QWidget* owner, AppState& state);
  ~ExportDialog() override;

  // The request the controls describe (folder with a trailing "/").
  ExportRequest Request() const;
  // Whether an export is running.
  bool Running() const { return running_; }
  // What the last export said (summary or reason), for the message box and
  // for tests.
  const QString& Outcome() const { return outcome_; }

  QRadioButton* wholeCatalogue = nullptr;
  QRadioButton* selectedGroup = nullptr;
  QRadioButton* currentOrder = nullptr;
  QRadioButton* datanorm4 = nullptr;
  QRadioButton* datanorm5 = nullptr;
  QRadioButton* csvTable = nullptr;
  QRadioButton* netPrices = nullptr;
  QRadioButton* listPrices = nullptr;
  QLineEdit* folder = nullptr;
  QPushButton* chooseFolder = nullptr;
  QProgressBar* progress = nullptr;
  QPushButton* exportButton = nullptr;
  QPushButton* cancelButton = nullptr;

 protected:
  void reject() override;

 private:
  // Asks before replacing files, then exports; the window stays usable.
  void Export();
  // Disables (or enables again) every input while an export runs.
  void HoldInputs(bool hold);

  AppState& state_;
  std::unique_ptr<UserInterface> ownUi_;
  UserInterface* ui_;
  std::vector<QWidget*> inputs_;  // the choices, the folder and "Exportieren"
  bool running_ = false;
  bool cancel_ = false;
  QString outcome_;
};

// Opens the dialog over `owner` (window-modal, deleted when closed).
void OpenExportDialog(QWidget* owner, AppState& state);

}  // namespace quendrik::ui
