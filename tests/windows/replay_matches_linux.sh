#!/usr/bin/env bash
# tetra-replay.exe under wine against the Linux build's tetra-replay: the same bytes on stdout,
# the same exit codes and messages, the same pictures. The pictures' background is the window's
# on each system, so the Linux RGB(240, 240, 240) stands for wine's button-face colour, which
# wine's own reg tool reads from the prefix.
# Usage: replay_matches_linux.sh WINE TETRA-REPLAY.EXE LINUX-TETRA-REPLAY   (with WINEPREFIX set)
set -uo pipefail
wine=$1 exe=$2 host=$3
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/replay-cross.XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

for args in "--json f1*113" "--json f2 f1*40 a shift+f1 ctrl+enter 200 tab esc" "enter f2 f1*3 x" \
    "--help" "--version" "nosuchkey" "f1*0" "esc enter" "--json #8 vk27" \
    "--png a.png --png b.png f1" "--png --json f1" "--png x.png --svg x.png f1" \
    "--png a.png --svg - --json f1"; do
    # shellcheck disable=SC2086 # the words are the arguments
    "$host" $args >linux.out 2>linux.err
    linux=$?
    # shellcheck disable=SC2086
    "$wine" "$exe" $args >windows.out 2>windows.err
    windows=$?
    [[ $linux == "$windows" ]] || fail "'$args': exit $windows, Linux $linux"
    cmp -s linux.out windows.out || fail "'$args': stdout differs from Linux: $(cmp linux.out windows.out)"
    # Standard error is text, with the system's line ends.
    [[ $(tr -d '\r' <windows.err) == "$(cat linux.err)" ]] || fail "'$args': stderr $(cat windows.err)"
done

face=$("$wine" reg query 'HKCU\Control Panel\Colors' /v ButtonFace | tr -d '\r' |
    sed -n 's/^ *ButtonFace *REG_SZ *\([0-9]*\) \([0-9]*\) \([0-9]*\)$/\1 \2 \3/p')
[[ -n $face ]] || fail "no ButtonFace in the prefix's registry"
# shellcheck disable=SC2086 # three numbers
face=$(printf '%02x%02x%02x' $face)
keys="f1*5 f2 enter"
# shellcheck disable=SC2086
"$host" --png linux.png --svg linux.svg $keys >/dev/null || fail "Linux tetra-replay failed"
# shellcheck disable=SC2086
"$wine" "$exe" --png windows.png --svg windows.svg $keys >/dev/null || fail "tetra-replay.exe failed"
perl "$here/png_pixels.pl" linux.png | sed "s/f0f0f0/$face/g" >linux.pixels
perl "$here/png_pixels.pl" windows.png >windows.pixels || fail "tetra-replay.exe's PNG is not one png_pixels.pl reads"
[[ $(head -n 1 windows.pixels) == "739 480" ]] || fail "PNG size $(head -n 1 windows.pixels)"
cmp -s linux.pixels windows.pixels || fail "the PNG's pixels differ from Linux's"
sed "s/#f0f0f0/#$face/" linux.svg | cmp -s - windows.svg || fail "the SVG differs from Linux's"

if ((failures > 0)); then
    echo "$failures failures" >&2
    exit 1
fi
echo "tetra-replay.exe matches the Linux tetra-replay (button face #$face)"
