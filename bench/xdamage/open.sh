#!/bin/bash
# Opening a small position against calculating it (POS absolute, e.g. examples/fundamentbalken.tkx):
# wall time of `grum calc`, of `grum edit --screenshot --quit`, and the first and last paint of
# `grum edit` by X damage events, grum pinned to one core. Usage: DISP=:77 PROBE=... POS=... open.sh BINDIR N
B=$1; N=${2:-5}
export DISPLAY=${DISP:-:76}
P=${PROBE:-xdamage-probe}
cd "$(mktemp -d)"
for i in $(seq 1 $N); do
  cp "$POS" fbc.tkx
  s=$(date +%s%N); taskset -c 6 $B/grum calc fbc.tkx > /dev/null 2>&1; e=$(date +%s%N); calc=$(( (e-s)/1000000 ))
  cp "$POS" fbe.tkx
  s=$(date +%s%N); QT_QPA_PLATFORM=xcb taskset -c 6 $B/grum edit fbe.tkx --screenshot shot.png --quit > /dev/null 2>&1; e=$(date +%s%N); shot=$(( (e-s)/1000000 ))
  cp "$POS" fbe.tkx
  out=$(QT_QPA_PLATFORM=xcb $P -q 800 exec taskset -c 6 $B/grum edit fbe.tkx)
  child=$(echo "$out" | sed 's/.*child=//'); kill $child 2>/dev/null; wait $child 2>/dev/null
  first=$(echo "$out" | sed 's/.*first_ms=\([0-9.]*\).*/\1/'); last=$(echo "$out" | sed 's/.* last_ms=\([0-9.]*\).*/\1/')
  echo "calc_ms=$calc shot_ms=$shot first_paint_ms=$first last_paint_ms=$last"
done
