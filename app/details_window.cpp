#include "app/details_window.h"

#include "app/order_commands.h"
#include "catalog/article_file.h"
#include "orders/order_file.h"
#include "orders/order_list.h"
#include "platform/text.h"
#include "pricing/details.h"
#include "pricing/format.h"
#include "pricing/price.h"

namespace quendrik {

// Prices state.current, copies it into the window's own article and shows
// the window: its lines, the ordered quantity (selected) when it is in the
// order, the unit, the focus in the quantity field and "Kond: " + its
// condition group in status field 2.
void ShowArticleDetails(AppState& state, UserInterface& ui) {
  ComputePriceInfo(state.current, state.discount);
  state.details.article = state.current;
  state.details.open = true;
  const Article& article = state.details.article;

  const int32_t ordered = OrderedQuantity(state.order, article.articleNumber);
  DetailsView view;
  view.lines = DetailsLines(article, state.settings.Display().netHidden, state.branch,
                            state.discount, state.notices, ordered);
  view.selectOrderLine = ordered != 0;
  if (ordered != 0) view.quantityText = FormatQuantity(ordered, 0);
  view.unit = article.unit;
  view.statusCondition = "Kond: " + article.conditionGroup;

  ui.ShowDetails(view);
  ui.FocusControl(kQuantityText);
  ui.SetStatusField(2, view.statusCondition);
}


// Empty text (after trimming): beep, focus the quantity field. Refused
// text: "Ungültige Eingabe", nothing changes. Otherwise the window's own
// article becomes state.current and gets the parsed quantity; the order view
// is refreshed when that changed it, the window is refreshed and the focus
// goes to "Schließen". Nothing happens while the window is closed.
void OrderFromDetails(AppState& state, UserInterface& ui, const std::string& text) {
  if (!state.details.open) return;
  const std::string_view trimmed = TrimBlanks(text);
  if (trimmed.empty()) {
    ui.Beep();
    ui.FocusControl(kQuantityText);
    return;
  }
  if (!QuantityTextIsValid(trimmed)) {
    ui.ShowMessage(kInvalidInput, MessageKind::Warning);
    ui.FocusControl(kQuantityText);
    return;
  }
  const int32_t quantity = ParseQuantity(trimmed);
  state.current = state.details.article;
  if (SetOrderQuantity(state.order, state.current, quantity)) UpdateOrderView(state, ui, true);
  ShowArticleDetails(state, ui);
  ui.FocusControl(kDetailsCloseButton);
}

// Reads, parses and shows the record of the selected article list row.
// False, showing nothing, without a selected row, for a row without a
// record number or when the record cannot be read.
bool OpenListedArticle(AppState& state, UserInterface& ui) {
  const int row = ui.SelectedArticleRow();
  if (row < 0 || static_cast<size_t>(row) >= state.browse.rowRecords.size()) return false;
  if (!ReadArticleRecord(state.articles, state.browse.rowRecords[static_cast<size_t>(row)],
                         state.current)) {
    return false;
  }
  ParseArticle(state.current);
  ShowArticleDetails(state, ui);
  return true;
}

// Picks the selected order line (PickOrderLine), brings the order up to
// date with the article file (UpdateOrderView), reads, parses and shows
// its article. False, showing nothing, when no line is picked or its
// record cannot be read or no longer carries its article number.
bool OpenOrderedArticle(AppState& state, UserInterface& ui) {
  if (!PickOrderLine(state.order, ui)) return false;
  UpdateOrderView(state, ui, false);
  const size_t index = static_cast<size_t>(state.order.selectedLine);
  if (state.order.selectedLine < 0 || index >= state.order.lines.size()) return false;
  const OrderLine& line = state.order.lines[index];
  if (!RecordCarriesArticleNumber(state.articles, line.recordNumber, line.articleNumber) ||
      !ReadArticleRecord(state.articles, line.recordNumber, state.current)) {
    return false;
  }
  ParseArticle(state.current);
  ShowArticleDetails(state, ui);
  return true;
}


}  // namespace quendrik
