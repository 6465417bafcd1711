#!/usr/bin/env bash
# Starts the program on the demo catalogue under Xvfb with accessibility on,
# lists a group by keyboard and reads the windows through AT-SPI as a screen
# reader would (scripts/atspi_check.py). Needs a build of the program.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
ensure_packages xvfb xauth xdotool dbus-x11 at-spi2-core python3-pyatspi
build=${QUENDRIK_BUILD:-build}
[ -f "$build/Artikel.dat" ] || "$build/quendrik-demo" "$build"
exec xvfb-run -a dbus-run-session -- bash -c '
  set -euo pipefail
  /usr/libexec/at-spi-bus-launcher --launch-immediately & launcher=$!
  sleep 1
  QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 unshare -n '"$build"'/quendrik & program=$!
  trap "kill $program $launcher 2>/dev/null || true" EXIT
  xdotool search --sync --onlyvisible --name "Quendrik Preisliste" >/dev/null
  sleep 1
  xdotool key Down Right Down Right Down Return
  sleep 1
  /usr/bin/python3 scripts/atspi_check.py
'
