#!/usr/bin/env bash
# "Liste einfügen" of 1,000 lines on an 8,000,000-article demo catalogue (or
# $1 articles): the engine benchmark BM_PasteThousandLines (every line
# looked up through the kept number index, ordered, the order view
# refreshed), after the index was made once, as the program keeps it
# between runs; then, when the desktop program is built, the window
# benchmark, whose last figures are Ctrl+V of the same list in the real
# order tab to the painted view. The catalogue and the index are written
# into a temporary folder and removed at the end.
# QUENDRIK_BENCH_BUILD names the build folder (default build-bench).
set -euo pipefail
cd "$(dirname "$0")/.."
articles=${1:-8000000}
build=${QUENDRIK_BENCH_BUILD:-build-bench}
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUENDRIK_GUI=OFF >/dev/null
fi
cmake --build "$build" -j "$(nproc)" --target quendrik-demo quendrik_bench >/dev/null
window=0
if cmake --build "$build" -j "$(nproc)" --target quendrik_window_bench >/dev/null 2>&1; then window=1; fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export XDG_CACHE_HOME=$work/cache
"$build/quendrik-demo" --articles "$articles" "$work/catalog" >/dev/null 2>&1
cat "$work/catalog/Artikel.dat" >/dev/null  # warm the page cache
echo "catalogue: $articles articles, $(stat -c %s "$work/catalog/Artikel.dat") bytes"
QUENDRIK_BENCH_CATALOG="$work/catalog" "$build/bench/quendrik_bench" \
  --benchmark_filter=PasteThousandLines --benchmark_min_time=1
if [ "$window" = 1 ]; then
  QUENDRIK_BENCH_CATALOG="$work/catalog" QT_QPA_PLATFORM=offscreen QT_ACCESSIBILITY=0 \
    "$build/bench/quendrik_window_bench" | tail -n 3
fi
