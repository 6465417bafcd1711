#include "support/scripted_ui.h"

#include <gtest/gtest.h>

namespace quendrik::testing {

// Records the message; OK-only boxes answer Ok unless an answer is queued,
// every other box takes the next queued answer (a missing one fails the
// test and answers Cancel/No).
Answer ScriptedUi::ShowMessage(const std::string& text, MessageKind kind) {
  messages.push_back({text, kind});
  const bool ok_only = kind == MessageKind::Warning || kind == MessageKind::Note;
  if (nextAnswers.empty()) {
    if (ok_only) return Answer::Ok;
    ADD_FAILURE() << "unexpected question: " << text;
    return kind == MessageKind::NoteWithCancel ? Answer::Cancel : Answer::No;
  }
  Answer answer = nextAnswers.front();
  nextAnswers.pop_front();
  return answer;
}

// Records what the dialog was given and takes the next queued file name (a
// missing one fails the test).
std::optional<std::string> ScriptedUi::AskSaveFileName(const std::string& title,
                                                       const std::string& proposed_name,
                                                       const std::string& type_description,
                                                       const std::string& pattern) {
  dialogTitles.push_back(title);
  proposed.push_back(proposed_name);
  typeDescriptions.push_back(type_description);
  patterns.push_back(pattern);
  if (nextFileNames.empty()) {
    ADD_FAILURE() << "unexpected save dialog: " << title;
    return std::nullopt;
  }
  auto name = nextFileNames.front();
  nextFileNames.pop_front();
  return name;
}

// Records what the dialog was given and takes the next queued file name (a
// missing one fails the test).
std::optional<std::string> ScriptedUi::AskOpenFileName(const std::string& title,
                                                       const std::string& folder,
                                                       const std::string& type_description,
                                                       const std::string& pattern) {
  dialogTitles.push_back(title);
  folders.push_back(folder);
  typeDescriptions.push_back(type_description);
  patterns.push_back(pattern);
  if (nextFileNames.empty()) {
    ADD_FAILURE() << "unexpected open dialog: " << title;
    return std::nullopt;
  }
  auto name = nextFileNames.front();
  nextFileNames.pop_front();
  return name;
}

// Rewrites the price cell of an existing row; a row outside fails the test.
void ScriptedUi::SetArticlePrice(int row, const std::string& price) {
  if (row < 0 || static_cast<size_t>(row) >= articleRows.size()) {
    ADD_FAILURE() << "price for missing row " << row;
    return;
  }
  articleRows[row][2] = price;
}

// Selects a row that exists; anything else selects nothing.
void ScriptedUi::SelectArticleRow(int row) {
  selectedArticleRow = (row >= 0 && static_cast<size_t>(row) < articleRows.size()) ? row : -1;
}

// Selects a row that exists; anything else selects nothing.
void ScriptedUi::SelectOrderRow(int row) {
  selectedOrderRow = (row >= 0 && static_cast<size_t>(row) < orderRows.size()) ? row : -1;
}

// The controls 36 to 41 belong to the details window, all others to the
// main window.
void ScriptedUi::FocusControl(int control) {
  focused.push_back(control);
  const int window = (control >= kDetailsText && control <= kDetailsCloseButton) ? kDetailsWindow
                                                                                 : kMainWindow;
  focusedControl[window] = control;
}

// 0 (no control) for a window nobody focused anything in.
int ScriptedUi::FocusedControl(int window) {
  const auto it = focusedControl.find(window);
  return it == focusedControl.end() ? 0 : it->second;
}

// Only an open details window can be kept on top.
void ScriptedUi::KeepDetailsOnTop() {
  if (!detailsOpen) ADD_FAILURE() << "keep on top without an open details window";
  detailsOnTop = true;
}

// Records the move and applies it to the window's geometry.
void ScriptedUi::MoveMainWindow(int top, int inner_height) {
  moves.push_back({top, inner_height});
  geometry.top = top;
  geometry.innerHeight = inner_height;
}

// Selects an item that exists; anything else selects nothing.
void ScriptedUi::SelectContactItem(int index) {
  contactSelections.push_back(index);
  selectedContactItem =
      (index >= 0 && static_cast<size_t>(index) < contactTitles.size()) ? index : -1;
}

std::vector<std::string> ScriptedUi::MessageTexts() const {
  std::vector<std::string> texts;
  for (const auto& m : messages) texts.push_back(m.text);
  return texts;
}

}  // namespace quendrik::testing
