// What every fuzz target shares: a user interface that answers like a
// user who clicks the first button, and a small sample catalogue held in
// memory that a target puts around the bytes it reads.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "app/state.h"
#include "screen/ui.h"

namespace quendrik::fuzzing {

// Answers every question with its first button, never chooses a file,
// starts no program and keeps what the logic shows only as far as the
// targets need it (the list rows, so that their count can be checked).
class FuzzUi : public UserInterface {
 public:
  std::string searchText;
  bool byNumber = false;
  std::string quantityText;
  int listedRows = 0;
  int selectedArticleRow = -1;
  bool listButtonEnabled = false;

  Answer ShowMessage(const std::string& text, MessageKind kind) override;
  std::optional<std::string> AskSaveFileName(const std::string&, const std::string&,
                                             const std::string&, const std::string&) override {
    return std::nullopt;
  }
  std::optional<std::string> AskOpenFileName(const std::string&, const std::string&,
                                             const std::string&, const std::string&) override {
    return std::nullopt;
  }
  bool StartEditor(const std::string&, const std::string&, const std::string&) override {
    return false;
  }
  void ClearArticleRows() override { listedRows = 0; }
  void AppendArticleRow(const std::string&, const std::string&, const std::string&) override {
    ++listedRows;
  }
  int SelectedArticleRow() override { return selectedArticleRow; }
  void SetListButtonEnabled(bool enabled) override { listButtonEnabled = enabled; }
  std::string SearchText() override { return searchText; }
  bool SearchByNumberChosen() override { return byNumber; }
  std::string QuantityText() override { return quantityText; }
};

// The bytes of the sample catalogue's files (built once).
const std::string& SampleArticleBytes();   // Artikel.dat: 9 records, 3 groups
const std::string& SampleGroupBytes();     // Wgruppen.str, fixed columns
const std::string& SampleDiscountBytes();  // a fixed-layout discount file

// Fills `state` with the sample catalogue: articles opened from memory,
// product groups, branch file, discount file header and body, settings,
// folders below /nonexistent (nothing is ever written).
void OpenSampleCatalogue(AppState& state);

// The input as text, for targets that take a typed or read line.
inline std::string_view AsText(const uint8_t* data, size_t size) {
  return std::string_view(reinterpret_cast<const char*>(data), size);
}

// Stops the run with `what` on standard error when a property of the
// program does not hold; libFuzzer keeps the input as a crash.
[[noreturn]] void PropertyFailed(const char* what);

}  // namespace quendrik::fuzzing
