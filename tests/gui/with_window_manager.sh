#!/usr/bin/env bash
# Runs a test program on an X server of its own with a real window manager:
# starts Xvfb on the first free display (-displayfd), openbox on it, waits
# until openbox has taken the screen, runs PROGRAM ARGS... with
# QT_QPA_PLATFORM=xcb and ends both servers again, whatever the program's
# end. The program's exit status is the script's.
#
#   with_window_manager.sh PROGRAM [ARGS...]
#
# Listing the tests (--gtest_list_tests, as CTest's discovery does) needs no
# screen and runs the program on the offscreen platform.
set -uo pipefail
program=$1; shift
for argument in "$@"; do
  if [ "$argument" = "--gtest_list_tests" ]; then
    QT_QPA_PLATFORM=offscreen exec "$program" "$@"
  fi
done

work=$(mktemp -d)
xvfb_pid="" wm_pid=""
# Ends the servers this script started (by their ids) and removes its folder.
cleanup() {
  [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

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

# openbox with a configuration of its own: no user's settings apply.
openbox --sm-disable --config-file /etc/xdg/openbox/rc.xml >"$work/openbox.log" 2>&1 &
wm_pid=$!
# A window manager announces itself with _NET_SUPPORTING_WM_CHECK on the root.
for _ in $(seq 200); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break
  kill -0 "$wm_pid" 2>/dev/null || { cat "$work/openbox.log" >&2; exit 1; }
  sleep 0.05
done
xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" ||
  { echo "openbox did not start" >&2; exit 1; }

export QT_QPA_PLATFORM=xcb
"$program" "$@"
