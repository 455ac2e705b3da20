#!/usr/bin/env bash
# A headless sway for the Wayland window tests, started and stopped by the tests' fixture.
# Usage: compositor.sh start DIR   starts one and writes DIR/env, which sets what a client needs
#                                  (XDG_RUNTIME_DIR, WAYLAND_DISPLAY, SWAYSOCK) and sway_pid
#        compositor.sh stop DIR    stops the one DIR/env names, and removes its runtime folder
# sway refuses to run as root: as root it runs as an unprivileged user (nobody, or one this adds),
# in a runtime folder of that user's own, mode 0700. The clients stay the caller: root may reach
# any socket. Headless outputs drawn in memory (pixman) need no GPU; every window floats, so its
# client area is the size it asks for.
set -uo pipefail
command=${1:-} state=${2:-}
[[ ($command == start || $command == stop) && -n $state ]] || {
    echo "usage: compositor.sh start|stop DIR" >&2; exit 2
}

# The user sway runs as, as "UID GID": the caller unless root; else nobody, or a system user
# added for the purpose where there is no nobody.
compositor_user() {
    local name
    if (($(id -u) != 0)); then
        echo "$(id -u) $(id -g)"; return
    fi
    for name in nobody tetra-wayland; do
        if id -u "$name" >/dev/null 2>&1; then
            echo "$(id -u "$name") $(id -g "$name")"; return
        fi
    done
    useradd --system --no-create-home --shell /usr/sbin/nologin tetra-wayland >&2 || return 1
    echo "$(id -u tetra-wayland) $(id -g tetra-wayland)"
}

start() {
    local uid gid runtime pid socket ipc
    stop  # one a run left behind, killed before it could stop it
    read -r uid gid < <(compositor_user) || { echo "no user to run sway as" >&2; return 1; }
    [[ -n ${uid:-} ]] || { echo "no user to run sway as" >&2; return 1; }
    mkdir -p "$state" || return 1
    # Outside the build folder, which the user may not be able to reach (under /root).
    runtime=$(mktemp -d /tmp/tetra-wayland.XXXXXX) || return 1
    cat >"$runtime/config" <<'CONFIG'
# Nothing but the compositor: no Xwayland, no bar; every window floats at its own size.
xwayland disable
for_window [app_id=".*"] floating enable
CONFIG
    chown -R "$uid:$gid" "$runtime" && chmod 0700 "$runtime" || return 1
    # Its own session, so that it outlives this script, which CTest waits on; no environment
    # but its own, so that no display of the caller's is nested in.
    local -a as_user=()
    (($(id -u) == 0)) && as_user=(setpriv --reuid="$uid" --regid="$gid" --clear-groups)
    setsid "${as_user[@]}" env -i PATH="$PATH" HOME="$runtime" XDG_RUNTIME_DIR="$runtime" \
        WLR_BACKENDS=headless WLR_RENDERER=pixman WLR_LIBINPUT_NO_DEVICES=1 \
        sway -c "$runtime/config" </dev/null >"$state/sway.log" 2>&1 &
    pid=$!
    # Ready once its IPC answers, which it opens after the Wayland socket.
    for _ in $(seq 200); do
        kill -0 "$pid" 2>/dev/null || break
        socket=$(find "$runtime" -maxdepth 1 -type s -name 'wayland-*' -printf '%f\n' | head -1)
        ipc=$(find "$runtime" -maxdepth 1 -type s -name 'sway-ipc.*.sock' | head -1)
        if [[ -n $socket && -n $ipc ]] && SWAYSOCK=$ipc swaymsg -t get_version >/dev/null 2>&1; then
            printf 'export XDG_RUNTIME_DIR=%q WAYLAND_DISPLAY=%q SWAYSOCK=%q\nsway_pid=%q\n' \
                "$runtime" "$socket" "$ipc" "$pid" >"$state/env"
            return 0
        fi
        sleep 0.05
    done
    echo "sway did not start:" >&2
    cat "$state/sway.log" >&2
    kill -KILL "$pid" 2>/dev/null
    rm -rf "$runtime"
    return 1
}

stop() {
    [[ -f $state/env ]] || return 0
    local sway_pid=''
    # shellcheck source=/dev/null
    source "$state/env"
    # A SIGTERM just as sway starts may be lost; its own exit command is not.
    swaymsg exit >/dev/null 2>&1
    for _ in $(seq 100); do
        kill -0 "$sway_pid" 2>/dev/null || break
        sleep 0.05
    done
    kill -KILL "$sway_pid" 2>/dev/null
    [[ $XDG_RUNTIME_DIR == /tmp/tetra-wayland.* ]] && rm -rf "$XDG_RUNTIME_DIR"
    rm -f "$state/env"
}

"$command"
