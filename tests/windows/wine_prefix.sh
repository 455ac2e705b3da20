#!/usr/bin/env bash
# Makes the wine prefix named by WINEPREFIX unless it is there already (about 7 s).
set -euo pipefail
if [[ ! -f $WINEPREFIX/system.reg ]]; then
    mkdir -p "$WINEPREFIX"
    wineboot --init
fi
