#!/usr/bin/env bash
# tools/install-packages.sh on a system without dpkg and apt-get: a PATH of its own holding only
# the programs each case has, and pkg-config looking where each case says. It goes on quietly
# where everything is there, and otherwise names what is missing in one message and exits 1.
# Usage: tests/package/no_apt_test.sh INSTALL-PACKAGES
set -euo pipefail
script=$(realpath "$1")
work=$(mktemp -d "${TMPDIR:-/tmp}/no-apt-test.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir "$work/no-modules"
failed=0 ran=0

# case NAME PROGRAMS MODULE-PATH EXPECTED-STATUS EXPECTED-LINES (| between lines; "" for none)
case_() {
    local name=$1 programs=$2 modules=$3 status_expected=$4 expected=$5
    local bin=$work/$name/bin status=0 out err line
    mkdir -p "$bin"
    for p in bash $programs; do
        ln -s "$(command -v "$p")" "$bin/$p"
    done
    PATH=$bin PKG_CONFIG_LIBDIR=$modules bash "$script" cmake g++ make pkg-config libsdl2-dev \
        libpng-dev >"$work/$name/out" 2>"$work/$name/err" || status=$?
    out=$(cat "$work/$name/out") err=$(cat "$work/$name/err")
    local ok=true
    ran=$((ran + 1))
    ((status == status_expected)) || ok=false
    [[ -z $out ]] || ok=false  # nothing on stdout: no "Installing"
    if [[ -z $expected ]]; then
        [[ -z $err ]] || ok=false
    else
        IFS='|' read -ra lines <<<"$expected"
        for line in "${lines[@]}"; do
            grep -qF -- "$line" <<<"$err" || ok=false
        done
        # Only what is missing is named.
        (($(grep -c "(Debian's package" <<<"$err") == ${#lines[@]} - 1)) || ok=false
    fi
    if [[ $ok == true ]]; then
        echo "ok      $name"
    else
        failed=$((failed + 1))
        echo "FAILED  $name: exit $status; stdout: $out; stderr: $err"
    fi
}

# pkg-config's own default search path, whatever this system's is.
system_modules=$(pkg-config --variable pc_path pkg-config)

case_ everything_there "cmake g++ make pkg-config" "$system_modules" 0 ""
case_ compiler_and_modules_missing "cmake make pkg-config" "$work/no-modules" 1 \
    "the program g++ (Debian's package g++)|the pkg-config module sdl2 (Debian's package libsdl2-dev)|the pkg-config module libpng (Debian's package libpng-dev)|Install them with your system's package manager"
case_ no_pkg_config_so_no_modules "cmake g++ make" "$system_modules" 1 \
    "the program pkg-config (Debian's package pkg-config)|the pkg-config module sdl2 (Debian's package libsdl2-dev)|the pkg-config module libpng (Debian's package libpng-dev)|no dpkg and apt-get"
case_ only_cmake_missing "g++ make pkg-config" "$system_modules" 1 \
    "the program cmake (Debian's package cmake)|run this again"

echo "$((ran - failed)) passed, $failed failed"
((failed == 0))
