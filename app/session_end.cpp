#include "app/session_end.h"

#include <string>
#include <utility>
#include <vector>

#include "orders/order_file.h"
#include "orders/order_list.h"
#include "platform/file.h"
#include "platform/whole_file.h"

namespace quendrik {

std::string RecoveryFilePath(const AppState& state) {
  return state.dataFolder + state.userName + kRecoveryFileSuffix;
}

bool OrderHasUnsavedChanges(const OrderState& order) {
  return order.changed && !order.lines.empty();
}

// The order's bytes in the order file layout, through a file beside the
// recovery file that replaces it in one rename.
bool KeepUnsavedOrder(AppState& state) {
  if (!OrderHasUnsavedChanges(state.order)) return true;
  const std::string path = RecoveryFilePath(state);
  if (!WriteFileWhole(path, OrderFileBytes(state.order.lines))) return false;
  state.recoveryFile = path;
  return true;
}

// The order first: it is what the user cannot type again.
bool EndOnSignal(AppState& state, UserInterface& ui, const ClosingWindow& window) {
  KeepUnsavedOrder(state);
  return ShutDown(state, ui, window);
}

bool CommitSession(AppState& state, UserInterface& ui, const ClosingWindow& window,
                   bool may_ask) {
  if (may_ask) {
    if (!AskSaveOrder(state.order, ui, state.dataFolder, state.userName)) return false;
  } else {
    KeepUnsavedOrder(state);
  }
  ForgetSettledRecovery(state);
  ShutDown(state, ui, window);
  return true;
}

bool OfferRecoveredOrder(AppState& state, UserInterface& ui) {
  const std::string path = RecoveryFilePath(state);
  std::string bytes;
  if (!ReadWholeFile(path, bytes)) return false;
  std::vector<OrderLine> lines;
  std::vector<std::string> missing;
  if (!ReadOrderLines(Lookup(state), bytes, lines, &missing) || lines.empty() ||
      ui.ShowMessage(kRecoveryQuestion, MessageKind::Question) != Answer::Yes) {
    RemoveFile(path);
    return false;
  }
  state.order.file.Close();
  state.order.fileName.clear();
  ShowOrderFileName(state.order, ui);
  state.order.lines = std::move(lines);
  state.order.selectedLine = 0;
  state.order.changed = true;
  state.recoveryFile = path;
  ui.ShowTab(kTabOrder);
  RefreshOrderView(state.order, Pricing(state), ui);
  if (!missing.empty()) ui.ShowMessage(MissingLinesNote(missing), MessageKind::Note);
  return true;
}

void ForgetSettledRecovery(AppState& state) {
  if (state.recoveryFile.empty() || OrderHasUnsavedChanges(state.order)) return;
  RemoveFile(state.recoveryFile);
  state.recoveryFile.clear();
}

}  // namespace quendrik
