#!/usr/bin/env bash
# The window leaves the screen saver and the screen lock to the desktop: on a session bus of the
# test's own it makes no ScreenSaver.Inhibit call (nor the SimulateUserActivity calls that go with
# one), though it does connect there; and the X server's own saver comes on while it is open.
# Usage: screen_saver_test.sh TETRA TETRA_REPLAY XPROBE TETRA_FAILS_ONCE X_SCREEN_SAVER
# Found before OneBehaviour.sh moves to its scratch folder.
saver=$(realpath "$5")
# shellcheck source-path=SCRIPTDIR source=../XSession.sh
source "$(dirname "$0")/../XSession.sh"
# shellcheck source=OneBehaviour.sh
source "$(dirname "$0")/OneBehaviour.sh"
bus_pid='' monitor_pid=''
# shellcheck disable=SC2317  # called by the trap
end_bus() {
    [[ -n $monitor_pid ]] && kill "$monitor_pid" 2>/dev/null
    [[ -n $bus_pid ]] && kill "$bus_pid" 2>/dev/null
    cleanup
}
trap end_bus EXIT

start_bus() {  # a session bus of the test's own, and a monitor that logs all of it
    start_session_bus || return 1
    bus=$DBUS_SESSION_BUS_ADDRESS
    dbus-monitor --address "$bus" >"$work/monitor" 2>&1 &
    monitor_pid=$!
}

# marker NAME: a signal sent on the bus, and seen in the monitor's log. The bus hands out what
# it is given in order, so all it handled before is logged by then. Sent again until seen: the
# monitor misses what comes before it has started.
marker() {
    for _ in $(seq 40); do
        dbus-send --bus="$bus" --type=signal /tetra/test "tetra.test.$1"
        for _ in $(seq 10); do
            grep -q "member=$1\$" "$work/monitor" && return 0
            sleep 0.05
        done
    done
    echo "  the monitor never saw $1"
    return 1
}

# What the bus saw from the first marker to the second: the program's start, and its window up.
seen_while_starting() {
    sed -n '/member=BeforeStart$/,/member=WindowUp$/p' "$work/monitor"
}

connected() {  # besides the second marker's sender, someone (the program) said Hello
    (($(seen_while_starting | grep -c 'member=Hello$') >= 2)) ||
        { seen_while_starting; return 1; }
}

no_inhibit() {
    ! grep -E 'member=(Inhibit|SimulateUserActivity)$' "$work/monitor"
}

start_server || { echo "FAILED: Xvfb did not start"; exit 1; }
check "a session bus of the test's own" start_bus || { finish; exit; }
check "its monitor logs it" marker BeforeStart || { finish; exit; }
if check "window appears" start_app; then
    check "the bus has seen all of the start" marker WindowUp
    check "the program connects to the session bus" connected
    check "no ScreenSaver.Inhibit call, no SimulateUserActivity" no_inhibit
    check "the X server's saver, set to 1 s without input, comes on while the window is open" \
        "$saver" 1 10000
    xdotool key Escape
    check "Esc ends it with 0" wait_exit 0
fi
finish
