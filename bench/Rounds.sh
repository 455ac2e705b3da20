# shellcheck shell=bash
# What the start-up benchmarks share, sourced by them: running each of their cases once a round,
# in an order that turns by one each round, so that the machine's load touches all alike; and
# the quartiles of what each case's runs gave.

in_turns() {  # in_turns ROUNDS COMMAND CASE...: COMMAND CASE for every case, ROUNDS times
    local rounds=$1 command=$2 r k
    shift 2
    local cases=("$@")
    for r in $(seq 0 $((rounds - 1))); do
        for k in $(seq 0 $((${#cases[@]} - 1))); do
            "$command" "${cases[$(((r + k) % ${#cases[@]}))]}"
        done
    done
}

# quartile FILE COLUMN Q: the Q-th quartile (2: the median) of a column of microseconds, in ms.
quartile() {
    awk -v c="$2" '{print $c}' "$1" | sort -n | awk -v q="$3" '{a[NR] = $1} END {
        i = 1 + (NR - 1) * q / 4; j = int(i); printf "%.1f", (a[j] + (i - j) * (a[j + 1] - a[j])) / 1000
    }'
}
