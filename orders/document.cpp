// The order document (order, enquiry, net-price copy) and the CSV list.
//
// Document layout (columns are characters, 1-based; 77 columns unless a
// text is too long for them, see below):
//   title rule     DocumentWidth dashes (67; 77 for the net-price copy),
//                  the title placed at (DocumentWidth - its length) div 2
//   address block  nine rows, pieces at columns 1, 36 and 62
//   heading        "Pos.    Menge   Nummer     Artikel", then a plain rule
//   per line       1-2 position (last two digits), 3 ":", 4-10 quantity
//                  (one text from column 1), 12-15 unit, 17-26 number,
//                  28-67 description line 1, 68-77 amount (net-price copy);
//                  then description line 2 at column 28
//   end            net-price copy with a total other than 0: a plain rule
//                  and "Gesamt" with the total at 64-77; otherwise "***"
// A document with an article number longer than the 10 columns 17-26
// widens the number column to its longest number, for every line alike:
// the description, its second line, the amount, the total, the column
// heading's "Artikel" and the rules move right by the same columns, so that
// every line of the document stays aligned (a document of numbers of at
// most 10 characters is laid out exactly as above).
// Each line is built in a buffer of the document's columns, written
// without its trailing blanks, in UTF-8 (without a byte-order mark: editors take UTF-8 for
// text without one) or Windows-1252, ended by CR LF.
//
// The texts of an order line and of the total line are never cut or
// overwritten. Texts that fit their columns stand exactly as above. A text
// that outgrows its columns pushes the texts after it to the right, so that
// one blank stays between them, and the line may then grow past column 77.
// An amount longer than its field stays right-aligned to column 77 as long
// as the free columns before it allow, so that amounts line up.
//
// CSV layout: "Menge;Einheit;Artikel-Nr.;Bezeichnung;Netto", then per line
// quantity (no grouping, decimals only when needed), unit (trimmed),
// number, description line 1 + " " + line 2, amount (two decimals, no
// grouping); UTF-8 after a byte-order mark (spreadsheet programs read a
// CSV file without one in the system's 8-bit code page) or Windows-1252,
// CR LF. A field holding ";", a double quote or a
// line break is enclosed in double quotes, its double quotes doubled;
// other fields are written as they are.
#include "orders/document.h"

#include <algorithm>
#include <string_view>

#include "catalog/company_files.h"
#include "orders/line_article.h"
#include "platform/codepage.h"
#include "platform/file.h"
#include "platform/whole_file.h"
#include "platform/text.h"
#include "pricing/discount_file.h"
#include "pricing/format.h"

namespace quendrik {

namespace {

constexpr int kLineWidth = 77;
constexpr int kOrderWidth = 67;
constexpr int kNetCopyWidth = 77;
constexpr int kLeftColumn = 1;
constexpr int kMiddleColumn = 36;
constexpr int kRightColumn = 62;
constexpr int kUnitColumn = 12;
constexpr int kNumberColumn = 17;
constexpr int kNumberWidth = 10;
constexpr int kDescriptionColumn = 28;
constexpr int kAmountColumn = 68;
constexpr int kAmountWidth = 10;
constexpr int kTotalColumn = 64;
constexpr int kTotalWidth = 14;
constexpr int kQuantityWidth = 7;

constexpr const char* kLineEnd = "\r\n";
constexpr const char* kCsvHeading = "Menge;Einheit;Artikel-Nr.;Bezeichnung;Netto";
constexpr const char* kCsvKindName = "CSV-Liste";
constexpr const char* kDocumentExtension = ".txt";
constexpr const char* kCsvExtension = ".csv";
// Names tried for the outputs of one kind within one second.
constexpr int kMaxOutputsPerSecond = 1000;

// UTF-8 text in the output's encoding.
std::string Encoded(std::string_view utf8, DocumentEncoding encoding) {
  return encoding == DocumentEncoding::Windows1252 ? Utf8ToAnsi(utf8) : std::string(utf8);
}

// Assembles the document line by line into bytes of its encoding.
class DocumentWriter {
 public:
  // `width` columns for the rules, `line_width` for the line buffer.
  DocumentWriter(int width, int line_width, DocumentEncoding encoding)
      : width_(width), line_width_(line_width), encoding_(encoding),
        buffer_(static_cast<size_t>(line_width), ' ') {}

  // Overwrites the line being built from `column` on (never grows it).
  void Place(int column, std::string_view text) { PlaceText(buffer_, column, text); }

