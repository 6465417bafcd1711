// Engine benchmarks on a demo catalogue (bench/bench_support.h says which).
#include <benchmark/benchmark.h>

#include <algorithm>

#include <cstdlib>
#include <sstream>
#include <filesystem>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "app/list_import.h"
#include "app/startup.h"
#include "bench/bench_support.h"
#include "app/state.h"
#include "screen/ui.h"
#include "browse/listing.h"
#include "browse/search.h"
#include "browse/word_list.h"
#include "catalog/article_numbers.h"
#include "catalog/file_names.h"
#include "platform/text.h"
#include "platform/whole_file.h"
#include "catalog/number_index.h"
#include "orders/document.h"
#include "orders/order_file.h"
#include "platform/file.h"
#include "platform/system.h"

namespace quendrik {
namespace {

using benchmarks::NullUi;

// One loaded catalogue shared by all benchmarks.
AppState& State() {
  static std::unique_ptr<AppState> state = [] {
    auto s = std::make_unique<AppState>();
    NullUi ui;
    benchmarks::PrepareState(*s);
    if (LoadCatalogue(*s, DiscountChoice{}) != LoadOutcome::Ready) std::abort();
    FinishStart(*s, ui);
    return s;
  }();
  return *state;
}

// The first leaf group with at least 1000 records.
int LargeLeafGroup(AppState& s) {
  for (size_t i = 1; i < s.groups.size(); ++i) {
    if (s.groups[i].code.size() != 5) continue;
    int leaves = 0;
    if (GroupSizeEstimate(s.groups, static_cast<int>(i), &leaves) >= 1000) return static_cast<int>(i);
  }
  return 0;
}

void BM_ListThousandRows(benchmark::State& bench) {
  AppState& s = State();
  NullUi ui;
  SelectGroup(s.groups, s.browse, ui, LargeLeafGroup(s));
  int rows = 0;
  for (auto _ : bench) rows = ListArticles(s.browse, s.groups, Pricing(s), ui);
  bench.counters["rows"] = rows;
}
BENCHMARK(BM_ListThousandRows)->Unit(benchmark::kMillisecond);

void BM_SearchWholeCatalogTwoWords(benchmark::State& bench) {
  AppState& s = State();
  NullUi ui;
  SelectGroup(s.groups, s.browse, ui, 0);
  int rows = 0;
  for (auto _ : bench)
    rows = SearchArticles(s.browse, s.groups, Pricing(s), ui, "druckschalter einbau");
  bench.counters["rows"] = rows;
}
BENCHMARK(BM_SearchWholeCatalogTwoWords)->Unit(benchmark::kMillisecond);

// Whole-catalogue description searches side by side, the word list made
// before: arg 0 finds nothing as typed ("kupferrohr kugelhahn": both words
// occur, never together, so every record is searched); arg 1 the same with
// a typing error, forgiven, whose spelling finds nothing either (the
// forgiving search's worst case: every record searched for the spelling);
// arg 2 a typing error whose spelling fills the list ("kugelhan").
void BM_SearchForgiving(benchmark::State& bench) {
  AppState& s = State();
  NullUi ui;
  SelectGroup(s.groups, s.browse, ui, 0);
  const char* texts[] = {"kupferrohr kugelhahn", "kupferrohr kugelhan", "kugelhan"};
  const char* text = texts[bench.range(0)];
  CatalogueWordList(s.browse.words, s.articles);
  int rows = 0;
  for (auto _ : bench) rows = SearchArticles(s.browse, s.groups, Pricing(s), ui, text);
  bench.counters["rows"] = rows;
}
BENCHMARK(BM_SearchForgiving)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// Making the word list by reading every record (what the first search of a
// run does when no kept list fits).
void BM_MakeWordList(benchmark::State& bench) {
  AppState& s = State();
  size_t words = 0;
  for (auto _ : bench) words = MakeWordList(s.articles)->words.size();
  bench.counters["words"] = static_cast<double>(words);
}
BENCHMARK(BM_MakeWordList)->Unit(benchmark::kMillisecond);

// The number bytes of the last article: the plain scan's worst case.
std::string LastArticleKey(AppState& s) {
  ReadArticleRecord(s.articles, ArticleCount(s.articles) - 1, s.current);
  return s.current.record.substr(0, 10);
}

// The clipboard lookup of a copied number (no group hint), with the index
// built; arg 1: the plain scan instead, the way the lookup went before.
void BM_ClipboardLookup(benchmark::State& bench) {
  AppState& s = State();
  const std::string key = LastArticleKey(s);
  const bool scan = bench.range(0) == 1;
  int64_t found = -1;
  for (auto _ : bench) {
    found = scan ? ScanNumberRecord(s.articles, key, 0, "") : FindNumberRecord(s.articles, key, 0, "");
  }
  if (found < 0) bench.SkipWithError("last article not found");
  bench.SetLabel(scan ? "plain scan" : "index");
}
BENCHMARK(BM_ClipboardLookup)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The EAN-13 of record `n`: "4", the record number in 11 digits, the check
// digit.
std::string BenchGtin(int64_t n) {
  const std::string record = std::to_string(n);
  std::string digits(1, '4');
  digits.append(11 - record.size(), '0');
  digits.append(record);
  digits.push_back('0');
  for (char check = '0'; check <= '9'; ++check) {
    digits.back() = check;
    if (GtinCheckDigitValid(digits)) return digits;
  }
  return {};
}

// The benchmark catalogue with a numbers file beside it, written once:
// every article an EAN-13 (BenchGtin), every tenth a delivered number of 15
// characters (its number, "-" and "X" to fill). Opened on its own, with
// its number index ready.
ArticleFile& NumberedCatalogue() {
  static std::unique_ptr<ArticleFile> file = [] {
    const std::string folder = benchmarks::CatalogFolder();
    const std::string path = folder + kNumberFileName;
    if (!FileExists(path)) {
      ArticleFile plain;
      if (!OpenArticleFile(plain, folder + kArticleFileName)) std::abort();
      const int64_t records = plain.recordsBegun;
      std::vector<std::pair<std::string, int64_t>> longs;
      WholeFileWriter writer;
      std::string chunk;
      AppendNumberFileHeader(chunk, records, records, (records + 9) / 10);
      if (!writer.Begin(path)) std::abort();
      for (int64_t n = 0; n < records; ++n) {
        const std::string_view record = RecordBytes(plain, n);
        const std::string number(TrimBlanks(record.substr(0, 10)));
        std::string delivered = number;
        if (n % 10 == 0) {
          delivered.push_back('-');
          delivered.resize(kDeliveredNumberLen, 'X');
          longs.emplace_back(delivered, n);
        }
        AppendArticleNumberLine(chunk, record.substr(0, 10), delivered, BenchGtin(n));
        if (chunk.size() > (1 << 20) && writer.Append(chunk)) chunk.clear();
      }
      for (int64_t n = 0; n < records; ++n) {
        AppendGtinLine(chunk, Gtin14(BenchGtin(n)), n);
        if (chunk.size() > (1 << 20) && writer.Append(chunk)) chunk.clear();
      }
      std::sort(longs.begin(), longs.end());
      for (const auto& [delivered, n] : longs) AppendLongNumberLine(chunk, delivered, n);
      if (!writer.Append(chunk) || !writer.Commit()) std::abort();
    }
    auto opened = std::make_unique<ArticleFile>();
    if (!OpenArticleFile(*opened, folder + kArticleFileName) || !opened->deliveredNumbers.usable) std::abort();
    PrepareNumberIndex(*opened);
    return opened;
  }();
  return *file;
}

// One lookup through FindArticle of an article near the end: arg 0 by its
// number in Artikel.dat (the number index), 1 by its EAN, 2 by its
// delivered number of 15 characters (both the numbers file's sorted lines).
void BM_FindArticleBy(benchmark::State& bench) {
  ArticleFile& articles = NumberedCatalogue();
  const int64_t n = (articles.recordsBegun - 1) / 10 * 10;  // has a long number
  Article a;
  if (!ReadArticleRecord(articles, n, a)) std::abort();
  ParseArticle(a);
  const std::string keys[] = {a.fileNumber, a.gtin, a.articleNumber};
  const std::string& key = keys[bench.range(0)];
  int64_t found = -1;
  for (auto _ : bench) found = FindArticle(articles, key);
  if (found != n) bench.SkipWithError("not found");
  const char* labels[] = {"number in Artikel.dat", "EAN", "number of 15 characters"};
  bench.SetLabel(labels[bench.range(0)]);
}
BENCHMARK(BM_FindArticleBy)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

// The whole lookup of the desktop program: FindArticleByNumber reads and
// parses the found record.
void BM_FindLastArticle(benchmark::State& bench) {
  AppState& s = State();
  int64_t last = ArticleCount(s.articles) - 1;
  ReadArticleRecord(s.articles, last, s.current);
  ParseArticle(s.current);
  std::string number = s.current.articleNumber;
  bool found = false;
  for (auto _ : bench) found = FindArticleByNumber(Lookup(s), number, "");
  if (!found) bench.SkipWithError("last article not found");
}
BENCHMARK(BM_FindLastArticle)->Unit(benchmark::kMillisecond);

// Making the number index (what the first lookup after start-up or after a
// change of the article file costs). Arg 0: built in memory; arg 1: built
// and kept in a file (on the caller's thread here, on a thread of its own
// in the program); arg 2: the kept file taken up, with the first lookup.
void BM_BuildNumberIndex(benchmark::State& bench) {
  AppState& s = State();
  const int how = static_cast<int>(bench.range(0));
  const std::string key = LastArticleKey(s);
  const std::string folder = MakeUniquePrivateFolder(SystemTempFolder() + "quendrik-bench-");
  NumberIndexSetup& setup = s.articles.numbers.setup;
  const NumberIndexSetup before = setup;
  setup.keepFolder = folder;
  setup.keepFromRecords = how == 0 ? std::numeric_limits<int64_t>::max() : 0;
  setup.background = false;
  const std::string kept = KeptIndexPath(folder, s.articles.path);
  if (how == 2) {
    DropNumberIndex(s.articles.numbers, true);
    PrepareNumberIndex(s.articles);
  }
  int64_t found = -1;
  for (auto _ : bench) {
    DropNumberIndex(s.articles.numbers, true);
    if (how == 1) RemoveFile(kept);
    if (how == 2) {
      found = FindNumberRecord(s.articles, key, 0, "");
    } else {
      PrepareNumberIndex(s.articles);
    }
  }
  if (how == 2 && (found < 0 || s.articles.numbers.keptLoads == 0)) {
    bench.SkipWithError("kept index not taken");
  }
  const NumberTables* tables = s.articles.numbers.tables.get();
  if (tables != nullptr) {
    bench.counters["entries"] = static_cast<double>(tables->entryCount);
    bench.counters["MB"] = static_cast<double>((uint64_t{1} << tables->bucketBits) * 4 +
                                               tables->entryCount * 4 +
                                               tables->runCount * sizeof(GroupRun)) /
                           1e6;
  }
  bench.SetLabel(how == 0 ? "in memory" : how == 1 ? "built and kept" : "kept file taken");
  DropNumberIndex(s.articles.numbers, true);
  RemoveFile(kept);
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
  setup = before;
}
BENCHMARK(BM_BuildNumberIndex)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// Opening an order of arg lines: every line looked up by its number from
// its group hint.
void BM_LoadOrder(benchmark::State& bench) {
  AppState& s = State();
  PrepareNumberIndex(s.articles);
  std::string bytes = benchmarks::OrderOfLines(s, static_cast<int>(bench.range(0)));
  std::vector<OrderLine> lines;
  for (auto _ : bench) {
    lines.clear();
    ReadOrderLines(Lookup(s), bytes, lines);
  }
  bench.counters["lines"] = static_cast<double>(lines.size());
}
BENCHMARK(BM_LoadOrder)->Arg(50)->Arg(500)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond);

void BM_NetCopyFiveHundredLines(benchmark::State& bench) {
  AppState& s = State();
  const std::string bytes = benchmarks::OrderOfLines(s, 500);
  s.order.lines.clear();
  ReadOrderLines(Lookup(s), bytes, s.order.lines);
  DocumentOptions options;
  options.kind = DocumentKind::NetCopy;
  options.date = "15.12.2026";
  size_t size = 0;
  for (auto _ : bench) size = OrderDocumentBytes(s.order, Pricing(s), s.branch, options).size();
  bench.counters["bytes"] = static_cast<double>(size);
}
BENCHMARK(BM_NetCopyFiveHundredLines)->Unit(benchmark::kMillisecond);

// A clipboard that holds a list of articles.
class PastingUi : public NullUi {
 public:
  std::string clipboard;
  std::string ClipboardText() override { return clipboard; }
};

// "Liste einfügen" of 1,000 lines "NUMBER<tab>QUANTITY" spread over the
// catalogue into an empty order: every line looked up over the whole
// catalogue (the number index kept), ordered, and the order view
// refreshed. The index is made first, as the program keeps it between runs.
void BM_PasteThousandLines(benchmark::State& bench) {
  AppState& s = State();
  PrepareNumberIndex(s.articles);
  PastingUi ui;
  std::istringstream order(benchmarks::OrderOfLines(s, 1000));
  std::string line;
  std::getline(order, line);  // the marker
  while (std::getline(order, line)) {
    std::istringstream fields(line);
    std::string group;
    std::string number;
    fields >> group >> number;
    ui.clipboard += number + "\t2,5\n";
  }
  for (auto _ : bench) {
    s.order.lines.clear();
    PasteArticleList(s, ui);
  }
  bench.counters["lines"] = static_cast<double>(s.order.lines.size());
}
BENCHMARK(BM_PasteThousandLines)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quendrik

BENCHMARK_MAIN();
