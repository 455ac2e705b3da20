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
xvfb_pid='' bus_pid=''
# shellcheck disable=SC2086
trap 'kill $xvfb_pid $bus_pid 2>/dev/null; [[ -n ${KEEP:-} ]] && cp -r "$work" "$KEEP"; rm -rf "$work"' EXIT
# shellcheck source=../tests/XSession.sh
source "$(dirname "$0")/../tests/XSession.sh"
# shellcheck source=Rounds.sh
source "$(dirname "$0")/Rounds.sh"
# No reset when the last client leaves: the next run would wait for the server to start over.
start_server -noreset || { echo "Xvfb did not start" >&2; exit 1; }
# SDL's defaults, whatever the shell running this has chosen.
unset WAYLAND_DISPLAY XCOMPOSEFILE
# Without a bus, libdbus in SDL would try to start one with dbus-launch, in each folder of PATH.
start_session_bus || exit 1
# The floor's caption is the form's, as the program reads it from its description.
form_caption_hex=''
eval "$("$build/tests/window/form-facts")"
caption=$(printf '%b' "$(sed 's/../\\x&/g' <<<"$form_caption_hex")")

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
