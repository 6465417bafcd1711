#!/usr/bin/env bash
# Runs a test program as a native Wayland client: starts weston with its
# desktop shell (a new window is active; when the active one closes, the
# one below it is active again) on a socket of its own in a fresh runtime
# folder, waits for the socket, runs PROGRAM ARGS... with WAYLAND_DISPLAY
# set and QT_QPA_PLATFORM=wayland (offscreen as a fallback, see below)
# and ends weston again, whatever the program's end. The program's exit
# status is the script's.
#
#   with_weston.sh PROGRAM [ARGS...]
#
# weston's headless back end has no seat (no keyboard focus, no
# clipboard), so weston draws into an X window on an Xvfb screen of its
# own (scripts/virtual_screen.sh); the program itself sees no X server.
#
# Where weston, Xvfb, wl-copy or weston-simple-shm is missing, the program
# runs on the offscreen platform with QUENDRIK_WAYLAND_MISSING naming what
# is missing, and its tests skip. Qt falls back to offscreen as well when
# its Wayland plugin is missing; the tests check for the plugin themselves.
# Listing the tests (--gtest_list_tests, as CTest's discovery does) needs
# no compositor and runs the program on the offscreen platform.
set -uo pipefail
source "$(dirname "$0")/../../scripts/virtual_screen.sh"
list_tests_offscreen "$@"
program=$1; shift

missing=()
for tool_package in weston:weston Xvfb:xvfb wl-copy:wl-clipboard weston-simple-shm:weston; do
  tool=${tool_package%%:*}
  command -v "$tool" >/dev/null 2>&1 || missing+=("$tool (Debian package ${tool_package#*:})")
done
if [ ${#missing[@]} -gt 0 ]; then
  QUENDRIK_WAYLAND_MISSING=$(printf '%s, ' "${missing[@]}")
  export QUENDRIK_WAYLAND_MISSING=${QUENDRIK_WAYLAND_MISSING%, }
  QT_QPA_PLATFORM=offscreen exec "$program" "$@"
fi

work=$(mktemp -d)
xvfb_pid="" weston_pid=""
trap 'end_virtual_screen "$work" "$weston_pid"' EXIT
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM

# The runtime folder (mode 0700) holds the compositor's socket.
start_virtual_screen "$work"
socket="wayland-quendrik-$$"
weston --backend=x11-backend.so --shell=desktop-shell.so --socket="$socket" --no-config \
  --idle-time=0 --use-pixman --width=1280 --height=1024 >"$work/weston.log" 2>&1 &
weston_pid=$!
for _ in $(seq 200); do
  [ -S "$XDG_RUNTIME_DIR/$socket" ] && break
  kill -0 "$weston_pid" 2>/dev/null || break
  sleep 0.05
done
[ -S "$XDG_RUNTIME_DIR/$socket" ] || { cat "$work/weston.log" >&2; echo "weston did not start" >&2; exit 1; }

export WAYLAND_DISPLAY=$socket
unset DISPLAY
export QT_QPA_PLATFORM="wayland;offscreen"
"$program" "$@" </dev/null
