#!/bin/bash
# Opening a small position against calculating it (POS absolute, e.g. examples/fundamentbalken.tkx):
# wall time of `grum calc`, of `grum edit --screenshot --quit`, and the first and last paint of
# `grum edit` by X damage events, grum pinned to one core (CORE, 6 unless set). The `*_calc`
# figures open the calculated copy, its report beside it, as a person opens a position after
# calculating it. With each wall time of `calc` and of the screenshot runs, the
# CPU the process used and its involuntary switches (see timed). Usage: DISP=:77 PROBE=... POS=... [CORE=6] open.sh BINDIR N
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
# Wall time in ms, then the CPU the process used (user + system, ms) and how
# often it was put off the core for another process (involuntary switches):
# on a loaded core the wall time varies with the second, not the first.
timed() {
  local s e
  s=$(date +%s%N); /usr/bin/time -f "%U %S %c" -o cpu.txt "$@" > /dev/null 2>&1; e=$(date +%s%N)
  read -r u sy ic < <(tail -1 cpu.txt)
  echo "$(( (e-s)/1000000 )) $(awk -v u="$u" -v s="$sy" 'BEGIN{printf "%d", (u+s)*1000}') $ic"
}
shot() {
  QT_QPA_PLATFORM=xcb timed taskset -c $C $B/grum edit "$1" --screenshot shot.png --quit
}
for i in $(seq 1 $N); do
  cp "$POS" fbc.tkx
  rm -f fbc.rtf
  read -r calc calccpu calcsw <<< "$(timed taskset -c $C $B/grum calc fbc.tkx)"
  cp "$POS" fbe.tkx
  read -r shot shotcpu shotsw <<< "$(shot fbe.tkx)"
  cp "$POS" fbe.tkx
  read -r first last <<< "$(paints fbe.tkx)"
  read -r shotc shotccpu shotcsw <<< "$(shot fbc.tkx)"
  read -r firstc lastc <<< "$(paints fbc.tkx)"
  echo "calc_ms=$calc shot_ms=$shot first_paint_ms=$first last_paint_ms=$last shot_calc_ms=$shotc first_paint_calc_ms=$firstc last_paint_calc_ms=$lastc" \
    "calc_cpu_ms=$calccpu calc_switches=$calcsw shot_cpu_ms=$shotcpu shot_switches=$shotsw shot_calc_cpu_ms=$shotccpu shot_calc_switches=$shotcsw"
done
