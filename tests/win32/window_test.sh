#!/usr/bin/env bash
# tetra.exe under wine in a real X server, one behaviour a run: its frame, caption and icons as
# the system reports them, pixels after real key events against the offscreen rendering of the
# same keys, repaints, minimise and restore, resizes, and each way it ends. Without a window
# manager wine draws no frame: the X window is the client area, inside the frame wine computes.
# Usage: window_test.sh BEHAVIOUR SESSION TETRA.EXE TETRA_REPLAY XPROBE WINPROBE.EXE MAINICON.icon
#            TFORM1.form "LEFT TOP WIDTH HEIGHT"
# SESSION is the folder of the X server that x_server.sh started; WINEPREFIX names the prefix,
# whose server runs already (the wine fixture).
set -uo pipefail

behaviour=$1 session=$2
tetra=$(realpath "$3") replay=$(realpath "$4") xprobe=$(realpath "$5") winprobe=$(realpath "$6")
icon=$(realpath "$7") form=$(realpath "$8") form_rect=$9
# xprop prints a UTF-8 caption as it is only in a UTF-8 locale; C.UTF-8 is always there.
export LC_ALL=C.UTF-8
work=$(mktemp -d)
passed=0 failed=0
app_pid=

cleanup() {
    [[ -n ${xev_pid:-} ]] && kill "$xev_pid" 2>/dev/null
    [[ -n $app_pid ]] && kill "$app_pid" 2>/dev/null
    wait 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

# shellcheck source=../XSession.sh
source "$(dirname "$0")/../XSession.sh"
# shellcheck disable=SC2034 # read by wait_exit
exit_wait=10  # wine ends a program more slowly

[[ -s $session/display ]] || { echo "FAILED: no X server in $session (x_server.sh start)"; exit 1; }
DISPLAY=":$(head -1 "$session/display")"
export DISPLAY
unset WAYLAND_DISPLAY
cd "$work" || exit 1

probe() { wine "$winprobe" "$@" 2>>"$work/winprobe.err" | tr -d '\r'; }

set_button_face() {  # set_button_face "R G B"
    wine reg add 'HKCU\Control Panel\Colors' /v ButtonFace /t REG_SZ /d "$1" /f >/dev/null 2>&1
}

start_app() {  # start_app [ARG...]: sets app_pid and win, once the window is up and cleared
    local face
    wine "$tetra" "$@" >"$work/app.out" 2>"$work/app.err" &
    app_pid=$!
    win=$(timeout 20 xdotool search --sync --onlyvisible --classname 'tetra.exe' 2>/dev/null | head -1)
    face=$(probe button-face)
    [[ -n $win && -n $face ]] && "$xprobe" wait-fill "$win" "$face" 10000 &&
        xdotool windowfocus --sync "$win"
}

started() {  # started NAME [ARG...]: the window is up, or the reasons why not are shown
    check "$@" || { cat "$work/app.err" "$work/winprobe.err"; exit 1; }
}

frame_is() {  # frame_is "X Y W H": the system's outer rectangle, and the X window is its client
    local l t w h cl ct cw ch g
    read -r l t w h cl ct cw ch <<<"$(probe frame)"
    [[ "$l $t $w $h" == "$1" ]] || { echo "  outer $l $t $w $h"; return 1; }
    g=$(xdotool getwindowgeometry "$win")
    [[ $g == *"Position: $cl,$ct "* && $g == *"Geometry: ${cw}x$ch"* ]] ||
        { echo "  client $cl $ct $cw $ch, X window $g"; return 1; }
}

client_is() {  # client_is W H: the system's client rectangle, and the X window's size
    local cw ch g
    read -r _ _ _ _ _ _ cw ch <<<"$(probe frame)"
    g=$(xdotool getwindowgeometry "$win")
    [[ "$cw $ch" == "$1 $2" && $g == *"Geometry: ${1}x$2"* ]] || { echo "  client ${cw}x$ch, X window $g"; return 1; }
}

hex_of() { od -An -v -tx1 | tr -d ' \n'; }  # the bytes of standard input as lowercase hex

caption_is_exact() {  # the form's Windows-1251 caption, decoded by iconv, as the X server has it
    local escaped expected got
    escaped=$(sed -n 's/^ *Caption = "\(.*\)"$/\1/p' "$form")
    expected=$(printf '%b' "$escaped" | iconv -f CP1251 -t UTF-8 | hex_of)
    [[ -n $expected ]] || { echo "  no caption in $form"; return 1; }
    got=$(xprop -id "$win" -notype _NET_WM_NAME | sed -n 's/^_NET_WM_NAME = "\(.*\)"$/\1/p' | tr -d '\n' | hex_of)
    [[ $got == "$expected" ]] || { echo "  got      $got"; echo "  expected $expected"; return 1; }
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

step() {  # step "XDOTOOL KEY..." "REPLAY KEYS...": press keys; the picture of the keys so far
    keys+=" $2"
    # shellcheck disable=SC2086
    xdotool key --delay 30 $1 || return 1
    shows "$keys"
}

cleared() { "$xprobe" wait-fill "$win" "$(probe button-face)" 5000; }

# How many key presses the X server delivered, as another client of the window (xev) sees them.
presses_of() {  # presses_of KEYSYM_NAME
    grep -A2 '^KeyPress event' "$work/xev.log" | grep -c "keysym 0x[0-9a-f]*, $1)"
}

wait_presses() {  # wait_presses KEYSYM_NAME COUNT: until xev has seen that many (up to 10 s)
    for _ in $(seq 200); do
        (($(presses_of "$1") >= $2)) && return 0
        sleep 0.05
    done
    echo "  xev saw $(presses_of "$1") presses of $1, not $2"
    return 1
}

held_f1_turns_once_a_press() {  # a held F1 turns once for each press the X server repeats
    local n before
    xev -id "$win" -event keyboard >"$work/xev.log" 2>&1 &
    xev_pid=$!
    # Enter draws the figure where it is, however often; once xev reports one, it sees every
    # later key.
    for _ in $(seq 100); do
        xdotool key Return || return 1
        (($(presses_of Return) > 0)) && break
        sleep 0.1
    done
    wait_presses Return 1 || return 1
    xdotool keydown F1 || return 1
    wait_presses F1 5 || { xdotool keyup F1; return 1; }
    before=$(presses_of Return)
    xdotool keyup F1 key Return || return 1
    # That Enter comes after every F1 the X server sent.
    wait_presses Return $((before + 1)) || return 1
    n=$(presses_of F1)
    echo "  $n presses"
    keys+=" enter f1*$n enter"
    shows "$keys"
}

case $behaviour in
    startup)
        started "window appears, cleared to the button face" start_app
        check "frame at the form's place and size, the X window its client area" frame_is "$form_rect"
        check "caption exact, trailing blank included" caption_is_exact
        check "window icon (_NET_WM_ICON) is MAINICON" window_icon_is_the_icon
        check "executable's icon resource is MAINICON" resource_icon_is_the_icon
        check "DPI-aware by its manifest" test "$(probe dpi)" == per-monitor
        xdotool key Escape
        ;;
    keys)
        started "window appears" start_app
        keys=""
        check "Enter draws the axes and the starting figure" step Return "enter"
        check "F1 turns and draws" step F1 "f1"
        check "F2 mirrors and draws" step F2 "f2"
        check "Shift+F1 turns like F1" step shift+F1 "shift shift+f1"
        check "a letter leaves the axes alone" step a "a"
        check "F10 draws the axes and opens no menu" step "F10 F1" "f10 f1"
        check "Alt draws the axes and opens no menu" step "alt F1" "alt f1"
        check "41 presses of F1" step "$(printf 'F1 %.0s' $(seq 41))" "f1*41"
        check "Enter draws the figure where it was" step Return "enter"
        check "F1 held turns once for each press the X server repeats" held_f1_turns_once_a_press
        xdotool key Escape
        ;;
    repaint)
        started "window appears" start_app
        keys=""
        check "Enter draws" step Return "enter"
        probe invalidate
        check "after a system repaint the client area is empty" cleared
        check "keys draw again after a repaint" step F1 "f1"
        check "minimised, the system sees it iconic" test "$(probe show minimise)" == iconic
        check "restored, the system sees it normal" test "$(probe show restore)" == normal
        check "after minimise and restore the client area is empty" cleared
        xdotool windowfocus --sync "$win"
        check "keys draw again after a restore" step F2 "f2"
        xdotool key Escape
        ;;
    resize)
        started "window appears" start_app
        read -r _ _ width height <<<"$form_rect"
        keys=""
        check "Enter draws" step Return "enter"
        # The X server resizes the window, as a window manager does; no other input follows.
        xdotool windowsize --sync "$win" $((width * 3 / 4)) $((height * 3 / 4))
        check "shrunk through X, the client area is empty at once" cleared
        check "shrunk through X, the system's client area is the X window's" \
            client_is $((width * 3 / 4)) $((height * 3 / 4))
        check "keys draw in the shrunk client area" step F1 "f1"
        # The system resizes the frame, as dragging its edge does.
        probe size $((width / 2)) $((height / 2))
        read -r left top _ _ <<<"$form_rect"
        check "resized by the system, the client area is empty" cleared
        check "resized by the system, the X window its client area" \
            frame_is "$left $top $((width / 2)) $((height / 2))"
        check "keys draw in the smaller client area" step Return "enter"
        xdotool key Escape
        ;;
    end-esc)
        started "window appears" start_app
        xdotool key Escape
        check "Esc ends the program with 0" wait_exit 0
        ;;
    end-close-button)
        started "window appears" start_app
        "$xprobe" close "$win"
        check "the close button (WM_DELETE_WINDOW) ends it with 0" wait_exit 0
        ;;
    end-alt-f4)
        started "window appears" start_app
        xdotool key alt+F4
        check "Alt+F4 ends it with 0" wait_exit 0
        ;;
    end-taskkill)
        started "window appears with command-line arguments" start_app --some -args
        wine taskkill /im tetra.exe >/dev/null 2>&1
        check "taskkill without /F ends it with 0" wait_exit 0
        ;;
    end-no-display)
        no_display_is_an_error() {
            local code
            env -u DISPLAY timeout 30 wine "$tetra" >"$work/nd.out" 2>"$work/nd.err"
            code=$?
            [[ $code == 1 ]] || { echo "  exit code $code"; return 1; }
            grep -q '^tetra: cannot create the window' "$work/nd.err" || { cat "$work/nd.err"; return 1; }
        }
        check "no display ends with 1 and a message on stderr" no_display_is_an_error
        ;;
    button-face)
        # Set back to Windows 10's colour, the offscreen pictures', however this ends.
        trap 'set_button_face "240 240 240"; cleanup' EXIT
        face="200 180 160"
        set_button_face "$face"
        started "window appears with another button face" start_app
        # shellcheck disable=SC2086 # three numbers
        check "the client area has the system's button face" \
            "$xprobe" wait-fill "$win" "$(printf '%02x%02x%02x' $face)" 5000
        xdotool key Escape
        check "Esc ends it with 0" wait_exit 0
        ;;
    *)
        echo "window_test.sh: no behaviour $behaviour" >&2
        exit 2
        ;;
esac
if [[ $behaviour != end-* && $behaviour != button-face ]]; then
    check "Esc ends the program with 0" wait_exit 0
fi

echo "$passed passed, $failed failed"
[[ $failed == 0 ]]
