#!/usr/bin/env bash
# Builds every test with AddressSanitizer + UndefinedBehaviorSanitizer and runs
# the whole suite under them; any finding fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DZANVERO_TESTS=ON -DZANVERO_SANITIZE=ON \
      -DZANVERO_WERROR="$([ "${CI:-}" = "true" ] && echo ON || echo OFF)"
# The kill test's rounds check what a killed run leaves, which the plain
# build does with its full count; under a sanitizer a few rounds per mode
# are enough to run its undo and keep paths.
export ZANVERO_KILLS=${ZANVERO_KILLS:-6} ZANVERO_KILLS_CARD=${ZANVERO_KILLS_CARD:-2}
export ZANVERO_KILLS_SHIFT=${ZANVERO_KILLS_SHIFT:-2} ZANVERO_KILLS_SHIFT_CARD=${ZANVERO_KILLS_SHIFT_CARD:-2}
# GCC 12's runtime takes a dynamic TLS block that malloc happened to place at
# one offset in its page for an old glibc's block with a header, and the leak
# checker's tracer then dies reading a range that is none ("Tracer caught
# signal 11"), depending only on where the blocks land. Without the
# __tls_get_addr interceptor those blocks stay ordinary heap blocks to it.
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1:detect_stack_use_after_return=1:intercept_tls_get_addr=0"
export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
cmake --build build-asan
ctest --test-dir build-asan --output-on-failure -j2
