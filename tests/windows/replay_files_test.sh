#!/usr/bin/env bash
# tetra-replay.exe's files and messages under wine, one case a run, each where Windows reads a
# name its own way: one new file under two names, a named pipe served by another program, links,
# file attributes, the messages beside the Linux build's, a closed pipe, a name that is not
# Unicode text, Cyrillic text in a console, and a name taken while the picture is written.
# Every file and link is made in the case's own scratch folder: under wine a Unix path reaches
# the host's own files.
# Usage: replay_files_test.sh CASE WINE TETRA-REPLAY.EXE REPLAY-HELPER.EXE [LINUX-TETRA-REPLAY]
#        (with WINEPREFIX set)
set -uo pipefail
# shellcheck source=tests/windows/replay_checks.sh
source "$(dirname "${BASH_SOURCE[0]}")/replay_checks.sh"
case=$1 wine=$2 exe=$3 helper=$4 host=${5:-}
work=$(mktemp -d "${TMPDIR:-/tmp}/replay-files.XXXXXX")
reference=$work/reference.svg
server=
cleanup() {
    [[ -n $server ]] && kill "$server" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
mkdir "$work/case" && cd "$work/case" || exit 1
# Waits for a background process to end, at most SECONDS; one still running is killed.
wait_bounded() {  # wait_bounded PID SECONDS
    for _ in $(seq $(($2 * 20))); do
        kill -0 "$1" 2>/dev/null || break
        sleep 0.05
    done
    kill "$1" 2>/dev/null
    wait "$1"
}
# The Windows path of a file in this folder, by its Unix path.
windows_path() {
    printf 'Z:%s' "${1//\//\\}"
}
# The picture of f1, written as a plain new file: what each case below must deliver.
"$wine" "$exe" --svg "$reference" f1 >out 2>err || { echo "FAIL: no reference picture: $(cat err)"; exit 1; }

two_names() {
    mkdir folder "Папка с пробелом"
    ln -s folder again
    local upper
    upper=$(windows_path "${PWD^^}")
    # Each pair names one new file, to be refused before anything is written.
    local pairs=(
        "Б.png" "б.png"                       # case folding beyond ASCII
        "Ёлка.png" "ёЛКА.png"
        "folder/a.png" "again/a.png"          # one folder by a link
        "folder/a.png" "$upper\\FOLDER\\A.png" # by its full path, in other letter case
        "a.png" "$(windows_path "$PWD")\\folder\\..\\a.png"
        "Папка с пробелом/a.png" "$(windows_path "$PWD")\\папка С ПРОБЕЛОМ\\a.png"
    )
    local i
    for ((i = 0; i < ${#pairs[@]}; i += 2)); do
        context="'${pairs[i]}' and '${pairs[i + 1]}'"
        run --png "${pairs[i]}" --svg "${pairs[i + 1]}" f1
        [[ $status == 2 ]] || fail "$context: exit $status, expected 2 (one file)"
        grep -q "name the same file" err || fail "$context: said $(cat err)"
        expect_files folder again "Папка с пробелом"
    done
    # Letters that only look alike are other names: Cyrillic а and Latin a.
    context="'а.png' and 'a.png'"
    run --png а.png --svg a.png f1
    [[ $status == 0 ]] || fail "$context: exit $status: $(cat err)"
    expect_files folder again "Папка с пробелом" а.png a.png
}

# Serves \\.\pipe\NAME (one instance), runs the command given with the name in place of PIPE,
# and checks that the server received the picture: a check that opened the pipe first would
# take its only instance and leave the real write nothing to connect to.
serve_pipe() {  # serve_pipe COMMAND...
    local name pipe arg args=()
    name=${work##*/}-$((++pipes))
    pipe="\\\\.\\pipe\\$name"
    for arg in "$@"; do
        args+=("${arg//PIPE/"$pipe"}")
    done
    rm -f received served
    "$wine" "$helper" serve-pipe "$name" >received 2>served &
    server=$!
    for _ in $(seq 600); do
        grep -q listening served 2>/dev/null && break
        kill -0 "$server" 2>/dev/null || break
        sleep 0.05
    done
    grep -q listening served || { fail "$context: the pipe's server did not start: $(cat served)"; return; }
    "${args[@]}" >out 2>err
    status=$?
    [[ $status == 0 ]] || fail "$context: exit $status: $(cat err)"
    wait_bounded "$server" 30
    server=
    cmp -s received "$reference" || fail "$context: the server received $(wc -c <received) bytes, not the picture"
}

named_pipe() {
    pipes=0
    context="--svg \\\\.\\pipe\\NAME"
    serve_pipe "$wine" "$exe" --svg PIPE f1
    [[ $(head -c 6 out) == "step 1" ]] || fail "$context: the table is not on stdout"
    context="--svg \\\\.\\pipe\\NAME beside --png b.png"
    serve_pipe "$wine" "$exe" --png b.png --svg PIPE f1
    [[ -s b.png ]] || fail "$context: no b.png"
    # Standard output a file of Windows' own, which the check for standard output compares with.
    context="--svg \\\\.\\pipe\\NAME, standard output a file"
    serve_pipe "$wine" cmd /c "Z:${exe//\//\\} --svg PIPE f1 >table.txt"
    [[ $(head -c 6 table.txt) == "step 1" ]] || fail "$context: the table is not in the file"
}

links() {
    local old=$'old\n'
    mkdir sub
    printf %s "$old" >real.svg
    printf %s "$old" >sub/deep.svg
    ln -s real.svg link.svg          # beside the file
    ln -s ../real.svg sub/up.svg     # relative to its own folder
    ln -s sub/deep.svg down.svg      # into another folder
    ln -s link.svg chain.svg         # through another link
    local cases=(
        "link.svg real.svg"
        "sub/up.svg real.svg"
        "down.svg sub/deep.svg"
        "chain.svg real.svg"
    )
    local entry name target
    for entry in "${cases[@]}"; do
        read -r name target <<<"$entry"
        context="the link $name"
        printf %s "$old" >"$target"
        run --svg "$name" f1
        [[ $status == 0 ]] || fail "$context: exit $status: $(cat err)"
        [[ -L $name ]] || fail "$context: replaced, no longer a link"
        [[ -f $target && ! -L $target ]] || fail "$context: $target is no longer a plain file"
        cmp -s "$target" "$reference" || fail "$context: $target does not hold the picture"
        [[ -z $(find . -name '.tetra-*') ]] || fail "$context: left $(find . -name '.tetra-*')"
    done
    context="a link to a FIFO"
    mkfifo fifo
    ln -s fifo tofifo.svg
    cat fifo >fromfifo &
    local reader=$!
    run --svg tofifo.svg f1
    wait_bounded "$reader" 30
    [[ $status == 0 ]] || fail "$context: exit $status: $(cat err)"
    [[ -p fifo && -L tofifo.svg ]] || fail "$context: the FIFO or the link was replaced"
    cmp -s fromfifo "$reference" || fail "$context: the reader got $(wc -c <fromfifo) bytes"
    context="a link that names no file"
    ln -s nowhere.svg dangling.svg
    run --svg dangling.svg f1
    [[ $status == 1 ]] || fail "$context: exit $status, expected 1"
    grep -q "^tetra-replay: cannot write 'dangling.svg': " err || fail "$context: said $(cat err)"
    [[ -L dangling.svg && ! -e nowhere.svg ]] || fail "$context: the link was replaced"
}

# The file's attributes as wine's attrib shows them: letters such as "A", "AH", "ASH".
attributes() {
    "$wine" attrib "$1" | tr -d '\r' | sed 's/ *Z:.*//; s/ //g' | grep -o . | sort | tr -d '\n'
}

file_attributes() {
    local old=$'old\n' file flag kept
    # A read-only file is refused as a file its user may not open for writing is on Linux.
    context="a read-only file"
    printf %s "$old" >ro.svg
    "$wine" attrib +r ro.svg
    [[ $(attributes ro.svg) == *R* ]] || fail "$context: attrib did not make it read-only"
    run --svg ro.svg f1
    [[ $status == 1 ]] || fail "$context: exit $status, expected 1"
    grep -q "^tetra-replay: cannot write 'ro.svg': " err || fail "$context: said $(cat err)"
    [[ $(cat ro.svg) == old ]] || fail "$context: changed"
    # Hidden and system files are replaced and stay so.
    for flag in H S; do
        file=$flag.svg
        context="a file with attribute $flag"
        printf %s "$old" >"$file"
        "$wine" attrib "+${flag,,}" "$file"
        kept=$(attributes "$file")
        [[ $kept == *$flag* ]] || fail "$context: attrib did not set it ($kept)"
        run --svg "$file" f1
        [[ $status == 0 ]] || fail "$context: exit $status: $(cat err)"
        cmp -s "$file" "$reference" || fail "$context: not replaced by the picture"
        [[ $(attributes "$file") == "$kept" ]] || fail "$context: attributes $(attributes "$file"), were $kept"
    done
    expect_files ro.svg H.svg S.svg
}

# Messages for names that must not reach the console as they are, beside the Linux build's: the
# same text up to the system's own reason.
messages() {
    [[ -n $host ]] || { fail "no Linux tetra-replay given"; return; }
    local long
    long=$(printf 'M%.0s' $(seq 264))
    local names=($'nodir/\e[31mred.png' "$long" 'back\slash/x.png' "нет/$long")
    local name linux windows
    for name in "${names[@]}"; do
        context="the name $(printf %q "$name")"
        "$host" --png "$name" f1 >/dev/null 2>linux.err
        linux=$(sed 's/\(cannot write .*\): .*/\1/' linux.err)
        run --png "$name" f1
        [[ $status == 1 ]] || fail "$context: exit $status"
        windows=$(tr -d '\r' <err | sed 's/\(cannot write .*\): .*/\1/')
        [[ $windows == "$linux" ]] || fail "$context: said [$windows], Linux [$linux]"
    done
}

closed_pipe() {
    context="a closed pipe"
    "$wine" "$exe" --json 'f1*100000' 2>err | head -c 1 >head.out
    [[ -s head.out ]] || fail "$context: nothing read"
    tr -d '\r' <err | grep -qx "tetra-replay: cannot write to standard output: Broken pipe" ||
        fail "$context: said $(cat err)"
}

lone_surrogate() {
    # A surrogate alone is valid in a Windows file name but is no Unicode text: refused, shown by
    # its three bytes (U+D800 is ED A0 80, U+DFFF is ED BF BF). A pair is one character.
    local cases=(
        'a\uD800.png' "'a\\xed\\xa0\\x80.png'"
        '\uDFFFb.png' "'\\xed\\xbf\\xbfb.png'"
        '\uDE00\uD83D.png' "'\\xed\\xb8\\x80\\xed\\xa0\\xbd.png'"
    )
    local i
    for ((i = 0; i < ${#cases[@]}; i += 2)); do
        context="the name ${cases[i]}"
        "$wine" "$helper" run "$exe" --png "${cases[i]}" --svg b.svg f1 >out 2>err
        status=$?
        [[ $status == 1 ]] || fail "$context: exit $status, expected 1"
        grep -qF "tetra-replay: cannot write ${cases[i + 1]}: " err || fail "$context: said $(cat err)"
        cmp -s b.svg "$reference" || fail "$context: the other picture was not written"
        expect_files b.svg
        rm b.svg
    done
    context="the name \uD83D\uDE00.png, a pair"
    "$wine" "$helper" run "$exe" --png '\uD83D\uDE00.png' f1 >out 2>err
    status=$?
    [[ $status == 0 ]] || fail "$context: exit $status: $(cat err)"
    expect_files $'\xf0\x9f\x98\x80.png'
}

console() {
    # wine's console on a terminal of its own: what it shows is read back from its screen.
    context="Cyrillic in a console"
    local folder="нет папки" command
    command=$(printf '%q ' "$wine" "$helper" run --console screen "$exe" --svg "$folder/рисунок.svg" f1)
    timeout 120 script -qec "$command" typescript >script.out 2>&1
    status=$?
    [[ $status == 1 ]] || fail "$context: exit $status: $(cat script.out)"
    grep -q "^tetra-replay: cannot write '$folder/рисунок.svg': " screen ||
        fail "$context: the screen shows $(grep tetra-replay screen)"
    grep -qx "step 1: F1 (code 112)" screen || fail "$context: no table on the screen"
}

# strace stops the program as it enters its first fsync (its FlushFileBuffers), the picture
# complete under its temporary name; the name is then given to something else, and the program
# let go on. What took the name is kept: a link's own file is not done away with. A name only
# freed gets the picture.
name_taken() {
    local what job
    for what in link file nothing; do
        context="the name taken by a $what while the picture is written"
        [[ $what == nothing ]] && context="the old file removed while the picture is written"
        rm -f t.svg other.svg
        printf 'old\n' >t.svg
        strace -o /dev/null -e trace=fsync -e inject=fsync:signal=SIGSTOP:when=1 \
            "$wine" "$exe" --svg t.svg f1 >out 2>err &
        job=$!
        for _ in $(seq 600); do
            compgen -G '.tetra-*' >/dev/null && break
            kill -0 "$job" 2>/dev/null || break
            sleep 0.05
        done
        compgen -G '.tetra-*' >/dev/null || fail "$context: no temporary file appeared"
        rm t.svg
        printf theirs >other.svg
        case $what in
            link) ln -s other.svg t.svg ;;
            file) mv other.svg t.svg ;;
            nothing) rm other.svg ;;
        esac
        # Until it ends: a SIGCONT that comes before the stop itself is simply sent again.
        for _ in $(seq 600); do
            kill -0 "$job" 2>/dev/null || break
            pkill -CONT -P "$job"
            sleep 0.05
        done
        kill "$job" 2>/dev/null
        wait "$job"
        status=$?
        if [[ $what == nothing ]]; then
            [[ $status == 0 ]] || fail "$context: exit $status: $(cat err)"
            cmp -s t.svg "$reference" || fail "$context: t.svg does not hold the picture"
            expect_files t.svg
            continue
        fi
        [[ $status == 1 ]] || fail "$context: exit $status, expected 1: $(cat err)"
        grep -q "^tetra-replay: cannot write 't.svg': " err || fail "$context: said $(cat err)"
        if [[ $what == link ]]; then
            [[ -L t.svg && $(cat other.svg 2>/dev/null) == theirs ]] ||
                fail "$context: the link or its file was not kept"
            expect_files t.svg other.svg
        else
            [[ ! -L t.svg && $(cat t.svg) == theirs ]] || fail "$context: the file was not kept"
            expect_files t.svg
        fi
    done
}

case $case in
    two_names | named_pipe | links | file_attributes | messages | closed_pipe | lone_surrogate | console | name_taken)
        "$case" ;;
    *) echo "no case $case" >&2; exit 2 ;;
esac
if ((failures > 0)); then
    echo "$case: $failures failures" >&2
    exit 1
fi
echo "$case: all checks passed"
