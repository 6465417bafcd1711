// Prices for this customer: the PriceInfo of an article, the discount and
// special price lookups, line totals and the article list's price column.
//
// All arithmetic is on integers. Products that can leave the 64-bit range
// with numbers from a damaged discount file are formed in 128 bits, and a
// price that does not fit its 32-bit field is reported as 0 (no price)
// instead of wrapping around into a wrong amount. Line totals are 64-bit
// amounts and are never cut.
#include "pricing/price.h"

#include <cstdint>
#include <limits>

#include "platform/text.h"
#include "pricing/format.h"

namespace quendrik {

namespace {

__extension__ typedef __int128 Wide;

constexpr int64_t kHundredPercent = 10000;
constexpr Wide kRoundingHalf = 50'000'000;
constexpr Wide kDiscountScale = 100'000'000;  // 10000 * 10000
constexpr std::string_view kNoPackUnit = "999900";
constexpr std::string_view kSuppressedGroupPrefix = "407";

// Whether `value` fits a signed 32-bit field.
bool FitsInt32(Wide value) {
  return value >= std::numeric_limits<int32_t>::min() &&
         value <= std::numeric_limits<int32_t>::max();
}

// Whether record positions 104-106 hold "407" (list price suppressed).
bool HasSuppressedListPrice(const Article& article) {
  return ByteSubstr(article.record, kConditionGroupPos,
                    static_cast<int64_t>(kSuppressedGroupPrefix.size())) == kSuppressedGroupPrefix;
}

}  // namespace

// Fills article.price from the parsed fields and the discount lists:
// special price (without base discount) before group discount; price types
// "R"/"W" and condition groups "407..." suppress the list price; the pack
// offer is made only where the net price was computed from the catalogue
// price, and only when buying by the pack is not dearer than buying singly.
void ComputePriceInfo(Article& article, DiscountFile& discount) {
  PriceInfo price;
  price.listPrice = article.listPriceField;
  // Discount files name articles by their number in the article file.
  price.netPrice = LookupSpecialPrice(
      discount, article.fileNumber.empty() ? article.articleNumber : article.fileNumber);
  price.isSpecialPrice = price.netPrice != 0;

  const bool suppressed = HasSuppressedListPrice(article);
  bool net_from_list_price = false;
  if (article.priceType == "R" || article.priceType == "W") {
    price.listPrice = 0;
  } else if (!price.isSpecialPrice) {
    price.discount = LookupGroupDiscount(discount, article.conditionGroup, false);
    if (price.discount == 0 && suppressed) {
      price.netPrice = 0;
    } else {
      price.netPrice = ApplyDiscounts(price.listPrice, discount.baseDiscount, price.discount);
      net_from_list_price = true;
    }
  }
  if (suppressed) price.listPrice = 0;
  price.priceUnit = article.priceUnit;

  // The pack offer: only for net prices computed from an unsuppressed
  // catalogue price, for articles with a price, and never dearer per unit.
  const bool pack_field_used = article.priceType != "K" && !article.packUnitField.empty() &&
                               article.packUnitField != kNoPackUnit;
  if (pack_field_used && net_from_list_price && !suppressed && price.netPrice != 0) {
    const int64_t units = ParseInteger(article.packUnitField) / 100;
    if (units > 0 && FitsInt32(units)) {
      const int32_t pack_discount = LookupGroupDiscount(discount, article.conditionGroup, true);
      const int32_t pack_price =
          ApplyDiscounts(price.listPrice, discount.baseDiscount, pack_discount);
      if (pack_price <= price.netPrice && pack_price != 0) {
        price.packUnit = static_cast<int32_t>(units);
        price.packDiscount = pack_discount;
        price.packPrice = pack_price;
      }
    }
  }
  article.price = price;
}

// price * (10000 - base) * (10000 - discount), plus half of 10^8, divided
// by 10^8 truncating toward zero. Formed in 128 bits (the product of three
// 32-bit factors cannot leave that range); a result outside the 32-bit
// range gives 0.
int32_t ApplyDiscounts(int32_t price, int32_t base_discount, int32_t discount) {
  const Wide r = static_cast<Wide>(price) * (kHundredPercent - base_discount) *
                 (kHundredPercent - discount);
  const Wide result = (r + kRoundingHalf) / kDiscountScale;
  return FitsInt32(result) ? static_cast<int32_t>(result) : 0;
}

// The cached entry when its key matches, else the first entry with `key`
// in file order (then cached; a failed scan empties the cache). Without an
// entry both lookups give the default discount, so that a missing entry
// never makes a pack offer.
int32_t LookupGroupDiscount(DiscountFile& discount, const std::string& key, bool pack) {
  const auto& entries = discount.groupDiscounts;
  const int cached = discount.cachedGroup;
  const bool hit = cached >= 0 && static_cast<size_t>(cached) < entries.size() &&
                   entries[static_cast<size_t>(cached)].conditionGroup == key;
  if (!hit) {
    discount.cachedGroup = -1;
    for (size_t i = 0; i < entries.size(); ++i) {
      if (entries[i].conditionGroup == key) {
        discount.cachedGroup = static_cast<int>(i);
        break;
      }
    }
  }
  if (discount.cachedGroup < 0) return discount.defaultDiscount;
  const GroupDiscount& entry = entries[static_cast<size_t>(discount.cachedGroup)];
  return pack ? entry.packDiscount : entry.discount;
}

// NetPrice of the first special price for `article_number` (exact), or 0.
int32_t LookupSpecialPrice(const DiscountFile& discount, const std::string& article_number) {
  for (const SpecialPrice& entry : discount.specialPrices) {
    if (entry.articleNumber == article_number) return entry.netPrice;
  }
  return 0;
}

// price * quantity / PriceUnit / 100 in 64 bits, truncating; the price is
// ListPrice with net prices hidden, else PackPrice from PackUnit * 100 on,
// else NetPrice. Negative totals are kept.
int64_t LineTotal(const Article& article, int32_t quantity, bool net_hidden) {
  const PriceInfo& p = article.price;
  int64_t price = p.netPrice;
  if (net_hidden) {
    price = p.listPrice;
  } else if (p.packUnit > 0 && quantity >= static_cast<int64_t>(p.packUnit) * 100) {
    price = p.packPrice;
  }
  const int64_t unit = p.priceUnit > 0 ? p.priceUnit : 1;
  return price * quantity / unit / 100;  // |price * quantity| <= 2^62
}

// PackUnit set, PackDiscount other than Discount, net prices shown.
bool HasPackOffer(const PriceInfo& price, bool net_hidden) {
  return price.packUnit != 0 && price.packDiscount != price.discount && !net_hidden;
}

// NetPrice, or ListPrice under either switch; empty for 0, else the price
// with two decimals and "*" (pack offer) or " ".
std::string PriceColumnText(const PriceInfo& price, const PriceDisplay& display) {
  const int32_t value = (display.listGross || display.netHidden) ? price.listPrice : price.netPrice;
  if (value == 0) return {};
  return FormatNumber(value, true, 0) + (HasPackOffer(price, display.netHidden) ? "*" : " ");
}

}  // namespace quendrik
