#include "app/output.h"

#include "orders/document.h"
#include "platform/system.h"
#include "pricing/details.h"

namespace quendrik {

// The desktop's way of opening a document in a program.
bool UserInterface::StartEditor(const std::string& program, const std::string& document,
                                const std::string& folder) {
  return StartDocumentProgram(program, document, folder);
}

std::string EditorProgramFor(const Settings& settings) {
  if (settings.editorChoice == 0) return "Notepad.exe";
  if (settings.editorChoice == 1) return "Winword.exe";
  return settings.editorProgram;
}

void CreateOutput(AppState& state, UserInterface& ui) {
  if (state.order.lines.empty()) return;
  CloseArticleDetails(state.details, ui);
  const OutputKind kind = ui.ChosenOutput();
  bool written = false;
  if (kind == OutputKind::Csv) {
    written = WriteCsvList(state.order, Pricing(state), state.tempFolder);
  } else {
    DocumentOptions options;
    options.kind = kind == OutputKind::Enquiry   ? DocumentKind::Enquiry
                   : kind == OutputKind::NetCopy ? DocumentKind::NetCopy
                                                 : DocumentKind::Order;
    options.branchIndex = ui.SelectedBranch();
    options.attention = ui.AttentionText();
    options.date = state.todayText;
    written =
        WriteOrderDocument(state.order, Pricing(state), state.branch, state.tempFolder, options);
  }
  if (!written) {
    ui.ShowMessage(kOutputNotCreated, MessageKind::Warning);
    return;
  }
  if (!ui.StartEditor(EditorProgramFor(state.settings), state.order.outputPath,
                      state.tempFolder)) {
    ui.ShowMessage(kProgramNotFound, MessageKind::Warning);
  }
}

}  // namespace quendrik
