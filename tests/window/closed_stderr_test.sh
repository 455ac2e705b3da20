#!/usr/bin/env bash
# Started with stderr closed, the display connection must not take descriptor 2, where what is
# written to stderr would go into it: on an X server without RANDR, about which Xlib writes a
# line, the window comes up and draws keys (plain); a handler's fault, whose message the program
# writes, is shown in its box, which a key dismisses, and the window goes on (box). Esc ends it.
# Usage: closed_stderr_test.sh TETRA TETRA_REPLAY XPROBE TETRA_FAILS_ONCE plain|box
# shellcheck source-path=SCRIPTDIR source=../XSession.sh
source "$(dirname "$0")/../XSession.sh"
# shellcheck source=OneBehaviour.sh
source "$(dirname "$0")/OneBehaviour.sh"

box_is_dismissed() {  # Esc on the box closes it
    local box
    box=$(top_level_box) || return 1
    box_dismissed "$box" 200
}

launch=(bash -c 'exec "$0" "$@" 2>&-')
case ${args[0]} in
    plain)
        start_server -extension RANDR || { echo "FAILED: Xvfb did not start"; exit 1; }
        if check "window appears with stderr closed" start_app; then
            check "F1 draws with stderr closed" shows_keys F1 "f1"
        fi
        ;;
    box)
        start_server || { echo "FAILED: Xvfb did not start"; exit 1; }
        program=$fails_once
        if check "window appears with stderr closed and a key handler that fails once" start_app &&
            check "the handler's fault opens the error box" box_appears a &&
            check "a key dismisses the box" box_is_dismissed; then
            xdotool windowfocus --sync "$win"
            check "the next key draws" shows_keys F1 "f1"
        fi
        ;;
    *) echo "FAILED: no case ${args[0]}"; exit 1 ;;
esac
if [[ -n $app_pid ]]; then
    xdotool key Escape
    check "Esc ends it with 0" wait_exit 0
fi
finish
