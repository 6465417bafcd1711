// The customer's prices for their own business software: the catalogue,
// one product group or the current order, priced with the customer's
// discount file, written as DATANORM 4, DATANORM 5 or a CSV table.
//
// What the business software computes from the files is the net price
// the price information shows, for every article: the DATPREIS net price
// before all, else the list price less the RAB discount of the article's
// discount group, else the list price.
//
// Prices:
//   Net   every article with price mark 2 and the customer's net price per
//         price unit, as the price information shows it.
//   List  price mark 1 and the list price, the condition group as discount
//         group; DATANORM.RAB with an R record for every discount group
//         that has a discount (those that take the discount file's default
//         "000" included), the base discount multiplied in (DATANORM has
//         no base discount: version 4 in hundredths of a percent, version 5
//         exactly, with up to six decimals); DATPREIS.001 with the special
//         prices and a net price for every other article that the RAB
//         would price otherwise (a rounding of version 4's R value, a
//         condition group without a key, "407" articles without a list
//         price).
//   List with net prices hidden: the list prices alone, no discount
//         groups, no RAB and no DATPREIS (nobody watching sees discounts).
// An article without a price ("Preis auf Anfrage") has the price 0, in
// version 5 with price mark 9 ("on request"); the summary counts them.
// The packing quantity (version 4 B field 14, version 5 A field 21) is
// the packing unit in whole units, none for "999900", a blank field or a
// copper article. The discount from one packing unit on is carried only by
// version 4's RAB, in a seventh R field that only this program reads;
// version 5 and the net prices do not carry it (the summary counts the
// articles). Version 5 files end with an E record.
//
// Files: DATANORM.001 and DATANORM.WRG (and, for list prices with
// conditions, DATANORM.RAB and DATPREIS.001), code page 850; or
// Preise.csv, UTF-8 with a byte-order mark, ";" between the columns of
// the catalogue builder's table (and, for net prices, the net price, the
// discount and the price's quantity). The files are one set in a folder
// of its own, replaced in one step (platform/folder_set.h): the business
// software finds the old set or the new one, never files of two exports;
// an export of another kind replaces every file of the earlier one. A
// cancelled or failed export leaves the folder as it was. The files
// follow the umask like other documents.
//
// DATANORM's groups have two levels: an article's main group is the
// nearest upper level of its product group in the group tree (the group
// code's beginning), its product group the 5-character leaf.
//
// The catalogue and a group are read, priced and formatted by several
// threads, each over parts of the catalogue in turn; the parts are written
// in their order, a few at a time in memory.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "catalog/article_file.h"
#include "catalog/company_files.h"
#include "catalog/group_file.h"
#include "orders/order_state.h"
#include "platform/whole_file.h"
#include "pricing/discount_file.h"

namespace quendrik {

enum class ExportScope { Catalogue, Group, Order };
enum class ExportFormat { Datanorm4, Datanorm5, Csv };
enum class ExportPrices { Net, List };

struct ExportRequest {
  ExportScope scope = ExportScope::Catalogue;
  ExportFormat format = ExportFormat::Datanorm4;
  ExportPrices prices = ExportPrices::Net;
  std::string folder;      // the set's folder, ending with "/"
  size_t group = 0;        // ExportScope::Group: the index of the group in the tree
  std::string date;        // the day of the export as YYYYMMDD
  // Net prices hidden ("Keine Rabatte und Nettopreise zeigen"): only list
  // prices, without discounts and special prices; net prices refused.
  bool netHidden = false;
  int threads = 0;         // 0: as many as the machine has, at most 8
};

// What the export reads. `current` is the article being worked on; it is
// restored when the export ends.
struct ExportSources {
  ArticleFile& articles;
  DiscountFile& discount;
  const GroupTree& groups;
  const BranchFile& branch;
  const OrderState& order;
  const std::string& highestGroupCode;
  Article& current;
};

struct ExportSummary {
  int64_t articles = 0;      // articles written
  int64_t withoutPrice = 0;  // of them without a price ("Preis auf Anfrage")
  int64_t missing = 0;       // order lines whose article is not in the catalogue
  int64_t doubled = 0;       // order lines of an article already written
  int64_t discountGroups = 0, specialPrices = 0;
  int64_t netPrices = 0;     // DATPREIS net prices of articles the RAB would price otherwise
  int64_t packOffers = 0;    // articles whose discount from one packing unit on is not carried
  std::vector<std::string> files;  // the paths written
};

// Told now and then how far the export is (articles done, articles in
// all); returns false to cancel it.
using ExportProgress = std::function<bool(int64_t done, int64_t total)>;

// Today's date as an export's date (YYYYMMDD).
std::string ExportDateToday();

// The names of the files the request writes, in its folder.
std::vector<std::string> ExportFileNames(const ExportRequest& request);

// Which files of an earlier export (of any kind) are in the request's
// folder (to ask before replacing them).
std::vector<std::string> ExistingExportFiles(const ExportRequest& request);

// The summary's lines after the count of articles: discount groups and
// special prices, the base discount, what is not carried.
std::vector<std::string> ExportNotes(const ExportRequest& request, const ExportSummary& summary,
                                     const DiscountFile& discount);

// Writes the export. False, with the German reason in `error`, when it
// failed or was cancelled (`error` then "Abgebrochen"); the folder is then
// as it was. `faults` counts the steps of the set's switch for tests.
bool ExportCustomerPrices(const ExportRequest& request, ExportSources& sources, const ExportProgress& progress,
                          ExportSummary& summary, std::string& error, WriteFaults* faults = nullptr);

}  // namespace quendrik
