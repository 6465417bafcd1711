#!/usr/bin/env bash
# Builds the programs and writes the demo catalogue into demo/.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
ensure_packages g++ cmake ninja-build
cmake -S . -B build -G Ninja -DQUENDRIK_BENCH=OFF >/dev/null
cmake --build build -j "$(nproc)" --target quendrik-demo
mkdir -p demo
build/quendrik-demo demo
echo "Demo catalogue written to $(pwd)/demo"
