#!/bin/bash
# A keystroke's echo end to end under Xvfb, measured with xdamage-probe (../shared/tools/xdamage-probe.c,
# built as PROBE): key press to the last repaint, grum pinned to core CORE (6 unless given).
#   grid:   the big calculated strip position (POS, as for window.sh) on "Belastung": the first load's
#           value clicked, then a digit (it opens the cell editor), a second digit, Return (the value
#           committed: the table, then the preview's drawing after the pause); N times.
#   editor: a position with a long pre-text (POS: pretext_1mb.tkx or pretext_table5mb.tkx, kept with
#           GRUM_BENCH_KEEP=<folder> by bench_vesk_editor; GRUM_HOME=<folder>/home, whose setting
#           "bVesk" shows the pre-text editor) on its first page: the text clicked near the top, then a
#           letter and a Backspace, N times.
# The clicks are at the default window layout on a 1600x1000 screen. Each probe line is printed, then
# min / median of last_ms per kind of key (and of first_ms of the commits, the table's own repaint).
#   selectall: as editor, Ctrl+A from the caret near the top, N times.
# Usage: DISP=:82 PROBE=... POS=... [GRUM_HOME=...] keystroke.sh BINDIR TAG grid|editor|selectall [N]
BIN=$(cd "$1" && pwd); TAG=$2; MODE=$3; N=${4:-10}
export DISPLAY=${DISP:-:76}
P=${PROBE:-xdamage-probe}
CORE=${CORE:-6}
POS=$(realpath "$POS")
cd "$(mktemp -d)"
cp "$POS" pos_$TAG.tkx
tab=4; [ "$MODE" != grid ] && tab=0
QT_QPA_PLATFORM=xcb taskset -c $CORE $BIN/grum edit pos_$TAG.tkx --tab $tab > edit_$TAG.log 2>&1 &
GP=$!
sleep 1
$P -q 1500 -T 3000 none >/dev/null 2>&1
sleep 2
probe() {  # kind, keys...
  local kind=$1; shift
  local out; out=$($P -p $GP -a 200 -q 400 keys "$@")
  echo "$kind $out"
  echo "$kind $(echo "$out" | sed 's/.* last_ms=\([0-9.]*\).*/\1/')" >> times.txt
  # A commit repaints the table first; the preview's drawing follows it.
  [ "$kind" = commit ] && echo "commit_first $(echo "$out" | sed 's/.* first_ms=\([0-9.]*\).*/\1/')" >> times.txt
}
if [ "$MODE" = grid ]; then
  for i in $(seq 1 $N); do
    xdotool mousemove 650 138 click 1; sleep 0.5
    probe first_digit $(( (i % 9) + 1 ))
    probe next_digit $(( ((i + 4) % 9) + 1 ))
    probe commit Return
  done
elif [ "$MODE" = selectall ]; then
  # Ctrl+A from the caret near the top; a click puts the caret back (not timed).
  for i in $(seq 1 $N); do
    xdotool mousemove 300 193 click 1; sleep 1.5
    probe select_all ctrl+a
  done
else
  xdotool mousemove 300 193 click 1; sleep 0.8
  for i in $(seq 1 $N); do
    probe letter x
    probe backspace BackSpace
  done
fi
kill $GP; wait $GP 2>/dev/null
for kind in $(cut -d' ' -f1 times.txt | sort -u); do
  grep "^$kind " times.txt | cut -d' ' -f2 | sort -n |
    awk -v k="$kind" -v t="$TAG" '{v[NR]=$1} END {m=(NR%2)?v[(NR+1)/2]:(v[NR/2]+v[NR/2+1])/2; printf "# %s %s: n=%d min=%.2f median=%.2f ms\n", t, k, NR, v[1], m}'
done
