#!/usr/bin/env bash
# Key-to-pixels latency of the program against a bare SDL2 window that shows a whole new
# surface per key, taking turns in one fresh Xvfb without a window manager. Prints each round's
# medians, the medians over all presses and the ratio.
# Usage: key-to-pixels.sh TETRA BARE_KEY_WINDOW KEY_TO_PIXELS [ROUNDS [PRESSES]]
set -euo pipefail
tetra=$(realpath "$1") bare=$(realpath "$2") probe=$(realpath "$3")
rounds=${4:-4} presses=${5:-150}
for program in "$tetra" "$bare" "$probe"; do
    [[ -x $program ]] || { echo "not a program: $program" >&2; exit 2; }
done
work=$(mktemp -d)
exec 3> "$work/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
exec 3>&-
trap 'kill $xvfb 2>/dev/null; rm -rf "$work"' EXIT
for _ in $(seq 100); do [[ -s $work/display ]] && break; sleep 0.05; done
[[ -s $work/display ]] || { echo "Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$(head -1 "$work/display")"
unset WAYLAND_DISPLAY
cd "$work"
"$probe" "$rounds" "$presses" "$tetra" "$bare"
