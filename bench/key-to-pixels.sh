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
trap 'kill ${xvfb:-} 2>/dev/null; rm -rf "$work"' EXIT
# The pictures after one F2 and after two: the two that the program alternates between.
"$build/replay/tetra-replay" --png "$work/f2-once.png" f2 >/dev/null
"$build/replay/tetra-replay" --png "$work/f2-twice.png" f2 f2 >/dev/null
exec 3> "$work/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
exec 3>&-
for _ in $(seq 100); do [[ -s $work/display ]] && break; sleep 0.05; done
[[ -s $work/display ]] || { echo "Xvfb did not start" >&2; exit 1; }
display=":$(head -1 "$work/display")"
export DISPLAY=$display
unset WAYLAND_DISPLAY
cd "$work"
"$probe" "$rounds" "$presses" "$tetra" \
    -- "$build/bench/same-rect-window" f2-once.png f2-twice.png \
    -- "$build/bench/xlib-same-rect-window" f2-once.png f2-twice.png \
    -- "$build/bench/full-redraw-window"
