// Prices for this customer. Money in cents, discounts in hundredths of a
// percent, quantities in hundredths of a unit; 64-bit intermediates, every
// division truncates toward zero; no floating point.
#pragma once

#include <cstdint>
#include <string>

#include "catalog/article_file.h"
#include "pricing/discount_file.h"
#include "settings/settings.h"

namespace quendrik {

// What reading, pricing and showing articles works on: the article file,
// the discount file (its lookup cache changes), the article read last
// (CurrentArticle), which every read replaces, and the display switches.
struct PricingContext {
  ArticleFile& articles;
  DiscountFile& discount;
  Article& current;
  PriceDisplay display;
};

// Fills article.price from the parsed fields (record read and parsed
// before). Does not depend on the display switches.
void ComputePriceInfo(Article& article, DiscountFile& discount);

// Net price of `price` after the base discount and `discount`, rounded
// half up to the cent (32-bit result).
int32_t ApplyDiscounts(int32_t price, int32_t base_discount, int32_t discount);

// Discount (pack false) or pack discount (pack true) of the first group
// discount entry with this key, through the one-entry cache; without an
// entry the ordinary lookup gives the default discount.
int32_t LookupGroupDiscount(DiscountFile& discount, const std::string& key, bool pack);

// Net price of the first special price entry for this article number, or 0.
int32_t LookupSpecialPrice(const DiscountFile& discount, const std::string& article_number);

// Total in cents of `quantity` hundredths of the article, from its current
// PriceInfo, as a 64-bit amount: every price times every quantity fits, so
// no total is lost or wrapped.
int64_t LineTotal(const Article& article, int32_t quantity, bool net_hidden);

// PackUnit not 0, PackDiscount differs from Discount, net prices shown.
bool HasPackOffer(const PriceInfo& price, bool net_hidden);

// The price column text of the article list: empty for a shown price of 0,
// else FormatNumber(price, 2 decimals) followed by "*" (pack offer) or " ".
std::string PriceColumnText(const PriceInfo& price, const PriceDisplay& display);

}  // namespace quendrik
