#!/usr/bin/env bash
# tools/install-packages.sh against a real apt on a freshly made minimal Debian 12
# (tools/fresh-root.sh), whose locks no one else uses: while another program holds the lock of
# apt's package lists or dpkg's, it says so and waits, then installs; a package apt cannot
# install is named with apt's own reason, and it exits 1.
# Usage: tests/package/apt_lock_test.sh DIR     (as root; needs the network for apt)
set -euo pipefail

fail() { echo "FAIL: $*" >&2; exit 1; }
(($# == 1)) || { sed -n 's/^# Usage: //p' "$0" >&2; exit 2; }
[[ $(id -u) == 0 ]] || fail "needs root (debootstrap, mounts, chroot)"
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
dir=$(realpath -m "$1")
start=$SECONDS
# shellcheck source=tools/fresh-root.sh
source "$source_dir/tools/fresh-root.sh"
fresh_root_new "$dir" 1800
cp "$source_dir/tools/install-packages.sh" "$dir/root/tmp/"

# shellcheck disable=SC2016
fresh_root_run "$dir/root" '
set -euo pipefail
failed=0 ran=0
check() {
    ran=$((ran + 1))
    if [[ $2 == true ]]; then echo "ok      $1"; else failed=$((failed + 1)); echo "FAILED  $1: $3"; fi
}
# Holds LOCK as apt does (a POSIX write lock) until /tmp/release appears, 60 s at most.
hold() {
    rm -f /tmp/release
    perl -e "use Fcntl; open(my \$f, \">>\", \"$1\") or die;
        my \$lock = pack(\"s s x4 q q i x4\", F_WRLCK, 0, 0, 0, 0);
        fcntl(\$f, F_SETLK, \$lock) or die \"$1: \$!\";
        for (1 .. 600) { last if -e \"/tmp/release\"; select(undef, undef, undef, 0.1) }" &
    holder=$!
    local inode
    inode=$(stat -c %i "$1")
    for _ in $(seq 100); do
        grep -q "POSIX .* $holder [0-9a-f]*:[0-9a-f]*:$inode " /proc/locks && return 0
        sleep 0.1
    done
    echo "the lock of $1 was never taken"; exit 1
}
# Whether an apt-get has FILE open (trying for its lock).
apt_get_opened() {
    local fd pid
    for fd in /proc/[0-9]*/fd/*; do
        [[ $(readlink "$fd" 2>/dev/null) == "$1" ]] || continue
        pid=${fd#/proc/}
        pid=${pid%%/*}
        [[ $pid != "$holder" && $(cat "/proc/$pid/comm" 2>/dev/null) == apt-get ]] && return 0
    done
    return 1
}
# install-packages.sh PACKAGE with LOCK held until it has said it waits and an apt-get has
# tried the lock (dpkg'"'"'s lock is tried again and again; the package lists'"'"' at once, so the
# test gives that try 3 s): its status and output.
install_while_held() {
    hold "$1"
    status=0
    bash /tmp/install-packages.sh "$2" >/tmp/out 2>&1 &
    local script=$! tries=0
    for _ in $(seq 600); do
        grep -q "^Waiting for apt" /tmp/out && break
        kill -0 "$script" 2>/dev/null || break
        sleep 0.1
    done
    while ((tries++ < 30)) && kill -0 "$script" 2>/dev/null && ! apt_get_opened "$1"; do
        sleep 0.1
    done
    touch /tmp/release
    wait "$holder" || true
    wait "$script" || status=$?
}
installed() { dpkg-query -W -f="\${Status}" "$1" 2>/dev/null | grep -q "install ok installed"; }

for lock in /var/lib/apt/lists/lock /var/lib/dpkg/lock-frontend; do
    apt-get remove -y -qq file >/dev/null 2>&1 || true
    mkdir -p "$(dirname "$lock")"
    touch "$lock"
    install_while_held "$lock" file
    said=false
    grep -q "^Waiting for apt.s lock, which process $holder (perl) holds" /tmp/out && said=true
    check "$lock held: says who holds it and waits" "$said" "$(cat /tmp/out)"
    ok=false
    ((status == 0)) && installed file && ok=true
    check "$lock held: installs once it is free" "$ok" "exit $status; $(cat /tmp/out)"
done

apt-get remove -y -qq file >/dev/null 2>&1
status=0
bash /tmp/install-packages.sh file no-such-package-tetra >/tmp/out 2>&1 || status=$?
ok=false
((status == 1)) &&
    grep -q "^  no-such-package-tetra: Unable to locate package no-such-package-tetra$" /tmp/out &&
    ! grep -q "^  file:" /tmp/out && ok=true
check "a package apt cannot install is named with apt'"'"'s reason" "$ok" "exit $status; $(cat /tmp/out)"
echo "$((ran - failed)) passed, $failed failed"
((failed == 0))
' inside
echo "apt lock test: $((SECONDS - start)) s"
