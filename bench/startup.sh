#!/usr/bin/env bash
# Start-up of the desktop program on a 5,000- and a 1,000,000-article demo
# catalogue (page cache warm), each started $RUNS times (default 5) on a
# virtual screen: the time from starting the process to the mapping of the
# main window (it is shown after the group tree is filled), the CPU time the
# program used until then (less sensitive to a busy machine) and the peak
# resident memory (VmHWM) once it is shown. Prints the medians.
# QUENDRIK_BUILD names the build folder (default build-bench/).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
source scripts/virtual_screen.sh
ensure_packages g++ cmake ninja-build qt6-base-dev fonts-liberation libgtest-dev libgmock-dev \
  xvfb x11-utils
build=${QUENDRIK_BUILD:-build-bench}
runs=${RUNS:-5}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j "$(nproc)" --target quendrik quendrik-demo

work=$(mktemp -d)
xvfb_pid=""
trap 'end_virtual_screen "$work"' EXIT
start_virtual_screen "$work"

# Starts the program in folder $1 once; prints the milliseconds to the mapped
# main window, the CPU milliseconds of all its threads until then and VmHWM
# in KiB.
measure() {
  local program=$1/quendrik line t0 t_map="" pid cpu_ns=0 ns task hwm
  coproc XEV { exec stdbuf -oL xev -root -event substructure; }
  sleep 0.3  # xev is listening
  t0=$EPOCHREALTIME
  "${isolate[@]}" "$program" 2>/dev/null &
  pid=$!
  # The first mapped window that is no popup is the main window.
  while read -r -t 30 line <&"${XEV[0]}"; do
    case $line in
      MapNotify*) t_map=$EPOCHREALTIME ;;
      *"override NO"*) [ -n "$t_map" ] && break ;;
      *"override YES"*) t_map="" ;;
    esac
  done
  if [ -z "$t_map" ] || ! kill -0 "$pid" 2>/dev/null; then
    echo "the program did not show its window" >&2
    kill "$XEV_PID" "$pid" 2>/dev/null || true
    return 1
  fi
  for task in /proc/"$pid"/task/*/schedstat; do
    read -r ns _ <"$task" && cpu_ns=$((cpu_ns + ns))
  done
  sleep 1  # first paint and idle
  hwm=$(awk '/^VmHWM:/ { print $2 }' "/proc/$pid/status")
  kill -TERM "$pid"
  wait "$pid" 2>/dev/null || true
  kill "$XEV_PID" 2>/dev/null || true
  wait "$XEV_PID" 2>/dev/null || true
  awk -v a="$t0" -v b="$t_map" -v c="$cpu_ns" -v m="$hwm" \
    'BEGIN { printf "%.0f %.0f %d\n", (b - a) * 1000, c / 1e6, m }'
}

# The median of the numbers on standard input, one a line.
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores"
printf '%-10s %-12s %-8s %-13s %s\n' articles "start-up ms" "CPU ms" "peak RSS MiB" "runs (ms/CPU ms/MiB)"
for articles in 5000 1000000; do
  folder=$work/catalog-$articles
  mkdir "$folder"
  cp "$build/quendrik" "$folder/"
  "$build/quendrik-demo" --articles "$articles" "$folder" >/dev/null 2>&1
  cat "$folder/Artikel.dat" >/dev/null  # warm the page cache
  results=()
  for _ in $(seq "$runs"); do results+=("$(measure "$folder")"); done
  ms=$(printf '%s\n' "${results[@]}" | cut -d' ' -f1 | median)
  cpu=$(printf '%s\n' "${results[@]}" | cut -d' ' -f2 | median)
  kib=$(printf '%s\n' "${results[@]}" | cut -d' ' -f3 | median)
  all=$(printf '%s\n' "${results[@]}" |
    awk '{ printf("%s%d/%d/%.1f", (NR > 1 ? " " : ""), $1, $2, $3 / 1024) }')
  printf '%-10s %-12s %-8s %-13s %s\n' "$articles" "$ms" "$cpu" \
    "$(awk -v k="$kib" 'BEGIN { printf "%.1f", k / 1024 }')" "$all"
  rm -rf "$folder"
done
