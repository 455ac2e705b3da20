#!/usr/bin/env bash
# Start-up as a user sees it, from exec to the window mapped and to its first frame (the whole
# client area in the background colour), for the program and its yardsticks: a bare SDL2 window
# of the same size on the same software-surface path, once with SDL's defaults and once with the
# same Compose-table skip as the program (XCOMPOSEFILE=/dev/null); and the floor on raw Xlib with
# a shared-memory image, full (doing what the program must besides its picture: caption, class,
# close protocol, hints, process id, icon, key and focus events, keyboard mapping), full with the
# server painting its background first as the program has it do, and bare. Runs them in turn,
# each round in a new order, in one Xvfb and with a D-Bus session bus of its own, as a desktop
# has one; prints medians, quartiles and ratios.
# Usage: startup.sh BUILD_DIR [ROUNDS]     (BUILD_DIR as configured by test.sh: build/main)
#        KEEP=DIR keeps the raw figures (microseconds, one run a line) in DIR.
set -euo pipefail
build=$(realpath "$1") rounds=${2:-15}
timer=$build/bench/first-frame
names=(tetra bare-window bare-window-skip xlib-window xlib-window-background xlib-window-bare)
work=$(mktemp -d)
# The tests' own way to start an X server (on a free display) and a session bus, and to stop
# them; and the form's facts as they read them.
support=$(cd "$(dirname "$0")/../tests/support" && pwd)
python=${TETRA_PYTHON:-/usr/bin/python3}
fixture=("$python" -B "$support/fixture.py")
trap '"${fixture[@]}" bus stop "$work/bus"; "${fixture[@]}" x11 stop "$work/x-server"
    [[ -n ${KEEP:-} ]] && cp -r "$work" "$KEEP"; rm -rf "$work"' EXIT
# shellcheck source=Rounds.sh
source "$(dirname "$0")/Rounds.sh"
# No reset when the last client leaves: the next run would wait for the server to start over.
"${fixture[@]}" x11 start "$work/x-server" -noreset >/dev/null ||
    { echo "Xvfb did not start" >&2; exit 1; }
DISPLAY=$(cat "$work/x-server/display")
export DISPLAY
# SDL's defaults, whatever the shell running this has chosen.
unset WAYLAND_DISPLAY XCOMPOSEFILE
# Without a bus, libdbus in SDL would try to start one with dbus-launch, in each folder of PATH.
"${fixture[@]}" bus start "$work/bus" || { echo "dbus-daemon did not start" >&2; exit 1; }
DBUS_SESSION_BUS_ADDRESS=$(cat "$work/bus/address")
export DBUS_SESSION_BUS_ADDRESS
# The floor's caption is the form's, as the program reads it from its description.
caption=$("$python" -B "$support/form.py" "$build/tools/form-facts" caption)

run() {  # run NAME: one start of the program NAME, its two moments added to its file
    case $1 in
        tetra) "$timer" "$build/app/tetra" ;;
        bare-window) "$timer" "$build/bench/bare-window" ;;
        bare-window-skip) XCOMPOSEFILE=/dev/null "$timer" "$build/bench/bare-window" ;;
        xlib-window) "$timer" "$build/bench/xlib-window" "$caption" ;;
        xlib-window-background) "$timer" "$build/bench/xlib-window" --background "$caption" ;;
        xlib-window-bare) "$timer" "$build/bench/xlib-window" --bare ;;
    esac >>"$work/$1"
}

in_turns "$rounds" run "${names[@]}"
declare -A map frame
echo "rounds: $rounds, each program once a round, in turn; medians (quartiles) in ms"
printf '%-23s %-20s %-20s\n' program "mapped" "first frame"
for p in "${names[@]}"; do
    map[$p]=$(quartile "$work/$p" 1 2) frame[$p]=$(quartile "$work/$p" 2 2)
    printf '%-23s %-20s %-20s\n' "$p" \
        "${map[$p]} ($(quartile "$work/$p" 1 1)-$(quartile "$work/$p" 1 3))" \
        "${frame[$p]} ($(quartile "$work/$p" 2 1)-$(quartile "$work/$p" 2 3))"
done
for p in "${names[@]:1}"; do
    awk -v p="$p" -v t="${frame[tetra]}" -v y="${frame[$p]}" -v tm="${map[tetra]}" \
        -v ym="${map[$p]}" 'BEGIN {
        printf "tetra / %s: %.2f mapped, %.2f first frame\n", p, tm / ym, t / y
    }'
done
