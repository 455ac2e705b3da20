#!/usr/bin/env bash
# The window program in a real X server, one behaviour a run: place, size, caption, pixels after
# real key events against the offscreen rendering of the same keys, expose and resize, the
# key codes of real key events, and every way it ends.
# Usage: window_test.sh BEHAVIOUR TETRA TETRA_REPLAY XPROBE TETRA_FAILS_ONCE FORM_FACTS KEY_ECHO
# BEHAVIOUR is one of the behaviour_* functions below without the prefix, or "all". The X server
# is the one TETRA_X_SERVER names (x_server.sh), else one of the script's own. Exit code 77: the
# behaviour cannot be tested in this build (a sanitizer's memory).
set -uo pipefail
# The X tools' text, which the checks read, the same whatever locale the caller has (or none).
export LC_ALL=C.UTF-8

behaviour=$1
tetra=$(realpath "$2") replay=$(realpath "$3") xprobe=$(realpath "$4")
fails_once=$(realpath "$5") form_facts=$(realpath "$6") key_echo=$(realpath "$7")
work=$(mktemp -d)
passed=0 failed=0
xvfb_pid=

cleanup() {
    [[ -n ${app_pid:-} ]] && kill "$app_pid" 2>/dev/null
    [[ -n ${wm_pid:-} ]] && kill "$wm_pid" 2>/dev/null
    # shellcheck disable=SC2086
    [[ -n $xvfb_pid ]] && kill $xvfb_pid 2>/dev/null
    wait 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

# shellcheck source=../XSession.sh
source "$(dirname "$0")/../XSession.sh"
# shellcheck source=ErrorBox.sh
source "$(dirname "$0")/ErrorBox.sh"
unset WAYLAND_DISPLAY XCOMPOSEFILE
cd "$work" || exit 1

# The form's place, size, background and caption, as the program reads them from its
# description: form_left form_top form_width form_height form_colour form_caption_hex.
form_left='' form_top='' form_width='' form_height='' form_colour='' form_caption_hex=''
facts=$("$form_facts") || { echo "FAILED: form-facts"; exit 1; }
eval "$facts"

# What start_app runs: the program, after a launcher that execs it (launch), if any.
program=$tetra
launch=()

# shellcheck disable=SC2120  # check passes the arguments
start_app() {  # start_app [ARG...]: sets app_pid and win, once the window is up and cleared
    "${launch[@]}" "$program" "$@" >"$work/app.out" 2>"$work/app.err" &
    app_pid=$!
    # The one viewable window of its pid that is the client: under a window manager, the one the
    # manager has taken on (not its frame, nor a window still waiting for it); else top-level.
    win=$("$xprobe" client-window "$app_pid" 10000) &&
        "$xprobe" wait-fill "$win" "$form_colour" 5000 && xdotool windowfocus --sync "$win"
}

end_app() {  # the program started last, ended by force, whatever it was doing
    [[ -n ${app_pid:-} ]] || return 0
    kill -KILL "$app_pid" 2>/dev/null
    wait "$app_pid" 2>/dev/null
    app_pid=
}

geometry_is() {  # geometry_is X Y W H
    local g
    g=$(xdotool getwindowgeometry "$win")
    [[ $g == *"Position: $1,$2 "* && $g == *"Geometry: $3x$4"* ]] || { echo "  $g"; return 1; }
}

empty() { "$xprobe" wait-fill "$win" "$form_colour" 5000; }  # the client area, background only

caption_is_exact() {  # read as bytes: xprop's text form depends on the caller's locale
    local out got='' byte
    out=$(xprop -id "$win" -f _NET_WM_NAME 8x ' $0+' _NET_WM_NAME) || return 1
    [[ $out == '_NET_WM_NAME(UTF8_STRING) '* ]] || { echo "  $out"; return 1; }
    for byte in ${out#* }; do got+=$(printf %02x "${byte%,}"); done
    [[ $got == "$form_caption_hex" ]] ||
        { echo "  got      $got"; echo "  expected $form_caption_hex"; return 1; }
}

shows_keys() {  # shows_keys "XDOTOOL KEY" "REPLAY KEYS...": press one key, compare with offscreen
    xdotool key "$1" || return 1
    # shellcheck disable=SC2086
    "$replay" --png "$work/expected.png" $2 >/dev/null || return 1
    "$xprobe" compare "$win" "$work/expected.png" 5000
}

# Only what changed is shown after a key; an expose or a resize must still show everything.
shows_keys_in_corner() {  # shows_keys_in_corner "XDOTOOL KEY" "REPLAY KEYS...": larger window
    xdotool key "$1" || return 1
    # shellcheck disable=SC2086
    "$replay" --png "$work/expected.png" $2 >/dev/null || return 1
    "$xprobe" compare-corner "$win" "$work/expected.png" "$form_colour" 5000
}

ends_with_esc() {  # ends_with_esc NAME: Esc ends the program with 0
    xdotool key Escape
    check "$1" wait_exit 0
}

behaviour_startup() {  # where and how the window first appears
    use_server || return 1
    check "window appears, cleared to the background colour" start_app || { cat "$work/app.err"; return; }
    check "placed at ($form_left,$form_top), client area ${form_width}x$form_height without a window manager" \
        geometry_is "$form_left" "$form_top" "$form_width" "$form_height"
    check "caption exact, trailing blank included" caption_is_exact
    ends_with_esc "Esc ends the program with 0"
}

behaviour_keys() {  # the keys against the offscreen rendering of the same keys
    use_server || return 1
    check "window appears for the keys" start_app || { cat "$work/app.err"; return; }
    check "Enter draws the axes and the starting figure" shows_keys Return "enter"
    check "F1 turns and draws" shows_keys F1 "enter f1"
    check "F2 mirrors and draws" shows_keys F2 "enter f1 f2"
    check "Shift+F1 turns like F1" shows_keys shift+F1 "enter f1 f2 shift shift+f1"
    check "a letter leaves the axes alone" shows_keys a "enter f1 f2 shift shift+f1 a"
    check "Enter draws the figure where it was" shows_keys Return "enter f1 f2 shift shift+f1 a enter"
    ends_with_esc "Esc ends the program with 0"
}

# Real key events and the codes the form receives for them, against the Windows virtual-key
# table: an X keysym (as xdotool names it) and the lines the form writes for it, "CODE SHIFT ALT
# CTRL" each, the codes in decimal. A key with a modifier sends the modifier's own key first.
# No right-hand modifiers: xdotool holds the left one as well to type them.
key_code_cases=(
    "a|65 0 0 0" "z|90 0 0 0" "m|77 0 0 0" "1|49 0 0 0" "9|57 0 0 0" "0|48 0 0 0"
    "Return|13 0 0 0" "KP_Enter|13 0 0 0" "F1|112 0 0 0" "F2|113 0 0 0" "F5|116 0 0 0"
    "F12|123 0 0 0" "space|32 0 0 0" "Tab|9 0 0 0" "BackSpace|8 0 0 0" "minus|189 0 0 0"
    "equal|187 0 0 0" "bracketleft|219 0 0 0" "bracketright|221 0 0 0" "backslash|220 0 0 0"
    "semicolon|186 0 0 0" "apostrophe|222 0 0 0" "grave|192 0 0 0" "comma|188 0 0 0"
    "period|190 0 0 0" "slash|191 0 0 0" "Insert|45 0 0 0" "Delete|46 0 0 0" "Home|36 0 0 0"
    "End|35 0 0 0" "Prior|33 0 0 0" "Next|34 0 0 0" "Left|37 0 0 0" "Up|38 0 0 0"
    "Right|39 0 0 0" "Down|40 0 0 0" "KP_Divide|111 0 0 0" "KP_Multiply|106 0 0 0"
    "KP_Subtract|109 0 0 0" "KP_Add|107 0 0 0" "KP_Insert|96 0 0 0" "KP_End|97 0 0 0"
    "KP_Prior|105 0 0 0" "Print|44 0 0 0" "Scroll_Lock|145 0 0 0" "Pause|19 0 0 0"
    "Menu|93 0 0 0" "Super_L|91 0 0 0" "Shift_L|16 1 0 0" "Control_L|17 0 0 1" "Alt_L|18 0 1 0"
    "shift+F1|16 1 0 0;112 1 0 0" "ctrl+a|17 0 0 1;65 0 0 1" "alt+F2|18 0 1 0;113 0 1 0"
    "Escape|27 0 0 0"
)

sends_codes() {  # sends_codes KEYS "LINE;LINE...": the form receives those lines for the keys
    local keys=$1 expected got before count
    expected=$(tr ';' '\n' <<<"$2")
    count=$(wc -l <<<"$expected")
    before=$(wc -l <"$work/app.out")
    xdotool key "$keys" || return 1
    for _ in $(seq 100); do
        (($(wc -l <"$work/app.out") >= before + count)) && break
        sleep 0.05
    done
    got=$(tail -n +"$((before + 1))" "$work/app.out" | head -n "$count")
    [[ $got == "$expected" ]] || { echo "  $keys: got '${got//$'\n'/;}'"; return 1; }
}

behaviour_key_codes() {
    use_server || return 1
    program=$key_echo
    check "window appears for the key codes" start_app || { cat "$work/app.err"; return; }
    local c all=''
    for c in "${key_code_cases[@]}"; do
        check "${c%%|*} gives ${c#*|}" sends_codes "${c%%|*}" "${c#*|}"
        all+="${c#*|};"
    done
    check "Escape (the last key) ends it with 0" wait_exit 0
    check "no key event besides those" [ "$(tr '\n' ';' <"$work/app.out")" == "$all" ] ||
        tr '\n' ';' <"$work/app.out"
}

behaviour_map_and_resize() {  # what a map or a resize leaves, and the keys after them
    use_server || return 1
    check "window appears for map and resize" start_app || { cat "$work/app.err"; return; }
    check "F1 turns and draws" shows_keys F1 "f1"
    xdotool windowunmap --sync "$win" && xdotool windowmap --sync "$win"
    check "after unmap and map the client area is empty" empty
    xdotool windowfocus --sync "$win"
    check "keys draw again after a map" shows_keys F1 "f1 f1"
    xdotool windowsize --sync "$win" 500 300
    check "after a resize the client area is empty" empty
    check "resized to 500x300" geometry_is "$form_left" "$form_top" 500 300
    check "a key in the smaller window draws the picture's part" shows_keys_part Return "f1 f1 enter"
    ends_with_esc "Esc ends the program with 0"
}

shows_keys_part() {  # shows_keys_part "XDOTOOL KEY" "REPLAY KEYS...": smaller window
    xdotool key "$1" || return 1
    # shellcheck disable=SC2086
    "$replay" --png "$work/expected.png" $2 >/dev/null || return 1
    "$xprobe" compare-part "$win" "$work/expected.png" 5000
}

behaviour_expose() {  # an expose after keys, and a resize larger: nothing stale is shown
    use_server || return 1
    check "window appears for the expose and resize checks" start_app || { cat "$work/app.err"; return; }
    check "F2 draws the mirrored figure" shows_keys F2 "f2"
    check "a window over the client area hides it" "$xprobe" cover "$win"
    check "an expose after a key leaves the whole client area empty" empty
    check "a key after the expose draws the whole picture" shows_keys F1 "f2 f1"
    xdotool windowsize --sync "$win" 900 600
    check "after a resize larger the client area is empty" empty
    check "a key after the resize shows the whole new picture, nothing stale" \
        shows_keys_in_corner F2 "f2 f1 f2"
    check "and another one" shows_keys_in_corner Return "f2 f1 f2 enter"
    ends_with_esc "Esc ends it with 0"
}

behaviour_close_request() {
    use_server || return 1
    check "window appears for a close request" start_app || return
    "$xprobe" close "$win"
    check "a close request (WM_DELETE_WINDOW) ends it with 0" wait_exit 0
}

behaviour_sigterm() {
    use_server || return 1
    check "window appears with command-line arguments" start_app --some -args || return
    kill -TERM "$app_pid"
    check "SIGTERM ends it with 0" wait_exit 0
}

no_display_is_an_error() {
    local start end code
    start=$(date +%s)
    env -u DISPLAY -u WAYLAND_DISPLAY timeout 10 "$tetra" >"$work/nd.out" 2>"$work/nd.err"
    code=$?
    end=$(date +%s)
    [[ $code == 1 ]] || { echo "  exit code $code"; return 1; }
    grep -q '^tetra: no display to open the window on' "$work/nd.err" || { cat "$work/nd.err"; return 1; }
    (( end - start <= 5 )) || { echo "  took $((end - start)) s"; return 1; }
}

fails_naming() {  # fails_naming PATTERN PREFIX...: PREFIX tetra ends with 1 and that one message
    local pattern=$1 code
    shift
    "$@" "$tetra" >"$work/nf.out" 2>"$work/nf.err"
    code=$?
    [[ $code == 1 ]] || { echo "  exit code $code"; return 1; }
    # Wayland's client library speaks for itself when SDL tries it; the rest is the program's.
    grep -v '^error: XDG_RUNTIME_DIR' "$work/nf.err" >"$work/nf.ours"
    [[ $(wc -l <"$work/nf.ours") == 1 ]] && grep -Eq "^tetra: $pattern" "$work/nf.ours" &&
        ! grep -qw DISPLAY "$work/nf.ours" || { cat "$work/nf.err"; return 1; }
}

behaviour_start_failures() {  # no window: what stops it is named, with exit code 1
    check "no display ends with 1 and a message on stderr" no_display_is_an_error
    # The display works; what stops the window is named, and the display is not blamed.
    use_server || return 1
    local driver
    for driver in offscreen dummy; do
        check "SDL_VIDEODRIVER=$driver: the driver is blamed, not DISPLAY" fails_naming \
            "the video driver chosen by SDL_VIDEODRIVER \\($driver\\) cannot show a window" \
            env SDL_VIDEODRIVER=$driver timeout 10
    done
    # UndefinedBehaviorSanitizer tries whether memory can be read through a pipe, which 4 files
    # leave no room for; it then reports a false vptr fault before the program's own message.
    # Descriptor 3 is closed first (CTest may leave one there): the loader needs it.
    if ldd "$tetra" | grep -q libubsan; then
        echo "skipped under UndefinedBehaviorSanitizer: an open-file limit of 4"
    else
        # shellcheck disable=SC2016
        check "ulimit -n 4: the open-file limit is blamed, not the display" fails_naming \
            'the open-file limit is too low to open the window' \
            timeout 10 bash -c 'exec 3<&- && ulimit -n 4 && exec "$0"'
    fi
}

destroyed_by() {  # destroyed_by COMMAND...: run with the window's id, the program ends with 1
    start_app || return 1
    "$@" "$win" || return 1
    wait_exit 1 || return 1
    [[ $(cat "$work/app.err") == "tetra: the window was destroyed by another program" ]] ||
        { cat "$work/app.err"; return 1; }
}

behaviour_destroyed() {
    use_server || return 1
    check "a window destroyed by another client (XDestroyWindow) ends it with 1 and a message" \
        destroyed_by "$xprobe" destroy
    check "a window whose client is killed (xdotool windowkill) ends it with 1 and a message" \
        destroyed_by xdotool windowkill
}

ends_when_its_server_dies() {  # 20 times: a server of its own, killed under the window
    local run code
    for run in $(seq 20); do
        # A subshell keeps this server's DISPLAY to itself.
        code=$(
            xvfb_pid=
            start_server || exit 2
            start_app || { kill $xvfb_pid; exit 3; }
            # shellcheck disable=SC2086
            kill -KILL $xvfb_pid
            for _ in $(seq 40); do
                kill -0 "$app_pid" 2>/dev/null || break
                sleep 0.05
            done
            if kill -0 "$app_pid" 2>/dev/null; then
                kill -KILL "$app_pid"
                echo hang
            else
                wait "$app_pid"
                echo $?
            fi
        )
        [[ $code == 1 ]] || { echo "  run $run: ${code:-no result}"; return 1; }
        [[ $(cat "$work/app.err") == "tetra: the connection to the display is lost" ]] ||
            { echo "  run $run:"; cat "$work/app.err"; return 1; }
    done
}

# The server killed while the program is stopped, and a new one started on the same display
# number before it goes on: a server that answers there is not the one it lost.
lost_with_a_new_server_in_its_place() {
    local code
    for _ in $(seq 5); do
        code=$(
            xvfb_pid=
            start_server || exit 2
            number=${DISPLAY#:}
            start_app || { kill $xvfb_pid; exit 3; }
            kill -STOP "$app_pid"
            # shellcheck disable=SC2086
            kill -KILL $xvfb_pid
            # shellcheck disable=SC2086
            wait $xvfb_pid 2>/dev/null
            Xvfb ":$number" -screen 0 640x480x24 -nolisten tcp >"$work/second.log" 2>&1 </dev/null &
            second=$!
            for _ in $(seq 100); do
                xdpyinfo -display ":$number" >/dev/null 2>&1 && break
                kill -0 "$second" 2>/dev/null || break
                sleep 0.05
            done
            # Taken by another server meanwhile: another attempt.
            xdpyinfo -display ":$number" >/dev/null 2>&1 || { kill -KILL "$app_pid"; echo busy; exit; }
            kill -CONT "$app_pid"
            exit_wait=2 wait_exit 1 >/dev/null && echo 1 || echo "not 1"
            kill "$second"
        )
        [[ $code == busy ]] || break
    done
    [[ $code == 1 ]] || { echo "  ${code:-no result}"; cat "$work/app.err"; return 1; }
    [[ $(cat "$work/app.err") == "tetra: the connection to the display is lost" ]] ||
        { cat "$work/app.err"; return 1; }
}

behaviour_server_lost() {  # servers of its own, not the shared one
    check "the X server killed under it, 20 times: ends within 2 s with 1 and a message" \
        ends_when_its_server_dies
    check "a new server on its display's number is not taken for the lost one" \
        lost_with_a_new_server_in_its_place
}

surface_lost_on_resize() {  # surface_lost_on_resize W H: under a 100 MB address-space limit
    # shellcheck disable=SC2016
    launch=(bash -c 'ulimit -v 100000 && exec "$0" "$@"')
    start_app
    local started=$?
    launch=()
    ((started == 0)) || return 1
    xdotool windowsize "$win" "$1" "$2"
    wait_exit 1 || return 1
    [[ $(wc -l <"$work/app.err") == 1 ]] &&
        grep -q "^tetra: the window's drawing surface is lost: " "$work/app.err" ||
        { cat "$work/app.err"; return 1; }
}

behaviour_surface_lost() {
    # SDL's surface, which the canvas draws in, cannot be had, for a wide or a tall window: the
    # program ends, with no box to wait on. AddressSanitizer's shadow memory does not fit under the limit.
    if ldd "$tetra" | grep -q libasan; then
        echo "skipped under AddressSanitizer: a lost drawing surface under ulimit -v"
        exit 77
    fi
    use_server || return 1
    local size
    for size in "5000 4000" "4000 5000"; do
        # shellcheck disable=SC2086
        check "a resize to ${size/ /x} beyond the memory ends it with 1 and a message" \
            surface_lost_on_resize $size
    done
}

a_fault_is_shown_in_a_box() {  # the first key fails: a box, on its own, with the message
    local box
    xdotool key a
    for _ in $(seq 100); do
        box=$(top_level_box) && break
        sleep 0.05
    done
    [[ -n $box ]] || { echo "  no box"; return 1; }
    [[ $(xprop -id "$box" _NET_WM_NAME) == *'= "tetra"' ]] || { xprop -id "$box"; return 1; }
    [[ $(cat "$work/app.err") == "tetra: the first key fails" ]] || { cat "$work/app.err"; return 1; }
    box_dismissed "$box"
}

behaviour_fault_box() {  # the shown-and-continue rule of key handlers, on the real window
    use_server || return 1
    program=$fails_once
    check "window appears with a key handler that fails once" start_app || return
    check "the handler's fault is shown in a box, which a key dismisses" a_fault_is_shown_in_a_box
    check "the main window is still mapped after the box" bash -c \
        "xwininfo -id $win | grep -q IsViewable"
    xdotool windowfocus --sync "$win"
    check "the next key draws" shows_keys F1 "f1"
    ends_with_esc "Esc still ends it with 0"
}

behaviour_compose() {  # which Compose table libX11 reads in the program
    use_server || return 1
    # Where the user names no Compose table, the program reads none: in place of one of the
    # tables libX11 would read, ~/.XCompose, a pipe that holds whoever opens it until someone
    # writes.
    mkdir "$work/home" && mkfifo "$work/home/.XCompose"
    HOME=$work/home check "window appears without reading a Compose table" start_app
    end_app

    # A user's own Compose table is still the one libX11 reads in the program: a pipe in its
    # place can be written only once the program opens it.
    mkfifo "$work/compose"
    (timeout 10 sh -c 'printf "%s\n" "<Multi_key> <a> <e> : \"ae\"" > "$1"' sh "$work/compose"
        echo $? >"$work/compose.rc") &
    local writer_pid=$!
    if XCOMPOSEFILE=$work/compose check "window appears with the user's XCOMPOSEFILE" start_app; then
        wait "$writer_pid"
        check "the user's XCOMPOSEFILE is the table the program reads" grep -qx 0 "$work/compose.rc"
    fi
    end_app
}

frame_fits() {  # with a window manager: the frame has the outer size, the client area the rest
    local frame=$win parent extents l r t b
    while parent=$(xwininfo -children -id "$frame" | awk '/Parent window id/ {print $4}') &&
        [[ -n $parent && $(xwininfo -id "$parent") != *"(the root window)"* ]]; do
        frame=$parent
    done
    extents=$(xprop -id "$win" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,//g')
    read -r l r t b <<<"$extents"
    [[ -n $b ]] || { echo "  no frame extents"; return 1; }
    local fg cg
    fg=$(xwininfo -id "$frame" | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4}
        /Width:/ {w=$2} /Height:/ {h=$2} END {print x, y, w, h}')
    cg=$(xwininfo -id "$win" | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w, h}')
    [[ $fg == "$form_left $form_top $form_width $form_height" &&
        $cg == "$((form_width - l - r)) $((form_height - t - b))" ]] ||
        { echo "  frame $fg, client $cg, extents $extents"; return 1; }
}

behaviour_window_manager() {  # a real window manager, which reports its frame, on its own server
    start_server || return 1
    openbox >"$work/wm.log" 2>&1 &
    wm_pid=$!
    # Not just announced (_NET_SUPPORTING_WM_CHECK): openbox misses a window mapped before
    # it handles requests.
    check "the window manager takes on windows" "$xprobe" wait-manager 10000 || return
    check "window appears under a window manager" start_app || return
    for _ in $(seq 50); do frame_fits >/dev/null && break; sleep 0.05; done
    check "frame at ($form_left,$form_top) with the outer size ${form_width}x$form_height, client area the rest" \
        frame_fits
    check "client area empty after the frame is fitted" empty
    ends_with_esc "Esc ends it with 0 under a window manager"
}

all=(startup keys key_codes map_and_resize expose close_request sigterm start_failures destroyed
    server_lost surface_lost fault_box compose window_manager)
run_behaviour() {  # a behaviour that stops before its checks fails as one check
    local before=$failed
    program=$tetra launch=()
    "behaviour_$1" || ((failed > before)) || check "$1 could not run" false
    end_app
}
if [[ $behaviour == all ]]; then
    for b in "${all[@]}"; do
        echo "== $b"
        run_behaviour "$b"
    done
elif declare -F "behaviour_$behaviour" >/dev/null; then
    run_behaviour "$behaviour"
else
    echo "window_test.sh: no behaviour $behaviour (try: ${all[*]} all)" >&2
    exit 2
fi

echo "$passed passed, $failed failed"
[[ $failed == 0 ]]
