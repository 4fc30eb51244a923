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
# The kill test's rounds check what a killed run leaves, which the plain
# build does with its full count; under a sanitizer a few rounds per mode
# are enough to run its undo and keep paths.
export ZANVERO_KILLS=${ZANVERO_KILLS:-6} ZANVERO_KILLS_CARD=${ZANVERO_KILLS_CARD:-2}
export ZANVERO_KILLS_SHIFT=${ZANVERO_KILLS_SHIFT:-2} ZANVERO_KILLS_SHIFT_CARD=${ZANVERO_KILLS_SHIFT_CARD:-2}
export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:suppressions=$PWD/scripts/tsan.supp"
ctest --test-dir build-tsan --output-on-failure -j2 -E '^LayerOrder\.'
