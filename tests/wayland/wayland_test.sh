#!/usr/bin/env bash
# The window program on Wayland, in a headless sway: one behaviour of the window per CASE, with
# real key events (wtype), the compositor's own account of the window (swaymsg) and its pixels
# read back (grim) against the offscreen rendering of the same keys.
# Usage: wayland_test.sh CASE STATE_DIR TETRA TETRA_REPLAY SAME_PICTURE FORM DESKTOP_ENTRY
#   STATE_DIR holds the shared compositor's env (compositor.sh start); the case that kills a
#   compositor starts one of its own. FORM and DESKTOP_ENTRY are the program's form description
#   and desktop entry, where the caption, the size and the app id live.
set -uo pipefail
export LC_ALL=C.UTF-8

case=$1 state=$2
tetra=$(realpath "$3") replay=$(realpath "$4") same_picture=$(realpath "$5")
form=$(realpath "$6") desktop_entry=$(realpath "$7")
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
passed=0 failed=0
app_pid='' wtype_pid='' own_state='' xvfb_pid='' sway_pid=''
app_env=()  # NAME=VALUE settings of the program's environment, for start_app

cleanup() {
    [[ -n $app_pid ]] && kill -KILL "$app_pid" 2>/dev/null
    [[ -n $wtype_pid ]] && kill "$wtype_pid" 2>/dev/null
    [[ -n $own_state ]] && bash "$here/compositor.sh" stop "$own_state"
    # shellcheck disable=SC2086
    [[ -n $xvfb_pid ]] && kill $xvfb_pid 2>/dev/null
    wait 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

# shellcheck source=../XSession.sh
source "$here/../XSession.sh"

use_compositor() {  # use_compositor DIR: the clients' environment for the compositor of DIR
    # shellcheck source=/dev/null
    source "$1/env" || return 1
    # Only Wayland, as a user of a Wayland session without Xwayland has it; no table of the
    # caller's own, so the program's start skips the Compose table as it does by default.
    unset DISPLAY SDL_VIDEODRIVER XCOMPOSEFILE SDL_FRAMEBUFFER_ACCELERATION
}

view() {  # view PID: the compositor's node of the window of that process, as JSON
    swaymsg -r -t get_tree | jq -c --argjson pid "$1" \
        'first(.. | objects | select(.pid? == $pid and .type? != null))'
}

wait_view() {  # wait_view PID [JQ_CONDITION]: sets node, once the window is there and so
    local condition=${2:-true}
    for _ in $(seq 200); do
        node=$(view "$1" 2>/dev/null)
        [[ -n $node ]] && jq -e "$condition" <<<"$node" >/dev/null && return 0
        kill -0 "$1" 2>/dev/null || break
        sleep 0.05
    done
    echo "  no window of pid $1${2:+ with $2}"; return 1
}

# A keyboard appearing while an SDL 2.26 window is open can crash SDL inside xkbcommon, so each
# run has one virtual keyboard, made before the program starts and kept while it runs: one wtype
# with all of the run's keys, held back until the window has the focus by reading its (empty)
# text from a pipe first.
start_app() {  # start_app [WTYPE_ARG...]: sets app_pid and node once the window is up
    local keyboards
    app_pid='' wtype_pid=''
    if (($# > 0)); then
        rm -f "$work/keys"
        mkfifo "$work/keys" || return 1
        wtype - "$@" <"$work/keys" &
        wtype_pid=$!
        exec 5>"$work/keys"
        # Ready once it waits on the pipe, read(0, ...), with its keyboard made and its keymap
        # given, and the compositor lists the keyboard. Where the system call cannot be seen
        # (no ptrace access), the keyboard alone.
        local call
        keyboards=0
        for _ in $(seq 200); do
            call=$(cut -d' ' -f1,2 "/proc/$wtype_pid/syscall" 2>/dev/null)
            if [[ $call == "0 0x0" || -z $call ]]; then
                keyboards=$(swaymsg -r -t get_inputs |
                    jq '[.[] | select(.type == "keyboard")] | length')
                ((keyboards > 0)) && break
            fi
            sleep 0.05
        done
        ((keyboards > 0)) || { echo "  wtype's keyboard did not appear"; exec 5>&-; return 1; }
    fi
    env "${app_env[@]}" "$tetra" >"$work/app.out" 2>"$work/app.err" 5>&- &
    app_pid=$!
    if (($# > 0)); then
        wait_view "$app_pid" '.focused' || { exec 5>&-; return 1; }
        exec 5>&-
    else
        wait_view "$app_pid" '.visible'
    fi
}

keys_typed() {  # wtype has typed every key of the run
    local code
    for _ in $(seq 100); do
        kill -0 "$wtype_pid" 2>/dev/null || break
        sleep 0.05
    done
    wait "$wtype_pid"
    code=$?
    wtype_pid=''
    ((code == 0)) || { echo "  wtype ended with $code"; return 1; }
    # Its keyboard gone, so that the next run's wait sees a keyboard of its own.
    for _ in $(seq 100); do
        (($(swaymsg -r -t get_inputs | jq '[.[] | select(.type == "keyboard")] | length') == 0)) &&
            return 0
        sleep 0.05
    done
    echo "  wtype's keyboard stays"; return 1
}

client_area() {  # the window's client area on the output, as grim's "X,Y WxH"
    view "$app_pid" | jq -r '"\(.rect.x + .window_rect.x),\(.rect.y + .window_rect.y) " +
        "\(.window_rect.width)x\(.window_rect.height)"'
}

shows() {  # shows REPLAY_KEY...: the client area comes to equal tetra-replay's picture of them
    "$replay" --png "$work/expected.png" "$@" >/dev/null || return 1
    local area
    for _ in $(seq 100); do
        area=$(client_area) && grim -g "$area" "$work/shot.png" 2>/dev/null &&
            "$same_picture" "$work/shot.png" "$work/expected.png" >"$work/diff" && return 0
        sleep 0.05
    done
    echo "  at $area:"; sed 's/^/  /' "$work/diff"; return 1
}

fills() {  # fills RRGGBB: the client area comes to be that colour alone
    local area
    for _ in $(seq 100); do
        area=$(client_area) && grim -g "$area" "$work/shot.png" 2>/dev/null &&
            "$same_picture" --fill "$work/shot.png" "$1" >"$work/diff" && return 0
        sleep 0.05
    done
    echo "  at $area:"; sed 's/^/  /' "$work/diff"; return 1
}

nothing_on_stderr() {
    [[ ! -s $work/app.err ]] || { sed 's/^/  /' "$work/app.err"; return 1; }
}

end_app() {  # ends a run's program with SIGTERM: it is still there, and ends with 0
    [[ -n $app_pid ]] || return 0
    kill "$app_pid" 2>/dev/null
    wait_exit 0
}

form_value() {  # form_value NAME: a property of the main form, as its description writes it
    sed -n "s/^  $1 = //p" "$form" | head -1
}

caption() {  # the form's caption in UTF-8: the description writes Windows-1251 bytes as \xHH
    local value
    value=$(form_value Caption)
    value=${value#\"} value=${value%\"}
    # shellcheck disable=SC2059
    printf "$value" | iconv -f CP1251 -t UTF-8
}

node_is() {  # node_is JQ_EXPR EXPECTED: the window's node has that value there
    local got
    got=$(jq -r "$1" <<<"$node")
    [[ $got == "$2" ]] || { echo "  $1 is \"$got\", expected \"$2\""; return 1; }
}

case_title_and_app_id() {
    use_compositor "$state" || return 1
    check "window appears" start_app || { cat "$work/app.err"; return; }
    check "title is the caption exactly, trailing blank included" node_is .name "$(caption)"
    check "app id is the desktop entry's name" node_is .app_id "$(basename "$desktop_entry" .desktop)"
    # Server-side decorations: the compositor draws the title bar with the title in it, once
    # the window has asked for them.
    check "the compositor draws the title bar" wait_view "$app_pid" '.border == "normal"'
    check "then SIGTERM ends it with 0" end_app
}

case_client_size() {
    use_compositor "$state" || return 1
    check "window appears" start_app || { cat "$work/app.err"; return; }
    # No frame to take off: the compositor does not report one, so the form's outer size is all
    # client area, as under X without a window manager.
    check "client area is the form's size" \
        node_is '"\(.window_rect.width)x\(.window_rect.height)"' "$(form_value Width)x$(form_value Height)"
    check "the window's own geometry agrees" \
        node_is '"\(.geometry.width)x\(.geometry.height)"' "$(form_value Width)x$(form_value Height)"
    check "then SIGTERM ends it with 0" end_app
}

case_keys_draw_as_offscreen() {
    use_compositor "$state" || return 1
    # what | wtype's keys | tetra-replay's keys, one program run each. Each run's last key
    # changes the picture, so that the picture of the keys before it cannot pass for the last.
    local rows=(
        "Enter draws the axes and the starting figure|-k Return|enter"
        "F1 turns and draws|-k F1|f1"
        "F2 mirrors and draws|-k Return -k F2|enter f2"
        "Shift+F1 turns like F1|-k F1 -M shift -k F1 -m shift|f1 shift+f1"
        "a letter draws the axes alone|-k F1 -k a|f1 a"
        "several turns|-k F1 -k F1 -k F1 -k F1 -k F1 -k F1 -k F1 -k F1|f1*8"
        "a mirror between turns|-k F1 -k F2 -k F1|f1 f2 f1"
    )
    local row what keys replay_keys
    for row in "${rows[@]}"; do
        IFS='|' read -r what keys replay_keys <<<"$row"
        # shellcheck disable=SC2086
        if start_app $keys && keys_typed; then
            # shellcheck disable=SC2086
            check "$what" shows $replay_keys
            check "$what: nothing on stderr" nothing_on_stderr
        else
            check "$what: window appears and takes the keys" false
            cat "$work/app.err"
        fi
        check "$what: then SIGTERM ends it with 0" end_app
    done
}

case_resize_clears() {
    use_compositor "$state" || return 1
    # The background as tetra-replay's SVG paints it, under the strokes.
    local background
    background=$("$replay" --svg - a | sed -n 's/^ *<rect [^>]*fill="#\([0-9a-fA-F]\{6\}\)".*/\1/p')
    check "the background colour is known" test -n "$background" || return
    if check "window appears and takes F1" start_app -k F1 && keys_typed; then
        check "F1 draws" shows f1
        # The size asked for is the frame's; the compositor says what is left for the client.
        swaymsg "[pid=$app_pid] resize set 500 px 300 px" >/dev/null
        check "the compositor makes the client area smaller" wait_view "$app_pid" \
            ".window_rect.width < $(form_value Width) and .window_rect.height < $(form_value Height)"
        check "after a resize the client area is empty" fills "$background"
    fi
    check "then SIGTERM ends it with 0" end_app
}

case_esc_ends_0() {
    use_compositor "$state" || return 1
    check "window appears" start_app -k F1 -k Escape || { cat "$work/app.err"; return; }
    keys_typed
    check "Esc ends the program with 0" wait_exit 0
    check "nothing on stderr" nothing_on_stderr
}

case_close_and_sigterm_end_0() {
    use_compositor "$state" || return 1
    if check "window appears for the close request" start_app; then
        swaymsg "[pid=$app_pid] kill" >/dev/null
        check "the compositor's close request ends it with 0" wait_exit 0
        check "nothing on stderr after the close request" nothing_on_stderr
    fi
    if check "window appears for SIGTERM" start_app; then
        kill -TERM "$app_pid"
        check "SIGTERM ends it with 0" wait_exit 0
        check "nothing on stderr after SIGTERM" nothing_on_stderr
    fi
}

case_compositor_lost_ends_1() {
    own_state=$work/compositor
    check "a compositor of its own starts" bash "$here/compositor.sh" start "$own_state" || return
    use_compositor "$own_state" || return 1
    check "window appears" start_app || { cat "$work/app.err"; return; }
    kill -KILL "$sway_pid"
    check "the program ends with 1 once the compositor is gone" wait_exit 1
    check "and says why" grep -qx "tetra: the connection to the display is lost" "$work/app.err" ||
        sed 's/^/  /' "$work/app.err"
}

case_video_driver_choice() {
    use_compositor "$state" || return 1
    # An X display at hand as well, which SDL_VIDEODRIVER=wayland must pass over.
    check "an X server starts" start_server || return
    local x_display=$DISPLAY
    unset DISPLAY
    local rows=(
        "WAYLAND_DISPLAY alone leads SDL to Wayland|"
        "SDL_VIDEODRIVER=wayland without DISPLAY|SDL_VIDEODRIVER=wayland"
        "SDL_VIDEODRIVER=wayland beside a working DISPLAY|SDL_VIDEODRIVER=wayland DISPLAY=$x_display"
    )
    local row what settings
    for row in "${rows[@]}"; do
        IFS='|' read -r what settings <<<"$row"
        read -ra app_env <<<"$settings"
        check "$what: the window is on Wayland" start_app
        check "$what: nothing on stderr" nothing_on_stderr
        check "$what: then SIGTERM ends it with 0" end_app
    done
}

case_no_surface_says_why() {
    use_compositor "$state" || return 1
    # The values of SDL_FRAMEBUFFER_ACCELERATION that leave SDL's Wayland driver no surface.
    local value code
    for value in 0 false software; do
        SDL_FRAMEBUFFER_ACCELERATION=$value timeout 10 "$tetra" >"$work/app.out" 2>"$work/app.err"
        code=$?
        check "SDL_FRAMEBUFFER_ACCELERATION=$value: the program ends with 1" test "$code" = 1 ||
            echo "  exit code $code"
        check "SDL_FRAMEBUFFER_ACCELERATION=$value: the message names the setting" grep -qx \
            "tetra: cannot create the window's drawing surface: .*SDL_FRAMEBUFFER_ACCELERATION=$value .*" \
            "$work/app.err" || sed 's/^/  /' "$work/app.err"
    done
    # Where it allows an accelerated surface, the window opens.
    app_env=(SDL_FRAMEBUFFER_ACCELERATION=1)
    check "SDL_FRAMEBUFFER_ACCELERATION=1: the window appears" start_app
    check "SDL_FRAMEBUFFER_ACCELERATION=1: then SIGTERM ends it with 0" end_app
}

cd "$work" || exit 1
if declare -F "case_$case" >/dev/null; then
    "case_$case" || check "the case's set-up" false
else
    echo "no such case: $case"; failed=1
fi
echo "$passed passed, $failed failed"
((failed == 0 && passed > 0))
