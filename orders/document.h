// The order document (order, enquiry, net-price copy) and the CSV list.
//
// Both are UTF-8 text (the CSV list with a byte-order mark, by which
// spreadsheet programs know it), or Windows-1252 for programs that expect
// it, with CR LF line ends. The document is a
// fixed-column text of 77 columns (an order line grows past them rather than
// cut a text that is too long; a document with an article number longer
// than 10 characters is wider by as many columns, every line alike),
// trailing blanks removed; the
// CSV list has the heading "Menge;Einheit;Artikel-Nr.;Bezeichnung;Netto"
// and quotes a field only when it holds ";", a double quote or a line break.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "catalog/company_files.h"
#include "orders/order_state.h"
#include "platform/system.h"
#include "pricing/price.h"

namespace quendrik {

enum class DocumentKind { Order, Enquiry, NetCopy };

// The text encoding of the documents and the CSV list: UTF-8, the text of
// the Linux desktop, or Windows-1252 for users who send them to Windows
// programs.
enum class DocumentEncoding { Utf8, Windows1252 };

struct DocumentOptions {
  DocumentKind kind = DocumentKind::Order;
  int branchIndex = 0;        // selected entry of the branch list
  std::string attention;      // "zu Händen:"
  std::string date;           // TodayText
  DocumentEncoding encoding = DocumentEncoding::Utf8;
};

// One row of the address block: the texts at columns 1, 36 and 62.
struct AddressRow {
  std::string left;
  std::string middle;
  std::string right;
};

// One printed order line.
struct DocumentLine {
  size_t position = 0;        // counted from 1 over the lines printed
  int32_t quantity = 0;       // hundredths of the unit
  std::string unit;           // as stored (4 characters)
  std::string articleNumber;
  std::string descriptionLine1;
  std::string descriptionLine2;
  int64_t amount = 0;         // LineTotal; printed for the net-price copy only
};

// What a document says, before it is set as text or as pages: the text
// document and the PDF are both made from it, so they carry the same words
// and figures in the same order.
struct DocumentContent {
  DocumentKind kind = DocumentKind::Order;
  std::string title;                 // " Bestellung ", " Anfrage ", " Beleg-Kopie mit Netto-Preisen"
  std::vector<AddressRow> address;   // the nine rows of the address block
  std::vector<DocumentLine> lines;
  bool withAmounts = false;          // the net-price copy
  int64_t total = 0;                 // 64-bit sum of the amounts (net-price copy)
  std::string customerNumber;        // discount header line 7
  std::string date;                  // TodayText
  DocumentEncoding encoding = DocumentEncoding::Utf8;  // of the text document
};

// The column heading of the text document.
inline constexpr const char* kColumnHeading = "Pos.    Menge   Nummer     Artikel";

// The content of the document for `order` (reads every line's record into
// pricing.current, which is left at the last line's article). Lines whose
// record no longer carries their article number are left out, and the
// positions count the lines printed.
DocumentContent OrderDocumentContent(const OrderState& order, PricingContext pricing,
                                     const BranchFile& branch, const DocumentOptions& options);

// The position number as printed: its last two digits, "0" before one
// below 10.
std::string PositionText(size_t position);

// The document's bytes for `content`, in its encoding.
std::string DocumentTextBytes(const DocumentContent& content);

// The document's bytes for `order` (reads every line's record into
// pricing.current); the address block comes from `branch`. Lines whose
// record no longer carries their article number are left out (callers run
// RecheckOrderLines first and name them).
std::string OrderDocumentBytes(const OrderState& order, PricingContext pricing,
                               const BranchFile& branch, const DocumentOptions& options);

// The CSV list's bytes for `order` (UTF-8 begins with its byte-order mark);
// lines left out as above.
std::string CsvListBytes(const OrderState& order, PricingContext pricing,
                         DocumentEncoding encoding);

// The name of an output file: its kind ("Bestellung", "Anfrage",
// "Beleg-Nettopreise" or "CSV-Liste"), the date and time it is written,
// and for the n-th file of the same second (n from 2) "_n", e.g.
// "Anfrage_2027-01-03_14-05-09.txt" or "CSV-Liste_2027-01-03_14-05-09_2.csv".
std::string OutputFileName(DocumentKind kind, const LocalDateTime& at, int n);
std::string CsvFileName(const LocalDateTime& at, int n);

// Writes the document into `temp_folder` as a new file named after its
// kind and `written_at` (OutputFileName; a name that is taken gets the next
// number, so that an editor still showing an earlier document is never
// handed that one again), readable by its owner only, not shared while it
// is written; records it as the order's OutputPath and among its
// outputFiles. False, with nothing left that looks complete, when the file
// cannot be created or written.
bool WriteOrderDocument(OrderState& order, PricingContext pricing, const BranchFile& branch,
                        const std::string& temp_folder, const DocumentOptions& options,
                        const LocalDateTime& written_at);

// Writes the CSV list into `temp_folder` as a new file (CsvFileName); as
// above.
bool WriteCsvList(OrderState& order, PricingContext pricing, const std::string& temp_folder,
                  DocumentEncoding encoding, const LocalDateTime& written_at);

// Removes the output files of this run (the end of the program); a file
// that is already gone is skipped.
void RemoveOutputFiles(OrderState& order);

}  // namespace quendrik
