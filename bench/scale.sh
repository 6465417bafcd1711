#!/usr/bin/env bash
# Speed figures on an 8,000,000-article demo catalogue (968 MB; or $1
# articles), each beside `grep -c -i -F` over the same file in the same
# run, best of 3 wall times with a warm page cache:
#   * a whole-catalogue description search that finds nothing, and beside
#     it the same search with a typing error, forgiven, whose spelling
#     finds nothing either (every record searched for it), and a typing
#     error whose spelling fills the list; the first search of the run
#     makes and keeps the word list (timed once, before),
#   * the catalogue check, with its peak memory,
#   * the CSV list of an order of 500 lines spread over the catalogue (the
#     first run builds the kept number index, the best of 3 uses it),
#   * the price information of the catalogue's last article by its number
#     alone (no group: the kept index's answer rests on every block of the
#     article file, which each run checks against its checksums once).
# The catalogue and the kept index are written into a temporary folder and
# removed at the end.
# QUENDRIK_BENCH_BUILD names the build folder (default build-bench).
set -euo pipefail
cd "$(dirname "$0")/.."
articles=${1:-8000000}
build=${QUENDRIK_BENCH_BUILD:-build-bench}
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUENDRIK_GUI=OFF >/dev/null
fi
cmake --build "$build" -j "$(nproc)" --target quendrik-demo quendrik-cli >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The number index that quendrik-cli keeps goes with the catalogue.
export XDG_CACHE_HOME=$work/cache
catalog=$work/catalog
"$build/quendrik-demo" --articles "$articles" "$catalog" >/dev/null 2>&1
cli=("$build/quendrik-cli" --catalog "$catalog")
echo "catalogue: $articles articles, $(stat -c %s "$catalog/Artikel.dat") bytes, $(nproc) cores"

# Best wall time in seconds of 3 runs of "$@". The output goes to a file,
# not /dev/null: GNU grep notices /dev/null and stops at its first match.
# Exit codes 1 and 2 (nothing found, warnings, errors) count as runs.
best() {
  local best_t=""
  for _ in 1 2 3; do
    local s e t
    s=$(date +%s.%N); "$@" >"$work/out" 2>&1 || [ $? -le 2 ]; e=$(date +%s.%N)
    t=$(awk -v s="$s" -v e="$e" 'BEGIN { printf "%.4f", e - s }')
    if [ -z "$best_t" ] || awk -v t="$t" -v b="$best_t" 'BEGIN { exit !(t < b) }'; then best_t=$t; fi
  done
  echo "$best_t"
}
# The wall time in seconds of one run of "$@", the first of the catalogue.
best_first() {
  local s e
  s=$(date +%s.%N); "$@" >"$work/out" 2>&1 || [ $? -le 2 ]; e=$(date +%s.%N)
  awk -v s="$s" -v e="$e" 'BEGIN { printf "%.4f", e - s }'
}
# Peak resident memory in MiB of one run of "$@".
peak() {
  /usr/bin/time -f %M -o "$work/peak" "$@" >/dev/null 2>&1 || [ $? -le 2 ]
  awk '{ printf "%.0f", $1 / 1024 }' "$work/peak"
}
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }

# The order: 500 articles at even steps through the catalogue, each line
# "GROUPCODE NUMBER QUANTITY", CR LF.
LC_ALL=C awk -v n="$articles" 'BEGIN { RS = "\r\n"; step = int(n / 500); if (step < 1) step = 1; printf "*Quendrik*\r\n" }
  (NR - 1) % step == 0 && lines < 500 {
    number = substr($0, 1, 10); code = substr($0, 108, 5)
    gsub(/ /, "", number); gsub(/ /, "", code)
    printf "%s %s 100\r\n", code, number; ++lines
  }' "$catalog/Artikel.dat" >"$work/order.lst"

sync  # the catalogue written out, so that no write-back runs beside the figures
cat "$catalog/Artikel.dat" >/dev/null  # warm the page cache
# A word that occurs in no description and is near none: the word list
# tells at once that it finds nothing.
word="wasserstoffpumpe"
grep_t=$(best grep -c -i -F "$word" "$catalog/Artikel.dat")
words_t=$(best_first "${cli[@]}" search "$word")
search_t=$(best "${cli[@]}" search "$word")
nothing_t=$(best "${cli[@]}" search "kupferrohr kugelhahn")
forgiven_t=$(best "${cli[@]}" search "kupferrohr kugelhan")
filled_t=$(best "${cli[@]}" search "kugelhan")
check_t=$(best "${cli[@]}" check)
check_peak=$(peak "${cli[@]}" check)
csv_t=$(best "${cli[@]}" csv "$work/order.lst" --out "$work/order.csv")
csv_peak=$(peak "${cli[@]}" csv "$work/order.lst" --out "$work/order.csv")
csv_rows=$(($(wc -l <"$work/order.csv") - 1))
last=$(tail -c 121 "$catalog/Artikel.dat" | head -c 10 | tr -d ' ')
details_t=$(best "${cli[@]}" details "$last")
details_peak=$(peak "${cli[@]}" details "$last")

printf '%-44s %8s  %s\n' "what" "seconds" "/ grep"
printf '%-44s %8.3f\n' "grep -c -i -F $word" "$grep_t"
printf '%-44s %8.3f  %s\n' "search \"$word\" (in no word)" "$search_t" "$(ratio "$search_t" "$grep_t")"
printf '%-44s %8.3f  %s\n' "  first search of the run (word list made)" "$words_t" "$(ratio "$words_t" "$grep_t")"
printf '%-44s %8.3f  %s\n' "search \"kupferrohr kugelhahn\" (nothing)" "$nothing_t" "$(ratio "$nothing_t" "$grep_t")"
printf '%-44s %8.3f  %s   %s x nothing\n' "search \"kupferrohr kugelhan\" (forgiven)" "$forgiven_t" \
  "$(ratio "$forgiven_t" "$grep_t")" "$(ratio "$forgiven_t" "$nothing_t")"
printf '%-44s %8.3f  %s   %s x nothing\n' "search \"kugelhan\" (forgiven, 1000 rows)" "$filled_t" \
  "$(ratio "$filled_t" "$grep_t")" "$(ratio "$filled_t" "$nothing_t")"
printf '%-44s %8.3f  %s   peak %s MiB\n' "check" "$check_t" "$(ratio "$check_t" "$grep_t")" "$check_peak"
printf '%-44s %8.3f  %s   peak %s MiB\n' "csv of an order of 500 lines ($csv_rows rows)" "$csv_t" \
  "$(ratio "$csv_t" "$grep_t")" "$csv_peak"
printf '%-44s %8.3f  %s   peak %s MiB\n' "details of the last article by its number" "$details_t" \
  "$(ratio "$details_t" "$grep_t")" "$details_peak"
