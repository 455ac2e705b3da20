# shellcheck shell=bash
# What the window test scripts and the X benchmarks share, sourced by them: reporting a check,
# a new Xvfb of their own or the one a CTest fixture keeps for a whole run, a session bus of
# their own, and waiting for the program under test to end. They set work (a scratch folder),
# passed, failed, xvfb_pid and app_pid; exit_wait (seconds, 5 unless set) bounds wait_end and
# wait_exit.

check() {  # check NAME COMMAND...: reports it, and returns the command's status
    local name=$1 code
    shift
    "$@"
    code=$?
    if ((code == 0)); then
        echo "ok: $name"
        passed=$((passed + 1))
    else
        echo "FAILED: $name"
        failed=$((failed + 1))
    fi
    return $code
}

# launch_server DIR [XVFB_ARG...]: a new Xvfb on a free display, reported by the server itself
# in DIR/display; DIR/xvfb.log takes its output. Sets server_pid and DISPLAY.
launch_server() {
    local dir=$1
    shift
    rm -f "$dir/display"
    exec 3> "$dir/display"
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp "$@" >"$dir/xvfb.log" 2>&1 </dev/null &
    server_pid=$!
    exec 3>&-
    for _ in $(seq 200); do
        [[ -s $dir/display ]] && break
        kill -0 "$server_pid" 2>/dev/null || break
        sleep 0.05
    done
    [[ -s $dir/display ]] || { cat "$dir/xvfb.log"; return 1; }
    DISPLAY=":$(head -1 "$dir/display")"
    export DISPLAY
}

# start_session_bus: a D-Bus session bus of the caller's own, as every desktop has one, its
# address in DBUS_SESSION_BUS_ADDRESS (exported) and in $work/bus. Sets bus_pid; the caller
# ends it.
start_session_bus() {
    dbus-daemon --session --nofork --print-address=3 3>"${work:?the caller sets work}/bus" \
        </dev/null >/dev/null 2>&1 &
    bus_pid=$!
    for _ in $(seq 200); do
        [[ -s $work/bus ]] && break
        kill -0 "$bus_pid" 2>/dev/null || break
        sleep 0.05
    done
    DBUS_SESSION_BUS_ADDRESS=$(head -1 "$work/bus" 2>/dev/null)
    [[ -n $DBUS_SESSION_BUS_ADDRESS ]] || { echo "dbus-daemon did not start" >&2; return 1; }
    export DBUS_SESSION_BUS_ADDRESS
}

# shellcheck disable=SC2120  # the arguments are for the callers that want them
start_server() {  # start_server [XVFB_ARG...]: a new Xvfb of this script's own; sets DISPLAY
    local server_pid=
    launch_server "${work:?the caller sets work}" "$@"
    local code=$?
    [[ -n $server_pid ]] && xvfb_pid="$xvfb_pid $server_pid"
    return $code
}

# use_server: the Xvfb of the run's fixture (x_server.sh) when TETRA_X_SERVER names its folder,
# else one of this script's own, started on first use and shared by its later calls. Sets
# DISPLAY.
use_server() {
    if [[ -n ${TETRA_X_SERVER:-} ]]; then
        [[ -s $TETRA_X_SERVER/display ]] && kill -0 "$(cat "$TETRA_X_SERVER/pid")" 2>/dev/null ||
            { echo "  the fixture's Xvfb in $TETRA_X_SERVER is not running"; return 1; }
        DISPLAY=":$(head -1 "$TETRA_X_SERVER/display")"
        export DISPLAY
    elif [[ -n ${own_shared_display:-} ]]; then
        export DISPLAY=$own_shared_display
    else
        start_server && own_shared_display=$DISPLAY
    fi
}

# wait_end [SIGNAL]: the program ends by itself in time (exit_wait seconds, 5 unless set), and
# its exit code is in end_code; else it is sent SIGNAL (TERM unless given) and the wait fails.
# shellcheck disable=SC2120  # the signal is for the callers that want another
wait_end() {
    for _ in $(seq $((${exit_wait:-5} * 20))); do
        kill -0 "$app_pid" 2>/dev/null || break
        sleep 0.05
    done
    if kill -0 "$app_pid" 2>/dev/null; then
        echo "  still running"; kill -"${1:-TERM}" "$app_pid"; wait "$app_pid"; app_pid=; return 1
    fi
    wait "$app_pid"
    end_code=$?
    app_pid=
}

wait_exit() {  # wait_exit EXPECTED_CODE: the program ends by itself in time with that code
    wait_end || return 1
    [[ $end_code == "$1" ]] || { echo "  exit code $end_code, expected $1"; return 1; }
}
