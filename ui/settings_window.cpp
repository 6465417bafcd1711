#include "ui/settings_window.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "ui/desktop.h"
#include "ui/main_window.h"
#include "ui/qt_text.h"

namespace quendrik::ui {

namespace {

// The window of the fixed layout, 30 pixels higher for the check box of
// the outputs' encoding at the foot of the program frame.
constexpr int kWidth = 440;
constexpr int kExtraHeight = 30;
constexpr int kHeight = 265 + kExtraHeight;
constexpr int kOffsetX = 110;  // from the main window's left edge
constexpr int kOffsetY = 80;   // from the main window's top edge

// Gives a control its name, number and accessible name or description,
// and places it.
template <typename T>
T* Place(T* widget, const char* name, int number, const QString& accessible, int x, int y, int w,
         int h) {
  widget->setObjectName(name);
  widget->setProperty(kControlProperty, number);
  SetAccessibleMeaning(widget, accessible);
  widget->setGeometry(x, y, w, h);
  return widget;
}

// A container with a thin one-line grey border. The border is a child of
// its own: a grey palette or a style sheet on the container would reach
// the controls inside, greying their texts or dropping DefaultFont.
QFrame* Frame(QWidget* parent, const char* name, int number, const QString& accessible, int x,
              int y, int w, int h) {
  auto* frame = Place(new QFrame(parent), name, number, accessible, x, y, w, h);
  auto* border = new QFrame(frame);
  border->setFrameStyle(QFrame::Box | QFrame::Plain);
  border->setLineWidth(1);
  QPalette grey = border->palette();
  grey.setColor(QPalette::WindowText, QColor(160, 160, 160));
  border->setPalette(grey);
  border->setGeometry(0, 0, w, h);
  border->setAttribute(Qt::WA_TransparentForMouseEvents);
  return frame;
}

// A push button that Return never clicks: Return belongs to Ok.
QPushButton* Button(QWidget* parent, const QString& text) {
  auto* button = new QPushButton(text, parent);
  button->setAutoDefault(false);
  button->setDefault(false);
  return button;
}

}  // namespace

SettingsWindow::SettingsWindow(QWidget* owner, const QFont& font, const SettingsChoices& choices,
                               UserInterface& ui)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), ui_(ui) {
  setObjectName("SettingsWindow");
  setProperty(kControlProperty, kSettingsWindow);
  setWindowTitle("Einstellungen");
  setAccessibleName("Einstellungen");
  setFont(font);
  setFixedSize(kWidth, kHeight);
  setModal(true);

  // Each control that Alt and a letter reaches has a letter of its own
  // (the texts shown are the same without the underline).
  QFrame* display = Frame(this, "PriceDisplayFrame", kPriceDisplayFrame,
                          "Preisanzeige", 5, 5, 430, 85);
  hideNetPrices = Place(new QCheckBox(" &Keine Rabatte und Nettopreise zeigen", display),
                        "HideNetPrices", kHideNetPrices, "Keine Rabatte und Nettopreise zeigen",
                        10, 15, 270, 25);
  permanent = Place(new QCheckBox(" &dauerhaft", display), "HideNetPricesPermanent",
                    kHideNetPricesPermanent, "dauerhaft", 290, 15, 120, 25);
  listPriceLabel = Place(new QLabel("In Artikel-Liste:", display), "ListPriceLabel",
                         kListPriceLabel, "In Artikel-Liste", 10, 53, 160, 22);
  listShowsNet = Place(new QRadioButton("&Nettopreise", display), "ListShowsNet", kListShowsNet,
                       "Nettopreise", 170, 50, 120, 20);
  listShowsGross = Place(new QRadioButton("&Bruttopreise", display), "ListShowsGross",
                         kListShowsGross, "Bruttopreise", 290, 50, 120, 20);

  QFrame* editor = Frame(this, "EditorFrame", kEditorFrame, "Bearbeitungsprogramm", 5, 95, 430,
                         120 + kExtraHeight);
  auto* editor_text = new QLabel("Programm zum Bearbeiten/Drucken der Bestellung:", editor);
  editor_text->setGeometry(10, 15, 400, 20);
  // The desktop's text editor and LibreOffice Writer; the stored choice
  // keeps its number (0 and 1), so settings written elsewhere still fit.
  editorNotepad = Place(new QRadioButton("&Texteditor", editor), "EditorNotepad", kEditorNotepad,
                        "Texteditor", 10, 45, 140, 20);
  editorWord = Place(new QRadioButton("&LibreOffice Writer", editor), "EditorWord", kEditorWord,
                     "LibreOffice Writer", 140, 45, 150, 20);
  editorOther = Place(new QRadioButton("&anderes", editor), "EditorOther", kEditorOther,
                      "anderes Programm", 290, 45, 120, 20);
  editorPath = Place(new QLineEdit(editor), "EditorPath", kEditorPath, "Programmpfad", 10, 80,
                     360, 23);
  editorBrowse = Place(Button(editor, "..."), "EditorBrowse", kEditorBrowse, "Programm suchen",
                       380, 80, 35, 23);
  // Linux programs read UTF-8; Windows programs an 8-bit code page.
  outputWindows1252 =
      Place(new QCheckBox(QString::fromUtf8(" Ausgabe in &Windows-1252 (für Windows-Programme)"),
                          editor),
            "OutputWindows1252", kOutputWindows1252,
            QString::fromUtf8("Ausgabe in Windows-1252 (für Windows-Programme)"), 10, 112, 405, 25);

  okButton = Place(Button(this, "&Ok"), "SettingsOk", kSettingsOk, "Ok", 115, 227 + kExtraHeight,
                   100, 25);
  cancelButton = Place(Button(this, "abb&rechen"), "SettingsCancel", kSettingsCancel, "abbrechen",
                       225, 227 + kExtraHeight, 100, 25);

  hideNetPrices->setChecked(choices.hideNetPrices);
  permanent->setChecked(choices.permanent);
  (choices.listGross ? listShowsGross : listShowsNet)->setChecked(true);
  QRadioButton* editors[3] = {editorNotepad, editorWord, editorOther};
  editors[choices.editorChoice]->setChecked(true);
  editorPath->setText(Q(choices.editorPath));
  outputWindows1252->setChecked(choices.outputWindows1252);
  UpdateEnabled();

  connect(hideNetPrices, &QCheckBox::toggled, this, [this] { UpdateEnabled(); });
  for (QRadioButton* option : editors) {
    connect(option, &QRadioButton::toggled, this, [this] { UpdateEnabled(); });
  }
  connect(editorBrowse, &QPushButton::clicked, this, [this] { Browse(); });
  connect(okButton, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

SettingsChoices SettingsWindow::Choices() const {
  SettingsChoices choices;
  choices.hideNetPrices = hideNetPrices->isChecked();
  choices.permanent = permanent->isChecked();
  choices.listGross = listShowsGross->isChecked();
  choices.editorChoice = editorWord->isChecked()    ? kEditorChoiceWord
                         : editorOther->isChecked() ? kEditorChoiceOther
                                                    : kEditorChoiceNotepad;
  choices.editorPath = S(editorPath->text());
  choices.outputWindows1252 = outputWindows1252->isChecked();
  return choices;
}

void SettingsWindow::UpdateEnabled() {
  const SettingsEnabled enabled = SettingsEnabledFor(Choices());
  permanent->setEnabled(enabled.permanent);
  listPriceLabel->setEnabled(enabled.listChoice);
  listShowsNet->setEnabled(enabled.listChoice);
  listShowsGross->setEnabled(enabled.listChoice);
  editorPath->setEnabled(enabled.editorPath);
  editorBrowse->setEnabled(enabled.editorPath);
}

// A cancelled chooser leaves the path as it was. Programs carry no
// extension here; the filter "Program" shows the executable files.
void SettingsWindow::Browse() {
  const std::optional<std::string> chosen = ui_.AskOpenFileName("Editor", "", kProgramFileType, "*");
  if (chosen) editorPath->setText(Q(*chosen));
}

// Return and Enter confirm from every control, Escape cancels; the
// controls themselves leave these keys to the window.
void SettingsWindow::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      accept();
      return;
    case Qt::Key_Escape:
      reject();
      return;
    default:
      QDialog::keyPressEvent(event);
  }
}

// The window has no close box: only Ok and Cancel end it.
void SettingsWindow::closeEvent(QCloseEvent* event) { event->ignore(); }

// Built anew from this run's settings each time; Ok applies the choices
// after the window is gone and the main window is active again.
void RunSettingsWindow(AppState& state, Desktop& desktop) {
  MainWindow* main = desktop.mainWindow();
  SettingsWindow window(main, desktop.defaultFont(), InitialSettingsChoices(state.settings),
                        desktop);
  const QPoint at = main->frameGeometry().topLeft();
  window.move(at.x() + kOffsetX, at.y() + kOffsetY);
  const bool ok = window.exec() == QDialog::Accepted;
  const SettingsChoices choices = window.Choices();
  window.hide();
  main->activateWindow();
  if (ok) ApplySettings(state, desktop, choices);
}

}  // namespace quendrik::ui
