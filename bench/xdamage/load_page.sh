#!/bin/bash
# The first visit to "Belastung" after opening, end to end under Xvfb, measured with xdamage-probe
# (../shared/tools/xdamage-probe.c, built as PROBE): the big calculated strip position (POS, as for
# window.sh: 5 000 loads) opened on "System und Querschnitt", then the tab "Belastung" clicked, until
# the last repaint; then "Ergebnisse" and back to "Belastung" (a later visit). A new process each
# time, grum pinned to core CORE (6 unless set). The clicks are at the default window layout on a
# 1600x1000 screen. Usage: DISP=:77 PROBE=... POS=... load_page.sh BINDIR TAG N
BIN=$1; TAG=$2; N=${3:-5}
export DISPLAY=${DISP:-:76}
P=${PROBE:-xdamage-probe}
cd "$(mktemp -d)"
for i in $(seq 1 $N); do
  cp "$POS" pos_$TAG.tkx
  QT_QPA_PLATFORM=xcb taskset -c ${CORE:-6} $BIN/grum edit pos_$TAG.tkx --tab 2 > edit_$TAG.log 2>&1 &
  GP=$!
  sleep 1
  $P -q 1500 -T 5000 none >/dev/null 2>&1
  sleep 1
  echo "first $($P -p $GP -a 200 -q 1000 click 501 86)"
  $P -p $GP -a 200 -q 1000 click 589 86 > /dev/null
  echo "later $($P -p $GP -a 200 -q 1000 click 501 86)"
  kill $GP; wait $GP 2>/dev/null
done
