#!/usr/bin/env bash
# The Xvfb that the window tests of one CTest run share (the fixture's setup and cleanup): one
# server, on a free display, its number and pid kept in DIR for the tests.
# Usage: x_server.sh start DIR | x_server.sh stop DIR
set -uo pipefail
action=$1 dir=$2
server_pid=
# shellcheck source=../XSession.sh
source "$(dirname "$0")/../XSession.sh"

stop() {  # the server of an earlier start in DIR, if it still runs
    local pid
    pid=$(cat "$dir/pid" 2>/dev/null) || return 0
    kill "$pid" 2>/dev/null
    for _ in $(seq 100); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.05
    done
    rm -f "$dir/pid" "$dir/display"
}

case $action in
    start)
        mkdir -p "$dir"
        stop  # left by a run that was stopped before its cleanup
        # It outlives this script: its output goes to DIR/xvfb.log, not to CTest's pipes.
        launch_server "$dir" &&
            echo "$server_pid" >"$dir/pid" && echo "Xvfb $DISPLAY, pid $server_pid"
        ;;
    stop) stop ;;
    *) echo "usage: x_server.sh start|stop DIR" >&2; exit 2 ;;
esac
