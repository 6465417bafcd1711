// The customer's prices for their own business software: the catalogue,
// one product group or the current order, priced with the customer's
// discount file, written as DATANORM 4, DATANORM 5 or a CSV table.
//
// Prices:
//   Net   every article with price mark 2 and the customer's net price per
//         price unit, as the price information shows it; a pack offer's
//         packing unit as the packing quantity.
//   List  price mark 1 and the list price, the condition group as discount
//         group; DATANORM.RAB with the discount file's group discounts,
//         DATPREIS.001 with its special prices (price mark 2). DATANORM has
//         no base discount: the summary names it, and it is written in the
//         V header's third text of DATANORM.RAB ("Grundrabatt 3 %").
// Files, in the folder chosen: DATANORM.001 and DATANORM.WRG (and, for
// list prices, DATANORM.RAB and DATPREIS.001), code page 850; or
// Preise.csv, UTF-8 with a byte-order mark, ";" between the columns of the
// catalogue builder's table (and, for net prices, the net price, the
// discount and the price's quantity). Every file is written whole or not at
// all; a cancelled or failed export leaves the folder as it was.
//
// DATANORM's groups have two levels: an article's main group is the
// nearest upper level of its product group in the group tree (the group
// code's beginning), its product group the 5-character leaf.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "catalog/article_file.h"
#include "catalog/company_files.h"
#include "catalog/group_file.h"
#include "orders/order_state.h"
#include "pricing/discount_file.h"

namespace quendrik {

enum class ExportScope { Catalogue, Group, Order };
enum class ExportFormat { Datanorm4, Datanorm5, Csv };
enum class ExportPrices { Net, List };

struct ExportRequest {
  ExportScope scope = ExportScope::Catalogue;
  ExportFormat format = ExportFormat::Datanorm4;
  ExportPrices prices = ExportPrices::Net;
  std::string folder;      // where the files go, ending with "/"
  size_t group = 0;        // ExportScope::Group: the index of the group in the tree
  std::string date;        // the day of the export as YYYYMMDD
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
  int64_t discountGroups = 0, specialPrices = 0;
  std::vector<std::string> files;  // the paths written
};

// Told now and then how far the export is (articles done, articles in
// all); returns false to cancel it.
using ExportProgress = std::function<bool(int64_t done, int64_t total)>;

// Today's date as an export's date (YYYYMMDD).
std::string ExportDateToday();

// The names of the files the request writes, in its folder.
std::vector<std::string> ExportFileNames(const ExportRequest& request);

// Which of those files already exist (to ask before replacing them).
std::vector<std::string> ExistingExportFiles(const ExportRequest& request);

// Writes the export. False, with the German reason in `error`, when it
// failed or was cancelled (`error` then "Abgebrochen"); nothing is left
// behind then.
bool ExportCustomerPrices(const ExportRequest& request, ExportSources& sources, const ExportProgress& progress,
                          ExportSummary& summary, std::string& error);

}  // namespace quendrik
