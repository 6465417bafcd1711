// The order document (Quendrik.txt) and the CSV list (Quendrik.csv).
//
// Both are Windows-1252 text with CR LF line ends. The document is a
// fixed-column text of 77 columns (an order line grows past them rather than
// cut a text that is too long), trailing blanks removed; the
// CSV list has the heading "Menge;Einheit;Artikel-Nr.;Bezeichnung;Netto"
// and quotes a field only when it holds ";", a double quote or a line break.
#pragma once

#include <string>

#include "app/state.h"

namespace quendrik {

enum class DocumentKind { Order, Enquiry, NetCopy };

struct DocumentOptions {
  DocumentKind kind = DocumentKind::Order;
  int branchIndex = 0;        // selected entry of the branch list
  std::string attention;      // "zu Händen:"
  std::string date;           // TodayText
};

// The document's bytes for the current order (reads every line's record).
std::string OrderDocumentBytes(AppState& state, const DocumentOptions& options);

// The CSV list's bytes for the current order.
std::string CsvListBytes(AppState& state);

// Writes the document to TempFolder + "Quendrik.txt" (not shared while it
// is written) and records it as OutputPath. False, with nothing left that
// looks complete, when the file cannot be created or written.
bool WriteOrderDocument(AppState& state, const DocumentOptions& options);

// Writes the CSV list to TempFolder + "Quendrik.csv"; as above.
bool WriteCsvList(AppState& state);

}  // namespace quendrik
