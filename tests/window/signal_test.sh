#!/usr/bin/env bash
# SIGINT or SIGTERM ends the window program at every moment: while it waits for an X server that
# never answers, before any window (by the signal, or with 1 and a message); with its window up
# and the server stopped under it, and with an error box open (0, as a close would, and the box
# goes with it).
# Usage: signal_test.sh TETRA TETRA_REPLAY XPROBE TETRA_FAILS_ONCE starting|shown|box INT|TERM
# shellcheck source-path=SCRIPTDIR source=../XSession.sh
source "$(dirname "$0")/../XSession.sh"
# shellcheck source=OneBehaviour.sh
source "$(dirname "$0")/OneBehaviour.sh"
moment=${args[0]} signal=${args[1]}

start_server || { echo "FAILED: Xvfb did not start"; exit 1; }
# A job started by a script has SIGINT ignored; a user's program started from a shell has not.
launch=(env '--default-signal=INT,TERM')

connecting() {  # the program holds a connection to the stopped server
    for _ in $(seq 200); do
        for fd in "/proc/$app_pid/fd"/*; do
            [[ $(readlink "$fd") == socket:* ]] && return 0
        done
        sleep 0.05
    done
    echo "  no connection"
    return 1
}

ended() {  # ended: the program ends within 5 s (else it is killed); sets code
    # Killed outright if not: the signal under test is the one it does not heed.
    wait_end KILL || return 1
    code=$end_code
}

ends_before_the_window() {  # by the signal, or with 1 and a message
    ended || return 1
    [[ $code == $((128 + $(kill -l "$signal"))) ]] ||
        { [[ $code == 1 ]] && grep -q '^tetra: ' "$work/app.err"; } ||
        { echo "  exit code $code"; cat "$work/app.err"; return 1; }
}

ends_with_0() {
    ended || return 1
    [[ $code == 0 ]] || { echo "  exit code $code"; cat "$work/app.err"; return 1; }
}

case $moment in
    starting)
        # shellcheck disable=SC2086
        kill -STOP $xvfb_pid
        "${launch[@]}" "$program" >"$work/app.out" 2>"$work/app.err" &
        app_pid=$!
        if check "the program connects to a stopped X server" connecting; then
            kill "-$signal" "$app_pid"
            check "SIG$signal while the server does not answer ends it" ends_before_the_window
        fi
        ;;
    shown)
        if check "window appears" start_app; then
            # shellcheck disable=SC2086
            kill -STOP $xvfb_pid
            kill "-$signal" "$app_pid"
            check "SIG$signal with the X server stopped under the window ends it with 0" ends_with_0
        fi
        ;;
    box)
        program=$fails_once
        if check "window appears with a key handler that fails once" start_app &&
            check "the handler's fault opens the error box" box_appears a; then
            kill "-$signal" "$app_pid"
            check "SIG$signal with the error box open ends it with 0" ends_with_0
            check "and the box goes with it" box_gone
        fi
        ;;
    *) echo "FAILED: no moment $moment"; exit 1 ;;
esac
finish
