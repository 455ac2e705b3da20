#!/usr/bin/env bash
# How long the program takes to catch up with a deep key backlog: N presses of F1 and then one of
# Esc, sent at once through XTest (buffered and flushed together), timed from just before the
# first is sent until the program has ended, which it does on the Esc, every F1 before it handled
# and shown. N = 0 (the Esc alone) is the fixed part: sending, the program's ending, its waiting
# for; the time per key is net of it. Each run starts the program afresh, in one Xvfb without a
# window manager, the counts in an order that turns each round. Prints per count the median and
# quartiles, the time per key, and each count's time per key against the first's after 0.
# Usage: key-backlog.sh BUILD_DIR [ROUNDS [COUNT...]]   (BUILD_DIR as test.sh builds it; 5 rounds
#        of 0 1000 10000 100000 unless given)
set -euo pipefail
build=$(realpath "$1") rounds=${2:-5}
counts=("${@:3}")
((${#counts[@]} > 0)) || counts=(0 1000 10000 100000)
tetra=$build/app/tetra xprobe=$build/tests/support/xprobe flood=$build/tests/support/key-flood
for program in "$tetra" "$xprobe" "$flood" "$build/tools/form-facts"; do
    [[ -x $program ]] || { echo "not a program: $program" >&2; exit 2; }
done
work=$(mktemp -d)
app_pid=''
# The tests' own way to start an X server (on a free display) and to stop it, and the form's
# facts as they read them.
support=$(cd "$(dirname "$0")/../tests/support" && pwd)
python=${TETRA_PYTHON:-/usr/bin/python3}
fixture=("$python" -B "$support/fixture.py" x11)
# shellcheck disable=SC2086
trap 'kill $app_pid 2>/dev/null; "${fixture[@]}" stop "$work/x-server"; rm -rf "$work"' EXIT
# shellcheck source=Rounds.sh
source "$(dirname "$0")/Rounds.sh"
"${fixture[@]}" start "$work/x-server" >/dev/null || { echo "Xvfb did not start" >&2; exit 1; }
DISPLAY=$(cat "$work/x-server/display")
export DISPLAY
unset WAYLAND_DISPLAY
form_colour=$("$python" -B "$support/form.py" "$build/tools/form-facts" colour)

once() {  # once N: one run, its microseconds added to the count's file
    "$tetra" >/dev/null 2>"$work/app.err" &
    app_pid=$!
    local win start end code=0
    win=$("$xprobe" client-window "$app_pid" 10000) &&
        "$xprobe" wait-fill "$win" "$form_colour" 5000 >/dev/null &&
        xdotool windowfocus --sync "$win" || { echo "the window did not come" >&2; exit 1; }
    start=$(date +%s%N)
    "$flood" F1 "$1" Escape
    wait "$app_pid" || code=$?
    end=$(date +%s%N)
    app_pid=''
    ((code == 0)) || { echo "tetra ended with $code after $1 keys" >&2; cat "$work/app.err" >&2; exit 1; }
    echo $(((end - start) / 1000)) >>"$work/$1"
}

in_turns "$rounds" once "${counts[@]}"

# of N Q: the Q-th quartile of the runs of N keys, in ms.
of() { quartile "$work/$1" 1 "$2"; }
base=0
[[ ${counts[0]} == 0 ]] && base=$(of 0 2)
echo "rounds: $rounds; median (quartiles) from the first key sent to the program's end, in ms;"
echo "per key: net of the Esc alone ($base ms)"
first='' first_count=''
for c in "${counts[@]}"; do
    median=$(of "$c" 2)
    if ((c == 0)); then
        printf '%7d keys: %9s ms (%s-%s)\n' "$c" "$median" "$(of "$c" 1)" "$(of "$c" 3)"
        continue
    fi
    per=$(awk -v m="$median" -v b="$base" -v c="$c" 'BEGIN {printf "%.1f", (m - b) * 1000 / c}')
    first=${first:-$per} first_count=${first_count:-$c}
    printf '%7d keys: %9s ms (%s-%s), %s us a key, %s x the per key of %s\n' "$c" "$median" \
        "$(of "$c" 1)" "$(of "$c" 3)" "$per" \
        "$(awk -v p="$per" -v f="$first" 'BEGIN {printf "%.2f", p / f}')" "$first_count"
done
