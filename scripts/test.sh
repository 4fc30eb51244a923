#!/usr/bin/env bash
# Installs what is missing, builds Zanvero with its tests and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
werror=OFF
[ "${CI:-}" = "true" ] && werror=ON
cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DZANVERO_TESTS=ON -DZANVERO_WERROR=$werror
cmake --build build-test
ctest --test-dir build-test --output-on-failure -j2
