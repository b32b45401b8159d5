#!/usr/bin/env bash
# Configures and builds. Usage: scripts/build.sh [normal|asan] [ninja targets...]
# GRUM_BUILD_DIR names another build folder, GRUM_CMAKE_ARGS adds configure
# options (both for scripts/build_cost.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
# Let ccache share results between clones of the tree in other folders.
export CCACHE_BASEDIR="$(pwd)"
export CCACHE_NOHASHDIR=true
kind=${1:-normal}; shift || true
case "$kind" in
  # GRUM_BENCH=OFF leaves the benchmarks out (scripts/test.sh: ctest runs none).
  normal) dir=build;      bench=${GRUM_BENCH:-ON}
          flags=(-DCMAKE_BUILD_TYPE=Release -DGRUM_SANITIZE=OFF) ;;
  asan)   dir=build-asan; bench=OFF
          flags=(-DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1" -DGRUM_SANITIZE=ON) ;;
  *) echo "unknown build kind: $kind" >&2; exit 2 ;;
esac
dir=${GRUM_BUILD_DIR:-$dir}
if [ ! -f "$dir/build.ninja" ]; then
  cmake -S . -B "$dir" -G Ninja "${flags[@]}" -DGRUM_BENCH="$bench" ${GRUM_CMAKE_ARGS:-} >/dev/null
elif ! grep -qx "GRUM_BENCH:BOOL=$bench" "$dir/CMakeCache.txt"; then
  # A folder the other way round (test.sh then build.sh, or back) is switched.
  cmake -S . -B "$dir" -DGRUM_BENCH="$bench" >/dev/null
fi
cmake --build "$dir" -- "$@"
