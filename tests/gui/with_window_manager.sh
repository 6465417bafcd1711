#!/usr/bin/env bash
# Runs a test program on an X server of its own with a real window manager:
# starts Xvfb on the first free display (scripts/virtual_screen.sh),
# openbox on it, waits until openbox has taken the screen, runs PROGRAM
# ARGS... with QT_QPA_PLATFORM=xcb and ends both servers again, whatever
# the program's end. The program's exit status is the script's.
# The window manager's process id is in QUENDRIK_WINDOW_MANAGER_PID.
#
#   with_window_manager.sh PROGRAM [ARGS...]
#
# Listing the tests (--gtest_list_tests, as CTest's discovery does) needs no
# screen and runs the program on the offscreen platform.
set -uo pipefail
source "$(dirname "$0")/../../scripts/virtual_screen.sh"
list_tests_offscreen "$@"
program=$1; shift

work=$(mktemp -d)
xvfb_pid="" wm_pid=""
trap 'end_virtual_screen "$work" "$wm_pid"' EXIT

start_virtual_screen "$work"

# The display answers before anything else connects to it (on a loaded
# machine the first client can come before the server takes clients).
for _ in $(seq 200); do
  xprop -root >/dev/null 2>&1 && break
  kill -0 "$xvfb_pid" 2>/dev/null || { cat "$work/xvfb.log" >&2; exit 1; }
  sleep 0.05
done

# openbox with a configuration of its own: no user's settings apply. A
# window manager announces itself with _NET_SUPPORTING_WM_CHECK on the
# root; one that ends before that is started again, up to three times.
wm_ready=0
for attempt in 1 2 3; do
  openbox --sm-disable --config-file /etc/xdg/openbox/rc.xml >"$work/openbox.log" 2>&1 &
  wm_pid=$!
  for _ in $(seq 200); do
    if xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"; then
      wm_ready=1
      break
    fi
    kill -0 "$wm_pid" 2>/dev/null || break
    sleep 0.05
  done
  [ "$wm_ready" = 1 ] && break
  kill "$wm_pid" 2>/dev/null
  wait "$wm_pid" 2>/dev/null
  wm_pid=""
done
[ "$wm_ready" = 1 ] || { cat "$work/openbox.log" >&2; echo "openbox did not start" >&2; exit 1; }

export QT_QPA_PLATFORM=xcb QUENDRIK_WINDOW_MANAGER_PID=$wm_pid
"$program" "$@"
