#!/usr/bin/env bash
# A key already down when the window gets the focus is no key press, as on Windows: Shift, Ctrl,
# Alt or a letter pressed in another window and released once the focus has come leave the
# figure as it was, and the form receives no key for them; a key pressed after the focus arrives
# draws, a modifier still held from before counted in its shift state.
# Usage: held_keys_test.sh TETRA TETRA_REPLAY XPROBE TETRA_FAILS_ONCE KEY_ECHO
# Found before OneBehaviour.sh moves to its scratch folder.
key_echo=$(realpath "$5")
# shellcheck source-path=SCRIPTDIR source=../XSession.sh
source "$(dirname "$0")/../XSession.sh"
# shellcheck source=OneBehaviour.sh
source "$(dirname "$0")/OneBehaviour.sh"
other_pid=''
# shellcheck disable=SC2317  # called by the trap
end_other() {
    [[ -n $other_pid ]] && kill "$other_pid" 2>/dev/null
    cleanup
}
trap end_other EXIT

# A key held down: what each case holds, the code the other window receives for it.
held_cases=("Shift_L|16" "Control_L|17" "Alt_L|18" "a|65")

lines() { wc -l <"$1"; }

# received_after FILE BEFORE LINE: the program writing FILE receives one key after its first
# BEFORE lines, and it is LINE ("CODE SHIFT ALT CTRL"); waited for up to 5 s.
received_after() {
    local got
    for _ in $(seq 100); do
        (($(lines "$1") > $2)) && break
        sleep 0.05
    done
    got=$(tail -n +"$(($2 + 1))" "$1")
    [[ $got == "$3" ]] || { echo "  got '${got//$'\n'/;}', expected '$3'"; return 1; }
}

# held_over_focus KEYSYM CODE: KEYSYM goes down in the other window, which receives it; then the
# focus comes to the window, where the key is let go. The figure is as it was.
held_over_focus() {
    local before
    before=$(lines "$work/other.out")
    xdotool windowfocus --sync "$other" && xdotool keydown "$1" || return 1
    received_after "$work/other.out" "$before" "$2 $(shift_state "$2")" || return 1
    xdotool windowfocus --sync "$win" && xdotool keyup "$1" || return 1
    "$xprobe" compare "$win" "$work/expected.png" 5000
}

shift_state() {  # shift_state CODE: the SHIFT ALT CTRL that the key-echo writes with it
    case $1 in
        16) echo "1 0 0" ;;
        17) echo "0 0 1" ;;
        18) echo "0 1 0" ;;
        *) echo "0 0 0" ;;
    esac
}

# next_key_draws XDOTOOL_KEY "REPLAY KEYS" LINE: the key draws as tetra-replay draws the keys,
# and it is the only key the form has received since mark was set: no key came with the focus.
next_key_draws() {
    shows_keys "$1" "$2" && received_after "$work/app.out" "$mark" "$3"
}
mark=0

# The X server repeats no held key here: a key held past the repeat delay would rightly reach
# the window with the focus, in presses of its own.
start_server -r || { echo "FAILED: Xvfb did not start"; exit 1; }
program=$key_echo
check "another window appears, to have the focus first" start_app || { finish; exit; }
other_pid=$app_pid other=$win
mv "$work/app.out" "$work/other.out"
if check "window appears" start_app; then
    keys=enter mark=$(lines "$work/app.out")
    check "Enter draws the figure" next_key_draws Return "$keys" "13 0 0 0"
    for c in "${held_cases[@]}"; do
        "$replay" --png "$work/expected.png" $keys >/dev/null
        mark=$(lines "$work/app.out")
        check "${c%%|*} held over a focus change leaves the figure as it was" \
            held_over_focus "${c%%|*}" "${c#*|}"
        keys+=" f1"
        check "and F1 after it turns the figure, the only key received" \
            next_key_draws F1 "$keys" "112 0 0 0"
    done
    # Still held when the next key comes: that key has it in its shift state, as on Windows.
    mark=$(lines "$work/app.out")
    xdotool windowfocus --sync "$other" && xdotool keydown Shift_L &&
        xdotool windowfocus --sync "$win"
    keys+=" shift+f2"
    check "Shift held over a focus change, then F2: mirrors, with Shift in its shift state" \
        next_key_draws F2 "$keys" "113 1 0 0"
    mark=$(lines "$work/app.out")
    xdotool keyup Shift_L
    keys+=" enter"
    check "Enter after Shift is let go draws, the only key received" \
        next_key_draws Return "$keys" "13 0 0 0"
    xdotool key Escape
    check "Esc ends it with 0" wait_exit 0
fi
finish
