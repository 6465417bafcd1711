// The order in memory: adding, changing and removing lines, the two-row
// order view and the order summary of the status bar.
#include "orders/order_list.h"

#include <array>
#include <cstddef>
#include <limits>
#include <utility>

#include "catalog/article_file.h"
#include "orders/line_article.h"
#include "orders/order_file.h"
#include "pricing/format.h"
#include "pricing/price.h"

namespace quendrik {

namespace {

// Status bar field that carries the order summary.
constexpr int kSummaryField = 4;
// Width of the quantity column text.
constexpr int kQuantityWidth = 7;

// Lowers SelectedLine to the last line's index when a deletion left it
// beyond the end (0 for an empty order).
void KeepSelectionInside(OrderState& order) {
  const int last = order.lines.empty() ? 0 : static_cast<int>(order.lines.size()) - 1;
  if (order.selectedLine > last) order.selectedLine = last;
}

}  // namespace

// Reads, parses and prices the line's record; a record that cannot be read
// or does not carry the line's number leaves an article with the line's
// number and group code only (see the header).
bool LoadLineArticle(PricingContext pricing, const OrderLine& line) {
  if (ReadArticleRecord(pricing.articles, line.recordNumber, pricing.current) &&
      RecordCarriesArticleNumber(pricing.articles, line.recordNumber, line.articleNumber)) {
    ParseArticle(pricing.current);
    ComputePriceInfo(pricing.current, pricing.discount);
    return true;
  }
  Article stand_in;
  stand_in.recordNumber = line.recordNumber;
  stand_in.articleNumber = line.articleNumber;
  stand_in.groupCode = line.groupCode;
  pricing.current = std::move(stand_in);
  return false;
}

// LineTotal of the loaded article with the run's NetHidden switch; 0 for a
// line whose record could not be read.
int64_t LineAmount(PricingContext pricing, int32_t quantity, bool loaded) {
  if (!loaded) return 0;
  return LineTotal(pricing.current, quantity, pricing.display.netHidden);
}

// The 64-bit sum, held at the end of the range it would leave.
int64_t AddAmount(int64_t total, int64_t amount) {
  int64_t sum = 0;
  if (!__builtin_add_overflow(total, amount, &sum)) return sum;
  return amount < 0 ? std::numeric_limits<int64_t>::min() : std::numeric_limits<int64_t>::max();
}

// Applies `quantity` to `article`. The first line with
// the same article number counts as found only when its quantity is not 0.
// Found: quantity replaces the line's quantity, or 0 deletes the line (and
// SelectedLine is lowered into the list). Not found: a non-zero quantity
// appends a new line, or inserts it right behind a first line with that
// number and quantity 0 (only a loaded file holds such lines); 0 changes
// nothing and returns OrderChanged as it is. Every change sets OrderChanged
// and returns true.
bool SetOrderQuantity(OrderState& order, const Article& article, int32_t quantity) {
  size_t first = order.lines.size();
  for (size_t i = 0; i < order.lines.size(); ++i) {
    if (order.lines[i].articleNumber == article.articleNumber) {
      first = i;
      break;
    }
  }
  const bool has_first = first < order.lines.size();
  const bool found = has_first && order.lines[first].quantity != 0;

  if (found) {
    if (quantity != 0) {
      order.lines[first].quantity = quantity;
    } else {
      order.lines.erase(order.lines.begin() + static_cast<std::ptrdiff_t>(first));
      KeepSelectionInside(order);
    }
  } else {
    if (quantity == 0) return order.changed;
    OrderLine line;
    line.groupCode = article.groupCode;
    line.articleNumber = article.articleNumber;
    line.quantity = quantity;
    line.recordNumber = article.recordNumber;
    if (has_first) {
      order.lines.insert(order.lines.begin() + static_cast<std::ptrdiff_t>(first) + 1,
                         std::move(line));
    } else {
      order.lines.push_back(std::move(line));
    }
  }
  order.changed = true;
  return true;
}

// Quantity of the first line with exactly this article number; 0 for none.
int32_t OrderedQuantity(const OrderState& order, const std::string& article_number) {
  for (const OrderLine& line : order.lines) {
    if (line.articleNumber == article_number) return line.quantity;
  }
  return 0;
}

// "+++  n Bestellung" ("en" for more than one line) " - € " + total with
// two decimals + "  +++"; empty for no lines.
std::string OrderSummary(size_t lines, int64_t total) {
  if (lines == 0) return std::string();
  std::string text = "+++  " + FormatCount(static_cast<int64_t>(lines)) + " Bestellung";
  if (lines > 1) text += "en";
  text += " - \u20AC " + FormatNumber(total, true, 0) + "  +++";
  return text;
}

// Rebuilds the view from the order: per line a first row (quantity, unit
// as stored, number, description line 1) and a second row (description
// line 2 only); a line whose article is no longer in the file shows its
// quantity, its number and kNotInCatalogue, and adds nothing to the total
// (it is kept, and counted, as a line of the order). Totals the line
// amounts in 64 bits, restores pricing.current
// completely, fits the description column, selects row 2 * SelectedLine
// and shows the summary in status field 4.
void RefreshOrderView(const OrderState& order, PricingContext pricing, UserInterface& ui) {
  ui.ClearOrderRows();
  const Article remembered = pricing.current;

  int64_t total = 0;
  for (const OrderLine& line : order.lines) {
    const bool loaded = LoadLineArticle(pricing, line);
    const Article& article = pricing.current;
    ui.AppendOrderRow({FormatQuantity(line.quantity, kQuantityWidth), article.unit,
                       article.articleNumber,
                       loaded ? article.descriptionLine1 : std::string(kNotInCatalogue)});
    ui.AppendOrderRow({std::string(), std::string(), std::string(), article.descriptionLine2});
    total = AddAmount(total, LineAmount(pricing, line.quantity, loaded));
  }

  pricing.current = remembered;
  ui.FitOrderColumn();
  ui.SelectOrderRow(2 * order.selectedLine);
  ui.SetStatusField(kSummaryField, OrderSummary(order.lines.size(), total));
}

// Takes the selected row of the order view: nothing selected or a second
// row fails and keeps SelectedLine; otherwise SelectedLine = row / 2 and
// the result tells whether that line exists.
bool PickOrderLine(OrderState& order, UserInterface& ui) {
  const int row = ui.SelectedOrderRow();
  if (row < 0 || row % 2 != 0) return false;
  order.selectedLine = row / 2;
  return static_cast<size_t>(order.selectedLine) < order.lines.size();
}

// Deletes the line at SelectedLine and sets OrderChanged, so that the
// removal is saved or asked about like any other edit (nothing changes when
// no such line exists); keeps SelectedLine inside the list and refreshes
// the view.
void RemoveOrderLine(OrderState& order, PricingContext pricing, UserInterface& ui) {
  if (order.selectedLine >= 0 && static_cast<size_t>(order.selectedLine) < order.lines.size()) {
    order.lines.erase(order.lines.begin() + order.selectedLine);
    order.changed = true;
  }
  KeepSelectionInside(order);
  RefreshOrderView(order, pricing, ui);
}

}  // namespace quendrik
