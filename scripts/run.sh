#!/usr/bin/env bash
# Builds the programs and writes the demo catalogue into demo/.
set -euo pipefail
cd "$(dirname "$0")/.."
packages=(g++ cmake ninja-build)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo_cmd=""
  [ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
  $sudo_cmd apt-get update
  DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y --no-install-recommends "${missing[@]}"
fi
cmake -S . -B build -G Ninja -DQUENDRIK_BENCH=OFF >/dev/null
cmake --build build -j "$(nproc)" --target quendrik-demo
mkdir -p demo
build/quendrik-demo demo
echo "Demo catalogue written to $(pwd)/demo"
