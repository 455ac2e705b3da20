#!/usr/bin/env bash
# The executables' resources as the system reads them back (wine's version, resource and icon
# loaders through winprobe): the version resource of each, its icon at every size Windows asks
# for, and tetra-replay.exe's manifest.
# Usage: resources_test.sh WINPROBE.EXE VERSION LICENSE PROGRAM.exe...   (with WINEPREFIX set)
set -uo pipefail
winprobe=$1 version=$2 license=$3
shift 3
failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}
probe() { wine "$winprobe" "$@" 2>&1 | tr -d '\r'; }

copyright=$(grep -m1 '^Copyright ' "$license")
for exe in "$@"; do
    name=$(basename "$exe")
    info=$(probe version "$exe")
    for line in "FILEVERSION $version.0" "FileVersion=$version" "ProductVersion=$version" \
        "OriginalFilename=$name" "InternalName=${name%.exe}" "LegalCopyright=$copyright" \
        "ProductName=Tetra"; do
        grep -qxF "$line" <<<"$info" || fail "$name: no '$line' in its version resource: $info"
    done
    grep -q '^FileDescription=..' <<<"$info" || fail "$name: no description: $info"
    grep -q '^CompanyName=..' <<<"$info" || fail "$name: no company: $info"

    # Explorer, the taskbar and Alt+Tab at 100 % to 300 % scaling: each size an image of its own.
    sizes=$(probe icon-sizes "$exe")
    expected=$(printf '%s %s %s %s 32\n' 16 16 16 16 20 20 20 20 24 24 24 24 32 32 32 32 40 40 40 40 \
        48 48 48 48 256 256 256 256)
    [[ $sizes == "$expected" ]] || fail "$name: icon images (size, height, loaded, bits) $sizes"
done

manifest_of_replay() {
    local exe text
    for exe in "$@"; do [[ $(basename "$exe") == tetra-replay.exe ]] && text=$(probe manifest "$exe"); done
    [[ -n ${text:-} ]] || { fail "tetra-replay.exe: no manifest"; return; }
    grep -q '<longPathAware xmlns="http://schemas.microsoft.com/SMI/2016/WindowsSettings">true</longPathAware>' \
        <<<"$text" || fail "tetra-replay.exe: not long-path aware: $text"
    # Windows 10 and 11
    grep -q '<supportedOS Id="{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"/>' <<<"$text" ||
        fail "tetra-replay.exe: no supported OS: $text"
}
manifest_of_replay "$@"

if ((failures > 0)); then
    echo "$failures failures"
    exit 1
fi
echo "version, icons and manifest as expected"
