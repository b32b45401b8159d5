#!/bin/bash
# The commit of a field length (digit + Return, `window.sh`) of two builds in
# turn (A B A B ...), PAIRS processes each of N commits: last and first repaint
# and the CPU of each commit, min / median / p90 / max per build, the first
# commit of each process (it writes the position out for the status line)
# apart; the peak memory of each process at its first and its last commit.
# SAVE=1 has each process save the position before its commits (window.sh).
# Usage: DISP=:92 PROBE=... POS=... CORE=6 PAIRS=3 N=12 commit_alternate.sh BINDIR_A BINDIR_B
A=$1; B=$2; PAIRS=${PAIRS:-3}; N=${N:-12}
export DISP=${DISP:-:92} PROBE=${PROBE:-xdamage-probe} POS=$(realpath "$POS") CORE=${CORE:-6}
HERE=$(cd "$(dirname "$0")" && pwd)
. "$HERE/ab_stats.sh"
cd "$(mktemp -d)"
for k in a b; do : > $k.txt; : > ${k}1.txt; done
: > hwm.txt
for p in $(seq 1 "$PAIRS"); do
  for k in a b; do
    [ $k = a ] && BIN=$A || BIN=$B
    bash "$HERE/window.sh" "$BIN" $k "$N" 2>/dev/null | sed -n '/commit/,$p' | grep last_ms > run.txt
    head -1 run.txt >> ${k}1.txt
    tail -n +2 run.txt >> $k.txt
    echo "$k hwm_kb $(head -1 run.txt | sed 's/.*hwm_kb=\([0-9]*\).*/\1/') -> $(tail -1 run.txt | sed 's/.*hwm_kb=\([0-9]*\).*/\1/'), load $(cut -d' ' -f1 /proc/loadavg)" >> hwm.txt
  done
done
col() { sed "s/.* $1=\([0-9.]*\).*/\1/" "$2"; }
for k in a b; do
  echo "$k steady (n=$(wc -l < $k.txt)): last_ms $(col last_ms $k.txt | stats) first_ms $(col first_ms $k.txt | stats)" \
       "cpu_ms $(col cpu_ms $k.txt | stats) cpu_mean $(col cpu_ms $k.txt | awk '{s+=$1} END{printf "%.1f", s/NR}')"
  cat ${k}1.txt $k.txt > all.txt
  echo "$k all (n=$(wc -l < all.txt)): last_ms $(col last_ms all.txt | stats)"
  echo "$k first commit of each process: last_ms $(col last_ms ${k}1.txt | tr '\n' ' ')"
done
cat hwm.txt
