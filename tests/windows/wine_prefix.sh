#!/usr/bin/env bash
# The build tree's wine prefix (WINEPREFIX) and its one server, for the tests that run wine.
#   wine_prefix.sh run WINE PROGRAM [ARG...]   runs the program, making the prefix first if needed
#   wine_prefix.sh start [SESSION]   makes the prefix if needed, and starts a server that stays
#                          until stop, so no test's wine ever finds it on its way out; sets the
#                          button face to Windows 10's (the colour of the offscreen pictures).
#                          The desktop starts then, on the X server of SESSION (x_server.sh) or
#                          on none: the desktop's display is every later program's, so a test
#                          without one must not be the first to start it.
#   wine_prefix.sh stop    ends that server and whatever still runs in the prefix
set -euo pipefail

make_prefix() {  # under a lock, so that only one of many first starts makes it (about 7 s)
    mkdir -p "$WINEPREFIX"
    exec 9>"$WINEPREFIX/.made.lock"
    flock 9
    if [[ ! -f $WINEPREFIX/.made ]]; then
        wineboot --init >"$WINEPREFIX/.made.log" 2>&1 || { cat "$WINEPREFIX/.made.log" >&2; exit 1; }
        # The prefix's own set-up runs on after wineboot returns: wait for its end.
        wineserver -w
        touch "$WINEPREFIX/.made"
    fi
    exec 9>&-
}

case ${1:-} in
    run)
        shift
        make_prefix
        exec "$@"
        ;;
    start)
        make_prefix
        # A server still running (from the test listing, say) ends a few seconds after its last
        # program; the one that stays starts once it has. One left over from a run that was cut
        # short stays for ever, so it is ended.
        tries=0
        until wineserver -p 2>/dev/null; do
            ((++tries <= 20)) || { echo "wine_prefix.sh: cannot start the wine server" >&2; exit 1; }
            timeout 10 wineserver -w || wineserver -k 2>/dev/null || true
        done
        if [[ -n ${2:-} ]]; then
            DISPLAY=":$(head -1 "$2/display")"
            export DISPLAY
        else
            unset DISPLAY
        fi
        unset WAYLAND_DISPLAY
        wine reg add 'HKCU\Control Panel\Colors' /v ButtonFace /t REG_SZ /d "240 240 240" /f \
            >/dev/null 2>&1
        ;;
    stop)
        wineserver -k 2>/dev/null || true
        ;;
    *)
        echo "usage: wine_prefix.sh run WINE PROGRAM [ARG...] | start [SESSION] | stop" >&2
        exit 2
        ;;
esac
