// A list of articles pasted or imported into the order: the bytes as the
// lines of a list (read as UTF-8 when they are, else as Windows-1252), each
// read against the sample catalogue and ordered. Checked: every line gets
// one outcome, the lines named in the report are exactly those not taken,
// and the order keeps one line per article with no quantity of 0 or less.
#include <set>
#include <string>

#include "app/list_import.h"
#include "fuzz/fuzz_support.h"
#include "orders/article_list.h"
#include "orders/order_file.h"
#include "platform/codepage.h"

using namespace quendrik;
using namespace quendrik::fuzzing;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 64 * 1024) return 0;
  const std::string bytes(AsText(data, size));
  AppState state;
  FuzzUi ui;
  OpenSampleCatalogue(state);
  const std::vector<std::string> lines = ListTextLines(AnsiToUtf8(bytes));

  const ArticleLookup lookup = Lookup(state);
  const std::vector<ListLine> read =
      ReadArticleList(lines, [&lookup](const std::string& code) -> int64_t {
        return FindArticleByCode(lookup, code) ? lookup.current.recordNumber : -1;
      });
  if (read.size() != lines.size()) PropertyFailed("not one outcome per line");
  size_t ordered = 0;
  size_t named = 0;
  for (const ListLine& line : read) {
    if (line.outcome == ListLineOutcome::Ordered) {
      ++ordered;
      if (line.quantity <= 0 || line.record < 0)
        PropertyFailed("ordered without quantity or article");
    } else if (line.outcome != ListLineOutcome::Empty && line.outcome != ListLineOutcome::Heading) {
      ++named;
    }
  }
  const std::string report = ArticleListReport(read, ordered);
  size_t report_lines = 0;
  for (const char c : report) report_lines += c == '\n';
  if ((named == 0) != report.empty()) PropertyFailed("report and outcomes disagree");
  if (named > 0 && report_lines < named + 2) PropertyFailed("a line not taken is not named");

  const size_t taken = TakeArticleList(state, ui, lines);
  if (taken != ordered) PropertyFailed("ordered lines differ from the read");
  std::set<std::string> numbers;
  for (const OrderLine& line : state.order.lines) {
    if (line.quantity <= 0) PropertyFailed("a line without quantity");
    if (!numbers.insert(line.articleNumber).second) PropertyFailed("an article twice");
  }
  CloseArticleFile(state.articles);
  return 0;
}
