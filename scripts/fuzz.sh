#!/usr/bin/env bash
# Builds the libFuzzer harnesses (clang, ASan + UBSan) and runs them.
#   scripts/fuzz.sh regress          every harness over its corpus once (CI)
#   scripts/fuzz.sh run SECONDS [H]  fuzz each harness (or H) for SECONDS,
#                                    growing fuzz/corpus-<harness>/ (not committed)
set -euo pipefail
cd "$(dirname "$0")/.."
mode=${1:-regress}
scripts/install-deps.sh --fuzz
# ZANVERO_TESTDATA_DIR in the environment sets the CMake variable of that name.
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DZANVERO_TESTS=OFF -DZANVERO_FUZZ=ON ${ZANVERO_TESTDATA_DIR:+"-DZANVERO_TESTDATA_DIR=$ZANVERO_TESTDATA_DIR"} >/dev/null
harnesses=(fuzz_pathtext fuzz_datestamp fuzz_wildcard fuzz_exifdate fuzz_picture fuzz_journal)
cmake --build build-fuzz --target "${harnesses[@]}"
export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS="detect_leaks=0:abort_on_error=1:allocator_may_return_null=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
camera=$(sed -n 's/^ZANVERO_TESTDATA_DIR:PATH=//p' build-fuzz/CMakeCache.txt)/camera-exif

seed_dirs() {
  local h=$1
  echo "fuzz/corpus/$h"
  case $h in
    fuzz_exifdate|fuzz_picture) [ -d "$camera" ] && echo "$camera" ;;
  esac
  return 0
}

case $mode in
  regress)
    for h in "${harnesses[@]}"; do
      echo "== $h"
      mapfile -t dirs < <(seed_dirs "$h")
      "build-fuzz/fuzz/$h" -runs=0 -rss_limit_mb=4096 "${dirs[@]}" 2>&1 | tail -n 2
    done
    echo "fuzz: ${#harnesses[@]} passed, 0 failed"
    ;;
  run)
    seconds=${2:?seconds}
    selected=("${harnesses[@]}")
    [ -n "${3:-}" ] && selected=("$3")
    for h in "${selected[@]}"; do
      mkdir -p "fuzz/corpus-$h" fuzz/crashes
      mapfile -t dirs < <(seed_dirs "$h")
      echo "== $h for ${seconds}s"
      "build-fuzz/fuzz/$h" -max_total_time="$seconds" -rss_limit_mb=4096 -timeout=20 -print_final_stats=1 \
          -artifact_prefix=fuzz/crashes/ "fuzz/corpus-$h" "${dirs[@]}" 2>&1 | grep -E 'stat::|ERROR|Done|SUMMARY' || true
    done
    ;;
  *) echo "usage: scripts/fuzz.sh regress | run SECONDS [harness]"; exit 2 ;;
esac
