#!/usr/bin/env bash
# Start-up as a user sees it, from exec to the window mapped and to its first frame (the whole
# client area in the background colour), for the program, for a bare SDL2 window of the same
# size on the same software-surface path, once with SDL's defaults and once with the same
# Compose-table skip as the program (XCOMPOSEFILE=/dev/null), and for the floor: a raw Xlib
# window with a shared-memory image. Runs them in turn, each round in a new order, in one Xvfb;
# prints medians, quartiles and ratios.
# Usage: startup.sh BUILD_DIR [ROUNDS]     (BUILD_DIR as configured by test.sh: build/main)
#        KEEP=DIR keeps the raw figures (microseconds, one run a line) in DIR.
set -euo pipefail
build=$(realpath "$1") rounds=${2:-15}
timer=$build/bench/first-frame
names=(tetra bare-window bare-window-skip xlib-window)
programs=("$build/app/tetra" "$build/bench/bare-window" "$build/bench/bare-window" \
    "$build/bench/xlib-window")
# The environment each starts in, besides this script's.
composefile=("" "" /dev/null "")
work=$(mktemp -d)
# The tests' own way to start an X server (on a free display) and to stop it.
support=$(cd "$(dirname "$0")/../tests/support" && pwd)
fixture=("${TETRA_PYTHON:-/usr/bin/python3}" -B "$support/fixture.py" x11)
trap '"${fixture[@]}" stop "$work/x-server"; [[ -n ${KEEP:-} ]] && cp -r "$work" "$KEEP"; rm -rf "$work"' EXIT
# No reset when the last client leaves: the next run would wait for the server to start over.
"${fixture[@]}" start "$work/x-server" -noreset >/dev/null || { echo "Xvfb did not start" >&2; exit 1; }
DISPLAY=$(cat "$work/x-server/display")
export DISPLAY
# SDL's defaults, whatever the shell running this has chosen.
unset WAYLAND_DISPLAY XCOMPOSEFILE

n=${#names[@]}
for r in $(seq 0 $((rounds - 1))); do
    for k in $(seq 0 $((n - 1))); do
        i=$(((r + k) % n))
        if [[ -n ${composefile[$i]} ]]; then
            XCOMPOSEFILE=${composefile[$i]} "$timer" "${programs[$i]}" >> "$work/${names[$i]}"
        else
            "$timer" "${programs[$i]}" >> "$work/${names[$i]}"
        fi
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
printf '%-17s %-20s %-20s\n' program "mapped" "first frame"
for p in "${names[@]}"; do
    map[$p]=$(quartile "$work/$p" 1 2) frame[$p]=$(quartile "$work/$p" 2 2)
    printf '%-17s %-20s %-20s\n' "$p" \
        "${map[$p]} ($(quartile "$work/$p" 1 1)-$(quartile "$work/$p" 1 3))" \
        "${frame[$p]} ($(quartile "$work/$p" 2 1)-$(quartile "$work/$p" 2 3))"
done
for p in "${names[@]:1}"; do
    awk -v p="$p" -v t="${frame[tetra]}" -v y="${frame[$p]}" -v tm="${map[tetra]}" \
        -v ym="${map[$p]}" 'BEGIN {
        printf "tetra / %s: %.2f mapped, %.2f first frame\n", p, tm / ym, t / y
    }'
done
