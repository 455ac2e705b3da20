#!/usr/bin/env bash
# Started with stderr closed, on an X server without RANDR (about which Xlib writes a line to
# stderr): the display connection must not take descriptor 2, so the window comes up, draws
# keys and ends by Esc as usual.
# Usage: closed_stderr_test.sh TETRA TETRA_REPLAY XPROBE TETRA_FAILS_ONCE
# shellcheck source-path=SCRIPTDIR source=../XSession.sh
source "$(dirname "$0")/../XSession.sh"
# shellcheck source=OneBehaviour.sh
source "$(dirname "$0")/OneBehaviour.sh"

start_server -extension RANDR || { echo "FAILED: Xvfb did not start"; exit 1; }
launch=(bash -c 'exec "$0" "$@" 2>&-')
if check "window appears with stderr closed" start_app; then
    check "F1 draws with stderr closed" shows_keys F1 "f1"
    xdotool key Escape
    check "Esc ends it with 0" wait_exit 0
fi
finish
