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
  normal) dir=build;      flags=(-DCMAKE_BUILD_TYPE=Release -DGRUM_SANITIZE=OFF -DGRUM_BENCH=ON) ;;
  asan)   dir=build-asan; flags=(-DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1" -DGRUM_SANITIZE=ON -DGRUM_BENCH=OFF) ;;
  *) echo "unknown build kind: $kind" >&2; exit 2 ;;
esac
dir=${GRUM_BUILD_DIR:-$dir}
if [ ! -f "$dir/build.ninja" ]; then
  cmake -S . -B "$dir" -G Ninja "${flags[@]}" ${GRUM_CMAKE_ARGS:-} >/dev/null
fi
cmake --build "$dir" -- "$@"
