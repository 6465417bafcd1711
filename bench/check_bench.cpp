// The duplicate-number check of "quendrik-cli check": one article number
// in N copies, and N distinct numbers, with the time per doubling. A check
// that grows by 2x per doubling (plus the sort's log) is linear enough; 4x
// would be quadratic in the copies.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <sstream>
#include <string>
#include <string_view>

#include "platform/file.h"
#include "platform/whole_file.h"
#include "publish/check.h"

namespace {

// Puts `text` into `record` at `pos`, byte by byte (string::replace makes
// g++ 12 at -O3 report a false overlap).
void Place(std::string& record, size_t pos, std::string_view text) {
  for (size_t i = 0; i < text.size(); ++i) record[pos + i] = text[i];
}

// A record of group AB001 with `number`, 119 bytes and CR LF.
std::string Record(const std::string& number) {
  std::string r(119, ' ');
  Place(r, 0, number);
  Place(r, 10, "Ventil");
  Place(r, 91, "St");
  Place(r, 95, "     100");
  Place(r, 107, "AB001");
  Place(r, 118, "1");
  r.push_back('\r');
  r.push_back('\n');
  return r;
}

// A catalogue folder of `count` articles; `same` gives every one the same
// number.
std::string MakeCatalogue(int64_t count, bool same) {
  std::string folder = "/tmp/quendrik_check_bench_XXXXXX";
  if (::mkdtemp(folder.data()) == nullptr) return std::string();
  folder += "/";
  std::string bytes;
  bytes.reserve(static_cast<size_t>(count) * 121);
  for (int64_t i = 0; i < count; ++i) bytes += Record(same ? "100.0001" : std::to_string(1000000 + i));
  // The end marker's record number in its five columns (count < 99999).
  std::string groups = "    1AB   Armaturen\r\n    1AB001Ventile\r\n";
  const std::string end = std::to_string(count + 1);
  groups.append(5 - end.size(), ' ');
  groups.append(end);
  groups.append("?????Ende\r\n");
  quendrik::WriteWholeFile(folder + "Artikel.dat", bytes);
  quendrik::WriteWholeFile(folder + "Wgruppen.str", groups);
  return folder;
}

void RunOn(benchmark::State& state, bool same) {
  const std::string folder = MakeCatalogue(state.range(0), same);
  quendrik::publish::CheckOptions options;
  options.folder = folder;
  options.catalogueOnly = true;
  options.maxListed = 10;
  for (auto _ : state) {
    std::ostringstream out;
    benchmark::DoNotOptimize(quendrik::publish::RunCheck(options, out));
  }
  state.SetComplexityN(state.range(0));
  quendrik::RemoveFile(folder + "Artikel.dat");
  quendrik::RemoveFile(folder + "Wgruppen.str");
  ::rmdir(folder.c_str());
}

void BM_CheckCopiesOfOneNumber(benchmark::State& state) { RunOn(state, true); }
void BM_CheckDistinctNumbers(benchmark::State& state) { RunOn(state, false); }

BENCHMARK(BM_CheckCopiesOfOneNumber)->RangeMultiplier(2)->Range(10000, 80000)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(BM_CheckDistinctNumbers)->RangeMultiplier(2)->Range(10000, 80000)->Unit(benchmark::kMillisecond)->Complexity();

}  // namespace

BENCHMARK_MAIN();