  // Places `text` whole at `column`, or further right where fewer than
  // `gap` blanks would separate it from the text placed before it on this
  // line by PlaceAfter; the line grows to hold it. Callers place a line's
  // texts left to right, so nothing already placed is overwritten.
  void PlaceAfter(int column, std::string_view text, int gap) {
    const int start = std::max(column, flow_end_ + 1 + gap);
    const int length = static_cast<int>(CharCount(text));
    const int line_length = static_cast<int>(CharCount(buffer_));
    if (start + length - 1 > line_length) {
      buffer_.append(static_cast<size_t>(start + length - 1 - line_length), ' ');
    }
    PlaceText(buffer_, start, text);
    const int visible = static_cast<int>(CharCount(TrimTrailingBlanks(text)));
    if (visible > 0) flow_end_ = start + visible - 1;
  }

  // Places an amount text right-aligned in its field of `width` columns from
  // `column` on. Within the field it is padded and follows the text before
  // it directly, as the fixed layout has it; a longer text reaches further
  // left over free columns but keeps one blank after the text before it,
  // and moves right only where that text leaves no room.
  void PlaceAmount(int column, int width, std::string_view text) {
    const int length = static_cast<int>(CharCount(text));
    if (length <= width) {
      PlaceAfter(column, std::string(static_cast<size_t>(width - length), ' ') + std::string(text),
                 0);
    } else {
      PlaceAfter(column + width - length, text, 1);
    }
  }

  // Writes the buffer without trailing blanks as one line and starts a new
  // line of blanks.
  void WriteLine() {
    bytes_ += Encoded(TrimTrailingBlanks(buffer_), encoding_);
    bytes_ += kLineEnd;
    buffer_.assign(static_cast<size_t>(line_width_), ' ');
    flow_end_ = 0;
  }

  // A line of DocumentWidth dashes with `text` placed at
  // (DocumentWidth - its length) div 2.
  void RuleLine(std::string_view text) {
    buffer_.assign(static_cast<size_t>(width_), '-');
    Place((width_ - static_cast<int>(CharCount(text))) / 2, text);
    WriteLine();
  }

  const std::string& Bytes() const { return bytes_; }

