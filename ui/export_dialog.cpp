#include "ui/export_dialog.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QVBoxLayout>

#include "platform/system.h"
#include "pricing/format.h"
#include "ui/message_box.h"

namespace quendrik::ui {

namespace {

QString Q(const std::string& utf8) { return QString::fromUtf8(utf8.c_str(), static_cast<int>(utf8.size())); }

// A name from the catalogue as a button's text shows it: an "&" in it
// ("Fittings & Zubehör") is no mnemonic.
QString Shown(QString name) { return name.replace(QLatin1Char('&'), QLatin1String("&&")); }

// A titled box holding its radio buttons one under the other.
QGroupBox* Choices(QWidget* parent, const QString& title, std::initializer_list<QRadioButton*> buttons) {
  // The buttons arrive as children of the dialog; addWidget moves them into the box, which makes
  // each box an exclusive group of its own.
  auto* box = new QGroupBox(title, parent);
  auto* layout = new QVBoxLayout(box);
  for (QRadioButton* b : buttons) layout->addWidget(b);
  return box;
}

}  // namespace

namespace {

// The program's message boxes, for the dialog opened from the menu.
class MessageBoxUi : public UserInterface {
 public:
  Answer ShowMessage(const std::string& text, MessageKind kind) override { return RunMessageBox(text, kind); }
};

}  // namespace

ExportDialog::ExportDialog(QWidget* owner, AppState& state)
    : ExportDialog(owner, state, *new MessageBoxUi) {
  // ui_ already points at the new MessageBoxUi, so ownUi_ takes ownership here. With the other
  // constructor ownUi_ stays empty and the caller's `ui` must outlive the dialog.
  ownUi_.reset(ui_);
}

ExportDialog::~ExportDialog() = default;

void OpenExportDialog(QWidget* owner, AppState& state) {
  // On the heap because open() returns at once, while the dialog lives on until it is closed.
  auto* dialog = new ExportDialog(owner, state);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->open();
}

ExportDialog::ExportDialog(QWidget* owner, AppState& state, UserInterface& ui)
    : QDialog(owner), state_(state), ui_(&ui) {
  setWindowTitle(QString::fromUtf8(" Preise exportieren"));
  setAccessibleName(QString::fromUtf8("Preise exportieren"));
  setObjectName("ExportDialog");
  setModal(true);

  wholeCatalogue = new QRadioButton("&Ganzer Katalog", this);
  const int group = state_.browse.selectedGroup;
  const bool has_group = group > 0 && static_cast<size_t>(group) < state_.groups.size();
  selectedGroup = new QRadioButton(
      has_group ? QString::fromUtf8("&Warengruppe „%1“").arg(Shown(Q(state_.groups[static_cast<size_t>(group)].name)))
                : QString("&Warengruppe (in der Auswahl markieren)"),
      this);
  selectedGroup->setEnabled(has_group);
  currentOrder = new QRadioButton(
      QString::fromUtf8("Aktuelle &Bestellung (%1 Positionen)").arg(Q(FormatCount(static_cast<int64_t>(state_.order.lines.size())))),
      this);
  currentOrder->setEnabled(!state_.order.lines.empty());

  datanorm4 = new QRadioButton("DATANORM &4", this);
  datanorm5 = new QRadioButton("DATANORM &5", this);
  csvTable = new QRadioButton("&CSV-Tabelle", this);

  netPrices = new QRadioButton("&Nettopreise", this);
  listPrices = new QRadioButton("&Listenpreise mit Rabattgruppen", this);
  // While net prices are hidden (someone else may be looking) they are not
  // offered at all.
  const bool hidden = state_.settings.netHidden != 0 || state_.settings.netHiddenPermanent != 0;
  netPrices->setVisible(!hidden);
  // Nor are the discounts and special prices: only the list prices go out.
  if (hidden) listPrices->setText("&Listenpreise (ohne Rabatte und Sonderpreise)");

  folder = new QLineEdit(this);
  folder->setObjectName("ExportFolder");
  QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  if (documents.isEmpty()) documents = QDir::homePath();
  // The set needs a folder of its own, replaced as a whole by each export.
  folder->setText(QDir(documents).filePath("Quendrik-Preise"));
  folder->setToolTip(QString::fromUtf8("Ein Ordner nur für den Export: jeder Export ersetzt ihn als Ganzes, "
                                       "so findet die Warenwirtschaft immer einen vollständigen Satz."));
  chooseFolder = new QPushButton(QString::fromUtf8("Wä&hlen..."), this);
  connect(chooseFolder, &QPushButton::clicked, this, [this] {
    const QString chosen = QFileDialog::getExistingDirectory(this, "Ordner für den Export", folder->text());
    if (!chosen.isEmpty()) folder->setText(chosen);
  });

  progress = new QProgressBar(this);
  progress->setRange(0, 1);
  progress->setValue(0);
  progress->setTextVisible(true);
  exportButton = new QPushButton("&Exportieren", this);
  exportButton->setDefault(true);
  cancelButton = new QPushButton("&Abbrechen", this);
  connect(exportButton, &QPushButton::clicked, this, &ExportDialog::Export);
  connect(cancelButton, &QPushButton::clicked, this, &ExportDialog::reject);

  auto* layout = new QVBoxLayout(this);
  QGroupBox* what = Choices(this, "Was", {wholeCatalogue, selectedGroup, currentOrder});
  QGroupBox* format = Choices(this, "Format", {datanorm4, datanorm5, csvTable});
  QGroupBox* prices = Choices(this, "Preise", {netPrices, listPrices});
  inputs_ = {what, format, prices, folder, chooseFolder, exportButton};
  layout->addWidget(what);
  auto* row = new QHBoxLayout;
  row->addWidget(format);
  row->addWidget(prices);
  layout->addLayout(row);
  auto* where = new QHBoxLayout;
  auto* folder_label = new QLabel("&Ordner:", this);
  folder_label->setBuddy(folder);
  where->addWidget(folder_label);
  where->addWidget(folder, 1);
  where->addWidget(chooseFolder);
  layout->addLayout(where);
  layout->addWidget(progress);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(exportButton);
  buttons->addWidget(cancelButton);
  layout->addLayout(buttons);
  // Checked once they sit in their boxes: radio buttons exclude each other
  // within their parent.
  wholeCatalogue->setChecked(true);
  datanorm4->setChecked(true);
  (hidden ? listPrices : netPrices)->setChecked(true);
  resize(520, sizeHint().height());
}

ExportRequest ExportDialog::Request() const {
  ExportRequest r;
  r.scope = currentOrder->isChecked()    ? ExportScope::Order
            : selectedGroup->isChecked() ? ExportScope::Group
                                         : ExportScope::Catalogue;
  r.group = static_cast<size_t>(std::max(0, state_.browse.selectedGroup));
  r.format = csvTable->isChecked() ? ExportFormat::Csv
             : datanorm5->isChecked() ? ExportFormat::Datanorm5
                                      : ExportFormat::Datanorm4;
  r.netHidden = state_.settings.netHidden != 0 || state_.settings.netHiddenPermanent != 0;
  r.prices = netPrices->isChecked() && !r.netHidden ? ExportPrices::Net : ExportPrices::List;
  r.folder = folder->text().toStdString();
  if (r.folder.empty() || r.folder.back() != '/') r.folder += '/';
  r.date = ExportDateToday();
  return r;
}

// A box disabled and enabled again gives its buttons back the state each
// had (a group button without a selected group stays disabled).
void ExportDialog::HoldInputs(bool hold) {
  for (QWidget* input : inputs_) input->setEnabled(!hold);
}

// "Abbrechen" while an export runs stops it; otherwise it closes.
void ExportDialog::reject() {
  if (running_) {
    // Escape and the window's close box come through here too. Closing now could delete the dialog
    // while Export is still on the stack, so only the flag is set.
    cancel_ = true;
    return;
  }
  QDialog::reject();
}

// The export reads through its own article file and article, so that what
// the main window does meanwhile (a copied number looked up) does not
// disturb it; events are handled between two blocks of articles.
void ExportDialog::Export() {
  const ExportRequest request = Request();
  // The documents folder of a new account may not be there yet.
  if (!QDir().mkpath(QFileInfo(folder->text()).dir().path())) {
    outcome_ = QString::fromUtf8("Der Ordner %1 kann nicht angelegt werden").arg(folder->text());
    ui_->ShowMessage(outcome_.toStdString(), MessageKind::Warning);
    return;
  }
  const std::vector<std::string> existing = ExistingExportFiles(request);
  if (!existing.empty()) {
    std::string text = "Im Ordner liegt schon ein Export:\n";
    for (const std::string& name : existing) text += "  " + name + "\n";
    text += "Ersetzen?";
    if (ui_->ShowMessage(text, MessageKind::Question) != Answer::Yes) return;
  }
  ArticleFile own;
  const bool private_file = !state_.articles.inMemory;
  if (private_file && !OpenArticleFile(own, state_.programFolder + "Artikel.dat")) {
    outcome_ = "Artikel.dat kann nicht gelesen werden";
    ui_->ShowMessage(outcome_.toStdString(), MessageKind::Warning);
    return;
  }
  ArticleFile& articles = private_file ? own : state_.articles;
  Article current;
  ExportSources sources{articles,
                        state_.discount,
                        state_.groups,
                        state_.branch,
                        state_.order,
                        state_.browse.highestGroupCode,
                        current};
  running_ = true;
  cancel_ = false;
  HoldInputs(true);
  progress->setValue(0);
  ExportSummary summary;
  std::string error;
  const bool ok = ExportCustomerPrices(request, sources, [this](int64_t done, int64_t total) {
    progress->setRange(0, static_cast<int>(std::min<int64_t>(total, 1 << 30)));
    progress->setValue(static_cast<int>(std::min<int64_t>(done, 1 << 30)));
    QApplication::processEvents();
    return !cancel_;
  }, summary, error);
  if (private_file) CloseArticleFile(own);
  running_ = false;
  HoldInputs(false);
  if (!ok) {
    progress->setValue(0);
    outcome_ = Q(error == "Abgebrochen" ? "Export abgebrochen: nichts geschrieben" : "Nichts geschrieben: " + error);
    ui_->ShowMessage(outcome_.toStdString(), MessageKind::Warning);
    return;
  }
  std::string text = FormatCount(summary.articles) + " Artikel";
  if (summary.withoutPrice > 0) {
    text += ", davon ";
    text += FormatCount(summary.withoutPrice);
    text += " ohne Preis";
  }
  text += " exportiert nach\n";
  text += request.folder;
  text += ':';
  for (const std::string& path : summary.files) {
    text += "\n  ";
    text += FilePart(path);
  }
  for (const std::string& note : ExportNotes(request, summary, state_.discount)) {
    text += '\n';
    text += note;
    text += '.';
  }
  if (summary.missing > 0) {
    text += '\n';
    text += FormatCount(summary.missing);
    text += " Positionen nicht mehr im Katalog.";
  }
  outcome_ = Q(text);
  ui_->ShowMessage(text, MessageKind::Note);
  accept();
}

}  // namespace quendrik::ui
