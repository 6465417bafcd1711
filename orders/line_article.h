// Shared by the order view, the order document and the CSV list: bringing
// an order line's article into the current article before it is shown or printed.
#pragma once

#include <cstdint>

#include "orders/order_state.h"
#include "pricing/price.h"

namespace quendrik {

// Reads the record of `line` into pricing.current, parses it and computes
// its prices; true then. When the record cannot be read, is not whole, or
// does not carry the line's article number (the article file changed under
// the program and RecheckOrderLines did not find the article again),
// pricing.current becomes an article that carries only the line's number
// and group code, with no unit, no descriptions and no prices, and the
// result is false: the caller leaves the line out of what it prints, or
// marks it, instead of printing another article or the one read before.
bool LoadLineArticle(PricingContext pricing, const OrderLine& line);

// The amount of `quantity` of pricing.current as the order view, the
// document and the CSV list total it: LineTotal (64-bit) with the run's
// NetHidden switch, 0 when `loaded` is false.
int64_t LineAmount(PricingContext pricing, int32_t quantity, bool loaded);

// `total` + `amount` in 64 bits. A sum beyond the 64-bit range (which only
// hundreds of lines at the extremes of price and quantity could reach)
// stays at the nearest end of the range instead of wrapping around.
int64_t AddAmount(int64_t total, int64_t amount);

}  // namespace quendrik
