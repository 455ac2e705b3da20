# What the window test scripts share, sourced by them: reporting a check, a new Xvfb of their
# own, and waiting for the program under test to end. They set work (a scratch folder), passed,
# failed, xvfb_pid and app_pid; exit_wait (seconds, 5 unless set) bounds wait_exit.

check() {  # check NAME COMMAND...: reports it, and returns the command's status
    local name=$1 code
    shift
    "$@"
    code=$?
    if ((code == 0)); then
        echo "ok: $name"
        passed=$((passed + 1))
    else
        echo "FAILED: $name"
        failed=$((failed + 1))
    fi
    return $code
}

start_server() {  # start_server [XVFB_ARG...]: a new Xvfb on a free display, reported by the
    # server itself; sets DISPLAY
    rm -f "$work/display"
    exec 3> "$work/display"
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp "$@" >"$work/xvfb.log" 2>&1 &
    xvfb_pid="$xvfb_pid $!"
    exec 3>&-
    for _ in $(seq 100); do
        [[ -s $work/display ]] && break
        sleep 0.05
    done
    [[ -s $work/display ]] || { cat "$work/xvfb.log"; return 1; }
    export DISPLAY=":$(head -1 "$work/display")"
}

wait_exit() {  # wait_exit EXPECTED_CODE: the program ends by itself in time with that code
    local expected=$1 code
    for _ in $(seq $((${exit_wait:-5} * 20))); do
        kill -0 "$app_pid" 2>/dev/null || break
        sleep 0.05
    done
    if kill -0 "$app_pid" 2>/dev/null; then
        echo "  still running"; kill "$app_pid"; wait "$app_pid"; app_pid=; return 1
    fi
    wait "$app_pid"
    code=$?
    app_pid=
    [[ $code == "$expected" ]] || { echo "  exit code $code, expected $expected"; return 1; }
}
