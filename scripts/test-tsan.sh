#!/usr/bin/env bash
# Builds the tests of the layers that run work on threads (platform,
# catalogue, engine) with ThreadSanitizer and runs them; any data race
# fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DZANVERO_TESTS=ON -DZANVERO_TSAN=ON \
      -DZANVERO_TEST_AREAS="platform;catalogue;engine" \
      -DZANVERO_WERROR="$([ "${CI:-}" = "true" ] && echo ON || echo OFF)" >/dev/null
cmake --build build-tsan --target test_platform test_catalogue test_engine
export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:suppressions=$PWD/scripts/tsan.supp"
ctest --test-dir build-tsan --output-on-failure -j2 -E '^LayerOrder\.'
