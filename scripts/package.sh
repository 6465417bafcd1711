#!/usr/bin/env bash
# Builds the Debian package of the program: installs the tools it needs (when
# missing), builds the programs (Release) in build-pkg/ (or $QUENDRIK_BUILD),
# makes the package with CPack and prints the path of the .deb file as its
# last line.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
ensure_packages g++ cmake ninja-build libgtest-dev libgmock-dev qt6-base-dev \
  dpkg-dev imagemagick
build=${QUENDRIK_BUILD:-build-pkg}
# Only what the package installs is built (the programs and the man page),
# not the tests.
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_INSTALL_PREFIX=/usr -DCMAKE_SKIP_INSTALL_ALL_DEPENDENCY=ON >/dev/null
cmake --build "$build" -j "$(nproc)" --target quendrik_installation
rm -f "$build"/quendrik-preisliste_*.deb
(cd "$build" && cpack -G DEB >&2)
deb=$(ls "$build"/quendrik-preisliste_*.deb)
realpath "$deb"
