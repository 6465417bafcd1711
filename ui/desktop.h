// The desktop front end: implements the engine's UserInterface on the Qt
// windows, feeds every event of those windows through the main loop's
// HandleEvent, and stands in for the Windows facilities the program uses
// (clipboard watch, Return/Escape/F1 keys, maximise command, links).
//
// Tests drive it as a user would and answer its message boxes and file
// dialogs in advance through nextAnswers and nextFileNames.
#pragma once

#include <QFont>
#include <QIcon>
#include <QObject>
#include <QProcess>
class QTranslator;
class QFileDialog;
class QPrintPreviewDialog;
#include <array>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/dispatch.h"
#include "app/state.h"
#include "screen/ui.h"

namespace quendrik::ui {

class MainWindow;
class DetailsWindow;

// Prepares a file dialog of the program: Qt's own dialog in the detail
// view, large enough for its columns, with the home folder and `places`
// (those that exist) in its side bar.
void FitFileDialog(QFileDialog& dialog, const std::vector<std::string>& places);

// The desktop's documents folder (xdg-user-dir DOCUMENTS) + "Bestellungen/",
// where order files go by default.
std::string DefaultOrderFolder();
// The desktop's documents folder (xdg-user-dir DOCUMENTS), ending with "/";
// empty when the desktop names none.
std::string DocumentsFolder();

class Desktop : public QObject, public UserInterface {
  Q_OBJECT
 public:
  explicit Desktop(AppState& state);
  ~Desktop() override;

  // The fonts, the icon and the screen's work area and density (start-up,
  // before the product groups are read).
  void LoadScreenResources();

  // Builds the main window and the details window (hidden), fills the
  // contact tab; false when the window cannot be made.
  bool BuildMainWindow();

  // The rest of opening the main window: clipboard watch, group tree,
  // first tab, root group, the window shown.
  void ShowMainWindow();

  // Called when the main loop ends (the user quit); the program then runs
  // the shutdown sequence. The default ends Qt's event loop.
  std::function<void()> onQuit;

  // Feeds one event through the main loop. Events that arrive while an
  // event is being handled come from the program's own changes to its
  // controls and are dropped, except the clipboard message and the focus
  // events, which run after it.
  void Post(const UiEvent& event);

  // The clipboard's text changed (the clipboard watch).
  void ClipboardChanged(const std::string& text);
  // Whether the platform announces the clipboard again each time the
  // program becomes active (Wayland); set when the main window is shown.
  bool clipboardRepeatsOnActivation = false;

  MainWindow* mainWindow() const { return main_.get(); }
  DetailsWindow* detailsWindow() const { return details_; }
  const QFont& defaultFont() const { return defaultFont_; }
  const QFont& fixedFont() const { return fixedFont_; }

  // Test seams: answers of the next message boxes and file dialogs
  // (nullopt: cancelled), and what the boxes said.
  std::deque<Answer> nextAnswers;
  std::deque<std::optional<std::string>> nextFileNames;
  bool scripted = false;  // never show a box or dialog; unanswered ones fail
  std::vector<std::pair<std::string, MessageKind>> shownMessages;
  std::vector<std::string> unansweredDialogs;
  std::vector<std::string> openedExternally;
  std::vector<std::string> dialogPlaces;  // each file dialog's proposal or folder

