#!/usr/bin/env bash
# Exporting the customer's net prices of a 1,000,000-article demo
# catalogue (or $1 articles) as DATANORM 4, beside `quendrik-cli check` on
# the same catalogue in the same run: best wall time of 3 runs of each,
# their ratio and the export's peak memory.
set -euo pipefail
cd "$(dirname "$0")/.."
articles=${1:-1000000}
build=build-bench
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j "$(nproc)" --target quendrik-demo quendrik-cli >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$build/quendrik-demo" --articles "$articles" "$work/demo" >/dev/null 2>&1
cat "$work/demo/Artikel.dat" >/dev/null  # warm the page cache

source bench/best_of_three.sh

export_cmd=("$build/quendrik-cli" --catalog "$work/demo" export "$work/out" --format datanorm4 --prices netto)
check_t=$(best "$build/quendrik-cli" --catalog "$work/demo" check)
export_t=$(best "${export_cmd[@]}")
cat "$work/log"
printf 'check:             %s s\n' "$check_t"
printf 'export (netto):    %s s\n' "$export_t"
printf 'ratio export/check: %.2f\n' "$(awk -v a="$export_t" -v b="$check_t" 'BEGIN { print a / b }')"
rm -rf "$work/out"; mkdir "$work/out"
echo "peak memory of the export: $(/usr/bin/time -f %M "${export_cmd[@]}" 2>&1 >/dev/null | tail -n 1) KiB"
