# shellcheck shell=bash
# What the window scripts that test one behaviour each share, sourced after XSession.sh: the
# programs under test from the command line (TETRA TETRA_REPLAY XPROBE TETRA_FAILS_ONCE, then
# the script's own arguments in args), a scratch folder, starting the window, comparing it with
# tetra-replay's picture of the same keys, and the summary. The window's values come from
# tetra-replay's pictures, never from here.
set -uo pipefail
# The X tools' text, which the checks read, the same whatever locale the caller has (or none).
export LC_ALL=C.UTF-8
unset WAYLAND_DISPLAY XCOMPOSEFILE

# The scripts that source this file read these.
# shellcheck disable=SC2034
tetra=$(realpath "$1") replay=$(realpath "$2") xprobe=$(realpath "$3") fails_once=$(realpath "$4")
shift 4
# shellcheck disable=SC2034
args=("$@")
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
work=$(mktemp -d)
passed=0 failed=0
xvfb_pid='' app_pid=''

cleanup() {
    [[ -n $app_pid ]] && kill -KILL "$app_pid" 2>/dev/null
    # shellcheck disable=SC2086
    [[ -n $xvfb_pid ]] && kill -CONT $xvfb_pid 2>/dev/null && kill $xvfb_pid 2>/dev/null
    wait 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

# What start_app runs: the program, after a launcher that execs it (launch), if any.
program=$tetra
launch=()

background() {  # the client area's colour: a corner of tetra-replay's picture of any key
    "$replay" --png "$work/background.png" space >/dev/null &&
        perl "$here/../windows/png_pixels.pl" "$work/background.png" | sed -n '2s/ .*//p'
}

start_app() {  # start_app [ARG...]: sets app_pid and win, once the window is up and cleared
    local colour
    colour=$(background) || return 1
    "${launch[@]}" "$program" "$@" >"$work/app.out" 2>"$work/app.err" &
    app_pid=$!
    win=$("$xprobe" client-window "$app_pid" 10000) &&
        "$xprobe" wait-fill "$win" "$colour" 5000 && xdotool windowfocus --sync "$win"
}

shows_keys() {  # shows_keys "XDOTOOL KEY" "REPLAY KEYS...": press one key, compare with offscreen
    xdotool key "$1" || return 1
    # shellcheck disable=SC2086
    "$replay" --png "$work/expected.png" $2 >/dev/null || return 1
    "$xprobe" compare "$win" "$work/expected.png" 5000
}

finish() {
    echo "$passed passed, $failed failed"
    [[ $failed == 0 ]]
}

# shellcheck source=ErrorBox.sh
source "$here/ErrorBox.sh"

box_appears() {  # box_appears XDOTOOL_KEY: the key makes the error box appear
    xdotool key "$1" || return 1
    for _ in $(seq 200); do
        top_level_box >/dev/null && return 0
        sleep 0.05
    done
    echo "  no box"
    return 1
}

cd "$work" || exit 1
