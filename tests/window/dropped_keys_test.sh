#!/usr/bin/env bash
# Keys that SDL has no scancode for (Linefeed, media, launcher and power keys) still reach the
# key handler: after the figure is drawn, each clears the window and draws the axes alone; a
# key SDL knows, pressed after them, still acts.
# Usage: dropped_keys_test.sh TETRA TETRA_REPLAY XPROBE TETRA_FAILS_ONCE
# shellcheck source-path=SCRIPTDIR source=../XSession.sh
source "$(dirname "$0")/../XSession.sh"
# shellcheck source=OneBehaviour.sh
source "$(dirname "$0")/OneBehaviour.sh"

# The X server's own keysyms, each found only on keycodes SDL has no scancode for (xdotool would
# press XF86AudioPause as the shifted XF86AudioPlay key, which SDL knows). None is a command key,
# so each leaves the axes alone, as tetra-replay's key "space" does.
dropped_keys=(Linefeed XF86AudioRecord XF86Suspend XF86Save XF86Launch3 XF86MonBrightnessCycle
    XF86RFKill)

start_server || { echo "FAILED: Xvfb did not start"; exit 1; }
if check "window appears" start_app; then
    keys=""
    for key in "${dropped_keys[@]}"; do
        check "Enter draws the figure before $key" shows_keys Return "$keys enter" &&
            check "$key clears it and draws the axes" shows_keys "$key" "$keys enter space"
        keys+=" enter space"
    done
    check "F1 after them turns the figure" shows_keys F1 "$keys f1"
    xdotool key Escape
    check "Esc ends it with 0" wait_exit 0
fi
finish
