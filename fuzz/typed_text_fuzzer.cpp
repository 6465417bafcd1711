// What a user types or copies: the search text in both modes over the
// sample catalogue, the quantity text in the details window, and a copied
// text as the clipboard watcher sees it. The first byte picks the mode.
#include <cstring>

#include "app/details_window.h"
#include "app/dispatch.h"
#include "browse/listing.h"
#include "browse/search.h"
#include "browse/window_events.h"
#include "fuzz/fuzz_support.h"
#include "pricing/details.h"
#include "pricing/format.h"

using namespace quendrik;
using namespace quendrik::fuzzing;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const bool by_number = (data[0] & 1) != 0;
  const std::string text(AsText(data + 1, size - 1));

  AppState state;
  FuzzUi ui;
  OpenSampleCatalogue(state);
  FillGroupTree(state.groups, state.browse, ui, ArticleCount(state.articles));
  SelectGroup(state.groups, state.browse, ui,
              (data[0] >> 1) % static_cast<int>(state.groups.size()));

  ui.searchText = text;
  ui.byNumber = by_number;
  state.browse.searchByNumber = by_number;
  const int rows = SearchArticles(state.browse, state.groups, Pricing(state), ui, text);
  if (rows > kRowLimit) PropertyFailed("more rows than the limit");
  NormaliseText(text);

  // The quantity typed for the first listed article (or the first record).
  if (state.browse.rowRecords.empty()) {
    ReadArticleRecord(state.articles, 0, state.current);
    ParseArticle(state.current);
  } else {
    ui.selectedArticleRow = 0;
    OpenListedArticle(state, ui);
  }
  ShowArticleDetails(state, ui);
  ui.quantityText = text;
  if (QuantityTextIsValid(text)) {
    const int32_t quantity = ParseQuantity(text);
    FormatQuantity(quantity, 10);
  }
  OrderFromDetails(state, ui, text);

  if (std::optional<std::string> number = CopiedArticleNumber(text)) {
    state.window.copiedNumber = *number;
    LookupCopiedArticle(state, ui);
  }
  LinkTarget(text);
  std::u16string units(text.size() / 2, u'\0');
  std::memcpy(units.data(), text.data(), units.size() * 2);
  for (const LinkRange& link : FindLinks(units)) {
    if (link.length == 0 || link.start + link.length > units.size()) {
      PropertyFailed("link outside the text");
    }
  }
  return 0;
}