 private:
  int width_;
  int line_width_;
  DocumentEncoding encoding_;
  std::string buffer_;
  std::string bytes_;
  int flow_end_ = 0;  // last non-blank column placed by PlaceAfter on this line
};

// The title of a document kind.
const char* DocumentTitle(DocumentKind kind) {
  switch (kind) {
    case DocumentKind::Order:
      return " Bestellung ";
    case DocumentKind::Enquiry:
      return " Anfrage ";
    case DocumentKind::NetCopy:
      break;
  }
  return " Beleg-Kopie mit Netto-Preisen";
}

// The selected branch line; empty for an index outside the branch slots.
std::string_view SelectedBranch(const BranchFile& branch, int index) {
  if (index < 0 || static_cast<size_t>(index) >= branch.branchLines.size()) return {};
  return branch.branchLines[static_cast<size_t>(index)];
}

// The columns the longest article number of `content` needs beyond the
// number column's 10; 0 when every number fits.
int NumberOverhang(const DocumentContent& content) {
  size_t longest = 0;
  for (const DocumentLine& line : content.lines) {
    longest = std::max(longest, CharCount(line.articleNumber));
  }
  return std::max(0, static_cast<int>(longest) - kNumberWidth);
}

// Title rule, address block, column heading and rule; the heading's
// "Artikel" stands over the description, `overhang` columns further right
// than in a document of 10-character numbers.
void WriteDocumentHeader(DocumentWriter& doc, const DocumentContent& content, int overhang) {
  doc.RuleLine(content.title);
  for (const AddressRow& row : content.address) {
    doc.Place(kLeftColumn, row.left);
    doc.Place(kMiddleColumn, row.middle);
    doc.Place(kRightColumn, row.right);
    doc.WriteLine();
  }
  const std::string_view heading = kColumnHeading;
  const size_t description_head = static_cast<size_t>(kDescriptionColumn - 1);
  doc.Place(kLeftColumn, heading.substr(0, description_head));
  doc.Place(kDescriptionColumn + overhang, heading.substr(description_head));
  doc.WriteLine();
  doc.RuleLine("");
}

// `text` as one CSV field: unchanged unless it holds ";", a double quote,
// CR or LF, which would split or end the line for a reader; then enclosed in
// double quotes with every double quote doubled.
std::string CsvField(std::string_view text) {
  if (text.find_first_of(";\"\r\n") == std::string_view::npos) return std::string(text);
  std::string field = "\"";
  for (const char c : text) {
    if (c == '"') field += '"';
    field += c;
  }
  field += '"';
  return field;
}

// Appends `value` with two digits, a leading zero below 10.
void AppendTwoDigits(std::string& text, int value) {
  if (value >= 0 && value < 10) text += '0';
  text += std::to_string(value);
}

// "<kind>_yyyy-mm-dd_hh-mm-ss[_n]<extension>", built by appending (g++ 12
// reports a false overlap for a literal prefixed to a temporary string).
std::string TimedName(std::string_view kind, const LocalDateTime& at, int n,
                      std::string_view extension) {
  std::string name(kind);
  name += '_';
  name += std::to_string(at.date.year);
  name += '-';
  AppendTwoDigits(name, at.date.month);
  name += '-';
  AppendTwoDigits(name, at.date.day);
  name += '_';
  AppendTwoDigits(name, at.hour);
  name += '-';
  AppendTwoDigits(name, at.minute);
  name += '-';
  AppendTwoDigits(name, at.second);
  if (n > 1) {
    name += '_';
    name += std::to_string(n);
  }
  name += extension;
  return name;
}

// Writes the bytes that `make_bytes` gives into a new file of
// `temp_folder`, the first name of `name_for` (1, 2, ...) that is free,
// whole or not at all, readable by its owner only, and records the path
// as the order's OutputPath and among its output files. A name that is
// taken is never written over: an editor may still show that file. False,
// with nothing left behind, when the file cannot be written.
template <typename NameFor, typename MakeBytes>
bool WriteOutputFile(OrderState& order, const std::string& temp_folder, NameFor name_for,
                     MakeBytes make_bytes) {
  std::string path;
  for (int n = 1; n <= kMaxOutputsPerSecond && path.empty(); ++n) {
    const std::string candidate = temp_folder + name_for(n);
    if (!FileExists(candidate)) path = candidate;
  }
  if (path.empty()) return false;
  // The output holds the customer's prices: only its owner may read it.
  WholeFileWriter writer(order.faults);
  writer.KeepPrivate();
  if (!writer.Begin(path, true) || !writer.Append(make_bytes()) || !writer.Commit()) {
    return false;
  }
  order.outputPath = path;
  order.outputFiles.push_back(path);
  return true;
}

}  // namespace

std::string PositionText(size_t position) {
  const size_t last_two = position % 100;
  std::string text = std::to_string(last_two);
  return last_two < 10 ? "0" + text : text;
}

// Title, address block (an: the selected branch, von: the customer from the
// discount header, the date, z.Hd.) and, per order line, its article read,
// parsed and priced into pricing.current. A line whose record does not
// carry its article number (LoadLineArticle) is left out. Amounts and the
// total (64-bit sum of LineTotal) are kept for the net-price copy only.
DocumentContent OrderDocumentContent(const OrderState& order, PricingContext pricing,
                                     const BranchFile& branch_file,
                                     const DocumentOptions& options) {
  const DiscountFile& discount = pricing.discount;
  const std::string_view branch = SelectedBranch(branch_file, options.branchIndex);
  DocumentContent content;
  content.kind = options.kind;
  content.title = DocumentTitle(options.kind);
  content.withAmounts = options.kind == DocumentKind::NetCopy;
  content.customerNumber = HeaderLine(discount, 7);
  content.date = options.date;
  content.encoding = options.encoding;
  content.address = {
      {"an:", "von:", HeaderLine(discount, 7)},
      {branch_file.companyLines[1], HeaderLine(discount, 1), ""},
      {branch_file.companyLines[2], HeaderLine(discount, 2), ""},
      {BranchField(branch, 2), HeaderLine(discount, 4), ""},
      {BranchField(branch, 3), HeaderLine(discount, 5), ""},
      {"", "", ""},
      {"Fax: " + BranchField(branch, 4), options.date, ""},
      {options.attention.empty() ? std::string() : "z.Hd.: " + options.attention, "", ""},
      {"", "", ""},
  };
  size_t position = 0;
  for (const OrderLine& line : order.lines) {
    if (!LoadLineArticle(pricing, line)) continue;  // no longer in the catalogue
    const Article& article = pricing.current;
    DocumentLine printed;
    printed.position = ++position;
    printed.quantity = line.quantity;
    printed.unit = article.unit;
    printed.articleNumber = article.articleNumber;
    printed.descriptionLine1 = article.descriptionLine1;
    printed.descriptionLine2 = article.descriptionLine2;
    if (content.withAmounts) {
      printed.amount = LineAmount(pricing, line.quantity, true);
      content.total = AddAmount(content.total, printed.amount);
    }
    content.lines.push_back(std::move(printed));
  }
  return content;
}

// Header, two lines per order line, then the total or "***".
std::string DocumentTextBytes(const DocumentContent& content) {
  const int overhang = NumberOverhang(content);
  const int description_column = kDescriptionColumn + overhang;
  DocumentWriter doc((content.withAmounts ? kNetCopyWidth : kOrderWidth) + overhang,
                     kLineWidth + overhang, content.encoding);
  WriteDocumentHeader(doc, content, overhang);
  for (const DocumentLine& line : content.lines) {
    doc.PlaceAfter(kLeftColumn,
                   PositionText(line.position) + ":" + FormatQuantity(line.quantity, kQuantityWidth),
                   0);
    doc.PlaceAfter(kUnitColumn, line.unit, 1);
    doc.PlaceAfter(kNumberColumn, line.articleNumber, 1);
    doc.PlaceAfter(description_column, line.descriptionLine1, 1);
    if (content.withAmounts) {
      doc.PlaceAmount(kAmountColumn + overhang, kAmountWidth, FormatNumber(line.amount, true, 0));
    }
    doc.WriteLine();
    doc.Place(description_column, line.descriptionLine2);
    doc.WriteLine();
  }
  if (content.total != 0) {
    doc.RuleLine("");
    doc.PlaceAfter(kLeftColumn, "Gesamt", 0);
    doc.PlaceAmount(kTotalColumn + overhang, kTotalWidth, FormatNumber(content.total, true, 0));
  } else {
    doc.Place(kLeftColumn, "***");
  }
  doc.WriteLine();
  return doc.Bytes();
}

// The document of the current order (pricing.current is left at the last
// line's article).
std::string OrderDocumentBytes(const OrderState& order, PricingContext pricing,
                               const BranchFile& branch, const DocumentOptions& options) {
  return DocumentTextBytes(OrderDocumentContent(order, pricing, branch, options));
}

// The CSV list of the order (pricing.current is left at the last line's
// article); a line whose record does not carry its article number is left
// out.
std::string CsvListBytes(const OrderState& order, PricingContext pricing,
                         DocumentEncoding encoding) {
  std::string bytes;
  if (encoding == DocumentEncoding::Utf8) bytes = ByteOrderMark(TextEncoding::Utf8);
  bytes += Encoded(std::string(kCsvHeading) + kLineEnd, encoding);
  for (const OrderLine& line : order.lines) {
    if (!LoadLineArticle(pricing, line)) continue;  // no longer in the catalogue
    const Article& article = pricing.current;
    const int64_t amount = LineAmount(pricing, line.quantity, true);
    std::string row = FormatDecimal(line.quantity, false);
    row += ';';
    row += CsvField(TrimBlanks(article.unit));
    row += ';';
    row += CsvField(article.articleNumber);
    row += ';';
    row += CsvField(article.descriptionLine1 + " " + article.descriptionLine2);
    row += ';';
    row += FormatDecimal(amount, true);
    bytes += Encoded(row, encoding);
    bytes += kLineEnd;
  }
  return bytes;
}

std::string OutputFileName(DocumentKind kind, const LocalDateTime& at, int n) {
  const char* kind_name = kind == DocumentKind::Order     ? "Bestellung"
                          : kind == DocumentKind::Enquiry ? "Anfrage"
                                                          : "Beleg-Nettopreise";
  return TimedName(kind_name, at, n, kDocumentExtension);
}

std::string CsvFileName(const LocalDateTime& at, int n) {
  return TimedName(kCsvKindName, at, n, kCsvExtension);
}

bool WriteOrderDocument(OrderState& order, PricingContext pricing, const BranchFile& branch,
                        const std::string& temp_folder, const DocumentOptions& options,
                        const LocalDateTime& written_at) {
  return WriteOutputFile(
      order, temp_folder, [&](int n) { return OutputFileName(options.kind, written_at, n); },
      [&] { return OrderDocumentBytes(order, pricing, branch, options); });
}

bool WriteCsvList(OrderState& order, PricingContext pricing, const std::string& temp_folder,
                  DocumentEncoding encoding, const LocalDateTime& written_at) {
  return WriteOutputFile(
      order, temp_folder, [&](int n) { return CsvFileName(written_at, n); },
      [&] { return CsvListBytes(order, pricing, encoding); });
}

void RemoveOutputFiles(OrderState& order) {
  for (const std::string& path : order.outputFiles) RemoveFile(path);
  order.outputFiles.clear();
}

}  // namespace quendrik
