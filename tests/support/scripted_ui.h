// A user interface for tests: answers questions and file dialogs from
// queues of next answers, and records what the logic showed.
#pragma once

#include <array>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/ui.h"

namespace quendrik::testing {

struct ShownMessage {
  std::string text;
  MessageKind kind;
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
  bool detailsOpen = false;
  DetailsView details;
  std::vector<std::array<std::string, 4>> orderRows;
  int selectedOrderRow = -1;
  std::string orderFileLabel;
  std::string orderFileTooltip;

  Answer ShowMessage(const std::string& text, MessageKind kind) override;
  std::optional<std::string> AskSaveFileName(const std::string& title, const std::string& proposed,
                                             const std::string& type_description,
                                             const std::string& pattern) override;
  std::optional<std::string> AskOpenFileName(const std::string& title, const std::string& folder,
                                             const std::string& type_description,
                                             const std::string& pattern) override;
  void Beep() override { ++beeps; }
  void ShowTab(int tab) override { tabsShown.push_back(tab); }
  void FocusControl(int control) override { focused.push_back(control); }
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
  void ShowDetails(const DetailsView& view) override { detailsOpen = true; details = view; }
  void CloseDetails() override { detailsOpen = false; }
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

  // Texts of the messages shown, in order.
  std::vector<std::string> MessageTexts() const;
};

}  // namespace quendrik::testing
