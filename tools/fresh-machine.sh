#!/usr/bin/env bash
# Tries the committed tree as a new user would on a freshly installed Debian 12: a minimal system
# (debootstrap minbase), no locale, test.sh's packages, a build, then the window tests N times.
# Usage: tools/fresh-machine.sh [-n RUNS] [--full] DIR     (as root; DIR outside the repository)
#
# DIR/base is the minimal system as debootstrap left it, made once and never entered; each run
# copies it to DIR/root, clones the repository's HEAD into DIR/root/root/tetra and enters the
# copy in private mount and process namespaces: its own /proc, a read-only /sys, a tmpfs /dev
# with just the device nodes programs expect, devpts and /dev/shm. Nothing of the host is bound
# into it, so removing DIR/root at the start of the next run removes only the copy's own files;
# the namespaces' mounts and processes end with the run. With --full, CI's whole run
# (.ci/run) follows the window tests. The mirror is $MIRROR, deb.debian.org by default.
set -euo pipefail

usage() { sed -n 's/^# Usage: //p' "$0"; }
fail() { echo "fresh-machine: $*" >&2; exit 2; }

runs=20 full=false
while (($#)); do
    case $1 in
        -n) [[ ${2:-} =~ ^[1-9][0-9]*$ ]] || fail "-n takes a number of runs"; runs=$2; shift 2 ;;
        --full) full=true; shift ;;
        -h | --help) usage; exit 0 ;;
        -*) usage >&2; exit 2 ;;
        *) break ;;
    esac
done
(($# == 1)) || { usage >&2; exit 2; }
[[ $(id -u) == 0 ]] || fail "needs root (debootstrap, mounts, chroot)"
for tool in debootstrap unshare chroot git; do
    command -v "$tool" >/dev/null || fail "needs $tool"
done

repo=$(git -C "$(dirname "$0")/.." rev-parse --show-toplevel)
dir=$(realpath -m "$1")
[[ $dir/ == "$repo"/* || $repo/ == "$dir"/* ]] && fail "DIR must lie outside the repository"
[[ -n $(git -C "$repo" status --porcelain --untracked-files=no) ]] &&
    echo "fresh-machine: uncommitted changes are not tried, only HEAD" >&2
commit=$(git -C "$repo" rev-parse HEAD)

mkdir -p "$dir"
exec 9>"$dir/lock"
flock -n 9 || fail "another run uses $dir"
# The copy is only ever mounted on inside the namespaces, which are gone by now; should a mount
# still show here, nothing is removed.
if grep -qF " $dir/" /proc/self/mountinfo; then
    fail "something is mounted under $dir; not removing anything"
fi

if [[ ! -d $dir/base ]]; then
    rm -rf --one-file-system -- "$dir/base.new"
    debootstrap --variant=minbase bookworm "$dir/base.new" "${MIRROR:-http://deb.debian.org/debian}"
    mv "$dir/base.new" "$dir/base"
fi
rm -rf --one-file-system -- "$dir/root"
cp -a "$dir/base" "$dir/root"
cp /etc/resolv.conf "$dir/root/etc/resolv.conf"  # a copy, to reach the mirror
git clone -q --no-checkout "$repo" "$dir/root/root/tetra"
git -C "$dir/root/root/tetra" checkout -q --detach "$commit"
echo "== $commit in $dir/root"

# Runs inside the chroot with nothing of the caller's environment but PATH: no locale, no HOME.
# shellcheck disable=SC2016
inside='
set -euo pipefail
runs=$1 full=$2
cd /root/tetra
./test.sh --install-only
cmake -S . -B build/main -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTETRA_WERROR=ON >/dev/null
cmake --build build/main -j"$(nproc)" >build/build.log || { tail -n 40 build/build.log; exit 1; }
mkdir -p build/window-runs
passed=0
for run in $(seq "$runs"); do
    log=build/window-runs/$run.log
    if ctest --test-dir build/main -R "^x11\\." -j"$(nproc)" --output-on-failure >"$log" 2>&1; then
        passed=$((passed + 1))
    else
        echo "run $run failed:"; grep -E "^(FAILED|  |.*\*\*\*Failed)" "$log" || tail -n 20 "$log"
    fi
done
echo "== window tests: $passed of $runs runs passed (logs in /root/tetra/build/window-runs)"
code=0
((passed == runs)) || code=1
if [[ $full == true ]]; then
    echo "== .ci/run"
    .ci/run || code=1
fi
exit $code
'

# Inside the new namespaces this shell is process 1: when it ends, whatever it left running
# ends. As process 1 it takes only the signals it handles, so it waits on the chroot with traps:
# Ctrl-C stops everything.
# shellcheck disable=SC2016
enter='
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
unshare --mount --propagation private --pid --fork --kill-child \
    bash -c "$enter" enter "$dir/root" "$inside" inside "$runs" "$full"
