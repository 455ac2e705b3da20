#!/usr/bin/env bash
# What the user reads when the window cannot be had, one case a run: a driver chosen by
# SDL_VIDEODRIVER that cannot reach a working display is blamed, not the session; a start with no
# display says so in the program's one line, with no word from a display library it never
# needed; the X server dying under an error box is reported once.
# Usage: messages_test.sh TETRA TETRA_REPLAY XPROBE TETRA_FAILS_ONCE \
#     chosen-driver|no-display|box-server-dies
# shellcheck source-path=SCRIPTDIR source=../XSession.sh
source "$(dirname "$0")/../XSession.sh"
# shellcheck source=OneBehaviour.sh
source "$(dirname "$0")/OneBehaviour.sh"

one_line() {  # one_line PATTERN PREFIX...: PREFIX tetra ends with 1, its stderr one such line
    local pattern=$1 code
    shift
    "$@" timeout -s KILL 10 "$tetra" >"$work/app.out" 2>"$work/app.err"
    code=$?
    [[ $code == 1 && $(wc -l <"$work/app.err") == 1 ]] && grep -Eq "^tetra: $pattern" "$work/app.err" ||
        { echo "  exit code $code:"; cat "$work/app.err"; return 1; }
}

ends_with_1() {  # the program ends within 5 s (else it is killed outright), with 1
    wait_end KILL || return 1
    [[ $end_code == 1 ]] || { echo "  exit code $end_code"; return 1; }
}

case ${args[0]} in
    chosen-driver)
        if compgen -G '/dev/dri/card*' >/dev/null; then
            echo "skipped: this machine has a display device, which kmsdrm could drive"
            exit 0
        fi
        start_server || { echo "FAILED: Xvfb did not start"; exit 1; }
        # shellcheck disable=SC2016
        check "SDL_VIDEODRIVER=kmsdrm beside a working DISPLAY blames the driver, not the session" \
            one_line 'the video driver chosen by SDL_VIDEODRIVER \(kmsdrm\) cannot show a window' \
            env SDL_VIDEODRIVER=kmsdrm
        ;;
    no-display)
        # libwayland's socket is found in XDG_RUNTIME_DIR, which must be an absolute folder.
        for runtime in unset relative; do
            xdg=(-u XDG_RUNTIME_DIR)
            [[ $runtime == relative ]] && xdg=(XDG_RUNTIME_DIR=run)
            check "no display, XDG_RUNTIME_DIR $runtime: the program's line alone" one_line \
                'no display to open the window on' env -u DISPLAY -u WAYLAND_DISPLAY "${xdg[@]}"
        done
        ;;
    box-server-dies)
        start_server || { echo "FAILED: Xvfb did not start"; exit 1; }
        program=$fails_once
        if check "window appears with a key handler that fails once" start_app &&
            check "the handler's fault opens the error box" box_appears a; then
            # shellcheck disable=SC2086
            kill -KILL $xvfb_pid
            xvfb_pid=
            check "the X server killed under the box ends it with 1" ends_with_1
            check "the lost connection is reported once, after the handler's fault" diff - \
                "$work/app.err" <<<"tetra: the first key fails
tetra: the connection to the display is lost"
        fi
        ;;
    *) echo "FAILED: no case ${args[0]}"; exit 1 ;;
esac
finish
