// The order commands that reach beyond the order itself.
#include "app/order_commands.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "catalog/article_file.h"
#include "orders/order_file.h"
#include "orders/order_list.h"
#include "platform/file.h"
#include "pricing/details.h"

namespace quendrik {

namespace {

constexpr const char* kCannotOpenText = "Datei kann nicht ge\u00F6ffnet werden";

}  // namespace

// Asks to save; lets the user choose a file (it may not exist yet), opens
// it read-write and not shared, closes the details window, loads it and
// refreshes the view. A
// cancelled question or dialog stops; a file that cannot be opened warns
// "Datei kann nicht geöffnet werden" and leaves an empty order without a
// file. A name that named no file is refused by LoadOrder like an empty
// file, and the file that opening it created is removed again, so that a
// mistyped name leaves nothing behind. Lines whose article was not found
// are named in one note ("Nicht mehr im Katalog gefunden:") once the
// loaded order is on screen; the order is not marked as changed for them.
// The wait cursor shows while the order is loaded.
void OpenOrder(AppState& state, UserInterface& ui) {
  if (!AskSaveOrder(state.order, ui, OrderFolder(state), state.userName)) return;
  std::optional<std::string> chosen = ui.AskOpenFileName("Bestellung \u00F6ffnen", OrderFolder(state),
                                                         "Bestelldatei (*.lst)", "*.lst");
  if (!chosen) return;
  const std::string path = std::move(*chosen);
  const bool existed = FileExists(path);
  state.order.fileName = path;
  if (!state.order.file.Open(path, FileAccess::ReadWrite, FileSharing::NotShared)) {
    ui.ShowMessage(kCannotOpenText, MessageKind::Warning);
    state.order.fileName.clear();
    return;
  }
  ui.SetWaitCursor();  // a long order takes a moment to look up and show
  std::vector<std::string> missing;
  CloseArticleDetails(state.details, ui);
  TakeArticleFileChange(state.articles);  // look the lines up in the file as it is now
  if (!LoadOrder(state.order, Lookup(state), ui, missing) && !existed) RemoveFile(path);
  RefreshOrderView(state.order, Pricing(state), ui);
  if (!missing.empty()) ui.ShowMessage(MissingLinesNote(missing), MessageKind::Note);
}

// The file is released and opened anew under its name (read and write,
// not shared), then loaded and shown as OpenOrder does. When it cannot be
// opened or is no order file (any more), the order stays as it was, with
// its unsaved changes, bound to no file but proposed under its name.
void ReloadChangedOrder(AppState& state, UserInterface& ui) {
  if (!state.order.reloadWanted) return;
  state.order.reloadWanted = false;
  OrderState& order = state.order;
  const std::string path = order.fileName;
  const std::vector<OrderLine> ours = order.lines;
  order.file.Close();
  order.baseKnown = false;
  auto keep_ours = [&] {
    order.lines = ours;
    order.fileName = path;
    order.changed = true;
    ShowOrderFileName(order, ui);
    RefreshOrderView(order, Pricing(state), ui);
  };
  if (!order.file.Open(path, FileAccess::ReadWrite, FileSharing::NotShared)) {
    ui.ShowMessage(kCannotOpenText, MessageKind::Warning);
    keep_ours();
    return;
  }
  ui.SetWaitCursor();
  std::vector<std::string> missing;
  CloseArticleDetails(state.details, ui);
  TakeArticleFileChange(state.articles);
  if (!LoadOrder(order, Lookup(state), ui, missing)) {
    keep_ours();
    return;
  }
  RefreshOrderView(order, Pricing(state), ui);
  if (!missing.empty()) ui.ShowMessage(MissingLinesNote(missing), MessageKind::Note);
}

// Rechecks the lines; refreshes the view when asked or when that changed
// something, and then names the lines no longer found.
void UpdateOrderView(AppState& state, UserInterface& ui, bool refresh) {
  const LineRecheck recheck = RecheckOrderLines(state.order, Lookup(state));
  const bool changed = recheck.fileChanged || recheck.moved;
  if (!refresh && !changed) return;
  RefreshOrderView(state.order, Pricing(state), ui);
  if (changed && !recheck.missing.empty()) {
    ui.ShowMessage(MissingLinesNote(recheck.missing, MissingLinesContext::Output),
                   MessageKind::Note);
  }
}

}  // namespace quendrik
