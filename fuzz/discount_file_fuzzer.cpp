// A customer's discount file in either body layout: header, validity for
// both branch markers, body, labels, the conditions rows, and the prices of
// the sample articles under these conditions.
#include "app/main_window.h"
#include "catalog/article_file.h"
#include "fuzz/fuzz_support.h"
#include "pricing/details.h"
#include "pricing/discount_file.h"
#include "pricing/price.h"

using namespace quendrik;
using namespace quendrik::fuzzing;

// Runs the input as the discount file on a fresh sample state: header first, then the body, then
// the labels and prices that use both. Return values are dropped, so apart from a crash the only
// failure reported here is a reader still open after the body.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  AppState state;
  OpenSampleCatalogue(state);
  ReadDiscountHeaderFromBytes(state.discount, AsText(data, size));
  // The last pass leaves the marker empty, so the rest of the run works without the sample's "D".
  for (const char* marker : {"D", "A", ""}) {
    state.branch.companyLines[0] = marker;
    DiscountFileIsValid(state.discount, state.branch);
  }
  CustomerHeaderText(state.discount);
  CustomerHeaderTooltip(state.discount);
  LoadDiscountBody(state.discount);
  if (state.discount.reader.IsOpen()) PropertyFailed("discount file left open after the body");
  CustomerNumberLabel(state.discount);
  CustomerNumberTooltip(state.discount);
  BaseDiscountLabel(state.discount);
  ConditionsDateText(state.discount);

  // Looks up the keys the loaded conditions hold themselves; with no entries nothing is looked up.
  for (const GroupDiscount& group : state.discount.groupDiscounts) {
    LookupGroupDiscount(state.discount, group.conditionGroup, false);
    LookupGroupDiscount(state.discount, group.conditionGroup, true);
  }
  for (int64_t n = 0; n < ArticleCount(state.articles); ++n) {
    // The steps share state.current, so their order matters; record 2, for example, arrives with
    // an empty list price.
    ReadArticleRecord(state.articles, n, state.current);
    ParseArticle(state.current);
    ComputePriceInfo(state.current, state.discount);
    for (bool net_hidden : {false, true}) {
      PriceColumnText(state.current.price, PriceDisplay{false, net_hidden});
      PriceLine(state.current, net_hidden);
      PackLine(state.current, net_hidden);
      LineTotal(state.current, -999999, net_hidden);
    }
  }
  return 0;
}
