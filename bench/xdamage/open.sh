#!/bin/bash
# Opening a small position against calculating it (POS absolute, e.g. examples/fundamentbalken.tkx):
# wall time of `grum calc`, of `grum edit --screenshot --quit`, and the first and last paint of
# `grum edit` by X damage events, grum pinned to one core (CORE, 6 unless set). The `*_calc`
# figures open the calculated copy, its report beside it, as a person opens a position after
# calculating it. Usage: DISP=:77 PROBE=... POS=... [CORE=6] open.sh BINDIR N
B=$1; N=${2:-5}
export DISPLAY=${DISP:-:76}
P=${PROBE:-xdamage-probe}
C=${CORE:-6}
cd "$(mktemp -d)"
# The time to the last repaint of `grum edit FILE` (first and last paint).
paints() {
  local out child
  out=$(QT_QPA_PLATFORM=xcb $P -q 800 exec taskset -c $C $B/grum edit "$1")
  child=$(echo "$out" | sed 's/.*child=//'); kill $child 2>/dev/null; wait $child 2>/dev/null
  echo "$(echo "$out" | sed 's/.*first_ms=\([0-9.]*\).*/\1/') $(echo "$out" | sed 's/.* last_ms=\([0-9.]*\).*/\1/')"
}
shot() {
  local s e
  s=$(date +%s%N); QT_QPA_PLATFORM=xcb taskset -c $C $B/grum edit "$1" --screenshot shot.png --quit > /dev/null 2>&1; e=$(date +%s%N)
  echo $(( (e-s)/1000000 ))
}
for i in $(seq 1 $N); do
  cp "$POS" fbc.tkx
  rm -f fbc.rtf
  s=$(date +%s%N); taskset -c $C $B/grum calc fbc.tkx > /dev/null 2>&1; e=$(date +%s%N); calc=$(( (e-s)/1000000 ))
  cp "$POS" fbe.tkx
  shot=$(shot fbe.tkx)
  cp "$POS" fbe.tkx
  read -r first last <<< "$(paints fbe.tkx)"
  shotc=$(shot fbc.tkx)
  read -r firstc lastc <<< "$(paints fbc.tkx)"
  echo "calc_ms=$calc shot_ms=$shot first_paint_ms=$first last_paint_ms=$last shot_calc_ms=$shotc first_paint_calc_ms=$firstc last_paint_calc_ms=$lastc"
done
