#!/usr/bin/env bash
# No key is lost however deep the backlog: 100,000 presses of F1 and one of F2, queued at once
# through XTest, all reach the form, in the order sent, and the window then shows
# tetra-replay's picture of those keys; a key after them still draws, and so does a key behind
# a backlog of events that SDL makes nothing of.
# Usage: key_backlog_test.sh TETRA TETRA_REPLAY XPROBE TETRA_FAILS_ONCE KEY_ECHO KEY_FLOOD [N]
# Found before OneBehaviour.sh moves to its scratch folder.
key_echo=$(realpath "$5") key_flood=$(realpath "$6")
# shellcheck source-path=SCRIPTDIR source=../XSession.sh
source "$(dirname "$0")/../XSession.sh"
# shellcheck source=OneBehaviour.sh
source "$(dirname "$0")/OneBehaviour.sh"
count=${args[2]:-100000}

received() { wc -l <"$work/app.out"; }

# The form receives count + 1 keys, waited for as long as they keep coming: count F1 (112),
# then the F2 (113).
all_arrive() {
    local got last=-1 still=0
    while got=$(received) && ((got < count + 1)); do
        if ((got == last)); then
            still=$((still + 1))
        else
            still=0 last=$got
        fi
        # Keys come by the thousand a second while the backlog is read: for 30 s none has.
        ((still < 300)) || { echo "  $got of $((count + 1)) keys arrived"; return 1; }
        sleep 0.1
    done
    local f1 last_line
    f1=$(grep -cx '112 0 0 0' "$work/app.out")
    last_line=$(tail -n 1 "$work/app.out")
    [[ $got == $((count + 1)) && $f1 == "$count" && $last_line == "113 0 0 0" ]] ||
        { echo "  $got keys, $f1 of them F1, the last '$last_line'"; return 1; }
}

shows() {  # shows "REPLAY KEYS": the window shows tetra-replay's picture of the keys
    # shellcheck disable=SC2086
    "$replay" --png "$work/expected.png" $1 >/dev/null &&
        "$xprobe" compare "$win" "$work/expected.png" 5000
}

# A key behind more than a batch of the window's events that SDL makes no event of (its name set
# again and again while the program is stopped) still draws: the program never sleeps on what it
# holds back.
behind_quiet_events() {  # behind_quiet_events "REPLAY KEYS": the keys so far, F1 to come
    local names=() i
    for i in $(seq 400); do
        names+=(set_window --name "name $i" "$win")
    done
    kill -STOP "$app_pid"
    xdotool "${names[@]}" key F1
    local code=$?
    kill -CONT "$app_pid"
    ((code == 0)) && shows "$1 f1"
}

start_server || { echo "FAILED: Xvfb did not start"; exit 1; }
program=$key_echo
if check "window appears" start_app; then
    check "$count presses of F1 and one of F2 sent at once" "$key_flood" F1 "$count" F2
    check "all of them reach the form, the F2 last" all_arrive
    check "the window shows tetra-replay's picture of them" shows "f1*$count f2"
    check "a key after the backlog draws" shows_keys F2 "f1*$count f2 f2"
    check "a key behind 400 events that SDL makes nothing of draws" \
        behind_quiet_events "f1*$count f2 f2"
    xdotool key Escape
    check "Esc ends it with 0" wait_exit 0
fi
finish
