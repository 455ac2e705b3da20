#!/usr/bin/env bash
# The window program in a real X server: place, size, caption, pixels after real key events
# against the offscreen rendering of the same keys, and every way it ends.
# Usage: window_test.sh TETRA TETRA_REPLAY XPROBE TETRA_FAILS_ONCE
set -uo pipefail
# The X tools' text, which the checks read, the same whatever locale the caller has (or none).
export LC_ALL=C.UTF-8

tetra=$(realpath "$1") replay=$(realpath "$2") xprobe=$(realpath "$3") fails_once=$(realpath "$4")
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

if ! start_server; then
    echo "FAILED: Xvfb did not start"; echo "0 passed, 1 failed"; exit 1
fi
unset WAYLAND_DISPLAY XCOMPOSEFILE

# What start_app runs: the program, after a launcher that execs it (launch), if any.
program=$tetra
launch=()

start_app() {  # start_app [ARG...]: sets app_pid and win, once the window is up and cleared
    "${launch[@]}" "$program" "$@" >"$work/app.out" 2>"$work/app.err" &
    app_pid=$!
    # The one viewable window of its pid that is the client: under a window manager, the one the
    # manager has taken on (not its frame, nor a window still waiting for it); else top-level.
    win=$("$xprobe" client-window "$app_pid" 10000) &&
        "$xprobe" wait-fill "$win" f0f0f0 5000 && xdotool windowfocus --sync "$win"
}

geometry_is() {  # geometry_is X Y W H
    local g
    g=$(xdotool getwindowgeometry "$win")
    [[ $g == *"Position: $1,$2 "* && $g == *"Geometry: $3x$4"* ]] || { echo "  $g"; return 1; }
}

hex_of() { od -An -v -tx1 | tr -d ' \n'; }  # the bytes of standard input as lowercase hex