  // UserInterface.
  Answer ShowMessage(const std::string& text, MessageKind kind) override;
  std::optional<std::string> AskSaveFileName(const std::string& title, const std::string& proposed,
                                             const std::string& type_description,
                                             const std::string& pattern) override;
  std::optional<std::string> AskOpenFileName(const std::string& title, const std::string& folder,
                                             const std::string& type_description,
                                             const std::string& pattern) override;
  void ShowErrorBox(const std::string& title, const std::string& text) override;
  void Beep() override;
  void SetWaitCursor() override;
  void ShowTab(int tab) override;
  void FocusControl(int control) override;
  void SetStatusField(int index, const std::string& text) override;
  void AddTreeItem(const std::string& name, int depth, int entry) override;
  void SelectRootTreeItem() override;
  void SetListButtonEnabled(bool enabled) override;
  void SetSelectedGroupLabel(const std::string& text) override;
  void SetSearchOption(bool by_number) override;
  void ClearArticleRows() override;
  void AppendArticleRow(const std::string& number, const std::string& description,
                        const std::string& price) override;
  void SetArticlePrice(int row, const std::string& price) override;
  int SelectedArticleRow() override;
  void SelectArticleRow(int row) override;
  void FitPriceColumn() override;
  void SetListCaption(const std::string& text) override;
  void SetListInfo(const std::string& text) override;
  void ShowSearchNote(const std::string& text) override;
  void ShowDetails(const DetailsView& view) override;
  void CloseDetails() override;
  void ClearOrderRows() override;
  void AppendOrderRow(const std::array<std::string, 4>& columns) override;
  int SelectedOrderRow() override;
  void SelectOrderRow(int row) override;
  void FitOrderColumn() override;
  void SetOrderFileName(const std::string& label, const std::string& tooltip) override;
  int FocusedControl(int window) override;
  int CurrentTab() override;
  int SelectedTreeItem() override;
  std::string SearchText() override;
  bool SearchByNumberChosen() override;
  std::string QuantityText() override;
  int SelectedBranch() override;
  std::string AttentionText() override;
  OutputKind ChosenOutput() override;
  WindowGeometry MainWindowGeometry() override;
  void SelectAllSearchText() override;
  void SetOrderButtonEnabled(bool enabled) override;
  void SetPopupItemEnabled(int item, bool enabled) override;
  void ShowPopupMenu(int menu, int x, int y, bool at_mouse) override;
  void KeepDetailsOnTop() override;
  void MoveMainWindow(int top, int inner_height) override;
  void SetContactTitles(const std::vector<std::string>& titles) override;
  void SelectContactItem(int index) override;
  int SelectedContactItem() override;
  void SetContactText(const std::string& text) override;
  std::string ContactText() override;
  bool ContactModified() override;
  void ClearContactModified() override;
  void OpenExternal(const std::string& target) override;
  void SetConditionsVisible(bool visible) override;
  void SetPriceColumnTitle(const std::string& title) override;
  void ShowSettingsWindow() override;
  void ShowAboutBox() override;
  void ShowHelpFile() override;
  // The document's pages (ui/desktop_sending.cpp).
  bool DocumentPdf(const DocumentPages& pages, std::string& pdf, std::string& error) override;
  void PrintPages(const DocumentPages& pages) override;
  bool StartProgramWith(const std::string& program, const std::vector<std::string>& arguments,
                        const std::string& folder) override;
  std::string ClipboardText() override;
  void ShowCopyableMessage(const std::string& text, MessageKind kind) override;

  // Test seam: called with the print preview dialog in place of showing it
  // (the dialog is set up and connected as for the user).
  std::function<void(QPrintPreviewDialog&)> printPreviewHook;
  // The programs started with StartProgramWith, each as "program|arg|arg".
  std::vector<std::string> startedPrograms;

  // The CHM viewers tried for help, in order, and the program that opens
  // links, folders and the manual; a test may put stand-ins and let a
  // scripted desktop start them.
  std::vector<std::string> helpViewers = {"xchm", "kchmviewer"};
  std::string opener = "xdg-open";
  bool startWhenScripted = false;
  QProcess* helpProcess() const { return help_; }

 protected:
  // Return, Escape and F1 in the program's windows become menu events.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void OpenLink(const QString& link);
  void KeepModalAboveDetails(QObject* watched, bool shown);
  void PostClipboardArticleLater();
  std::optional<std::optional<std::string>> ScriptedFileName(const std::string& title);
  void PutPendingArticleRows();
  AppState& state_;
  QFont defaultFont_;
  QFont fixedFont_;
  QIcon icon_;
  std::unique_ptr<MainWindow> main_;
  DetailsWindow* details_ = nullptr;
  QProcess* help_ = nullptr;  // HelpProcess: the viewer started last
  QTranslator* qtTexts_ = nullptr;  // Qt's own texts in German
  bool handling_ = false;
  bool clipboardWaiting_ = false;
  std::string lastClipboardText_;  // the last text announced, where repeats come
  std::vector<UiEvent> focusWaiting_;  // focus events of the running dispatch
  std::set<QObject*> modalsAboveDetails_;  // shown while the details were on top
  bool waitCursor_ = false;
  // Rows of the listing being filled (number, description, price), not
  // yet in the article list; they go in together, at the latest when
  // control returns to the event loop.
  std::vector<std::array<QString, 3>> pendingArticleRows_;
};

}  // namespace quendrik::ui
