#!/usr/bin/env bash
# Runs every `$ tetra-replay ...` example of the README, docs/*.md and the man pages against the
# built program, each in a scratch folder of its own, and compares what it prints (standard
# output and error together) with the lines the page shows after it.
# Usage: examples_test.sh TETRA-REPLAY SOURCE-DIR
set -uo pipefail
replay=$(realpath "$1")
source_dir=$2
work=$(mktemp -d "${TMPDIR:-/tmp}/docs-examples.XXXXXX")
trap 'rm -rf "$work"' EXIT
# The examples call the program by name, as its user does.
mkdir "$work/bin"
ln -s "$replay" "$work/bin/tetra-replay"
passed=0 failed=0

report() {  # report WHERE PROBLEM [DETAIL-FILE]
    echo "FAILED: $1: $2"
    [[ -n ${3:-} ]] && sed 's/^/    /' "$3"
    failed=$((failed + 1))
}

# Shell syntax in an example (a pipe, a redirection, a variable, quotes) runs it through bash;
# any other is run as its words, so a key such as f1*8 is never a pattern.
run_example() {  # run_example COMMAND FOLDER OUTPUT: its status
    local command=$1 folder=$2 output=$3 words
    if [[ $command == *[\|\;\&\<\>\(\)\$\`\"\'\\]* ]]; then
        (cd "$folder" && PATH="$work/bin:$PATH" bash -o pipefail -c "$command") </dev/null \
            >"$output" 2>&1
    else
        read -ra words <<<"$command"
        (cd "$folder" && PATH="$work/bin:$PATH" "${words[@]}") </dev/null >"$output" 2>&1
    fi
}

# Text without its trailing blank lines: a page cannot show them.
trimmed() {
    sed -e ':a' -e '/^\n*$/{$d;N;ba' -e '}' "$1"
}

check_example() {  # check_example WHERE COMMAND EXPECTED-FILE
    local where=$1 command=$2 expected=$3 folder status words word file previous=
    folder=$(mktemp -d "$work/example.XXXXXX")
    run_example "$command" "$folder" "$work/printed"
    status=$?
    if ((status != 0)); then
        report "$where" "\`$command\` ended with $status" "$work/printed"
    elif ! diff -u <(trimmed "$expected") <(trimmed "$work/printed") >"$work/diff"; then
        report "$where" "\`$command\` printed other lines than the page shows (- page, + printed)" \
            "$work/diff"
    else
        # The files it names in its folder for its pictures, or for standard output, are written.
        read -ra words <<<"$command"
        for word in "${words[@]}"; do
            file=
            if [[ $previous == --png || $previous == --svg || $previous == ">" ]]; then
                file=$word
            elif [[ $word == ">"?* ]]; then
                file=${word#>}
            fi
            if [[ -n $file && $file != - && $file != /* && ! -s $folder/$file ]]; then
                report "$where" "\`$command\` wrote no $file"
                rm -rf "$folder"
                return
            fi
            previous=$word
        done
        echo "ok: $where: $command"
        passed=$((passed + 1))
    fi
    rm -rf "$folder"
}

shopt -s nullglob
pages=("$source_dir/README.md" "$source_dir"/docs/*.md "$source_dir"/docs/*.1)
examples=0
where='' command=''
while IFS= read -r line; do
    case $line in
        "@error "*)
            report "${line#@error }" "not run"
            ;;
        "@example "*)
            where=${line#@example } command=
            : >"$work/expected"
            ;;
        "@end")
            check_example "$where" "$command" "$work/expected"
            examples=$((examples + 1))
            ;;
        *)
            if [[ -z $command ]]; then
                command=$line
            else
                printf '%s\n' "$line" >>"$work/expected"
            fi
            ;;
    esac
done < <(for page in "${pages[@]}"; do awk -f "$(dirname "$0")/examples.awk" "$page"; done)

((examples > 0)) || report "${pages[*]}" "no example found: the pages' code blocks were not read"
echo "$passed examples as shown, $failed failed"
((failed == 0))
