#!/usr/bin/env bash
# tetra.exe under wine in a real X server: its frame, caption and icons as the system reports
# them, pixels after real key events against the offscreen rendering of the same keys, repaints,
# minimise and restore, and every way it ends. Without a window manager wine draws no frame:
# the X window is the client area, placed inside the frame that wine computes.
# Usage: window_test.sh TETRA.EXE TETRA_REPLAY XPROBE WINPROBE.EXE WINEPREFIX MAINICON.icon
set -uo pipefail

tetra=$(realpath "$1") replay=$(realpath "$2") xprobe=$(realpath "$3") winprobe=$(realpath "$4")
mkdir -p "$5"
WINEPREFIX=$(realpath "$5")
export WINEPREFIX WINEDEBUG=-all
icon=$(realpath "$6")
work=$(mktemp -d)
passed=0 failed=0
xvfb_pid=
started=$(date +%s)

cleanup() {
    [[ -n ${app_pid:-} ]] && kill "$app_pid" 2>/dev/null
    # Only this prefix's own server: other wine sessions on the machine are left alone.
    wineserver -k 2>/dev/null
    # shellcheck disable=SC2086
    [[ -n $xvfb_pid ]] && kill $xvfb_pid 2>/dev/null
    wait 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

# shellcheck source=../XSession.sh
source "$(dirname "$0")/../XSession.sh"
exit_wait=10  # wine ends a program more slowly

if ! start_server; then
    echo "FAILED: Xvfb did not start"; echo "0 passed, 1 failed"; exit 1
fi
unset WAYLAND_DISPLAY

probe() { wine "$winprobe" "$@" 2>>"$work/winprobe.err" | tr -d '\r'; }

# The prefix is made on first use. Its button face is set to Windows 10's, the colour of the
# offscreen pictures; one session below changes it to see that the program reads it.
set_button_face() {  # set_button_face "R G B"
    wine reg add 'HKCU\Control Panel\Colors' /v ButtonFace /t REG_SZ /d "$1" /f >/dev/null 2>&1
}
# No offer to install .NET or the HTML engine, which nothing here uses; the prefix's own set-up
# runs on after wineboot returns, so its end is waited for before the colour is set.
export WINEDLLOVERRIDES="mscoree,mshtml="
if [[ ! -f $WINEPREFIX/system.reg ]]; then
    wineboot -i >"$work/wineboot.log" 2>&1 || { cat "$work/wineboot.log"; exit 1; }
    wineserver -w
fi
set_button_face "240 240 240"
echo "(wine ready after $(($(date +%s) - started)) s)"

start_app() {  # start_app [ARG...]: sets app_pid and win, once the window is up and cleared
    local face
    wine "$tetra" "$@" >"$work/app.out" 2>"$work/app.err" &
    app_pid=$!
    win=$(timeout 20 xdotool search --sync --onlyvisible --classname 'tetra.exe' 2>/dev/null | head -1)
    face=$(probe button-face)
    [[ -n $win && -n $face ]] && "$xprobe" wait-fill "$win" "$face" 10000 &&
        xdotool windowfocus --sync "$win"
}

frame_is() {  # frame_is X Y W H: the system's outer rectangle, and the X window is its client
    local l t w h cl ct cw ch g
    read -r l t w h cl ct cw ch <<<"$(probe frame)"
    [[ "$l $t $w $h" == "$1 $2 $3 $4" ]] || { echo "  outer $l $t $w $h"; return 1; }
    g=$(xdotool getwindowgeometry "$win")
    [[ $g == *"Position: $cl,$ct "* && $g == *"Geometry: ${cw}x$ch"* ]] ||
        { echo "  client $cl $ct $cw $ch, X window $g"; return 1; }
}

caption_is_exact() {
    local got expected='_NET_WM_NAME(UTF8_STRING) = "Лабораторная работа №3 : Enter - начало, F1 - поворот, F2 - отражение, Esc - выход "'
    got=$(xprop -id "$win" _NET_WM_NAME)
    [[ $got == "$expected" ]] || { echo "  $got"; return 1; }
}

# The icon's text read independently of the program: one line a row of AARRGGBB words.
expected_icon() {
    awk 'NR == 1 { colours = $3; next }
         NR <= 1 + colours { palette[$1] = toupper($2); next }
         { row = ""; for (i = 1; i <= length($0); i++) row = row (i > 1 ? " " : "") palette[substr($0, i, 1)]
           print row }' "$icon"
}

window_icon_is_the_icon() {  # _NET_WM_ICON: width, height, then the pixels, as wine set them
    local values
    values=$(xprop -id "$win" -notype -f _NET_WM_ICON 32x ' = $0+\n' _NET_WM_ICON |
        sed 's/.* = //; s/,//g')
    # shellcheck disable=SC2086
    set -- $values
    [[ $# -ge 1026 && $(($1)) == 32 && $(($2)) == 32 ]] || { echo "  ${values:0:80}"; return 1; }
    shift 2
    # shellcheck disable=SC2059
    printf '%08X %08X %08X %08X %08X %08X %08X %08X %08X %08X %08X %08X %08X %08X %08X %08X %08X %08X %08X %08X %08X %08X %08X %08X %08X %08X %08X %08X %08X %08X %08X %08X\n' \
        "${@:1:1024}" >"$work/window-icon.txt"
    expected_icon | diff - "$work/window-icon.txt" >/dev/null || { echo "  pixels differ"; return 1; }
}

resource_icon_is_the_icon() {  # what Explorer and the taskbar load from the executable
    probe icon "$tetra" >"$work/resource-icon.txt" || return 1
    expected_icon | diff - "$work/resource-icon.txt" >/dev/null || { echo "  pixels differ"; return 1; }
}

shows() {  # shows "REPLAY KEYS...": the client area is the offscreen picture of those keys
    # shellcheck disable=SC2086
    "$replay" --png "$work/expected.png" $1 >/dev/null || return 1
    "$xprobe" compare-part "$win" "$work/expected.png" 5000
}

shows_keys() {  # shows_keys "XDOTOOL KEY..." "REPLAY KEYS...": press keys, compare
    # shellcheck disable=SC2086
    xdotool key --delay 30 $1 || return 1
    shows "$2"
}

step() {  # step "XDOTOOL KEY..." "REPLAY KEYS...": the keys so far, these appended
    keys+=" $2"
    shows_keys "$1" "$keys"
}

cleared() { "$xprobe" wait-fill "$win" f0f0f0 5000; }

held_f1_turns_more_than_once() {  # $1: the keys before; prints how many turns the hold made
    local n
    xdotool keydown F1 && sleep 1.5 && xdotool keyup F1 || return 1
    sleep 0.5
    for n in $(seq 2 200); do
        "$replay" --png "$work/expected.png" $1 "f1*$n" >/dev/null || return 1
        if "$xprobe" compare-part "$win" "$work/expected.png" 0 2>/dev/null; then
            echo "  $n turns"
            held_turns=$n
            return 0
        fi
    done
    echo "  the picture is not that of 2 to 200 turns"
    return 1
}

cd "$work" || exit 1

keys="enter"
if check "window appears, cleared to the button face" start_app; then
    check "frame at (192,121), 739x480, the X window its client area" frame_is 192 121 739 480
    check "caption exact, trailing blank included" caption_is_exact
    check "window icon (_NET_WM_ICON) is MAINICON" window_icon_is_the_icon
    check "executable's icon resource is MAINICON" resource_icon_is_the_icon
    check "DPI-aware by its manifest" test "$(probe dpi)" == per-monitor
    check "Enter draws the axes and the starting figure" shows_keys Return "$keys"
    check "F1 turns and draws" step F1 "f1"
    check "F2 mirrors and draws" step F2 "f2"
    check "Shift+F1 turns like F1" step shift+F1 "shift shift+f1"
    check "a letter leaves the axes alone" step a "a"
    check "F10 draws the axes and opens no menu" step "F10 F1" "f10 f1"
    check "Alt draws the axes and opens no menu" step "alt F1" "alt f1"
    check "41 presses of F1" step "$(printf 'F1 %.0s' $(seq 41))" "f1*41"
    check "Enter draws the figure where it was" step Return "enter"
    probe invalidate
    check "after a system repaint the client area is empty" cleared
    check "keys draw again after a repaint" step F1 "f1"
    check "minimised, the system sees it iconic" test "$(probe show minimise)" == iconic
    check "restored, the system sees it normal" test "$(probe show restore)" == normal
    check "after minimise and restore the client area is empty" cleared
    xdotool windowfocus --sync "$win"
    check "keys draw again after a restore" step F2 "f2"
    held_turns=0
    check "F1 held turns the figure more than once" held_f1_turns_more_than_once "$keys"
    ((held_turns > 0)) && keys+=" f1*$held_turns"
    probe size 500 300
    check "after a resize the client area is empty" cleared
    check "resized to 500x300, the X window its client area" frame_is 192 121 500 300
    check "keys draw in the smaller client area" step Return "enter"
    xdotool key Escape
    check "Esc ends the program with 0" wait_exit 0
else
    cat "$work/app.err" "$work/winprobe.err"
fi

if check "window appears for the close button" start_app; then
    "$xprobe" close "$win"
    check "the close button (WM_DELETE_WINDOW) ends it with 0" wait_exit 0
fi

if check "window appears for Alt+F4" start_app; then
    xdotool key alt+F4
    check "Alt+F4 ends it with 0" wait_exit 0
fi

if check "window appears with command-line arguments" start_app --some -args; then
    wine taskkill /im tetra.exe >/dev/null 2>&1
    check "taskkill without /F ends it with 0" wait_exit 0
fi

set_button_face "200 180 160"
if check "window appears with another button face" start_app; then
    check "the client area has the system's button face" "$xprobe" wait-fill "$win" c8b4a0 5000
    xdotool key Escape
    check "Esc ends it with 0" wait_exit 0
fi
set_button_face "240 240 240"

no_display_is_an_error() {
    local code
    env -u DISPLAY timeout 30 wine "$tetra" >"$work/nd.out" 2>"$work/nd.err"
    code=$?
    [[ $code == 1 ]] || { echo "  exit code $code"; return 1; }
    grep -q '^tetra: cannot create the window' "$work/nd.err" || { cat "$work/nd.err"; return 1; }
}
check "no display ends with 1 and a message on stderr" no_display_is_an_error

echo "$passed passed, $failed failed ($(($(date +%s) - started)) s)"
[[ $failed == 0 ]]
