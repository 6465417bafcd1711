// An order file from another machine against the sample catalogue: lines
// read and looked up, the order view, the order document of every kind and
// the CSV list. A saved order must read back to the same lines.
#include "catalog/article_file.h"
#include "fuzz/fuzz_support.h"
#include "orders/document.h"
#include "orders/order_file.h"
#include "orders/order_list.h"

using namespace quendrik;
using namespace quendrik::fuzzing;

namespace {

bool SameLines(const std::vector<OrderLine>& a, const std::vector<OrderLine>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (a[i].groupCode != b[i].groupCode || a[i].articleNumber != b[i].articleNumber ||
        a[i].quantity != b[i].quantity || a[i].recordNumber != b[i].recordNumber) {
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

  std::vector<OrderLine> lines;
  std::vector<std::string> missing;
  if (!ReadOrderLines(state, std::string(AsText(data, size)), lines, &missing)) return 0;
  for (const OrderLine& line : lines) {
    if (!RecordExists(state.articles, line.recordNumber)) PropertyFailed("line without record");
  }

  state.order.lines = lines;
  RefreshOrderView(state, ui);
  for (DocumentKind kind : {DocumentKind::Order, DocumentKind::Enquiry, DocumentKind::NetCopy}) {
    DocumentOptions options;
    options.kind = kind;
    options.attention = "Herrn M\u00FCller";
    options.date = state.todayText;
    OrderDocumentBytes(state, options);
  }
  CsvListBytes(state);

  std::vector<OrderLine> reread;
  if (!ReadOrderLines(state, OrderFileBytes(lines), reread)) PropertyFailed("saved order refused");
  if (!SameLines(lines, reread)) PropertyFailed("saved order reads back different lines");
  return 0;
}
