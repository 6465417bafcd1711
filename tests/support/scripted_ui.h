// A user interface for tests: answers questions and file dialogs from
// queues of next answers, and records what the logic showed.
#pragma once

#include <array>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "screen/ui.h"

namespace quendrik::testing {

struct ShownMessage {
  std::string text;
  MessageKind kind;
};

// A popup menu as it was shown: at a screen position or at the mouse.
struct ShownPopup {
  int menu = 0;
  int x = 0;
  int y = 0;
  bool atMouse = false;
};

// The system's error box (no owner, own title).
struct ShownErrorBox {
  std::string title;
  std::string text;
};

// A move of the main window: new top edge and inner height.
struct WindowMove {
  int top = 0;
  int innerHeight = 0;
};

class ScriptedUi : public UserInterface {
 public:
  // Queues: the next answer of ShowMessage and the next dialog result
  // (nullopt = cancelled). A message or dialog with an empty queue fails
  // the test (OK boxes answer Ok without a queued answer).
  std::deque<Answer> nextAnswers;
  std::deque<std::optional<std::string>> nextFileNames;

  // What was shown.
  std::vector<ShownMessage> messages;
  std::vector<std::string> dialogTitles;
  std::vector<std::string> proposed;          // save dialogs: the proposed file
  std::vector<std::string> folders;           // open dialogs: the start folder
  std::vector<std::string> typeDescriptions;  // both dialogs, in order
  std::vector<std::string> patterns;
  int beeps = 0;
  std::vector<int> tabsShown;
  std::vector<int> focused;
  std::map<int, std::string> statusFields;
  std::vector<std::pair<std::string, int>> treeItems;  // name, depth
  bool listButtonEnabled = false;
  std::string selectedGroupLabel;
  bool searchByNumber = false;
  std::vector<std::array<std::string, 3>> articleRows;
  int selectedArticleRow = -1;
  std::string listCaption;
  std::string listInfo;
  std::string searchNote;
  bool detailsOpen = false;
  DetailsView details;
  std::vector<std::array<std::string, 4>> orderRows;
  int selectedOrderRow = -1;
  std::string orderFileLabel;
  std::string orderFileTooltip;

  // What the user has set on screen, as the logic reads it. The focus is
  // kept per window (0 main, 1 details); FocusControl moves it within the
  // window that owns the control (36 to 41: the details window), ShowTab
  // changes the current tab and ShowDetails fills the quantity field.
  std::map<int, int> focusedControl;
  int currentTab = 0;
  int selectedTreeItem = 0;
  std::string searchText;
  std::string quantityText;
  int selectedBranch = 0;
  std::string attentionText;
  OutputKind chosenOutput = OutputKind::Order;
  WindowGeometry geometry;

  // Small changes the main loop made.
  int searchTextSelections = 0;
  bool orderButtonEnabled = false;
  std::map<int, bool> popupItemEnabled;  // item -> last state set
  std::vector<ShownPopup> popups;
  bool detailsOnTop = false;            // cleared when the window closes
  std::vector<WindowMove> moves;        // also applied to `geometry`

  // Contact tab: the combo's titles and selection, the editor's text and
  // its modified flag (set by the test, as the user's edits would).
  std::vector<std::string> contactTitles;
  int selectedContactItem = -1;
  std::vector<int> contactSelections;   // every SelectContactItem, in order
  std::string contactText;
  bool contactModified = false;

  std::vector<std::string> openedExternally;
  std::vector<ShownErrorBox> errorBoxes;
  int settingsWindows = 0;
  int aboutBoxes = 0;
  int helpFiles = 0;

