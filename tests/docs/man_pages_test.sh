#!/usr/bin/env bash
# The manual pages as man shows them: plain ASCII source (a terminal without UTF-8 shows what
# else as a warning), no warning from groff for an ASCII or a UTF-8 terminal, and every option
# that `tetra-replay --help` names described in tetra-replay's page.
# Usage: man_pages_test.sh TETRA-REPLAY TETRA-REPLAY-PAGE [OTHER-PAGE...]
set -uo pipefail
replay=$1 replay_page=$2
passed=0 failed=0

check() {  # check NAME COMMAND...
    local name=$1
    shift
    if "$@"; then
        echo "ok: $name"
        passed=$((passed + 1))
    else
        echo "FAILED: $name"
        failed=$((failed + 1))
    fi
}

ascii_only() {
    ! LC_ALL=C grep -n '[^[:print:][:space:]]' "$1"
}

no_warnings() {  # no_warnings PAGE DEVICE
    local said
    said=$(groff -man -ww -z -T"$2" "$1" 2>&1 >/dev/null)
    [[ -z $said ]] || { printf '%s\n' "$said"; return 1; }
}

# The options that items of the page's OPTIONS section are headed by, as they are typed.
page_options() {
    sed -n '/^\.SH OPTIONS/,/^\.SH /p' "$replay_page" | awk '/^\.TP/ { tag = 1; next }
        tag { print; tag = 0 }' | grep -o '\\-\\-[a-z][a-z-]*' | sed 's/\\//g' | sort -u
}

described() {  # described OPTION
    grep -qxF -- "$1" <<<"$page_options" ||
        { echo "  no item of the OPTIONS of $replay_page for it"; return 1; }
}

if ! command -v groff >/dev/null; then
    echo "FAILED: groff is not installed (Debian's groff-base; ./test.sh --install-only installs it)"
    exit 1
fi
for page in "${@:2}"; do
    check "$page: ASCII source" ascii_only "$page"
    for device in ascii utf8; do
        check "$page: no groff warning for $device" no_warnings "$page" "$device"
    done
done
page_options=$(page_options)
help_options=$("$replay" --help | grep -o -- '--[a-z][a-z-]*' | sort -u)
[[ -n $help_options ]] || check "tetra-replay --help names its options" false
for option in $help_options; do
    check "$option described" described "$option"
done
echo "$passed checks passed, $failed failed"
((failed == 0))
