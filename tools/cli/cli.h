// quendrik-cli: the price list on the command line. It loads a catalogue
// the way the desktop program starts (without windows and without writing
// the settings file) and runs one command: list a group, search, show an
// article's price information, or make the order document or the CSV list
// of an order file.
//
// Exit codes: 0 done, 1 nothing found (details of an unknown number, a
// search without hits) or an order line left out of a document or CSV list
// because its article is no longer in the catalogue (each one named on
// stderr), 2 error (usage, incomplete or invalid catalogue,
// unreadable or invalid order file, output not written). "check" has its
// own: 0 no problems, 1 warnings only, 2 errors. "build-catalog" and
// "build-discount": 0 written and checked without problems, 1 written with
// warnings or skipped lines, 2 nothing written.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "screen/ui.h"
#include "orders/document.h"
#include "orders/document_pages.h"

namespace quendrik::cli {

inline constexpr int kExitOk = 0;
inline constexpr int kExitNotFound = 1;
inline constexpr int kExitError = 2;

enum class Command { List, Search, Details, Document, Csv, Check, BuildCatalog, BuildDiscount, Export };

// The parsed command line.
struct CliOptions {
  // Options before the command.
  std::string catalog;        // the catalogue folder; empty: the program's folder
  std::string discount;       // the discount file; empty: chosen as start-up does
  bool noDiscount = false;    // list prices only
  bool gross = false;         // ListGross on
  bool netHidden = false;     // NetHidden on

  Command command = Command::List;
  std::string argument;       // CODE, TEXT, NUMBER or the order file

  // Options of the commands.
  bool searchByNumber = false;           // search: --number (else --name)
  std::string group;                     // search: --group CODE (root when empty)
  std::string orderFile;                 // details: --order FILE
  DocumentKind kind = DocumentKind::Order;  // document: --kind
  int branch = 0;                        // document: --branch N
  std::string attention;                 // document: --attention TEXT
  std::optional<std::string> date;       // document: --date TEXT (else today)
  bool pdf = false;                      // document: --format pdf (else text)
  std::string out;                       // document, csv: --out FILE (else stdout)
  bool windows1252 = false;              // document, csv: --windows-1252 (else UTF-8)
  std::vector<std::string> checkDiscounts;  // check: --discount FILE (repeatable)
  int64_t maxProblems = -1;              // check: --max N (-1: all)
  bool json = false;                     // check: --format json (else text)

  // build-catalog and build-discount.
  std::vector<std::string> datanorm;     // --datanorm FILE (repeatable)
  std::string csvArticles;               // --csv FILE
  std::string groups;                    // --groups FILE
  std::string rab;                       // --rab FILE
  std::vector<std::string> datpreis;     // --datpreis FILE (repeatable)
  std::string conditions;                // --conditions FILE
  std::string specialPrices;             // --special-prices FILE
  std::string customer;                  // --customer NUMBER
  std::string valid;                     // --valid TEXT
  std::string baseDiscount;              // --base-discount PERCENT
  std::vector<std::string> headerLines = std::vector<std::string>(5);  // --name ... --city
  bool overwrite = false;                // --overwrite
  bool skipBad = false;                  // --skip-bad
  int encoding = 0;                      // --encoding utf8|cp1252|cp850 (0: recognised)
  int groupsEncoding = -1;               // --groups-encoding (-1: as --encoding)

  // export.
  bool exportGroup = false;              // --group CODE given (the code in `group`)
  std::string exportFormat = "datanorm4";  // --format datanorm4|datanorm5|csv
  std::string exportPrices = "netto";    // --prices netto|liste
};

// The usage text (German, UTF-8, ending with a line break).
std::string UsageText();

// Parses the arguments after the program name into `options`. False, with
// a German reason in `error`, for an unknown option or command, a missing
// or surplus argument, a missing option value, or a value out of range.
bool ParseArguments(const std::vector<std::string>& args, CliOptions& options,
                    std::string& error);

// The screen of the command-line program: article rows are collected for
// printing afterwards, every message and the note of a search that
// forgave typing errors go to `err` at once (a CR of a
// message starts a new line like a line feed), and every question gets the
// answer a program without a screen gives.
class CliUi : public UserInterface {
 public:
  explicit CliUi(std::ostream& err) : err_(err) {}

  Answer ShowMessage(const std::string& text, MessageKind kind) override;
  void ClearArticleRows() override { rows.clear(); }
  void AppendArticleRow(const std::string& number, const std::string& description,
                        const std::string& price) override {
    rows.push_back({number, description, price});
  }
  void SetArticlePrice(int row, const std::string& price) override;
  void ShowSearchNote(const std::string& text) override { err_ << text << '\n'; }

  std::vector<std::array<std::string, 3>> rows;  // number, description, price text

 private:
  std::ostream& err_;
};

// Paints a document's pages as PDF bytes, with the logo of the catalogue
// folder `program_folder`; false with a German reason. The program's entry
// hands in the Qt painter; without one, "--format pdf" is refused.
using PdfPainter = std::function<bool(const DocumentPages& pages, const std::string& program_folder,
                                      std::string& pdf, std::string& error)>;

// Loads the catalogue and runs the command; results to `out`, messages to
// `err`. Returns the exit code.
int RunCli(const CliOptions& options, std::ostream& out, std::ostream& err,
           const PdfPainter& pdf_painter = {});

}  // namespace quendrik::cli
