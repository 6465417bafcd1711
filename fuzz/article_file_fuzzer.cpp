// Artikel.dat as the wholesaler exports it: validated, every record read,
// parsed and priced, every group listed, searched, an article shown in the
// details window and ordered.
#include "app/details_window.h"
#include "browse/listing.h"
#include "browse/search.h"
#include "catalog/article_file.h"
#include "fuzz/fuzz_support.h"
#include "pricing/details.h"
#include "pricing/price.h"

using namespace quendrik;
using namespace quendrik::fuzzing;

namespace {

// Every row listed names a record of the file, and no more rows than the
// limit; the list shows as many rows as the state keeps.
void CheckListing(const AppState& state, const FuzzUi& ui, int rows) {
  if (rows < 0 || rows > kRowLimit) PropertyFailed("listed rows outside 0..1000");
  if (ui.listedRows != static_cast<int>(state.browse.rowRecords.size())) {
    PropertyFailed("list rows and row records differ");
  }
  for (int64_t record : state.browse.rowRecords) {
    if (!RecordExists(state.articles, record)) PropertyFailed("listed record outside the file");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  AppState state;
  FuzzUi ui;
  OpenSampleCatalogue(state);
  OpenArticleBytes(state.articles, std::string(AsText(data, size)));
  if (!ValidateArticleFile(state.articles)) return 0;  // refused at start-up

  // The display switches and the search text follow from the input's
  // length, so that one input does one of each and the fuzzer finds all.
  const bool net_hidden = size % 2 == 1;
  const int64_t records = std::min<int64_t>(state.articles.recordsBegun, 20);
  for (int64_t n = 0; n < records; ++n) {
    if (!ReadArticleRecord(state.articles, n, state.current)) PropertyFailed("record unreadable");
    ParseArticle(state.current);
    ComputePriceInfo(state.current, state.discount);
    PriceColumnText(state.current.price, PriceDisplay{!net_hidden, net_hidden});
    PriceLine(state.current, net_hidden);
    PackLine(state.current, net_hidden);
    LineTotal(state.current, 123456, net_hidden);
    DetailsLines(state.current, state.settings.Display().netHidden, state.branch, state.discount,
                 state.notices, -250);
  }

  FillGroupTree(state.groups, state.browse, ui, ArticleCount(state.articles));
  for (int item = 0; item < static_cast<int>(state.groups.size()); ++item) {
    SelectGroup(state.groups, state.browse, ui, item);
    if (ui.listButtonEnabled)
      CheckListing(state, ui, ListArticles(state.browse, state.groups, Pricing(state), ui));
  }
  SelectGroup(state.groups, state.browse, ui, 0);
  const char* texts[] = {"ventil messing", "120.47", "kupfer 15"};
  ui.searchText = texts[size % 3];
  const int rows = SearchArticles(state.browse, state.groups, Pricing(state), ui, ui.searchText);
  if (rows >= 0) CheckListing(state, ui, rows);
  if (!state.browse.rowRecords.empty()) {
    ui.selectedArticleRow = 0;
    if (OpenListedArticle(state, ui)) OrderFromDetails(state, ui, "2,5");
  }
  return 0;
}