  Answer ShowMessage(const std::string& text, MessageKind kind) override;
  std::optional<std::string> AskSaveFileName(const std::string& title, const std::string& proposed,
                                             const std::string& type_description,
                                             const std::string& pattern) override;
  std::optional<std::string> AskOpenFileName(const std::string& title, const std::string& folder,
                                             const std::string& type_description,
                                             const std::string& pattern) override;
  void Beep() override { ++beeps; }
  void ShowErrorBox(const std::string& title, const std::string& text) override {
    errorBoxes.push_back({title, text});
  }
  void ShowTab(int tab) override {
    tabsShown.push_back(tab);
    currentTab = tab;
  }
  void FocusControl(int control) override;
  void SetStatusField(int index, const std::string& text) override { statusFields[index] = text; }
  void AddTreeItem(const std::string& name, int depth, int) override {
    treeItems.emplace_back(name, depth);
  }
  void SetListButtonEnabled(bool enabled) override { listButtonEnabled = enabled; }
  void SetSelectedGroupLabel(const std::string& text) override { selectedGroupLabel = text; }
  void SetSearchOption(bool by_number) override { searchByNumber = by_number; }
  void ClearArticleRows() override { articleRows.clear(); selectedArticleRow = -1; }
  void AppendArticleRow(const std::string& number, const std::string& description,
                        const std::string& price) override {
    articleRows.push_back({number, description, price});
  }
  void SetArticlePrice(int row, const std::string& price) override;
  int SelectedArticleRow() override { return selectedArticleRow; }
  void SelectArticleRow(int row) override;
  void SetListCaption(const std::string& text) override { listCaption = text; }
  void SetListInfo(const std::string& text) override { listInfo = text; }
  void ShowSearchNote(const std::string& text) override { searchNote = text; }
  void ShowDetails(const DetailsView& view) override {
    detailsOpen = true;
    details = view;
    quantityText = view.quantityText;
  }
  void CloseDetails() override {
    detailsOpen = false;
    detailsOnTop = false;
  }
  void ClearOrderRows() override { orderRows.clear(); selectedOrderRow = -1; }
  void AppendOrderRow(const std::array<std::string, 4>& columns) override {
    orderRows.push_back(columns);
  }
  int SelectedOrderRow() override { return selectedOrderRow; }
  void SelectOrderRow(int row) override;
  void SetOrderFileName(const std::string& label, const std::string& tooltip) override {
    orderFileLabel = label;
    orderFileTooltip = tooltip;
  }

  int FocusedControl(int window) override;
  int CurrentTab() override { return currentTab; }
  int SelectedTreeItem() override { return selectedTreeItem; }
  std::string SearchText() override { return searchText; }
  bool SearchByNumberChosen() override { return searchByNumber; }
  std::string QuantityText() override { return quantityText; }
  int SelectedBranch() override { return selectedBranch; }
  std::string AttentionText() override { return attentionText; }
  OutputKind ChosenOutput() override { return chosenOutput; }
  WindowGeometry MainWindowGeometry() override { return geometry; }

  void SelectAllSearchText() override { ++searchTextSelections; }
  void SetOrderButtonEnabled(bool enabled) override { orderButtonEnabled = enabled; }
  void SetPopupItemEnabled(int item, bool enabled) override { popupItemEnabled[item] = enabled; }
  void ShowPopupMenu(int menu, int x, int y, bool at_mouse) override {
    popups.push_back({menu, x, y, at_mouse});
  }
  void KeepDetailsOnTop() override;
  void MoveMainWindow(int top, int inner_height) override;

  void SetContactTitles(const std::vector<std::string>& titles) override {
    contactTitles = titles;
    selectedContactItem = -1;
  }
  void SelectContactItem(int index) override;
  int SelectedContactItem() override { return selectedContactItem; }
  void SetContactText(const std::string& text) override { contactText = text; }
  std::string ContactText() override { return contactText; }
  bool ContactModified() override { return contactModified; }
  void ClearContactModified() override { contactModified = false; }

  void OpenExternal(const std::string& target) override { openedExternally.push_back(target); }
  void ShowSettingsWindow() override { ++settingsWindows; }
  void ShowAboutBox() override { ++aboutBoxes; }
  void ShowHelpFile() override { ++helpFiles; }

  // Texts of the messages shown, in order.
  std::vector<std::string> MessageTexts() const;
};

}  // namespace quendrik::testing
