#!/usr/bin/env bash
# Builds Zanvero in Release and runs every benchmark under bench/. Each
# program makes its own data in a temporary folder (set TMPDIR to move it)
# and prints "name: median unit" and "name.ratio: x" lines.
# Usage: bench/run.sh [program ...]   (default: all, the end-to-end one first)
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh --bench
cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DZANVERO_TESTS=OFF -DZANVERO_BENCH=ON >/dev/null
cmake --build build-bench
export QT_QPA_PLATFORM=offscreen
programs=("$@")
if [ ${#programs[@]} -eq 0 ]; then
  programs=(bench_window)
  for p in build-bench/bench_*; do
    name=$(basename "$p")
    [ "$name" = bench_window ] || programs+=("$name")
  done
fi
for p in "${programs[@]}"; do
  echo "== $p"
  "build-bench/$p"
done
