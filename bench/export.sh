#!/usr/bin/env bash
# Exporting the customer's prices of a 1,000,000-article demo catalogue (or
# $1 articles) beside `quendrik-cli check` on the same catalogue, side by
# side: five rounds, each running check and then every export (DATANORM 4
# and 5, net prices and list prices with RAB and DATPREIS) once, in turn,
# so that both see the same machine; the best wall time of each, their
# ratio, and each export's peak memory (here and at twice the articles,
# to show that it does not grow with the catalogue). JOBS sets the build's
# parallel jobs (default: all cores).
set -euo pipefail
cd "$(dirname "$0")/.."
articles=${1:-1000000}
build=build-bench
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j "${JOBS:-$(nproc)}" --target quendrik-demo quendrik-cli >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$build/quendrik-demo" --articles "$articles" "$work/demo" >/dev/null 2>&1
cat "$work/demo/Artikel.dat" >/dev/null  # warm the page cache

cli="$build/quendrik-cli"
kinds=("datanorm4 netto" "datanorm4 liste" "datanorm5 netto" "datanorm5 liste")
# Wall time in seconds of one run of CMD.
timed() {
  local s e
  s=$(date +%s.%N); "$@" >"$work/log" 2>&1 || [ $? -eq 1 ]; e=$(date +%s.%N)
  awk -v s="$s" -v e="$e" 'BEGIN { printf "%.3f", e - s }'
}
declare -A best
for round in 1 2 3 4 5; do
  t=$(timed "$cli" --catalog "$work/demo" check)
  line="round $round: check $t s"
  if [ -z "${best[check]:-}" ] || awk -v t="$t" -v b="${best[check]}" 'BEGIN { exit !(t < b) }'; then best[check]=$t; fi
  for kind in "${kinds[@]}"; do
    read -r format prices <<<"$kind"
    t=$(timed "$cli" --catalog "$work/demo" export "$work/out" --format "$format" --prices "$prices" --overwrite)
    line+=", $format $prices $t s"
    if [ -z "${best[$kind]:-}" ] || awk -v t="$t" -v b="${best[$kind]}" 'BEGIN { exit !(t < b) }'; then best[$kind]=$t; fi
  done
  echo "$line"
done
printf '%-18s %s s\n' "check:" "${best[check]}"
for kind in "${kinds[@]}"; do
  read -r format prices <<<"$kind"
  memory=$(/usr/bin/time -f %M "$cli" --catalog "$work/demo" export "$work/out" --format "$format" --prices "$prices" \
    --overwrite 2>&1 >/dev/null | tail -n 1)
  printf '%-18s %s s = %.2f x check, peak memory %s KiB\n' "$format $prices:" "${best[$kind]}" \
    "$(awk -v a="${best[$kind]}" -v b="${best[check]}" 'BEGIN { print a / b }')" "$memory"
done
# The same catalogue twice over: the export's memory stays the same.
"$build/quendrik-demo" --articles $((articles * 2)) "$work/demo2" >/dev/null 2>&1
memory=$(/usr/bin/time -f %M "$cli" --catalog "$work/demo2" export "$work/out2" --format datanorm4 --prices liste \
  2>&1 >/dev/null | tail -n 1)
echo "peak memory at $((articles * 2)) articles (datanorm4 liste): $memory KiB"
