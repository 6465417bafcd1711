# Sourced by the scripts that run the desktop program on a virtual screen.
# start_virtual_screen WORK: a runtime folder in WORK, an Xvfb screen of its
# own on the first free display number (its process in xvfb_pid, DISPLAY
# set; the script ends with Xvfb's log when the server does not start), and
# in `isolate` the command prefix that starts the program in a network
# namespace of its own, where it does not meet (and hand over to) one that
# is already running for this user.
start_virtual_screen() {
  local work=$1
  mkdir -m 700 "$work/runtime"
  export XDG_RUNTIME_DIR="$work/runtime"
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
  xvfb_pid=$!
  # -displayfd writes the display number once the server accepts clients.
  for _ in $(seq 200); do
    [ -s "$work/display" ] && break
    kill -0 "$xvfb_pid" 2>/dev/null || { cat "$work/xvfb.log" >&2; exit 1; }
    sleep 0.05
  done
  [ -s "$work/display" ] || { echo "Xvfb did not start" >&2; exit 1; }
  export DISPLAY=":$(tr -d '\n' <"$work/display")"
  isolate=()
  if unshare -n true 2>/dev/null; then isolate=(unshare -n)
  elif unshare -rn true 2>/dev/null; then isolate=(unshare -rn); fi
}

# end_virtual_screen WORK [PID...]: ends the processes PID... (empty ones
# are skipped), then the Xvfb screen, waits for them and removes WORK. For
# a trap on EXIT, in single quotes, so that the ids are read at the end.
end_virtual_screen() {
  local work=$1 pid; shift
  for pid in "$@" "${xvfb_pid:-}"; do
    [ -n "$pid" ] && kill "$pid" 2>/dev/null
  done
  wait 2>/dev/null
  rm -rf "$work"
}

# list_tests_offscreen PROGRAM ARGS...: where ARGS ask for the list of tests
# (--gtest_list_tests, as CTest's discovery does), runs PROGRAM on Qt's
# offscreen platform in place of the script: listing needs no screen.
list_tests_offscreen() {
  local program=$1 argument; shift
  for argument in "$@"; do
    if [ "$argument" = "--gtest_list_tests" ]; then
      QT_QPA_PLATFORM=offscreen exec "$program" "$@"
    fi
  done
}
