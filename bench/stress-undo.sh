#!/usr/bin/env bash
# The kill test at scale: a rename run and a copy run of 2,000 files each,
# and a renumbering in place of 1,000 files (each onto the next one's name),
# killed with SIGKILL at a random moment, KILLS times per mode (default 500),
# each followed by the next start's undo (Yes) or keep (No). Prints the counts.
# CARD_KILLS (default none) do the same on an exFAT card image through FUSE.
# The tree lies in /dev/shm; ZANVERO_KILL_FOLDER=/some/folder puts it on that folder's disk.
# Usage: bench/stress-undo.sh [kills] [card kills]
set -euo pipefail
cd "$(dirname "$0")/.."
export CCACHE_DIR=${CCACHE_DIR:-/work/.ccache}
[ -f build-test/build.ninja ] || cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DZANVERO_TESTS=ON >/dev/null
cmake --build build-test --target test_engine zanvero_killchild >/dev/null
ZANVERO_KILLS=${1:-500} ZANVERO_KILLS_CARD=${2:-0} ZANVERO_KILLS_SHIFT=${1:-500} ZANVERO_KILLS_SHIFT_CARD=${2:-0} \
  QT_QPA_PLATFORM=offscreen \
  build-test/tests/test_engine --gtest_filter='Modes/KillRun.*' | grep -E '^kill test|OK|FAILED'
