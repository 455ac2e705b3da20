# shellcheck shell=bash
# A freshly installed minimal Debian 12 (debootstrap minbase) to try things on, for scripts that
# source this file as root: tools/fresh-machine.sh and the Debian package's install test.
#
# DIR/base is the minimal system as debootstrap left it, made once and never entered; each try
# copies it to DIR/root and enters the copy in private mount and process namespaces: its own
# /proc, a read-only /sys, a tmpfs /dev with just the device nodes programs expect, devpts and
# /dev/shm. Nothing of the host is bound into it, so removing DIR/root at the start of the next
# try removes only the copy's own files; the namespaces' mounts and processes end with each
# command run inside. The mirror is $MIRROR, deb.debian.org by default.

# fresh_root_new DIR [WAIT]: holds DIR's lock for as long as the calling shell runs (waiting up
# to WAIT seconds for another user of DIR, 0 by default), makes DIR/base if need be and DIR/root
# anew from it. The caller's fail function reports what stops it.
fresh_root_new() {
    local dir=$1 wait=${2:-0}
    mkdir -p "$dir"
    exec 9>"$dir/lock"
    flock -w "$wait" 9 || fail "another run uses $dir"
    # The copy is only ever mounted on inside the namespaces, which are gone by now; should a
    # mount still show here, nothing is removed.
    if grep -qF " $dir/" /proc/self/mountinfo; then
        fail "something is mounted under $dir; not removing anything"
    fi
    if [[ ! -d $dir/base ]]; then
        rm -rf --one-file-system -- "$dir/base.new"
        echo "Making a minimal Debian 12 in $dir/base (debootstrap, its log in $dir/debootstrap.log)"
        debootstrap --variant=minbase bookworm "$dir/base.new" "${MIRROR:-http://deb.debian.org/debian}" \
            >"$dir/debootstrap.log" 2>&1 || { tail -n 20 "$dir/debootstrap.log" >&2; fail "debootstrap failed"; }
        mv "$dir/base.new" "$dir/base"
    fi
    rm -rf --one-file-system -- "$dir/root"
    cp -a "$dir/base" "$dir/root"
    cp /etc/resolv.conf "$dir/root/etc/resolv.conf"  # a copy, to reach the mirror
}

# fresh_root_run ROOT SCRIPT NAME ARG...: runs bash -c SCRIPT NAME ARG... in the chroot ROOT, with
# nothing of the caller's environment but PATH: no locale, no HOME.
fresh_root_run() {
    # Inside the new namespaces this shell is process 1: when it ends, whatever it left running
    # ends. As process 1 it takes only the signals it handles, so it waits on the chroot with
    # traps: Ctrl-C stops everything.
    # shellcheck disable=SC2016
    local enter='
set -euo pipefail
root=$1
shift
mount -t proc proc "$root/proc"
mount -t sysfs -o ro sysfs "$root/sys"
mount -t tmpfs -o mode=755,nosuid tmpfs "$root/dev"
for node in "null 1 3" "zero 1 5" "full 1 7" "random 1 8" "urandom 1 9" "tty 5 0"; do
    read -r name major minor <<<"$node"
    mknod -m 666 "$root/dev/$name" c "$major" "$minor"
done
mkdir "$root/dev/pts" "$root/dev/shm"
mount -t devpts -o newinstance,ptmxmode=0666,mode=620 devpts "$root/dev/pts"
ln -s pts/ptmx "$root/dev/ptmx"
mount -t tmpfs -o mode=1777,nosuid,nodev tmpfs "$root/dev/shm"
ln -s /proc/self/fd "$root/dev/fd"
ln -s /proc/self/fd/0 "$root/dev/stdin"
ln -s /proc/self/fd/1 "$root/dev/stdout"
ln -s /proc/self/fd/2 "$root/dev/stderr"
trap "exit 130" INT
trap "exit 143" TERM
chroot "$root" /usr/bin/env -i PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
    /bin/bash -c "$@" &
wait $!
'
    local root=$1
    shift
    unshare --mount --propagation private --pid --fork --kill-child \
        bash -c "$enter" enter "$root" "$@"
}
