#!/usr/bin/env bash
# The first copied article number on an 8,000,000-article demo catalogue (or
# $1 articles), as a user meets it: the desktop program is started on a
# virtual screen with no kept number index (the first start after a new
# catalogue), and 2 s after its main window shows, the last article's
# number is copied by another program (xclip). Measured: the time from the
# copy to the shown price information, and the program's peak memory
# (VmHWM) through that. Then the same with the index kept by that run.
# QUENDRIK_BUILD names the build folder (default build-bench/).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
source scripts/virtual_screen.sh
ensure_packages g++ cmake ninja-build qt6-base-dev fonts-liberation xvfb xclip xdotool
build=${QUENDRIK_BUILD:-build-bench}
articles=${1:-8000000}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j "$(nproc)" --target quendrik quendrik-demo >/dev/null

work=$(mktemp -d)
xvfb_pid="" program_pid="" clip_pid=""
trap 'end_virtual_screen "$work" "$program_pid" "$clip_pid"' EXIT
mkdir "$work/catalog" "$work/cache"
cp "$build/quendrik" "$work/catalog/"
"$build/quendrik-demo" --articles "$articles" "$work/catalog" >/dev/null 2>&1
cat "$work/catalog/Artikel.dat" >/dev/null  # warm the page cache
sync
last=$(tail -c 121 "$work/catalog/Artikel.dat" | cut -c1-10 | tr -d ' ')
export XDG_CACHE_HOME="$work/cache"
start_virtual_screen "$work"

# One start: prints the milliseconds from the copy to the price information
# and the peak memory in KiB.
measure() {
  "${isolate[@]}" "$work/catalog/quendrik" 2>/dev/null &
  program_pid=$!
  timeout 60 xdotool search --sync --onlyvisible --name "Quendrik Preisliste" >/dev/null
  sleep 2
  local t0 t1
  t0=$EPOCHREALTIME
  printf '%s' "$last" | xclip -selection clipboard -loops 0 &
  clip_pid=$!
  # xdotool's own --sync looks only every half second: look every 5 ms.
  for _ in $(seq 6000); do
    xdotool search --onlyvisible --name "^Preisinformation$" >/dev/null 2>&1 && break
    sleep 0.005
  done
  t1=$EPOCHREALTIME
  local hwm
  hwm=$(awk '/VmHWM/ { print $2 }' "/proc/$program_pid/status" 2>/dev/null || echo "?")
  kill "$clip_pid" 2>/dev/null || true
  kill "$program_pid" 2>/dev/null || true
  wait "$program_pid" 2>/dev/null || true
  program_pid="" clip_pid=""
  awk -v a="$t0" -v b="$t1" -v m="$hwm" 'BEGIN { printf "%.0f ms, peak %s KiB\n", (b - a) * 1000, m }'
}

echo "catalogue: $articles articles, last number $last"
printf 'first start (no kept index): '; measure
printf 'next start (index kept):     '; measure
