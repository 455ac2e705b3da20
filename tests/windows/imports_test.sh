#!/usr/bin/env bash
# An executable imports no DLL beyond the allowed ones, which ship with Windows: a static build
# needs no libstdc++-6.dll, libgcc_s or libwinpthread beside it.
# Usage: imports_test.sh OBJDUMP PROGRAM.exe ALLOWED.dll...
set -euo pipefail
objdump=$1 exe=$2
shift 2
allowed=$(printf '%s\n' "$@" | tr '[:upper:]' '[:lower:]')
imports=$("$objdump" -p "$exe" | sed -n 's/^\s*DLL Name: //p' | tr '[:upper:]' '[:lower:]')
[[ -n $imports ]] || { echo "FAIL: no imports found in $exe" >&2; exit 1; }
extra=$(comm -23 <(sort -u <<<"$imports") <(sort -u <<<"$allowed"))
if [[ -n $extra ]]; then
    echo "FAIL: $(basename "$exe") imports" $extra >&2
    exit 1
fi
echo "$(basename "$exe") imports" $imports
