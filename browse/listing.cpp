// The group tree and the article listing: the tree is filled once from the
// GroupTree; a listing is a forward scan from the selected group's first
// record that ends where the group code changes, at the end of the article
// file or at kRowLimit rows.
//
// Record positions used here (1-based, as in catalog/article_file.h):
// 1-10 article number (number search compares from position 1), 11-90 the
// searchable description, 108-112 GroupCode (group prefix test).
#include "browse/listing.h"

#include <algorithm>
#include <limits>
#include <string_view>

#include "browse/record_scan.h"
#include "browse/search.h"
#include "browse/search_anchor.h"
#include "catalog/article_file.h"
#include "catalog/article_numbers.h"
#include "platform/codepage.h"
#include "platform/system.h"
#include "platform/text.h"
#include "pricing/format.h"
#include "pricing/price.h"

namespace quendrik {

namespace {

// Number searches of this many characters or more stop at their first hit.
constexpr size_t kUniqueNumberLength = 8;

// Number of tree items: the entries before the end marker, or every entry
// when there is none.
int TreeItemCount(const GroupTree& groups, const BrowseState& browse) {
  const int entries = static_cast<int>(groups.size());
  if (browse.endMarker >= 0 && browse.endMarker < entries) {
    return browse.endMarker;
  }
  return entries;
}

// A 64-bit count as the 32-bit value FormatNumber takes, saturated.
int32_t Saturate32(int64_t value) {
  return static_cast<int32_t>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}

// Enables or disables "Auflisten" and shows `size` followed by " Artikel"
// (German grouping, no decimals) in the selected-group label.
void ShowGroupSize(UserInterface& ui, bool disable, int64_t size) {
  ui.SetListButtonEnabled(!disable);
  ui.SetSelectedGroupLabel(FormatNumber(Saturate32(size), false, 0) + " Artikel");
}

}  // namespace

// Adds one tree item per entry (text: name, depth: code length) until the
// entry with the code "?????", which is emptied and becomes the end marker;
// entries from it on get no item. When the last entry has a non-empty code,
// appends an end marker {article_count, "", ""} (the "?????" entry, if any,
// stays the end marker). HighestGroupCode is the code of the last entry that
// got an item (empty when only the root did). Selects the root item, gives
// the tree the focus and shows the whole catalogue's size with "Auflisten"
// disabled.
void FillGroupTree(GroupTree& groups, BrowseState& browse, UserInterface& ui,
                   int64_t article_count) {
  browse.endMarker = -1;
  browse.highestGroupCode.clear();
  for (size_t i = 0; i < groups.size(); ++i) {
    ProductGroup& group = groups[i];
    if (group.code == kEndOfCatalogueCode) {
      group.code.clear();
      browse.endMarker = static_cast<int>(i);
      break;
    }
    ui.AddTreeItem(group.name, static_cast<int>(group.code.size()), static_cast<int>(i));
    browse.highestGroupCode = group.code;
  }
  if (!groups.empty() && !groups.back().code.empty()) {
    groups.push_back(ProductGroup{Saturate32(article_count), std::string(), std::string()});
    if (browse.endMarker < 0) browse.endMarker = static_cast<int>(groups.size()) - 1;
  }
  browse.selectedGroup = 0;
  ui.SelectRootTreeItem();
  ui.FocusControl(kGroupTreeView);
  ShowGroupSize(ui, true, article_count);
}

// Walks the entries after `item`, counting those with a 5-character code
// and skipping those with a longer code than the item's; the first entry
// whose code is not longer gives `next` (0 when the list ends first).
// Returns next minus the item's first record; `leaf_count` (may be null)
// receives the count. An item outside `groups` gives 0 and a count of 0.
int64_t GroupSizeEstimate(const GroupTree& groups, int item, int* leaf_count) {
  if (leaf_count) *leaf_count = 0;
  if (item < 0 || static_cast<size_t>(item) >= groups.size()) return 0;
  const ProductGroup& group = groups[static_cast<size_t>(item)];
  const size_t level = group.code.size();
  int leaves = 0;
  int64_t next = 0;
  for (size_t j = static_cast<size_t>(item) + 1; j < groups.size(); ++j) {
    const size_t length = groups[j].code.size();
    if (length <= level) {
      next = groups[j].firstRecord;
      break;
    }
    if (length == kLeafCodeLength) ++leaves;
  }
  if (leaf_count) *leaf_count = leaves;
  return next - static_cast<int64_t>(group.firstRecord);
}

// For an item of the tree: makes it the selected group, writes "Gruppe: "
// and its code ("0" for the empty code) into status field 0, shows its
// estimate and enables "Auflisten" when the estimate is at most 150, the
// group is a leaf group, or it holds exactly one leaf group. Any other item
// changes nothing.
void SelectGroup(const GroupTree& groups, BrowseState& browse, UserInterface& ui, int item) {
  if (item < 0 || item >= TreeItemCount(groups, browse)) return;
  browse.selectedGroup = item;
  const ProductGroup& group = groups[static_cast<size_t>(item)];
  ui.SetStatusField(0, "Gruppe: " + (group.code.empty() ? std::string("0") : AnsiToUtf8(group.code)));
  int leaves = 0;
  const int64_t size = GroupSizeEstimate(groups, item, &leaves);
  const bool enabled =
      size <= kListableEstimate || group.code.size() == kLeafCodeLength || leaves == 1;
  ShowGroupSize(ui, !enabled, size);
}

// Lists the selected group into the article list, replacing all rows.
// Mode: all records (pending search empty), number search (the option
// "Artikelnummer" set: the record's first bytes equal the search text; a
// text longer than the article file's number, or an EAN, lists the one
// article FindArticle finds for it when it lies in the group, an EAN found
// nowhere is searched as the beginning of a number) or
// text search (positions 11-90: the anchor test, then MatchesSearchWords).
// Records are tested on their raw bytes by ScanRecords (read in scan
// blocks; a description search looks for its anchor run over a whole block
// at once), without allocating; only hits are read into pricing.current, parsed, priced and appended, with their
// record number in browse.rowRecords. The scan starts at the group's first
// record and ends at the first record whose first L GroupCode bytes differ
// from the group's code (L = code length; never for the root), after the
// last record of the file, after kRowLimit rows, or after the first hit
// of a number search of 8 or more characters.
// A first record outside the file lists nothing. Writes caption, info,
// status fields 1 ("<rows> Artikel") and 3 ("<ms>ms"), focuses the list
// and selects row 0 when there is one; empties the pending search. Returns
// the number of rows.
int ListArticles(BrowseState& browse, const GroupTree& groups, PricingContext pricing,
                 UserInterface& ui) {
  const ProductGroup empty_group;
  const ProductGroup& group = BeginListing(browse, groups, ui, empty_group);
  const bool has_group = &group != &empty_group;

  RecordFilter filter;
  if (browse.pendingSearch.empty()) {
    ui.SetListInfo("");
  } else if (browse.searchByNumber) {
    filter.kind = RecordFilter::Kind::Number;
    filter.numberBytes = Utf8ToAnsi(browse.pendingSearch);
    filter.numberEncodable = AnsiToUtf8(filter.numberBytes) == browse.pendingSearch;
    ui.SetListInfo("Nummer:  " + browse.pendingSearch);
  } else {
    filter.kind = RecordFilter::Kind::Text;
    PrepareSearchWords(browse.pendingSearch, browse.searchWords);
    filter.words = &browse.searchWords;
    filter.anchor = ChooseSearchAnchor(browse.searchWords);
    ui.SetListInfo("Gesucht:  " + browse.pendingSearch);
  }
  const bool stop_at_first = filter.kind == RecordFilter::Kind::Number &&
                             CharCount(browse.pendingSearch) >= kUniqueNumberLength;

  const int64_t start_ms = TickMilliseconds();
  int rows = 0;
  bool scan = true;
  if (filter.kind == RecordFilter::Kind::Number) {
    // A number longer than the article file holds, or an EAN, names one
    // article of the numbers file: listed when it lies in the group.
    const bool delivered = filter.numberBytes.size() > static_cast<size_t>(kArticleNumberLen);
    const bool gtin = !GtinDigits(browse.pendingSearch).empty();
    if (delivered || gtin) {
      const int64_t found = FindArticle(pricing.articles, browse.pendingSearch);
      if (found >= 0 && ReadArticleRecord(pricing.articles, found, pricing.current) &&
          StartsWith(ByteSubstr(pricing.current.record, kGroupCodePos, kGroupCodeLen), group.code)) {
        ParseArticle(pricing.current);
        PutArticleRow(browse, pricing, ui, -1);
        ++rows;
      }
      // An EAN not found may still begin an article file number.
      scan = rows == 0 && !delivered;
    }
  }
  if (scan) {
    ScanRecords(pricing.articles, has_group ? group.firstRecord : -1, group.code, filter,
                [&](int64_t r) {
                  if (!ReadArticleRecord(pricing.articles, r, pricing.current)) return false;
                  ParseArticle(pricing.current);
                  PutArticleRow(browse, pricing, ui, -1);
                  ++rows;
                  return rows < kRowLimit && !stop_at_first;
                });
  }

  EndListing(browse, ui, rows, start_ms);
  return rows;
}

const ProductGroup& BeginListing(BrowseState& browse, const GroupTree& groups, UserInterface& ui,
                                 const ProductGroup& empty_group) {
  ui.ShowTab(kTabArticleList);
  ui.ClearArticleRows();
  browse.rowRecords.clear();
  const bool has_group =
      browse.selectedGroup >= 0 && static_cast<size_t>(browse.selectedGroup) < groups.size();
  const ProductGroup& group =
      has_group ? groups[static_cast<size_t>(browse.selectedGroup)] : empty_group;
  ui.SetListCaption(group.name);
  return group;
}

void EndListing(BrowseState& browse, UserInterface& ui, int rows, int64_t start_ms) {
  ui.FitPriceColumn();
  ui.SetStatusField(3, std::to_string(TickMilliseconds() - start_ms) + "ms");
  ui.SetStatusField(1, FormatCount(rows) + " Artikel");
  ui.FocusControl(kArticleListView);
  if (rows > 0) ui.SelectArticleRow(0);
  browse.pendingSearch.clear();
}

// Prices pricing.current (already read and parsed) and shows its price text:
// the list price when ListGross or NetHidden is on, else the net price;
// empty for 0, else two decimals followed by "*" (pack offer) or " ".
// Row -1 appends a row (number, line 1 + " " + line 2, price) and records
// its record number in browse.rowRecords; another row only gets its
// price cell rewritten.
void PutArticleRow(BrowseState& browse, PricingContext pricing, UserInterface& ui, int row) {
  Article& article = pricing.current;
  ComputePriceInfo(article, pricing.discount);
  const std::string price = PriceColumnText(article.price, pricing.display);
  if (row == -1) {
    ui.AppendArticleRow(article.articleNumber,
                        article.descriptionLine1 + " " + article.descriptionLine2, price);
    browse.rowRecords.push_back(article.recordNumber);
  } else {
    ui.SetArticlePrice(row, price);
  }
}

// Rewrites the price cell of every listed row from its record (read,
// parsed, priced in turn; a record that can no longer be read keeps its
// old text), then selects the row that was selected before, which also
// scrolls it into view. Nothing is selected when nothing was.
void RefreshListPrices(BrowseState& browse, PricingContext pricing, UserInterface& ui) {
  const int selected = ui.SelectedArticleRow();
  const std::vector<int64_t>& records = browse.rowRecords;
  for (size_t row = 0; row < records.size(); ++row) {
    if (!ReadArticleRecord(pricing.articles, records[row], pricing.current)) continue;
    ParseArticle(pricing.current);
    PutArticleRow(browse, pricing, ui, static_cast<int>(row));
  }
  if (selected >= 0) ui.SelectArticleRow(selected);
}

}  // namespace quendrik
