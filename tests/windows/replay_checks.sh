#!/usr/bin/env bash
# What the scripts that run tetra-replay.exe under wine share: counted failures, a run that
# keeps its status and output, and a check of what a run left in its folder.
# Sourced, with $wine and $exe set; each check names its case in $context.
# shellcheck disable=SC2154  # wine, exe and context are the sourcing script's
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}
# Runs the program with the arguments; leaves status, and stdout and stderr in out and err.
run() {
    "$wine" "$exe" "$@" >out 2>err
    # shellcheck disable=SC2034  # read by the sourcing script
    status=$?
}
# The folder holds exactly the names given (besides out and err).
expect_files() {
    local want got
    want=$(printf '%s\n' "$@" out err | sort)
    got=$(ls -A | sort)
    [[ $got == "$want" ]] || fail "$context: files are [$(echo $got)], expected [$(echo $want)]"
}
