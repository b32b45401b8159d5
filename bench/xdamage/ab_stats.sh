# Shared by the A/B scripts: min / median / p90 / max of a column of numbers
# (stdin), and the alternating loop (A B A B ...) that appends each build's
# runs to a.txt and b.txt. Sourced; `run BINDIR ARGS...` is the caller's.
stats() {
  sort -n | awk '{v[NR]=$1} END{m=int((NR+1)/2); p=int(0.9*NR+0.999); if(p<1)p=1; printf "%d / %d / %d / %d", v[1], v[m], v[p], v[NR]}'
}
alternate() {
  : > a.txt; : > b.txt
  for i in $(seq 1 "$N"); do
    run "$A" "$@" >> a.txt
    run "$B" "$@" >> b.txt
  done
}
# BUSY=1: one busy loop pinned to core $1 for the whole session (a shared
# core), stopped when the script ends.
busy_loop_on() {
  [ -n "${BUSY:-}" ] || return 0
  taskset -c "$1" sh -c 'while :; do :; done' &
  BUSY_PID=$!
  trap 'kill $BUSY_PID 2>/dev/null' EXIT
}
