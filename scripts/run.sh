#!/usr/bin/env bash
# Installs what is missing, builds Zanvero and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZANVERO_TESTS=OFF >/dev/null
cmake --build build --target zanvero
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display found. Start it under a virtual display instead:"
  echo "  xvfb-run -s '-screen 0 1280x900x24' build/zanvero"
  exit 1
fi
exec build/zanvero
