#!/usr/bin/env bash
# Speed figures on a 1,000,000-article demo catalogue (or $1 articles):
# whole-catalogue description search with quendrik-cli against grep, and the
# engine benchmarks (1000-row listing, clipboard lookup with the number index
# and by plain scan, building the index, opening orders of 50 to 20,000
# lines, the net-price copy), the desktop program's article list from Return
# to the painted table, and peak memory.
set -euo pipefail
cd "$(dirname "$0")/.."
articles=${1:-1000000}
build=build-bench
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j "$(nproc)" --target quendrik-demo quendrik-cli quendrik_bench \
  $(grep -q "^QUENDRIK_GUI:BOOL=ON" "$build/CMakeCache.txt" && echo quendrik_window_bench)
catalog=$(mktemp -d)/catalog
trap 'rm -rf "$(dirname "$catalog")"' EXIT
"$build/quendrik-demo" --articles "$articles" "$catalog" >/dev/null
echo "catalogue: $articles articles, $(stat -c %s "$catalog/Artikel.dat") bytes"

# Best wall time in seconds of 5 runs of "$@". The output goes to a file,
# not /dev/null: GNU grep notices /dev/null and stops at its first match.
best() {
  local best_t=""
  for _ in 1 2 3 4 5; do
    local s e
    s=$(date +%s.%N); "$@" >"$(dirname "$catalog")/out" 2>&1 || [ $? -eq 1 ]; e=$(date +%s.%N)
    local t; t=$(awk -v s="$s" -v e="$e" 'BEGIN { printf "%.4f", e - s }')
    if [ -z "$best_t" ] || awk -v t="$t" -v b="$best_t" 'BEGIN { exit !(t < b) }'; then best_t=$t; fi
  done
  echo "$best_t"
}

cat "$catalog/Artikel.dat" >/dev/null  # warm the page cache
# Two words that occur together in a few hundred descriptions: the search
# reads the whole catalogue (it stops early only at 1000 rows).
query="druckschalter einbau"
word="druckschalter"
hits=$("$build/quendrik-cli" --catalog "$catalog" search "$query" | wc -l)
search_t=$(best "$build/quendrik-cli" --catalog "$catalog" search "$query")
grep_t=$(best grep -c -i -F "$word" "$catalog/Artikel.dat")
printf 'search "%s" (cli, %d rows): %.3f s\n' "$query" "$hits" "$search_t"
printf 'grep -c -i -F %s:           %.3f s\n' "$word" "$grep_t"
printf 'ratio search/grep:                %.2f\n' "$(awk -v a="$search_t" -v b="$grep_t" 'BEGIN { print a / b }')"

peak() { /usr/bin/time -f %M "$@" 2>&1 >/dev/null | tail -n 1; }
echo "peak memory of the search: $(peak "$build/quendrik-cli" --catalog "$catalog" search "$query") KiB"

QUENDRIK_BENCH_CATALOG="$catalog" "$build/bench/quendrik_bench" --benchmark_min_time=0.5
# The desktop program's article list: Return to the painted table.
if [ -x "$build/bench/quendrik_window_bench" ]; then
  QUENDRIK_BENCH_CATALOG="$catalog" QT_QPA_PLATFORM=offscreen QT_ACCESSIBILITY=0 \
    "$build/bench/quendrik_window_bench" 2>/dev/null
fi
echo "peak memory of the benchmarks: $(QUENDRIK_BENCH_CATALOG="$catalog" /usr/bin/time -f %M "$build/bench/quendrik_bench" --benchmark_filter=List --benchmark_min_time=0.1 2>&1 >/dev/null | tail -n 1) KiB"
