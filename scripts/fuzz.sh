#!/usr/bin/env bash
# Builds the fuzz targets with clang (libFuzzer, AddressSanitizer,
# UndefinedBehaviorSanitizer) and runs each of them.
#
#   scripts/fuzz.sh                 every target for 20 seconds (the test command's run)
#   scripts/fuzz.sh 600             every target for 600 seconds
#   scripts/fuzz.sh --runs 10000000 3600
#                                   every target for ten million inputs or an
#                                   hour, whichever comes first
#   scripts/fuzz.sh 60 ini_store    only the named targets
#
# Each target starts from its checked-in seeds (fuzz/corpus/TARGET) and
# grows a working corpus in build-fuzz/corpus/TARGET, which later runs go on
# from. A crash, hang, leak or broken property stops the target; the input
# is left in build-fuzz/findings/ and the script fails. Per target it prints
# executions, executions per second and coverage.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=20
runs=""
while [ $# -gt 0 ]; do
  case "$1" in
    --runs) runs=$2; shift 2 ;;
    [0-9]*) seconds=$1; shift ;;
    *) break ;;
  esac
done
limit=(-max_total_time="$seconds")
label="$seconds s"
if [ -n "$runs" ]; then
  limit+=(-runs="$runs")
  label="$runs inputs or $seconds s"
fi

source scripts/packages.sh
# libclang-rt-dev holds libFuzzer and the sanitizer run-times (only
# recommended by clang, so not always there).
ensure_packages clang libclang-rt-dev cmake ninja-build

build=build-fuzz
CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DQUENDRIK_FUZZ=ON -DQUENDRIK_WERROR=ON \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j "$(nproc)"

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for source in fuzz/*_fuzzer.cpp; do
    name=$(basename "$source" _fuzzer.cpp)
    targets+=("$name")
  done
fi

# Longest input per target: room for 20 article records, one record and an
# order, about 20 lines of text, or a kept index of 600 articles; longer inputs reach no further code and
# only slow each run down.
max_len_for() {
  case "$1" in
    article_file) echo 2420 ;;
    order_file) echo 1145 ;;
    number_index) echo 8192 ;;
    article_numbers) echo 2048 ;;
    typed_text) echo 256 ;;
    *) echo 1024 ;;
  esac
}

mkdir -p "$build/findings"
failed=()
printf '%-15s %12s %10s %8s %8s  %s\n' target executions "exec/s" cov ft result
for t in "${targets[@]}"; do
  bin="$build/fuzz/${t}_fuzzer"
  [ -x "$bin" ] || { echo "unknown target: $t" >&2; exit 2; }
  mkdir -p "$build/corpus/$t"
  log="$build/findings/$t.log"
  status=0
  "$bin" "$build/corpus/$t" "fuzz/corpus/$t" "${limit[@]}" \
    -max_len="$(max_len_for "$t")" -timeout=10 -rss_limit_mb=2560 -print_final_stats=1 \
    -artifact_prefix="$build/findings/$t-" >"$log" 2>&1 || status=$?
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
  rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log")
  # A target stopped by one of its seeds has no progress line.
  last=$(grep -E '^#[0-9]+' "$log" | tail -1 || true)
  cov=$(sed -n 's/.* cov: \([0-9]*\).*/\1/p' <<<"$last")
  ft=$(sed -n 's/.* ft: \([0-9]*\).*/\1/p' <<<"$last")
  result=ok
  if [ "$status" -ne 0 ]; then
    result="FAILED (see $log)"
    failed+=("$t")
  fi
  printf '%-15s %12s %10s %8s %8s  %s\n' "$t" "${runs:-?}" "${rate:-?}" "${cov:-?}" "${ft:-?}" "$result"
done

if [ ${#failed[@]} -gt 0 ]; then
  for t in "${failed[@]}"; do
    echo "== $t" >&2
    grep -E 'ERROR|SUMMARY|property failed|^    #[0-9] ' "$build/findings/$t.log" | head -20 >&2
  done
  echo "Fuzzing found faults in: ${failed[*]} ($label per target)" >&2
  exit 1
fi
echo "Fuzzed ${#targets[@]} targets, $label each: nothing found."
