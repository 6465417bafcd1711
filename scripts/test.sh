#!/usr/bin/env bash
# Installs what the build needs (when missing), builds everything and runs all tests:
# once as the Release build that users and the benchmarks run, once with
# AddressSanitizer and UndefinedBehaviorSanitizer; then every fuzz target
# for 20 seconds. All builds treat compiler warnings as errors.
set -euo pipefail
cd "$(dirname "$0")/.."

source scripts/packages.sh
ensure_packages g++ cmake ninja-build libgtest-dev libgmock-dev libbenchmark-dev \
  qt6-base-dev fonts-liberation fonts-wine qt6-translations-l10n \
  xvfb openbox wmctrl xclip xdotool x11-utils weston qt6-wayland wl-clipboard \
  at-spi2-core python3-pyatspi dbus-bin \
  dpkg-dev desktop-file-utils appstream shared-mime-info imagemagick poppler-utils \
  libreoffice-writer-nogui libreoffice-calc-nogui

jobs=$(nproc)
run_suite() {
  local dir=$1; shift
  cmake -S . -B "$dir" -G Ninja -DQUENDRIK_WERROR=ON "$@"
  cmake --build "$dir" -j "$jobs"
  # The window manager tests run one at a time, each on servers of its own.
  (cd "$dir" && ctest --output-on-failure -j "$jobs" -LE window_manager &&
    ctest --output-on-failure -L window_manager)
}

run_suite build -DCMAKE_BUILD_TYPE=Release
# The Debian package made from that build, unpacked and started.
QUENDRIK_BUILD=build bash tests/packaging_test.sh
if [ "${QUENDRIK_SKIP_SANITIZE:-0}" != "1" ]; then
  run_suite build-sanitize -DQUENDRIK_SANITIZE=ON -DQUENDRIK_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug
fi
# Every reader fuzzed briefly under the sanitizers (scripts/fuzz.sh runs
# them longer by hand).
if [ "${QUENDRIK_SKIP_FUZZ:-0}" != "1" ]; then
  bash scripts/fuzz.sh 20
fi
echo "All tests passed."
