#!/usr/bin/env bash
# tetra-replay.exe's writers of one picture racing under wine. strace holds each as it enters
# its first fsync (its FlushFileBuffers), the old file opened and its picture complete under the
# temporary name; all are then let go at once. Exactly one replaces the old file, and the others
# say the name is kept and leave that one's picture there; with another program's file moved
# onto the name while they are held, all of them keep it. Each writer draws a picture of its own
# (f1 pressed a number of times of its own), so the name's content tells whose it is.
# Usage: replay_race_test.sh WINE TETRA-REPLAY.EXE   (with WINEPREFIX set)
set -uo pipefail
# shellcheck source=tests/windows/replay_checks.sh
source "$(dirname "${BASH_SOURCE[0]}")/replay_checks.sh"
wine=$1 exe=$2
writers=6
work=$(mktemp -d "${TMPDIR:-/tmp}/replay-race.XXXXXX")
held=()
cleanup() {
    local pid
    for pid in "${held[@]}"; do
        kill "$pid" 2>/dev/null
    done
    rm -rf "$work"
}
trap cleanup EXIT
mkdir "$work/case" && cd "$work/case" || exit 1
for ((i = 1; i <= writers; i++)); do
    "$wine" "$exe" --png "../picture$i.png" "f1*$i" >/dev/null 2>&1 ||
        { echo "FAIL: no picture for f1*$i"; exit 1; }
done

# race MOVE: holds the writers, moves another program's file onto the name if MOVE is "move",
# lets them all go, and leaves each one's exit status in statuses.
race() {
    local i pid stopped
    printf old >pic.png
    held=()
    for ((i = 1; i <= writers; i++)); do
        rm -f "../strace$i"
        strace -qq -o "../strace$i" -e trace=fsync -e inject=fsync:signal=SIGSTOP:when=1 \
            "$wine" "$exe" --png pic.png "f1*$i" >"../out$i" 2>"../err$i" &
        held+=($!)
    done
    for _ in $(seq 1200); do
        stopped=0
        for ((i = 1; i <= writers; i++)); do
            grep -q -- '--- stopped by SIGSTOP ---' "../strace$i" 2>/dev/null && stopped=$((stopped + 1))
        done
        ((stopped == writers)) && break
        sleep 0.05
    done
    ((stopped == writers)) || fail "$context: $stopped of $writers writers stopped at their fsync"
    if [[ $1 == move ]]; then
        printf theirs >../theirs
        mv ../theirs pic.png
    fi
    # All at once, by one kill; then until each ends, as a SIGCONT that comes before a stop is
    # simply sent again.
    local programs=() program
    for pid in "${held[@]}"; do
        program=$(pgrep -P "$pid") && programs+=("$program")
    done
    kill -CONT "${programs[@]}"
    for _ in $(seq 1200); do
        stopped=0
        for pid in "${held[@]}"; do
            if kill -0 "$pid" 2>/dev/null; then
                pkill -CONT -P "$pid"
                stopped=1
            fi
        done
        ((stopped == 0)) && break
        sleep 0.05
    done
    statuses=()
    for pid in "${held[@]}"; do
        kill "$pid" 2>/dev/null
        wait "$pid"
        statuses+=($?)
    done
    held=()
}

# The writers that ended with 0, by number; each other one must have said the name is kept.
succeeded() {
    local i
    for ((i = 1; i <= writers; i++)); do
        if [[ ${statuses[i - 1]} == 0 ]]; then
            printf '%s ' "$i"
        elif [[ ${statuses[i - 1]} != 1 ]] ||
            ! tr -d '\r' <"../err$i" | grep -qx "tetra-replay: cannot write 'pic.png': .* (something else took the name meanwhile, and is kept)"; then
            fail "$context: writer $i exit ${statuses[i - 1]}: $(cat "../err$i")"
        fi
    done
}

# Nothing left beside the name: no temporary file.
only_the_name() {
    [[ $(ls -A) == pic.png ]] || fail "$context: left [$(ls -A | tr '\n' ' ')]"
}

for round in 1 2 3; do
    context="$writers writers let go at once, round $round"
    race none
    winners=$(succeeded)
    [[ $winners =~ ^[0-9]+\ $ ]] || fail "$context: the writers that replaced the file: [$winners], expected one"
    winner=${winners%% *}
    [[ -n $winner ]] && { cmp -s pic.png "../picture$winner.png" || fail "$context: the name does not hold writer $winner's picture"; }
    only_the_name
done

context="$writers writers let go at once, another program's file moved onto the name while they were held"
race move
winners=$(succeeded)
[[ -z $winners ]] || fail "$context: writers [$winners] replaced the other program's file"
[[ $(cat pic.png) == theirs ]] || fail "$context: the other program's file is gone"
only_the_name

if ((failures > 0)); then
    echo "racing writers: $failures failures" >&2
    exit 1
fi
echo "racing writers: all checks passed"
