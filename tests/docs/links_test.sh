#!/usr/bin/env bash
# Every relative link of the README and docs/*.md leads to a file of the tree, and every link to
# a heading (#name) to a heading of its page, named as GitHub names headings.
# Usage: links_test.sh SOURCE-DIR
set -uo pipefail
source_dir=$1
passed=0 failed=0

# The lines of PAGE outside its fenced code blocks, as "LINE<TAB>TEXT".
prose() {
    awk '/^ *(```|~~~)/ { fenced = !fenced; next } !fenced { print FNR "\t" $0 }' "$1"
}

# The names of PAGE's headings: lower case, letters, digits, '-' and '_' kept, spaces as '-'.
anchors() {
    prose "$1" | cut -f2- | sed -n 's/^#\{1,6\} *//p' | tr '[:upper:]' '[:lower:]' |
        sed 's/[^a-z0-9 _-]//g; s/ /-/g'
}

# The targets of PAGE's links and pictures, as "LINE<TAB>TARGET"; inline code holds none.
# shellcheck disable=SC2016 # the backquotes are Markdown's
links() {
    prose "$1" | sed 's/`[^`]*`//g' | awk -F'\t' '{
        n = $1; s = $2
        while (match(s, /\]\([^) ]+\)/)) {
            print n "\t" substr(s, RSTART + 2, RLENGTH - 3)
            s = substr(s, RSTART + RLENGTH)
        } }'
}

shopt -s nullglob
for page in "$source_dir/README.md" "$source_dir"/docs/*.md; do
    while IFS=$'\t' read -r line target; do
        where="${page#"$source_dir"/}:$line: $target"
        [[ $target == *://* || $target == mailto:* ]] && continue
        file=${target%%#*} anchor=
        [[ $target == *#* ]] && anchor=${target#*#}
        [[ -z $file ]] && file=$(basename "$page")
        path="$(dirname "$page")/$file"
        if [[ ! -e $path ]]; then
            echo "FAILED: $where: no such file"
            failed=$((failed + 1))
        elif [[ -n $anchor ]] && ! anchors "$path" | grep -qxF -- "$anchor"; then
            echo "FAILED: $where: no such heading in $file"
            failed=$((failed + 1))
        else
            passed=$((passed + 1))
        fi
    done < <(links "$page")
done
echo "$passed links lead where they say, $failed do not"
((failed == 0))
