#!/usr/bin/env bash
# The Windows zip holds one folder with exactly the given files: made by cpack from the build,
# in a folder of its own, and listed with unzip.
# Usage: package_test.sh CPACK BUILD-FOLDER SOURCE-FOLDER PACKAGE-NAME FILE...
set -euo pipefail
cpack=$1 build=$2 source=$3 name=$4
shift 4
work=$(mktemp -d "${TMPDIR:-/tmp}/package-test.XXXXXX")
trap 'rm -rf "$work"' EXIT
"$cpack" --config "$build/CPackConfig.cmake" -B "$work" >/dev/null
zip="$work/$name.zip"
[[ -f $zip ]] || { echo "FAIL: no $name.zip; cpack made: $(ls "$work")" >&2; exit 1; }
listed=$(unzip -Z1 "$zip" | grep -v '/$' | sort)
expected=$(printf "$name/%s\n" "$@" | sort)
if [[ $listed != "$expected" ]]; then
    echo "FAIL: $name.zip holds:" $listed >&2
    echo "      expected:" $expected >&2
    exit 1
fi
# The README and the licence are the source tree's, byte for byte.
unzip -q "$zip" -d "$work/unpacked"
for file in README.md LICENSE; do
    cmp -s "$source/$file" "$work/unpacked/$name/$file" || { echo "FAIL: $file differs" >&2; exit 1; }
done
echo "$name.zip holds:" $listed
