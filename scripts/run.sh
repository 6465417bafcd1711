#!/usr/bin/env bash
# Installs what the build needs (when missing), builds the desktop program and
# the demo writer (Release) in build/, writes the demo catalogue beside the
# program when there is none yet and starts the program. Arguments go to the
# program (e.g. a discount file to install).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
# fonts-wine and fonts-liberation: the metric-compatible Tahoma and Courier
# New; qt6-translations-l10n: Qt's own texts (file dialogs, menus) in German;
# xdg-utils: xdg-open, which opens the documents, the manual, links and the
# data folder in the desktop's programs, and xdg-user-dir, which names the
# documents folder the orders are saved in.
ensure_packages g++ cmake ninja-build qt6-base-dev fonts-liberation fonts-wine \
  qt6-translations-l10n xdg-utils libgtest-dev libgmock-dev
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j "$(nproc)" --target quendrik quendrik-demo
# The program reads its catalogue from the folder it lies in.
[ -f build/Artikel.dat ] || build/quendrik-demo build
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  # A program on a screen nobody sees helps nobody: the two ways to see it.
  sudo_cmd=""
  [ "$(id -u)" -ne 0 ] && sudo_cmd="sudo "
  echo "No display (DISPLAY and WAYLAND_DISPLAY are empty): the program is built but not started."
  echo "To see it, log in with X forwarding (ssh -X, package xauth on this machine) and run"
  echo "this script again, or run it on a virtual screen and watch that with a VNC viewer:"
  echo "  ${sudo_cmd}apt-get install xvfb x11vnc"
  echo "  Xvfb :7 -screen 0 1280x1024x24 & DISPLAY=:7 $(pwd)/build/quendrik &"
  echo "  x11vnc -display :7 -localhost -forever"
  echo "then on your own computer: ssh -L 5900:localhost:5900 $(hostname), VNC viewer on localhost:5900"
  exit 0
fi
echo "Starte das Programm ($(pwd)/build/quendrik) ..."
exec build/quendrik "$@"
