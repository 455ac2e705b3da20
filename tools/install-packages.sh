#!/usr/bin/env bash
# Installs, from the distribution's packages, whatever of the given list is missing (Debian 12
# or Ubuntu), through sudo when not root, saying what it installs; waits for apt's lock while
# another program holds it (up to $APT_LOCK_WAIT seconds, 600 by default). On a system without
# dpkg and apt-get it looks for what each package brings (a program, a pkg-config module, a
# file) and names in one message whatever is missing. Exits 1 when something cannot be had.
# Usage: install-packages.sh PACKAGE...
set -euo pipefail

me=install-packages.sh
lock_wait=${APT_LOCK_WAIT:-600}

# What each package brings, to look for where there is no dpkg: KIND ARGUMENT.
declare -A brings=(
    [cmake]="program cmake" [g++]="program g++" [make]="program make"
    [pkg-config]="program pkg-config" [libsdl2-dev]="module sdl2" [libpng-dev]="module libpng"
    [libgtest-dev]="module gtest" [libbenchmark-dev]="module benchmark" [xvfb]="program Xvfb"
    [xdotool]="program xdotool" [x11-utils]="program xwininfo" [openbox]="program openbox"
    [libx11-dev]="module x11" [libxtst-dev]="module xtst" [libxext-dev]="module xext"
    [libxdamage-dev]="module xdamage" [strace]="program strace" [clang]="program clang++"
    [libclang-rt-dev]="fuzzer runtime" [clang-format]="program clang-format"
    [clang-tidy]="program run-clang-tidy" [shellcheck]="program shellcheck"
    [g++-mingw-w64-x86-64-posix]="program x86_64-w64-mingw32-g++-posix" [wine]="program wine"
    [wine64]="program wine64" [googletest]="file /usr/src/googletest/googletest/CMakeLists.txt"
    [unzip]="program unzip" [perl]="program perl" [emscripten]="program emcc"
    [chromium]="program chromium" [python3-websocket]="python websocket" [sway]="program sway"
    [wtype]="program wtype" [grim]="program grim"
    [dpkg-dev]="program dpkg-shlibdeps" [lintian]="program lintian"
    [desktop-file-utils]="program desktop-file-validate" [debootstrap]="program debootstrap"
    [librsvg2-bin]="program rsvg-convert" [file]="program file"
    [hicolor-icon-theme]="file /usr/share/icons/hicolor/index.theme" [groff-base]="program groff"
)

# Whether KIND ARGUMENT is here; else says on stdout what it is.
found() {
    case $1 in
        program) command -v "$2" >/dev/null || echo "the program $2" ;;
        module) command -v pkg-config >/dev/null && pkg-config --exists "$2" ||
            echo "the pkg-config module $2" ;;
        file) [[ -e $2 ]] || echo "$2" ;;
        python) /usr/bin/python3 -c "import $2" 2>/dev/null || echo "Python 3's module $2" ;;
        fuzzer) echo 'extern "C" int LLVMFuzzerTestOneInput(const char*, long) { return 0; }' |
            clang++ -fsanitize=fuzzer -x c++ - -o /dev/null 2>/dev/null || echo "clang's libFuzzer" ;;
    esac
}

if ! command -v dpkg-query >/dev/null || ! command -v apt-get >/dev/null; then
    missing=()
    for p in "$@"; do
        [[ -n ${brings[$p]:-} ]] || { echo "$me: no check for $p without dpkg" >&2; exit 2; }
        # shellcheck disable=SC2086  # KIND and ARGUMENT
        what=$(found ${brings[$p]})
        [[ -z $what ]] || missing+=("  $what (Debian's package $p)")
    done
    ((${#missing[@]} == 0)) && exit 0
    {
        echo "$me: this system has no dpkg and apt-get, and these are missing:"
        printf '%s\n' "${missing[@]}"
        echo "Install them with your system's package manager (the names differ from Debian's),"
        echo "then run this again."
    } >&2
    exit 1
fi

missing=()
for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]} == 0)); then
    exit 0
fi
echo "Installing: ${missing[*]}"
sudo=()
if [[ $(id -u) != 0 ]]; then
    command -v sudo >/dev/null || { echo "Not root and no sudo: install ${missing[*]} by hand" >&2; exit 1; }
    sudo=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive

# The program holding one of apt's locks ("process N (name)"), if one does.
lock_holder() {
    local lock inode pid
    for lock in /var/lib/dpkg/lock-frontend /var/lib/dpkg/lock /var/lib/apt/lists/lock \
        /var/cache/apt/archives/lock; do
        inode=$(stat -c %i "$lock" 2>/dev/null) || continue
        pid=$(awk -v inode="$inode" '($2 == "POSIX" || $2 == "OFDLCK") && $6 ~ ":" inode "$" {
            print $5; exit }' /proc/locks)
        if [[ -n $pid ]]; then
            echo "process $pid ($(cat "/proc/$pid/comm" 2>/dev/null || echo unknown))"
            return 0
        fi
    done
    return 1
}

# apt-get ARG..., waiting for apt's locks: apt-get waits for dpkg's itself, and is tried again
# while another holds the one of its package lists, until lock_wait seconds have passed.
apt_get() {
    local deadline=$((SECONDS + lock_wait)) said=false status holder err
    err=$(mktemp)
    while :; do
        if [[ $said == false ]] && holder=$(lock_holder); then
            echo "Waiting for apt's lock, which $holder holds (up to $lock_wait s)"
            said=true
        fi
        status=0
        "${sudo[@]}" apt-get -o DPkg::Lock::Timeout=$((deadline - SECONDS)) "$@" 2>"$err" || status=$?
        if ((status != 0 && SECONDS < deadline)) && grep -q "Could not get lock" "$err"; then
            [[ $said == true ]] || echo "Waiting for apt's lock (up to $lock_wait s)"
            said=true
            sleep 1
            continue
        fi
        break
    done
    grep -v "^Waiting for cache lock" "$err" >&2 || true
    rm -f "$err"
    return $status
}

apt_get update -qq || { echo "$me: apt-get update failed" >&2; exit 1; }
if ! apt_get install -y -qq --no-install-recommends "${missing[@]}"; then
    # Each package that apt cannot install, with apt's own reason.
    echo "$me: apt-get could not install all of: ${missing[*]}" >&2
    for p in "${missing[@]}"; do
        reason=$(apt-get install -s -qq --no-install-recommends "$p" 2>&1 |
            sed -n -e 's/^E: //p' -e 's/^ *\([^ ]* : .*\)/\1/p' | head -n 4) || true
        [[ -z $reason ]] || echo "  $p: ${reason//$'\n'/; }" >&2
    done
    exit 1
fi
