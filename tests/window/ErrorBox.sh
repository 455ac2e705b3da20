# shellcheck shell=bash
# The error box the window shows for a handler's fault, as the window scripts find it and see it
# go; sourced by them. win is the main window, which is never taken for the box.

top_level_box() {  # prints a top-level window other than the main one: the error box
    local id
    # shellcheck disable=SC2154  # win is the sourcing script's
    for id in $(xwininfo -root -children | awk '/^ +0x/ {print $1}'); do
        [[ $((id)) != $((win)) ]] &&
            xprop -id "$id" _NET_WM_WINDOW_TYPE 2>/dev/null | grep -q _NET_WM_WINDOW_TYPE_DIALOG &&
            xwininfo -id "$id" 2>/dev/null | grep -q IsViewable && { echo "$id"; return 0; }
    done
    return 1
}

# box_gone [ROUNDS]: no box is left within ROUNDS looks 0.05 s apart (100 unless given).
box_gone() {
    for _ in $(seq "${1:-100}"); do
        top_level_box >/dev/null || return 0
        sleep 0.05
    done
    echo "  the box is still there"
    return 1
}

box_dismissed() {  # box_dismissed BOX [ROUNDS]: Esc on the box closes it, and it goes
    # On the box itself: Esc would also close the main window if it went there instead.
    xdotool windowfocus --sync "$1" key Escape
    box_gone "${2:-100}"
}
