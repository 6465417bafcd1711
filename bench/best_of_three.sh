# Sourced by the benchmark scripts that time whole commands.
# best CMD...: the best wall time in seconds of 3 runs of CMD, each with an
# empty folder "$work/out" made before it and its output in "$work/log"
# (the output of the best run is not kept apart: the last run's is).
best() {
  local best_t=""
  for _ in 1 2 3; do
    rm -rf "$work/out"; mkdir "$work/out"
    local s e
    s=$(date +%s.%N); "$@" >"$work/log" 2>&1 || [ $? -eq 1 ]; e=$(date +%s.%N)
    local t; t=$(awk -v s="$s" -v e="$e" 'BEGIN { printf "%.3f", e - s }')
    if [ -z "$best_t" ] || awk -v t="$t" -v b="$best_t" 'BEGIN { exit !(t < b) }'; then best_t=$t; fi
  done
  echo "$best_t"
}
