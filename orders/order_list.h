// The order: its lines, the two-row order view and the order total.
#pragma once

#include <cstdint>
#include <string>

#include "catalog/article_file.h"
#include "orders/order_state.h"
#include "pricing/price.h"
#include "screen/ui.h"

namespace quendrik {

// Applies `quantity` to `article`: replaces the ordered quantity of its
// line, removes the line for 0, or appends a new line. Returns whether the
// order view needs a refresh.
bool SetOrderQuantity(OrderState& order, const Article& article, int32_t quantity);

// Quantity of the first line with this article number, or 0.
int32_t OrderedQuantity(const OrderState& order, const std::string& article_number);

// "+++  n Bestellung(en) - € total  +++" (total: 64-bit cents), or empty
// for no lines.
std::string OrderSummary(size_t lines, int64_t total);

// What the order view shows as the description of a line whose article is
// no longer in the article file.
inline constexpr const char* kNotInCatalogue = "(nicht mehr im Katalog)";

// Refills the order view (two rows per line; a line whose record does not
// carry its number shows kNotInCatalogue and no amount), puts the summary
// into status field 4, and leaves pricing.current as it was.
void RefreshOrderView(const OrderState& order, PricingContext pricing, UserInterface& ui);

// Makes the selected row's line the SelectedLine; false for no row, a
// second row, or a row past the lines.
bool PickOrderLine(OrderState& order, UserInterface& ui);

// Removes the line at SelectedLine (an edit: OrderChanged becomes true) and
// refreshes the view.
void RemoveOrderLine(OrderState& order, PricingContext pricing, UserInterface& ui);

}  // namespace quendrik
