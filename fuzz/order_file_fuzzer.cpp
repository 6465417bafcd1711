// An order file from another machine against the sample catalogue: lines
// read and looked up, the order view, the order document of every kind and
// the CSV list. The input's first 121 bytes are one more article record
// at the end of the catalogue, which the user then orders as well. A saved
// order must read back to the same lines.
#include "catalog/article_file.h"
#include "fuzz/fuzz_support.h"
#include "orders/document.h"
#include "orders/order_file.h"
#include "orders/order_list.h"

using namespace quendrik;
using namespace quendrik::fuzzing;

namespace {

// Same article numbers and quantities, in order. The group code is only a
// hint for the search and may come back as the article's present one; the
// record may differ where the catalogue holds a number twice, as the file
// names the article by its number and the first record with it is found.
bool SameLines(const std::vector<OrderLine>& a, const std::vector<OrderLine>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (a[i].articleNumber != b[i].articleNumber || a[i].quantity != b[i].quantity) {
      return false;
    }
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  AppState state;
  FuzzUi ui;
  OpenSampleCatalogue(state);
  state.browse.highestGroupCode = "23000";

  if (size < static_cast<size_t>(kRecordLength)) return 0;
  const std::string_view record = AsText(data, static_cast<size_t>(kRecordLength));
  OpenArticleBytes(state.articles, SampleArticleBytes() + std::string(record));
  const std::string_view order_bytes = AsText(data, size).substr(record.size());

  std::vector<OrderLine> lines;
  std::vector<std::string> missing;
  if (!ReadOrderLines(Lookup(state), std::string(order_bytes), lines, &missing)) return 0;
  for (const OrderLine& line : lines) {
    if (!RecordExists(state.articles, line.recordNumber)) PropertyFailed("line without record");
  }

  // The new article ordered as from its details window, when an order
  // file can name it: its number must find it again (not so for a number
  // field that does not begin at its first byte or is cut by a zero byte)
  // and stand on one line (no CR or LF). Reopening an order names any
  // other article as missing.
  state.order.lines = lines;
  const int64_t added = ArticleCount(state.articles) - 1;
  if (ReadArticleRecord(state.articles, added, state.current)) {
    ParseArticle(state.current);
    const Article ordered = state.current;
    if (ordered.articleNumber.find_first_of("\r\n") == std::string::npos &&
        FindArticleByNumber(Lookup(state), ordered.articleNumber, std::string())) {
      state.current = ordered;
      SetOrderQuantity(state.order, state.current, 1250);
    }
  }
  lines = state.order.lines;
  RefreshOrderView(state.order, Pricing(state), ui);
  // One output per input, chosen by the input's length, so that the
  // fuzzer reaches every kind without paying for all four each time.
  if (size % 4 == 3) {
    CsvListBytes(state.order, Pricing(state),
                 size % 8 == 3 ? DocumentEncoding::Utf8 : DocumentEncoding::Windows1252);
  } else {
    DocumentOptions options;
    options.kind = static_cast<DocumentKind>(size % 4);
    options.attention = "Herrn M\u00FCller";
    options.date = state.todayText;
    options.encoding = size % 8 < 4 ? DocumentEncoding::Utf8 : DocumentEncoding::Windows1252;
    OrderDocumentBytes(state.order, Pricing(state), state.branch, options);
  }

  std::vector<OrderLine> reread;
  if (!ReadOrderLines(Lookup(state), OrderFileBytes(lines), reread))
    PropertyFailed("saved order refused");
  if (!SameLines(lines, reread)) PropertyFailed("saved order reads back different lines");
  return 0;
}
