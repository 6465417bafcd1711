// The order document (Quendrik.txt) and the CSV list (Quendrik.csv).
//
// Both are Windows-1252 text with CR LF line ends. The document is a
// fixed-column text of 77 columns (an order line grows past them rather than
// cut a text that is too long), trailing blanks removed; the
// CSV list has the heading "Menge;Einheit;Artikel-Nr.;Bezeichnung;Netto"
// and quotes a field only when it holds ";", a double quote or a line break.
#pragma once

#include <string>

#include "catalog/company_files.h"
#include "orders/order_state.h"
#include "pricing/price.h"

namespace quendrik {

enum class DocumentKind { Order, Enquiry, NetCopy };

struct DocumentOptions {
  DocumentKind kind = DocumentKind::Order;
  int branchIndex = 0;        // selected entry of the branch list
  std::string attention;      // "zu Händen:"
  std::string date;           // TodayText
};

// The document's bytes for `order` (reads every line's record into
// pricing.current); the address block comes from `branch`. Lines whose
// record no longer carries their article number are left out (callers run
// RecheckOrderLines first and name them).
std::string OrderDocumentBytes(const OrderState& order, PricingContext pricing,
                               const BranchFile& branch, const DocumentOptions& options);

// The CSV list's bytes for `order`; lines left out as above.
std::string CsvListBytes(const OrderState& order, PricingContext pricing);

// Writes the document to `temp_folder` + "Quendrik.txt" (not shared while
// it is written) and records it as the order's OutputPath. False, with
// nothing left that looks complete, when the file cannot be created or
// written.
bool WriteOrderDocument(OrderState& order, PricingContext pricing, const BranchFile& branch,
                        const std::string& temp_folder, const DocumentOptions& options);

// Writes the CSV list to `temp_folder` + "Quendrik.csv"; as above.
bool WriteCsvList(OrderState& order, PricingContext pricing, const std::string& temp_folder);

}  // namespace quendrik
