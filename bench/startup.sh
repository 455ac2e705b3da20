#!/usr/bin/env bash
# Start-up time, exec to mapped window, of the program against a bare SDL2 window of the same
# size, measured side by side (alternating runs) in one Xvfb. Prints medians and the ratio.
# Usage: startup.sh TETRA BARE_WINDOW XPROBE [RUNS]
set -euo pipefail
tetra=$(realpath "$1") bare=$(realpath "$2") xprobe=$(realpath "$3") runs=${4:-30}
work=$(mktemp -d)
exec 3> "$work/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
exec 3>&-
trap 'kill $xvfb 2>/dev/null; rm -rf "$work"' EXIT
for _ in $(seq 100); do [[ -s $work/display ]] && break; sleep 0.05; done
export DISPLAY=":$(head -1 "$work/display")"
for _ in $(seq "$runs"); do
    "$xprobe" map-time "$tetra" >> "$work/tetra"
    "$xprobe" map-time "$bare" >> "$work/bare"
done
median() { sort -n "$1" | awk '{a[NR]=$1} END {print (NR % 2) ? a[(NR+1)/2] : (a[NR/2] + a[NR/2+1]) / 2}'; }
t=$(median "$work/tetra") b=$(median "$work/bare")
echo "runs: $runs each, alternating"
echo "tetra:       median $t us to the mapped window"
echo "bare SDL2:   median $b us to the mapped window"
awk -v t="$t" -v b="$b" 'BEGIN {printf "ratio:       %.3f\n", t / b}'
