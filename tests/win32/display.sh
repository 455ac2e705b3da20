#!/usr/bin/env bash
# The X server that the window tests of the Windows build share in one run (a CTest fixture):
#   display.sh start DIR   starts Xvfb on a free display; DIR/display holds its number
#   display.sh stop DIR    stops it
set -uo pipefail
work=$2
case $1 in
    start)
        mkdir -p "$work"
        xvfb_pid=
        # shellcheck source=../XSession.sh
        source "$(dirname "$0")/../XSession.sh"
        start_server </dev/null || exit 1
        echo "$xvfb_pid" >"$work/xvfb.pid"
        ;;
    stop)
        read -r pid <"$work/xvfb.pid" 2>/dev/null && kill "$pid" 2>/dev/null
        rm -f "$work/xvfb.pid" "$work/display"
        ;;
    *)
        echo "usage: display.sh start|stop DIR" >&2
        exit 2
        ;;
esac
exit 0
