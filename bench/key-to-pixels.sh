#!/usr/bin/env bash
# Key-to-pixels latency of the program against its yardsticks, taking turns in one fresh Xvfb
# without a window manager: an SDL2 window and a raw Xlib + MIT-SHM window (the floor) that put
# the same rectangle as the program from its own two F2 pictures, made here by tetra-replay,
# and a window that fills and shows its whole surface per key. Prints each round's medians,
# the medians over all presses and the ratios.
# Usage: key-to-pixels.sh BUILD_DIR [ROUNDS [PRESSES]]    (BUILD_DIR as test.sh builds it)
set -euo pipefail
build=$(realpath "$1") rounds=${2:-4} presses=${3:-150}
tetra=$build/app/tetra probe=$build/bench/key-to-pixels
for program in "$tetra" "$probe" "$build/replay/tetra-replay" "$build/bench/same-rect-window" \
    "$build/bench/xlib-same-rect-window" "$build/bench/full-redraw-window"; do
    [[ -x $program ]] || { echo "not a program: $program" >&2; exit 2; }
done
work=$(mktemp -d)
# The tests' own way to start an X server (on a free display) and to stop it.
support=$(cd "$(dirname "$0")/../tests/support" && pwd)
fixture=("${TETRA_PYTHON:-/usr/bin/python3}" -B "$support/fixture.py" x11)
trap '"${fixture[@]}" stop "$work/x-server"; rm -rf "$work"' EXIT
"${fixture[@]}" start "$work/x-server" >/dev/null || { echo "Xvfb did not start" >&2; exit 1; }
DISPLAY=$(cat "$work/x-server/display")
export DISPLAY
# The pictures after one F2 and after two: the two that the program alternates between.
"$build/replay/tetra-replay" --png "$work/f2-once.png" f2 >/dev/null
"$build/replay/tetra-replay" --png "$work/f2-twice.png" f2 f2 >/dev/null
unset WAYLAND_DISPLAY
cd "$work"
"$probe" "$rounds" "$presses" "$tetra" \
    -- "$build/bench/same-rect-window" f2-once.png f2-twice.png \
    -- "$build/bench/xlib-same-rect-window" f2-once.png f2-twice.png \
    -- "$build/bench/full-redraw-window"
