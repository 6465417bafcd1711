// The group tree and the article listing.
#pragma once

#include <cstdint>
#include <string>

#include "browse/browse_state.h"
#include "catalog/group_file.h"
#include "pricing/price.h"
#include "screen/ui.h"

namespace quendrik {

inline constexpr int kRowLimit = 1000;
inline constexpr int32_t kListableEstimate = 150;

// Adds a tree item for every group up to the "?????" line (which becomes
// the end marker with its code emptied), or appends an end marker at
// `article_count`; records HighestGroupCode; selects the root.
void FillGroupTree(GroupTree& groups, BrowseState& browse, UserInterface& ui,
                   int64_t article_count);

// The estimate of the group at `item` (next entry at the same or a higher
// level minus its first record) and the number of leaf groups before that
// entry (`leaf_count`).
int64_t GroupSizeEstimate(const GroupTree& groups, int item, int* leaf_count);

// Makes `item` the selected group, shows "Gruppe: " + code in status field
// 0 and its size, and enables "Auflisten" by the size rule. An item
// outside the tree does nothing.
void SelectGroup(const GroupTree& groups, BrowseState& browse, UserInterface& ui, int item);

// Scans the selected group's records (all, number search or text search by
// the pending search) into the article list; returns the rows listed (at
// most 1000). Never reads outside the article file.
int ListArticles(BrowseState& browse, const GroupTree& groups, PricingContext pricing,
                 UserInterface& ui);

// The steps every listing begins and ends with. BeginListing shows the
// article list tab, removes its rows and row records and shows the
// selected group's name as the caption; it returns the selected group, or
// `empty_group` when no group of the tree is selected. EndListing fits the
// price column, shows the time since `start_ms` (status field 3) and the
// rows (field 1, "<rows> Artikel"), focuses the list, selects row 0 when
// there is one and empties the pending search.
const ProductGroup& BeginListing(BrowseState& browse, const GroupTree& groups, UserInterface& ui,
                                 const ProductGroup& empty_group);
void EndListing(BrowseState& browse, UserInterface& ui, int rows, int64_t start_ms);

// Row -1 appends a row for pricing.current (record read and parsed) and
// records it in browse.rowRecords; any other row gets its price text
// rewritten.
void PutArticleRow(BrowseState& browse, PricingContext pricing, UserInterface& ui, int row);

// Recomputes the price text of every row and keeps the selected row.
void RefreshListPrices(BrowseState& browse, PricingContext pricing, UserInterface& ui);

}  // namespace quendrik
