// The commands of quendrik-cli: the catalogue loaded as the desktop program
// starts, the command run through the library, its results printed.
#include "tools/cli/cli.h"

#include <cstdint>
#include <cstdio>
#include <string_view>

#include "app/startup.h"
#include "app/price_export.h"
#include "app/state.h"
#include "browse/listing.h"
#include "browse/search.h"
#include "catalog/article_file.h"
#include "catalog/company_files.h"
#include "orders/order_file.h"
#include "orders/order_list.h"
#include "platform/codepage.h"
#include "platform/file.h"
#include "platform/whole_file.h"
#include "platform/system.h"
#include "platform/text.h"
#include "pricing/details.h"
#include "pricing/format.h"
#include "pricing/price.h"
#include "publish/publish.h"

namespace quendrik::cli {

namespace {

constexpr const char* kNoOrderFile = "Keine gültige Bestelldatei";
constexpr const char* kCannotOpen = "Datei kann nicht geöffnet werden";
constexpr const char* kArticlesUnreadable =
    "Die Artikeldatei kann nicht gelesen werden, die Bestellung wird nicht verarbeitet";
constexpr const char* kCannotWrite = "Datei kann nicht geschrieben werden";
constexpr const char* kUnknownGroup = "Unbekannte Warengruppe: ";
constexpr const char* kArticleNotFound = "Artikel nicht gefunden: ";
constexpr const char* kLineLeftOut = "Nicht mehr im Katalog gefunden, ausgelassen: ";

// Reads a whole file opened for reading, shared with other readers.
bool ReadSharedFile(const std::string& path, std::string& bytes) {
  File file;
  if (!file.Open(path, FileAccess::Read, FileSharing::SharedRead)) return false;
  const int64_t size = file.Size();
  if (size < 0) return false;
  bytes.assign(static_cast<size_t>(size), '\0');
  const int64_t got = size == 0 ? 0 : file.ReadAt(0, bytes.data(), size);
  if (got < 0) return false;
  bytes.resize(static_cast<size_t>(got));
  return true;
}

// Reads the order file `path` into state.order.lines as an order is loaded
// (articles looked up by number); false, with the message on `err`, when it
// cannot be read or lacks the marker. The lines whose article was not found
// go into `missing` (article number, or the line as read).
bool LoadOrderLines(AppState& state, const std::string& path, std::ostream& err,
                    std::vector<std::string>& missing) {
  std::string bytes;
  if (FileSizeOf(path) > kMaxOrderFileBytes) {
    err << OrderFileTooLargeText(path) << "\n";
    return false;
  }
  if (!ReadSharedFile(path, bytes)) {
    err << kCannotOpen << ": " << path << "\n";
    return false;
  }
  if (static_cast<int64_t>(bytes.size()) > kMaxOrderFileBytes) {
    err << OrderFileTooLargeText(path) << "\n";
    return false;
  }
  std::vector<std::string> unreadable;
  if (!ReadOrderLines(Lookup(state), bytes, state.order.lines, &missing, &unreadable)) {
    err << kNoOrderFile << "\n";
    return false;
  }
  if (!unreadable.empty()) {
    err << kArticlesUnreadable << ": " << unreadable.front() << "\n";
    return false;
  }
  return true;
}

// Names every order line left out on `err`, one a line; kExitNotFound when
// there was one, else `code`. An error code stays.
int ReportMissingLines(const std::vector<std::string>& missing, int code, std::ostream& err) {
  for (const std::string& line : missing) err << kLineLeftOut << line << "\n";
  return code == kExitOk && !missing.empty() ? kExitNotFound : code;
}

// The tree item of the group whose code is `code_utf8` ("" is the root);
// -1, with the unknown group named on `err`, when no group of the tree has
// it.
int FindGroupItem(const AppState& state, const std::string& code_utf8, std::ostream& err) {
  const std::string code = Utf8ToAnsi(code_utf8);
  int items = static_cast<int>(state.groups.size());
  if (state.browse.endMarker >= 0 && state.browse.endMarker < items) {
    items = state.browse.endMarker;
  }
  for (int i = 0; i < items; ++i) {
    if (state.groups[static_cast<size_t>(i)].code == code) return i;
  }
  err << kUnknownGroup << code_utf8 << "\n";
  return -1;
}

// Prints the collected article rows, one line each, fields joined by TAB.
void PrintRows(const CliUi& ui, std::ostream& out) {
  for (const auto& row : ui.rows) out << row[0] << '\t' << row[1] << '\t' << row[2] << '\n';
}

// `code` once everything written to `out` has reached its reader (flushed);
// kExitError when `out` failed.
int Delivered(std::ostream& out, int code) {
  out.flush();
  return out ? code : kExitError;
}

// Writes `bytes` to `out` when `path` is empty, else as the whole content
// of the file `path` (whole or not at all), or into the pipe or device it
// names.
int WriteOutput(const std::string& bytes, const std::string& path, std::ostream& out,
                std::ostream& err) {
  if (path.empty()) {
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return Delivered(out, kExitOk);
  }
  WriteError error = WriteError::None;
  if (WriteFileWhole(path, bytes, nullptr, &error)) return kExitOk;
  const int code = LastSystemError();
  if (error == WriteError::NotRegular) {
    // A pipe or a device (/dev/stdout) is written to as it is; only a
    // plain file can be replaced whole.
    File stream;
    if (stream.Open(path, FileAccess::Create, FileSharing::SharedRead) && stream.Write(bytes)) {
      return kExitOk;
    }
  }
  err << kCannotWrite << ": " << path << " (" << WriteErrorText(error, code) << ")\n";
  return kExitError;
}

// "list CODE".
int RunList(AppState& state, CliUi& ui, const CliOptions& o, std::ostream& out,
            std::ostream& err) {
  const int item = FindGroupItem(state, o.argument, err);
  if (item < 0) return kExitError;
  SelectGroup(state.groups, state.browse, ui, item);
  ListArticles(state.browse, state.groups, Pricing(state), ui);
  PrintRows(ui, out);
  return kExitOk;
}

// "search [--number|--name] [--group CODE] TEXT".
int RunSearch(AppState& state, CliUi& ui, const CliOptions& o, std::ostream& out,
              std::ostream& err) {
  const int item = FindGroupItem(state, o.group, err);
  if (item < 0) return kExitError;
  SelectGroup(state.groups, state.browse, ui, item);
  state.browse.searchByNumber = o.searchByNumber;
  ui.SetSearchOption(o.searchByNumber);
  SearchArticles(state.browse, state.groups, Pricing(state), ui, o.argument);
  PrintRows(ui, out);
  return ui.rows.empty() ? kExitNotFound : kExitOk;
}

// "details NUMBER [--order FILE]".
int RunDetails(AppState& state, const CliOptions& o, std::ostream& out, std::ostream& err) {
  std::vector<std::string> missing;  // the details only need the quantities found
  if (!o.orderFile.empty() && !LoadOrderLines(state, o.orderFile, err, missing)) return kExitError;
  if (!FindArticleByNumber(Lookup(state), o.argument, std::string())) {
    err << kArticleNotFound << o.argument << "\n";
    return kExitNotFound;
  }
  ComputePriceInfo(state.current, state.discount);
  const int32_t ordered = OrderedQuantity(state.order, state.current.articleNumber);
  for (const std::string& line : DetailsLines(state.current, state.settings.Display().netHidden,
                                              state.branch, state.discount, state.notices, ordered))
    out << line << '\n';
  return kExitOk;
}

// "document FILE [options]": the text document, or with --format pdf its
// pages as PDF.
int RunDocument(AppState& state, const CliOptions& o, std::ostream& out, std::ostream& err,
                const PdfPainter& pdf_painter) {
  if (o.pdf && !pdf_painter) {
    err << "PDF kann dieses Programm nicht schreiben (ohne Qt gebaut)\n";
    return kExitError;
  }
  std::vector<std::string> missing;
  if (!LoadOrderLines(state, o.argument, err, missing)) return kExitError;
  DocumentOptions options;
  options.kind = o.kind;
  options.branchIndex = o.branch;
  options.attention = o.attention;
  options.date = o.date.value_or(state.todayText);
  options.encoding = o.windows1252 ? DocumentEncoding::Windows1252 : DocumentEncoding::Utf8;
  const DocumentContent content =
      OrderDocumentContent(state.order, Pricing(state), state.branch, options);
  if (!o.pdf) {
    return ReportMissingLines(missing, WriteOutput(DocumentTextBytes(content), o.out, out, err),
                              err);
  }
  std::string pdf;
  std::string error;
  if (!pdf_painter(LayOutDocument(content, true), state.programFolder, pdf, error)) {
    err << error << "\n";
    return kExitError;
  }
  return ReportMissingLines(missing, WriteOutput(pdf, o.out, out, err), err);
}

// "csv FILE [--out FILE]".
int RunCsv(AppState& state, const CliOptions& o, std::ostream& out, std::ostream& err) {
  std::vector<std::string> missing;
  if (!LoadOrderLines(state, o.argument, err, missing)) return kExitError;
  return ReportMissingLines(missing, WriteOutput(CsvListBytes(state.order, Pricing(state),
                                                          o.windows1252 ? DocumentEncoding::Windows1252
                                                                        : DocumentEncoding::Utf8),
                                             o.out, out, err),
                            err);
}

// The customer's prices into the folder of the argument: the catalogue, a
// group or the articles of an order file.
int RunExport(AppState& state, const CliOptions& o, std::ostream& out, std::ostream& err) {
  ExportRequest request;
  request.folder = WithTrailingSlash(o.argument);
  request.format = o.exportFormat == "csv"         ? ExportFormat::Csv
                   : o.exportFormat == "datanorm5" ? ExportFormat::Datanorm5
                                                   : ExportFormat::Datanorm4;
  request.prices = o.exportPrices == "liste" ? ExportPrices::List : ExportPrices::Net;
  request.netHidden = state.settings.netHidden != 0;
  if (request.prices == ExportPrices::Net && request.netHidden) {
    err << "Nettopreise sind ausgeblendet (--net-hidden): nur --prices liste\n";
    return kExitError;
  }
  if (o.date) {
    request.date = *o.date;
    if (request.date.size() != 8 || request.date.find_first_not_of("0123456789") != std::string::npos) {
      err << "Datum als JJJJMMTT erwartet: " << request.date << "\n";
      return kExitError;
    }
  } else {
    request.date = ExportDateToday();
  }
  std::vector<std::string> missing;
  if (!o.orderFile.empty()) {
    if (o.exportGroup) {
      err << "--group und --order schließen einander aus\n";
      return kExitError;
    }
    if (!LoadOrderLines(state, o.orderFile, err, missing)) return kExitError;
    request.scope = ExportScope::Order;
  } else if (o.exportGroup) {
    const int item = FindGroupItem(state, o.group, err);
    if (item < 0) return kExitError;
    request.scope = ExportScope::Group;
    request.group = static_cast<size_t>(item);
  }
  const std::vector<std::string> existing = ExistingExportFiles(request);
  if (!existing.empty() && !o.overwrite) {
    err << "In " << request.folder << " liegt schon:";
    for (const std::string& name : existing) err << " " << name;
    err << ": nichts geschrieben (--overwrite ersetzt sie)\n";
    return kExitError;
  }
  ExportSources sources{state.articles, state.discount, state.groups,  state.branch,
                        state.order,    state.browse.highestGroupCode, state.current};
  ExportSummary summary;
  std::string error;
  if (!ExportCustomerPrices(request, sources, nullptr, summary, error)) {
    err << "Nichts geschrieben: " << error << "\n";
    return kExitError;
  }
  for (const std::string& path : summary.files) out << "Geschrieben: " << path << "\n";
  out << FormatCount(summary.articles) << " Artikel";
  if (summary.withoutPrice > 0) out << ", davon " << FormatCount(summary.withoutPrice) << " ohne Preis (Preis auf Anfrage)";
  out << "\n";
  for (const std::string& note : ExportNotes(request, summary, state.discount)) out << note << "\n";
  for (const std::string& line : missing) err << kLineLeftOut << line << "\n";
  return missing.empty() ? kExitOk : kExitNotFound;
}

}  // namespace

// Prints the message; the answer is the one of a program without a screen.
Answer CliUi::ShowMessage(const std::string& text, MessageKind kind) {
  std::string shown = text;
  for (char& c : shown) {
    if (c == '\r') c = '\n';
  }
  err_ << shown << '\n';
  return UserInterface::ShowMessage(text, kind);
}

// Rewrites the price of an existing row; other rows are ignored.
void CliUi::SetArticlePrice(int row, const std::string& price) {
  if (row >= 0 && static_cast<size_t>(row) < rows.size()) rows[static_cast<size_t>(row)][2] = price;
}

// Start-up in the catalogue folder (which is also the data folder), the
// display switches of the options, then the command.
int RunCli(const CliOptions& o, std::ostream& out, std::ostream& err,
           const PdfPainter& pdf_painter) {
  if (o.command == Command::Check) {
    publish::CheckOptions check;
    check.folder = o.catalog.empty() ? ProgramFolderPath() : WithTrailingSlash(o.catalog);
    if (!o.discount.empty()) check.discounts.push_back(o.discount);
    check.discounts.insert(check.discounts.end(), o.checkDiscounts.begin(), o.checkDiscounts.end());
    check.maxListed = o.maxProblems;
    check.json = o.json;
    return Delivered(out, publish::RunCheck(check, out));
  }
  if (o.command == Command::BuildCatalog) {
    publish::CatalogBuildOptions build;
    build.folder = WithTrailingSlash(o.catalog);
    build.datanorm = o.datanorm;
    build.csv = o.csvArticles;
    build.groups = o.groups;
    build.overwrite = o.overwrite;
    build.skipBad = o.skipBad;
    build.csvEncoding = o.encoding;
    build.groupsEncoding = o.groupsEncoding;
    return Delivered(out, publish::RunBuildCatalog(build, out, err));
  }
  if (o.command == Command::BuildDiscount) {
    publish::DiscountBuildOptions build;
    build.out = o.out;
    build.catalogFolder = o.catalog.empty() ? std::string() : WithTrailingSlash(o.catalog);
    build.rab = o.rab;
    build.datpreis = o.datpreis;
    build.conditions = o.conditions;
    build.specialPrices = o.specialPrices;
    build.customer = o.customer;
    build.valid = o.valid;
    build.baseDiscount = o.baseDiscount;
    build.lines = o.headerLines;
    build.overwrite = o.overwrite;
    build.skipBad = o.skipBad;
    build.csvEncoding = o.encoding;
    return Delivered(out, publish::RunBuildDiscount(build, out, err));
  }
  CliUi ui(err);
  AppState state;
  state.programFolder = o.catalog.empty() ? ProgramFolderPath() : WithTrailingSlash(o.catalog);
  state.dataFolder = state.programFolder;
  state.tempFolder = TempFolderPath();
  state.userName = UserNameFrom(SignedInUserName());

  const LoadOutcome outcome = LoadCatalogue(state, DiscountChoice{o.discount, o.noDiscount});
  if (outcome != LoadOutcome::Ready) {
    EndStart(state, ui, outcome);
    return kExitError;
  }
  if (state.discount.unreadable) {
    // Every command below prices articles: list prices would pass for the
    // customer's.
    err << "Die Rabattdatei kann nicht gelesen werden (" << state.discount.unreadableReason
        << "): " << state.discount.path << "\nNichts ausgegeben: ohne sie wären alle Preise Listenpreise.\n";
    CloseArticleFile(state.articles);
    return kExitError;
  }
  if (o.gross) state.settings.listGross = 1;
  if (o.netHidden) state.settings.netHidden = 1;
  FinishStart(state, ui);

  int code = kExitError;
  switch (o.command) {
    case Command::List:
      code = RunList(state, ui, o, out, err);
      break;
    case Command::Search:
      code = RunSearch(state, ui, o, out, err);
      break;
    case Command::Details:
      code = RunDetails(state, o, out, err);
      break;
    case Command::Document:
      code = RunDocument(state, o, out, err, pdf_painter);
      break;
    case Command::Csv:
      code = RunCsv(state, o, out, err);
      break;
    case Command::Export:
      code = RunExport(state, o, out, err);
      break;
    case Command::Check:
    case Command::BuildCatalog:
    case Command::BuildDiscount:
      break;
  }
  CloseArticleFile(state.articles);
  out.flush();
  if (!out && code == kExitOk) code = kExitError;  // the results did not reach their reader
  return code;
}

}  // namespace quendrik::cli
