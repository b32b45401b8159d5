#!/usr/bin/env bash
# What a cold build and its tests cost in CPU time, for keeping CI inside its
# limit. Builds in a folder of its own (build-cost-KIND) without ccache, logs
# user+sys seconds of every compile and link step, and prints the sums, the
# costliest steps and the wall time they make on 2 cores; with --ctest it runs
# the tests too (with the environment of scripts/test.sh) and adds theirs.
# With --cached-libs only the test folders' steps are compiled cold, the rest
# comes from ccache: a quick look at what the test code costs.
# Usage: scripts/build_cost.sh [normal|asan] [--ctest] [--cached-libs] [-jN] [ninja targets...]
set -euo pipefail
cd "$(dirname "$0")/.."
kind=${1:-normal}; shift || true
run_ctest=0; cached_libs=0; jobs=-j2
while [ $# -gt 0 ]; do
  case "$1" in
    --ctest) run_ctest=1; shift ;;
    --cached-libs) cached_libs=1; shift ;;
    -j*) jobs=$1; shift ;;
    *) break ;;
  esac
done
dir=$(pwd)/build-cost-$kind
rm -rf "$dir"; mkdir -p "$dir"
log=$dir/cpu.log
cat > "$dir/steps.sh" <<'STEP'
#!/usr/bin/env bash
# Runs one build step and appends "user+sys output" to $GRUM_CPU_LOG.
out=${@: -1}
for ((i = 1; i < $#; i++)); do
  if [ "${!i}" = -o ]; then j=$((i + 1)); out=${!j}; fi
done
if [ "$GRUM_COST_CACHED_LIBS" != 1 ] || [[ "$out" == tests/* ]]; then export CCACHE_DISABLE=1; fi
exec /usr/bin/time -a -o "$GRUM_CPU_LOG" -f "%U %S ${out// /_}" "$@"
STEP
chmod +x "$dir/steps.sh"
cat > "$dir/steps.cmake" <<STEP
set_property(GLOBAL PROPERTY RULE_LAUNCH_COMPILE "$dir/steps.sh")
set_property(GLOBAL PROPERTY RULE_LAUNCH_LINK "$dir/steps.sh")
STEP
export GRUM_COST_CACHED_LIBS=$cached_libs GRUM_CPU_LOG=$log GRUM_BUILD_DIR=$dir
# GRUM_CMAKE_ARGS adds configure options (-DGRUM_UNITY=OFF for a comparison).
export GRUM_CMAKE_ARGS="-DCMAKE_PROJECT_INCLUDE=$dir/steps.cmake ${GRUM_CMAKE_ARGS:-}"
/usr/bin/time -o "$dir/build.time" -f "%e %U %S" bash scripts/build.sh "$kind" "$jobs" "$@"
ctest_cpu=0
if [ "$run_ctest" = 1 ]; then
  export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
  export LSAN_OPTIONS=suppressions=$(pwd)/scripts/lsan.supp
  (cd "$dir" && /usr/bin/time -o ctest.time -f "%e %U %S" ctest "$jobs" --timeout 300 >ctest.out 2>&1) || echo "some tests failed: $dir/ctest.out"
  ctest_cpu=$(awk '{print $2 + $3}' "$dir/ctest.time")
fi
awk -v total="$(awk '{print $2 + $3}' "$dir/build.time")" -v ctest="$ctest_cpu" '
  { s = $1 + $2; sum += s; n++
    if ($3 ~ /cmake_pch/) pch += s; else if ($3 ~ /\.o$/ && $3 ~ /^tests\//) tst += s
    else if ($3 ~ /\.o$/) obj += s; else lnk += s }
  END {
    printf "steps %d, CPU s: all %.0f = objects %.0f + test objects %.0f + precompiled headers %.0f + links %.0f\n", n, sum, obj, tst, pch, lnk
    printf "whole build (with configure, moc, ninja) %.0f s, ctest %.0f s\n", total, ctest
    printf "estimated wall on 2 cores: %.1f min\n", (total + ctest) / 2 / 60 }' "$log"
echo "costliest steps (CPU s):"
awk '{printf "%8.1f %s\n", $1 + $2, $3}' "$log" | sort -nr | head -20
