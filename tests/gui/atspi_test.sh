#!/usr/bin/env bash
# Runs the desktop program on the demo catalogue on a virtual screen with a
# D-Bus session and the accessibility bus, drives it by keyboard to a
# listed group with the price information of its first article open, and
# checks what a screen reader reads (atspi_check_test.py). Skips (exit 77)
# and names the Debian packages when the accessibility bus, pyatspi or
# the X tools are missing.
#
#   atspi_test.sh PROGRAM DEMO_GENERATOR
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
program=$1 demo=$2

missing=()
[ -x /usr/libexec/at-spi-bus-launcher ] || missing+=(at-spi2-core)
/usr/bin/python3 -c 'import pyatspi' 2>/dev/null || missing+=(python3-pyatspi)
command -v dbus-run-session >/dev/null || missing+=(dbus)
command -v Xvfb >/dev/null || missing+=(xvfb)
command -v xdotool >/dev/null || missing+=(xdotool)
if [ ${#missing[@]} -gt 0 ]; then
  echo "AT-SPI check skipped: missing Debian packages: ${missing[*]}"
  exit 77
fi

source "$here/../../scripts/virtual_screen.sh"
work=$(mktemp -d)
trap 'end_virtual_screen "$work"' EXIT
# The program reads its catalogue beside itself.
mkdir "$work/program"
cp "$program" "$work/program/quendrik"
"$demo" "$work/program" >/dev/null || exit 1
start_virtual_screen "$work"
export HOME=$work/home
mkdir -p "$HOME"

dbus-run-session -- bash -c '
  set -uo pipefail
  /usr/libexec/at-spi-bus-launcher --launch-immediately & launcher=$!
  sleep 1
  QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 '"${isolate[*]:-}"' "'"$work"'/program/quendrik" & program=$!
  trap "kill $program $launcher 2>/dev/null; wait" EXIT
  timeout 30 xdotool search --sync --onlyvisible --name "Quendrik Preisliste" >/dev/null || exit 1
  sleep 1
  for key in Down Right Down Right Down Return; do xdotool key "$key"; sleep 0.2; done
  sleep 0.5
  xdotool key Down; sleep 0.2; xdotool key Return
  timeout 10 xdotool search --sync --onlyvisible --name "^Preisinformation$" >/dev/null || exit 1
  sleep 1
  /usr/bin/python3 "'"$here"'/atspi_check_test.py"
'
