#!/usr/bin/env bash
# Builds everything and runs every test: once normally, once under
# AddressSanitizer + UndefinedBehaviorSanitizer. Installs what is missing first.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
jobs=$(nproc)
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS=suppressions=$(pwd)/scripts/lsan.supp
status=0
for kind in normal asan; do
  dir=build; [ "$kind" = asan ] && dir=build-asan
  echo "=== $kind build ==="
  # No test runs a benchmark: they are left out here (scripts/build.sh
  # normal builds them again in the same folder).
  # A fresh folder runs each test program in four parts, as the ASan build
  # always does: one process per case (the Release build's default, for
  # `ctest -R`) spends most of the run starting processes. A folder that
  # exists keeps its setting.
  GRUM_BENCH=OFF GRUM_CMAKE_ARGS="-DGRUM_TEST_SHARDS=4 ${GRUM_CMAKE_ARGS:-}" bash scripts/build.sh "$kind"
  echo "=== $kind tests ==="
  (cd "$dir" && ctest -j"$jobs" --output-on-failure --timeout 300) || status=1
done
exit $status
