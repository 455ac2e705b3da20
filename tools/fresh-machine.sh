#!/usr/bin/env bash
# Tries the committed tree as a new user would on a freshly installed Debian 12: a minimal system
# (debootstrap minbase), no locale, test.sh's packages, a build, then the window tests N times.
# Usage: tools/fresh-machine.sh [-n RUNS] [--full] DIR     (as root; DIR outside the repository)
#
# The system is tools/fresh-root.sh's: DIR/base made once, DIR/root a copy of it each run, into
# which the repository's HEAD is cloned as /root/tetra. With --full, CI's whole run (.ci/run)
# follows the window tests. The mirror is $MIRROR, deb.debian.org by default.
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

# shellcheck source=tools/fresh-root.sh
source "$repo/tools/fresh-root.sh"
fresh_root_new "$dir"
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

fresh_root_run "$dir/root" "$inside" inside "$runs" "$full"
