#!/bin/bash
# End to end under Xvfb, measured with xdamage-probe (../shared/tools/xdamage-probe.c, built as
# PROBE): the big calculated strip position (POS, e.g. kept by GRUM_BENCH_KEEP from bench_window),
# grum pinned to one core (CORE, 6 unless set). "Ergebnisse" first visit, then back and forth with "Belastung", then
# digits + Return into field 1's length (new lengths in turn). The clicks are at the default
# window layout on a 1600x1000 screen. SAVE=1 saves the position (Ctrl+S) before the commits: the
# first commit after a save. Usage: DISP=:77 PROBE=... POS=... window.sh BINDIR TAG N
BIN=$1; TAG=$2; N=${3:-5}
export DISPLAY=${DISP:-:76}
P=${PROBE:-xdamage-probe}
cd "$(mktemp -d)"
cp "$POS" pos_$TAG.tkx
QT_QPA_PLATFORM=xcb taskset -c ${CORE:-6} $BIN/grum edit pos_$TAG.tkx --tab 2 > edit_$TAG.log 2>&1 &
GP=$!
sleep 1
$P -q 1500 -T 3000 none >/dev/null 2>&1
sleep 2
echo "# $TAG Ergebnisse first visit"
$P -p $GP -a 200 -q 1000 click 589 86
echo "# $TAG Ergebnisse -> Belastung / Belastung -> Ergebnisse"
for i in $(seq 1 $N); do
  $P -p $GP -a 200 -q 1000 click 501 86
  $P -p $GP -a 200 -q 1000 click 589 86
done
xdotool mousemove 302 86 click 1; sleep 1.5
if [ "${SAVE:-0}" = 1 ]; then
  echo "# $TAG save"
  $P -p $GP -a 200 -q 1000 -f pos_$TAG.tkx keys ctrl+s
  sleep 1
fi
echo "# $TAG commit (digit+Return in field length)"
for i in $(seq 1 $N); do
  xdotool mousemove 158 183 click 1; sleep 0.6
  d=$(( (i % 5) + 5 ))  # 6..9, 5: never shorter than the loads on field 1 (5 m) need
  $P -p $GP -a 200 -q 1000 keys $d Return
done
kill $GP; wait $GP 2>/dev/null
