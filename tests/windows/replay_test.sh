#!/usr/bin/env bash
# tetra-replay.exe under wine as a user runs it: the README's figures, bytes on stdout as on
# Linux ("\n" line ends), exit codes, whole-or-nothing files, and a Cyrillic folder name.
# Usage: replay_test.sh WINE TETRA-REPLAY.EXE README.md   (with WINEPREFIX set)
set -uo pipefail
# shellcheck source=tests/windows/replay_checks.sh
source "$(dirname "${BASH_SOURCE[0]}")/replay_checks.sh"
wine=$1 exe=$2 readme=$3
work=$(mktemp -d "${TMPDIR:-/tmp}/replay-windows.XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1

context="the README's JSON line"
expected=$(grep -A1 -F '$ tetra-replay --json f1*113 | tail -1' "$readme" | tail -1 | sed 's/^ *//')
[[ $expected == '{"step":113,'* ]] || fail "$context: not found in $readme"
run --json 'f1*113'
[[ $status == 0 ]] || fail "$context: exit $status: $(cat err)"
[[ $(tail -n 1 out) == "$expected" ]] || fail "$context: last line $(tail -n 1 out)"
[[ $(wc -l <out) == 113 ]] || fail "$context: $(wc -l <out) lines"
grep -q $'\r' out && fail "$context: a carriage return on stdout"
[[ -z $(tail -c 1 out) ]] || fail "$context: the output does not end with a line end"

context="usage errors"
for args in "" nosuchkey 'f1*0' 'esc enter' --png '--nope enter'; do
    # shellcheck disable=SC2086 # one word each, or none
    run $args
    [[ $status == 2 ]] || fail "$context: '$args' exit $status"
    [[ -s out ]] && fail "$context: '$args' wrote to stdout"
    [[ $(head -c 14 err) == "tetra-replay: " ]] || fail "$context: '$args' said $(cat err)"
done
run --help
[[ $status == 0 && $(head -n 1 out) == "Usage: tetra-replay [--png FILE] [--svg FILE] [--json] KEY..." ]] ||
    fail "--help: exit $status, $(head -n 1 out)"
run --version
[[ $status == 0 && $(cat out) == "tetra-replay "[0-9]* ]] || fail "--version: exit $status, $(cat out)"

context="a Cyrillic folder"
folder="Лабораторная работа №3"
mkdir "$folder"
run --png "$folder/рисунок.png" --svg "$folder/рисунок.svg" f1
[[ $status == 0 ]] || fail "$context: exit $status: $(cat err)"
[[ $(ls -A "$folder" | sort | tr '\n' ' ') == "рисунок.png рисунок.svg " ]] ||
    fail "$context: the folder holds $(ls -A "$folder")"
[[ $(head -c 8 "$folder/рисунок.png" | od -An -tx1 | tr -d ' \n') == 89504e470d0a1a0a ]] ||
    fail "$context: not a PNG"
grep -q '^<svg ' "$folder/рисунок.svg" || fail "$context: not an SVG"
rm -r "$folder"

context="an existing file"
echo old >a.png
run --png a.png enter
[[ $status == 0 ]] || fail "$context: exit $status: $(cat err)"
[[ $(head -c 4 a.png | tail -c 3) == PNG ]] || fail "$context: not replaced by the PNG"
expect_files a.png

context="failures"
echo old >a.png
mkdir folder
for args in "--png no/such/folder/b.png" "--svg a.png/b.svg" "--png folder" "--svg folder"; do
    # shellcheck disable=SC2086
    run $args enter f1
    [[ $status == 1 ]] || fail "$context: $args exit $status"
    grep -q "^tetra-replay: cannot write '${args#* }': " err || fail "$context: $args said $(cat err)"
    [[ $(cat a.png) == old ]] || fail "$context: $args changed a.png"
    [[ -z $(ls -A folder) ]] || fail "$context: $args left $(ls -A folder) in the folder"
    expect_files a.png folder
done
"$wine" "$exe" enter >/dev/full 2>err
status=$?
[[ $status == 1 ]] || fail "stdout that cannot be written: exit $status"
grep -q "cannot write to standard output" err || fail "stdout that cannot be written: $(cat err)"

context="names that Windows reads its own way"
rm -rf a.png folder
run --png A.png --svg a.png f1
[[ $status == 2 ]] || fail "$context: A.png and a.png, one file on Windows: exit $status"
grep -q "name the same file" err || fail "$context: A.png and a.png: $(cat err)"
run --png NUL f1
[[ $status == 0 ]] || fail "$context: NUL, a device: exit $status: $(cat err)"
expect_files
# Redirected by a Windows shell, so that standard output is a file handle of Windows' own.
echo old >o.svg
"$wine" cmd /c "Z:${exe//\//\\} --svg o.svg --json f1 >o.svg" 2>err
status=$?
[[ $status == 2 ]] || fail "$context: --svg naming the file stdout goes to: exit $status"
grep -q "both go to standard output" err || fail "$context: the stdout file: $(cat err)"
rm o.svg

if ((failures > 0)); then
    echo "$failures failures" >&2
    exit 1
fi
echo "tetra-replay.exe: all checks passed"
