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
xvfb_pid=
# shellcheck disable=SC2086
trap 'kill $xvfb_pid 2>/dev/null; rm -rf "$work"' EXIT
# shellcheck source=../tests/XSession.sh
source "$(dirname "$0")/../tests/XSession.sh"
start_server || { echo "Xvfb did not start" >&2; exit 1; }
unset WAYLAND_DISPLAY
cd "$work"
"$probe" "$rounds" "$presses" "$tetra" "$bare"
