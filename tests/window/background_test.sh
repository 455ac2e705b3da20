#!/usr/bin/env bash
# The window's background is the form's colour in the X server itself, at the server's depth:
# the window appears cleared to it, keys draw as tetra-replay draws them, and where the window is
# exposed while the program cannot paint (stopped), the server paints it in that colour. At 16
# bits the window's pixels are not the canvas's and every present converts them.
# Usage: background_test.sh TETRA TETRA_REPLAY XPROBE TETRA_FAILS_ONCE DEPTH_PROBE DEPTH
# Found before OneBehaviour.sh moves to its scratch folder.
depth_probe=$(realpath "$5")
# shellcheck source-path=SCRIPTDIR source=../XSession.sh
source "$(dirname "$0")/../XSession.sh"
# shellcheck source=OneBehaviour.sh
source "$(dirname "$0")/OneBehaviour.sh"
depth=${args[1]}

start_at_depth() {  # start_app, the pixels read back at the server's depth
    "$tetra" >"$work/app.out" 2>"$work/app.err" &
    app_pid=$!
    win=$("$xprobe" client-window "$app_pid" 10000) && cleared &&
        xdotool windowfocus --sync "$win"
}

cleared() { "$depth_probe" fill "$win" "$(background)" 5000; }

draws() {  # draws "XDOTOOL KEY" "REPLAY KEYS...": the key, against tetra-replay's picture
    xdotool key "$1" || return 1
    # shellcheck disable=SC2086
    "$replay" --png "$work/expected.png" $2 >/dev/null &&
        "$depth_probe" compare "$win" "$work/expected.png" 5000
}

painted_by_the_server() {  # unmapped and mapped while the program is stopped: the server paints
    kill -STOP "$app_pid"
    xdotool windowunmap --sync "$win" && xdotool windowmap --sync "$win" && cleared
    local code=$?
    kill -CONT "$app_pid"
    return $code
}

# A later -screen 0 stands for the 24-bit one the session's server is given.
start_server -screen 0 "1280x1024x$depth" || { echo "FAILED: Xvfb did not start"; exit 1; }
check "the server is $depth bits deep" \
    bash -c "xdpyinfo | grep -q 'depth of root window: *$depth planes'"
if check "window appears, cleared to the form's colour" start_at_depth; then
    check "Enter draws the figure" draws Return "enter"
    check "F1 turns it" draws F1 "enter f1"
    check "mapped again while the program is stopped, the server clears it" painted_by_the_server
    xdotool windowfocus --sync "$win"
    check "F2 after it mirrors the figure" draws F2 "enter f1 f2"
    xdotool windowunmap --sync "$win" && xdotool windowmap --sync "$win"
    check "after an unmap and a map the client area is cleared" cleared
    xdotool windowfocus --sync "$win"
    check "a key draws again" draws F1 "enter f1 f2 f1"
    xdotool key Escape
    check "Esc ends it with 0" wait_exit 0
fi
finish
