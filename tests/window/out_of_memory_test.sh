#!/usr/bin/env bash
# Started under ever larger address-space limits (ulimit -v), from one too small for the dynamic
# loader up to one the window opens under: at every limit between, the program says it has not
# enough memory and ends with 1, wherever its start ran out (the figure made before main, SDL's
# and Xlib's start, the window, its surface); never an abort, a hang, or another fault's message.
# Usage: out_of_memory_test.sh TETRA TETRA_REPLAY XPROBE TETRA_FAILS_ONCE
# shellcheck source-path=SCRIPTDIR source=../XSession.sh
source "$(dirname "$0")/../XSession.sh"
# shellcheck source=OneBehaviour.sh
source "$(dirname "$0")/OneBehaviour.sh"

# AddressSanitizer reserves terabytes of shadow memory, which no such limit leaves room for.
if ldd "$tetra" | grep -q libasan; then
    echo "skipped under AddressSanitizer: a start under ulimit -v"
    exit 0
fi

start_server || { echo "FAILED: Xvfb did not start"; exit 1; }

outcome() {  # outcome KB: prints loader, memory or window; else fails with what it saw
    local code lines
    # shellcheck disable=SC2016
    bash -c 'ulimit -v "$1" && exec "$0"' "$tetra" "$1" >"$work/app.out" 2>"$work/app.err" &
    app_pid=$!
    for _ in $(seq 400); do
        kill -0 "$app_pid" 2>/dev/null || break
        if "$xprobe" client-window "$app_pid" 0 >/dev/null 2>&1; then
            kill -KILL "$app_pid"; wait "$app_pid" 2>/dev/null; app_pid=
            echo window; return 0
        fi
        sleep 0.05
    done
    if kill -0 "$app_pid" 2>/dev/null; then
        kill -KILL "$app_pid"; wait "$app_pid" 2>/dev/null; app_pid=
        echo "  ulimit -v $1: still running, no window" >&2; return 1
    fi
    wait "$app_pid"
    code=$?
    app_pid=
    lines=$(wc -l <"$work/app.err")
    # The dynamic loader's, before any code of the program: a library it cannot map, or its own
    # tables (glibc's "Fatal glibc error: cannot allocate memory for find-object data").
    if [[ $code == 127 ]] &&
        grep -Eq 'error while loading shared libraries|^Fatal glibc error: ' "$work/app.err"; then
        echo loader
    elif [[ $code == 1 && $lines == 1 ]] &&
        grep -Eq "^tetra: (not enough memory to start the program|the window's drawing surface is lost: no memory for)" \
            "$work/app.err"; then
        echo memory
    else
        echo "  ulimit -v $1: exit code $code:" >&2
        cat "$work/app.err" >&2
        return 1
    fi
}

short_of_memory_says_so() {
    local kb seen=0 result
    for ((kb = 10000; kb <= 400000; kb += 100)); do
        result=$(outcome "$kb") || return 1
        case $result in
            memory) seen=$((seen + 1)) ;;
            window) ((seen > 0)) || echo "  no limit between the loader's and a working start"
                    ((seen > 0)); return ;;
        esac
    done
    echo "  no window under 400000 kB"
    return 1
}

check "short of memory at start-up, it says so and ends with 1" short_of_memory_says_so
finish