caption_is_exact() {  # read as bytes: xprop's text form depends on the caller's locale
    local caption='Лабораторная работа №3 : Enter - начало, F1 - поворот, F2 - отражение, Esc - выход '
    local out got='' byte expected
    out=$(xprop -id "$win" -f _NET_WM_NAME 8x ' $0+' _NET_WM_NAME) || return 1
    [[ $out == '_NET_WM_NAME(UTF8_STRING) '* ]] || { echo "  $out"; return 1; }
    for byte in ${out#* }; do got+=$(printf %02x "${byte%,}"); done
    expected=$(printf %s "$caption" | hex_of)
    [[ $got == "$expected" ]] || { echo "  got      $got"; echo "  expected $expected"; return 1; }
}

shows_keys() {  # shows_keys "XDOTOOL KEY" "REPLAY KEYS...": press one key, compare with offscreen
    xdotool key "$1" || return 1
    # shellcheck disable=SC2086
    "$replay" --png "$work/expected.png" $2 >/dev/null || return 1
    "$xprobe" compare "$win" "$work/expected.png" 5000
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

cd "$work" || exit 1

# One session through every key, then Esc.
if check "window appears, cleared to the background colour" start_app; then
    check "placed at (192,121), client area 739x480 without a window manager" geometry_is 192 121 739 480
    check "caption exact, trailing blank included" caption_is_exact
    check "Enter draws the axes and the starting figure" shows_keys Return "enter"
    check "F1 turns and draws" shows_keys F1 "enter f1"
    check "F2 mirrors and draws" shows_keys F2 "enter f1 f2"
    check "Shift+F1 turns like F1" shows_keys shift+F1 "enter f1 f2 shift shift+f1"
    check "a letter leaves the axes alone" shows_keys a "enter f1 f2 shift shift+f1 a"
    check "Enter draws the figure where it was" shows_keys Return "enter f1 f2 shift shift+f1 a enter"
    xdotool windowunmap --sync "$win" && xdotool windowmap --sync "$win"
    check "after unmap and map the client area is empty" "$xprobe" wait-fill "$win" f0f0f0 5000
    xdotool windowfocus --sync "$win"
    check "keys draw again after a map" shows_keys F1 "enter f1 f2 shift shift+f1 a enter f1"
    xdotool windowsize --sync "$win" 500 300
    check "after a resize the client area is empty" "$xprobe" wait-fill "$win" f0f0f0 5000
    check "resized to 500x300" geometry_is 192 121 500 300
    xdotool key Escape
    check "Esc ends the program with 0" wait_exit 0
else
    cat "$work/app.err"
fi

# Only what changed is shown after a key; an expose or a resize must still show everything.
shows_keys_in_corner() {  # shows_keys_in_corner "XDOTOOL KEY" "REPLAY KEYS...": larger window
    xdotool key "$1" || return 1
    # shellcheck disable=SC2086
    "$replay" --png "$work/expected.png" $2 >/dev/null || return 1
    "$xprobe" compare-corner "$win" "$work/expected.png" f0f0f0 5000
}
if check "window appears for the expose and resize checks" start_app; then
    check "F2 draws the mirrored figure" shows_keys F2 "f2"
    check "a window over the client area hides it" "$xprobe" cover "$win"
    check "an expose after a key leaves the whole client area empty" \
        "$xprobe" wait-fill "$win" f0f0f0 5000
    check "a key after the expose draws the whole picture" shows_keys F1 "f2 f1"
    xdotool windowsize --sync "$win" 900 600
    check "after a resize larger the client area is empty" "$xprobe" wait-fill "$win" f0f0f0 5000
    check "a key after the resize shows the whole new picture, nothing stale" \
        shows_keys_in_corner F2 "f2 f1 f2"
    check "and another one" shows_keys_in_corner Return "f2 f1 f2 enter"
    xdotool key Escape
    check "Esc ends it with 0" wait_exit 0
else
    cat "$work/app.err"
fi

if check "window appears for a close request" start_app; then
    "$xprobe" close "$win"
    check "a close request (WM_DELETE_WINDOW) ends it with 0" wait_exit 0
fi

if check "window appears with command-line arguments" start_app --some -args; then
    kill -TERM "$app_pid"
    check "SIGTERM ends it with 0" wait_exit 0
fi

check "no display ends with 1 and a message on stderr" no_display_is_an_error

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

# The display works; what stops the window is named, and the display is not blamed.
for driver in offscreen dummy; do
    check "SDL_VIDEODRIVER=$driver: the driver is blamed, not DISPLAY" fails_naming \
        "the video driver chosen by SDL_VIDEODRIVER \\($driver\\) cannot show a window" \
        env SDL_VIDEODRIVER=$driver timeout 10
done
# UndefinedBehaviorSanitizer tries whether memory can be read through a pipe, which 4 files
# leave no room for; it then reports a false vptr fault before the program's own message.
if ldd "$tetra" | grep -q libubsan; then
    echo "skipped under UndefinedBehaviorSanitizer: an open-file limit of 4"
else
    # shellcheck disable=SC2016
    check "ulimit -n 4: the open-file limit is blamed, not the display" fails_naming \
        'the open-file limit is too low to open the window' \
        timeout 10 bash -c 'ulimit -n 4 && exec "$0"'
fi

destroyed_by() {  # destroyed_by COMMAND...: run with the window's id, the program ends with 1
    start_app || return 1
    "$@" "$win" || return 1
    wait_exit 1 || return 1
    [[ $(cat "$work/app.err") == "tetra: the window was destroyed by another program" ]] ||
        { cat "$work/app.err"; return 1; }
}

check "a window destroyed by another client (XDestroyWindow) ends it with 1 and a message" \
    destroyed_by "$xprobe" destroy
check "a window whose client is killed (xdotool windowkill) ends it with 1 and a message" \
    destroyed_by xdotool windowkill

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

check "the X server killed under it, 20 times: ends within 2 s with 1 and a message" \
    ends_when_its_server_dies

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

# SDL's surface, which the canvas draws in, cannot be had, for a wide or a tall window: the
# program ends, with no box to wait on. AddressSanitizer's shadow memory does not fit under the limit.
if ldd "$tetra" | grep -q libasan; then
    echo "skipped under AddressSanitizer: a lost drawing surface under ulimit -v"
else
    for size in "5000 4000" "4000 5000"; do
        # shellcheck disable=SC2086
        check "a resize to ${size/ /x} beyond the memory ends it with 1 and a message" \
            surface_lost_on_resize $size
    done
fi

top_level_box() {  # prints a top-level window other than the main one: the error box
    local id
    for id in $(xwininfo -root -children | awk '/^ +0x/ {print $1}'); do
        [[ $((id)) != $((win)) ]] &&
            xprop -id "$id" _NET_WM_WINDOW_TYPE | grep -q _NET_WM_WINDOW_TYPE_DIALOG &&
            xwininfo -id "$id" | grep -q IsViewable && { echo "$id"; return 0; }
    done
    return 1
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
    # Esc, which would also close the main window if it went there instead.
    xdotool windowfocus --sync "$box" key Escape
    for _ in $(seq 100); do
        top_level_box >/dev/null || return 0
        sleep 0.05
    done
    echo "  the box is still there"
    return 1
}

# The shown-and-continue rule of key handlers, on the real window.
program=$fails_once
if check "window appears with a key handler that fails once" start_app; then
    check "the handler's fault is shown in a box, which a key dismisses" a_fault_is_shown_in_a_box
    check "the main window is still mapped after the box" bash -c \
        "xwininfo -id $win | grep -q IsViewable"
    xdotool windowfocus --sync "$win"
    check "the next key draws" shows_keys F1 "f1"
    xdotool key Escape
    check "Esc still ends it with 0" wait_exit 0
fi
program=$tetra

# Where the user names no Compose table, the program reads none: in place of one of the tables
# libX11 would read, ~/.XCompose, a pipe that holds whoever opens it until someone writes.
mkdir "$work/home" && mkfifo "$work/home/.XCompose"
HOME=$work/home check "window appears without reading a Compose table" start_app
kill -KILL "$app_pid" 2>/dev/null
wait "$app_pid" 2>/dev/null
app_pid=

# A user's own Compose table is still the one libX11 reads in the program: a pipe in its place
# can be written only once the program opens it.
mkfifo "$work/compose"
(timeout 10 sh -c 'printf "%s\n" "<Multi_key> <a> <e> : \"ae\"" > "$1"' sh "$work/compose"
    echo $? >"$work/compose.rc") &
writer_pid=$!
if XCOMPOSEFILE=$work/compose check "window appears with the user's XCOMPOSEFILE" start_app; then
    wait "$writer_pid"
    check "the user's XCOMPOSEFILE is the table the program reads" grep -qx 0 "$work/compose.rc"
    kill "$app_pid" && wait "$app_pid"
    app_pid=
fi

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
    [[ $fg == "192 121 739 480" && $cg == "$((739 - l - r)) $((480 - t - b))" ]] ||
        { echo "  frame $fg, client $cg, extents $extents"; return 1; }
}

# A real window manager, which reports its frame.
if start_server; then
    openbox >"$work/wm.log" 2>&1 &
    wm_pid=$!
    # Not just announced (_NET_SUPPORTING_WM_CHECK): openbox misses a window mapped before
    # it handles requests.
    if check "the window manager takes on windows" "$xprobe" wait-manager 10000 &&
        check "window appears under a window manager" start_app; then
        for _ in $(seq 50); do frame_fits >/dev/null && break; sleep 0.05; done
        check "frame at (192,121) with the outer size 739x480, client area the rest" frame_fits
        check "client area empty after the frame is fitted" "$xprobe" wait-fill "$win" f0f0f0 5000
        xdotool key Escape
        check "Esc ends it with 0 under a window manager" wait_exit 0
    fi
fi

echo "$passed passed, $failed failed"
[[ $failed == 0 ]]
