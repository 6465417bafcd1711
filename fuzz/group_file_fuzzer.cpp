// Wgruppen.str in either layout against the sample articles: loaded, the
// tree filled, every group selected, listed when its button allows it, and
// searched.
#include "browse/listing.h"
#include "browse/search.h"
#include "catalog/article_file.h"
#include "catalog/group_file.h"
#include "fuzz/fuzz_support.h"

using namespace quendrik;
using namespace quendrik::fuzzing;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  AppState state;
  FuzzUi ui;
  OpenSampleCatalogue(state);
  ParseProductGroups(AsText(data, size), state.groups);
  FillGroupTree(state.groups, state.browse, ui, ArticleCount(state.articles));

  const int items = std::min<int>(static_cast<int>(state.groups.size()), 200);
  int listed = -1;
  int listings = 0;  // a few listings show what every further one would
  for (int item = 0; item < items; ++item) {
    int leaves = 0;
    GroupSizeEstimate(state.groups, item, &leaves);
    SelectGroup(state.groups, state.browse, ui, item);
    if (!ui.listButtonEnabled || listings == 4) continue;
    ++listings;
    const int rows = ListArticles(state.browse, state.groups, Pricing(state), ui);
    if (rows < 0 || rows > kRowLimit) PropertyFailed("listed rows outside 0..1000");
    for (int64_t record : state.browse.rowRecords) {
      if (!RecordExists(state.articles, record)) PropertyFailed("listed record outside the file");
    }
    listed = item;
  }
  // A search runs within the selected group; once is enough here (the
  // typed text target searches the sample groups with every text).
  if (listed >= 0) {
    SelectGroup(state.groups, state.browse, ui, listed);
    ui.searchText = "ventil";
    SearchArticles(state.browse, state.groups, Pricing(state), ui, ui.searchText);
  }
  return 0;
}
