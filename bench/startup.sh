#!/usr/bin/env bash
# Start-up as a user sees it, from exec to the window mapped and to its first frame (the whole
# client area in the background colour), for the program, for a bare SDL2 window of the same
# size on the same software-surface path, and for the floor: a raw Xlib window with a
# shared-memory image. Runs them in turn, each round in a new order, in one Xvfb; prints
# medians, quartiles and ratios.
# Usage: startup.sh BUILD_DIR [ROUNDS]     (BUILD_DIR as configured by test.sh: build/main)
#        KEEP=DIR keeps the raw figures (microseconds, one run a line) in DIR.
set -euo pipefail
build=$(realpath "$1") rounds=${2:-15}
timer=$build/bench/first-frame
names=(tetra bare-window xlib-window)
programs=("$build/app/tetra" "$build/bench/bare-window" "$build/bench/xlib-window")
work=$(mktemp -d)
xvfb_pid=
# shellcheck disable=SC2086
trap 'kill $xvfb_pid 2>/dev/null; [[ -n ${KEEP:-} ]] && cp -r "$work" "$KEEP"; rm -rf "$work"' EXIT
# shellcheck source=../tests/XSession.sh
source "$(dirname "$0")/../tests/XSession.sh"
# No reset when the last client leaves: the next run would wait for the server to start over.
start_server -noreset || { echo "Xvfb did not start" >&2; exit 1; }
# SDL's defaults, whatever the shell running this has chosen.
unset WAYLAND_DISPLAY XCOMPOSEFILE

for r in $(seq 0 $((rounds - 1))); do
    for k in 0 1 2; do
        i=$(((r + k) % 3))
        "$timer" "${programs[$i]}" >> "$work/${names[$i]}"
    done
done

# quartile FILE COLUMN Q: the Q-th quartile (2: the median) of a column, in ms.
quartile() {
    awk -v c="$2" '{print $c}' "$1" | sort -n | awk -v q="$3" '{a[NR] = $1} END {
        i = 1 + (NR - 1) * q / 4; j = int(i); printf "%.1f", (a[j] + (i - j) * (a[j + 1] - a[j])) / 1000
    }'
}
declare -A map frame
echo "rounds: $rounds, each program once a round, in turn; medians (quartiles) in ms"
printf '%-12s %-20s %-20s\n' program "mapped" "first frame"
for n in "${names[@]}"; do
    map[$n]=$(quartile "$work/$n" 1 2) frame[$n]=$(quartile "$work/$n" 2 2)
    printf '%-12s %-20s %-20s\n' "$n" \
        "${map[$n]} ($(quartile "$work/$n" 1 1)-$(quartile "$work/$n" 1 3))" \
        "${frame[$n]} ($(quartile "$work/$n" 2 1)-$(quartile "$work/$n" 2 3))"
done
awk -v t="${frame[tetra]}" -v b="${frame[bare-window]}" -v x="${frame[xlib-window]}" \
    -v tm="${map[tetra]}" -v bm="${map[bare-window]}" -v xm="${map[xlib-window]}" 'BEGIN {
    printf "tetra / bare-window: %.2f mapped, %.2f first frame\n", tm / bm, t / b
    printf "tetra / xlib-window: %.2f mapped, %.2f first frame\n", tm / xm, t / x
}'
