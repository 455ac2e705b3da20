#!/usr/bin/env bash
# tetra-replay.exe's framed pictures, GIFs and tables under wine against the Linux build's: the
# GIFs decode (by Pillow) to the same frames, places and delays, the PNGs to the same pixels and
# transparency, the SVGs and tables are the same bytes; and a cropped picture of nothing but
# background (the button face made black, the colour of the lines) is refused. A background of
# their own keeps the two systems' button faces out of the comparisons.
# Usage: replay_outputs_test.sh WINE TETRA-REPLAY.EXE LINUX-TETRA-REPLAY   (with WINEPREFIX set)
set -uo pipefail
wine=$1 exe=$2 host=$3
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=tests/windows/replay_checks.sh
source "$here/replay_checks.sh"
work=$(mktemp -d "${TMPDIR:-/tmp}/replay-outputs.XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1

# What Pillow decodes a picture to: per frame its place, delay and disposal, then its RGBA
# pixels (transparent ones as 0), one line each.
decoded() {
    /usr/bin/python3 - "$1" <<'EOF'
import sys
from PIL import Image
image = Image.open(sys.argv[1])
print(image.format, image.size, getattr(image, "n_frames", 1), image.info.get("loop"))
for k in range(getattr(image, "n_frames", 1)):
    image.seek(k)
    print(k, image.tile[0][1] if image.tile else None, image.info.get("duration"),
          getattr(image, "disposal_method", None))
    pixels = image.convert("RGBA").getdata()
    print(hash(tuple(p if p[3] else (0, 0, 0, 0) for p in pixels)))
EOF
}

keys="f1*3 f2 enter x f1"
cases=(
    "--gif a.gif --background white --delay 50"
    "--gif a.gif --background none --crop --scale 2"
    "--gif a.gif --background #336699 --crop=0 --delay 2000"
    "--png a.png --background none --crop --scale 3"
    "--png a.png --background white --scale 2"
)
for options in "${cases[@]}"; do
    file=${options#--* }
    file=${file%% *}
    # shellcheck disable=SC2086 # the words are the arguments
    "$host" $options $keys >/dev/null 2>linux.err || fail "'$options': Linux: $(cat linux.err)"
    decoded "$file" >linux.decoded || fail "'$options': Pillow cannot read Linux's $file"
    rm -f "$file"
    # shellcheck disable=SC2086
    "$wine" "$exe" $options $keys >/dev/null 2>windows.err || fail "'$options': $(cat windows.err)"
    decoded "$file" >windows.decoded || fail "'$options': Pillow cannot read tetra-replay.exe's $file"
    cmp -s linux.decoded windows.decoded ||
        fail "'$options': decoded unlike Linux's: $(diff linux.decoded windows.decoded | head -5)"
    rm -f "$file"
done

# Text: the same bytes.
options="--svg a.svg --csv a.csv --markdown a.md --latex a.tex --background white --crop"
mkdir linux windows
# shellcheck disable=SC2086
(cd linux && "$host" $options $keys >/dev/null) || fail "Linux: $options"
# shellcheck disable=SC2086
(cd windows && "$wine" "$exe" $options $keys >/dev/null) || fail "tetra-replay.exe: $options"
for file in a.svg a.csv a.md a.tex; do
    cmp -s "linux/$file" "windows/$file" || fail "$file differs from Linux's"
done
"$host" --csv - $keys >linux.csv
"$wine" "$exe" --csv - $keys >windows.csv
cmp -s linux.csv windows.csv || fail "--csv - differs from Linux's"

# Black lines on a black button face: nothing to crop to. Each picture is refused, the table
# is still written. The face is made black in a prefix of the test's own, the shared one's
# registry copied with its ButtonFace changed, its drive_c the shared one's, with a wine server
# of its own (about a second): the other tests' pictures keep their face meanwhile.
black=$work/black-prefix
mkdir -p "$black/dosdevices"
cp "$WINEPREFIX"/*.reg "$WINEPREFIX/.update-timestamp" "$black/"
ln -s "$WINEPREFIX/drive_c" "$black/drive_c"
ln -s ../drive_c "$black/dosdevices/c:"
ln -s / "$black/dosdevices/z:"
sed -i 's/^"ButtonFace"="[0-9 ]*"$/"ButtonFace"="0 0 0"/' "$black/user.reg"
grep -qx '"ButtonFace"="0 0 0"' "$black/user.reg" || fail "no ButtonFace in the prefix's user.reg"
env -u DISPLAY WINEPREFIX="$black" "$wine" "$exe" --crop --png e.png --gif e.gif --csv e.csv f1 \
    >out 2>err
status=$?
WINEPREFIX=$black wineserver -k 2>/dev/null
[[ $status == 1 ]] || fail "a black face: exit $status"
for file in e.png e.gif; do
    grep -qxF "tetra-replay: cannot write '$file': the picture holds nothing but its background, so --crop keeps nothing" <(tr -d '\r' <err) ||
        fail "a black face: no message for $file: $(cat err)"
    [[ ! -e $file ]] || fail "a black face: $file is written"
done
[[ -s e.csv && -s out ]] || fail "a black face: the tables are not written"

if ((failures > 0)); then
    echo "$failures failures" >&2
    exit 1
fi
echo "tetra-replay.exe's framed pictures, GIFs and tables match the Linux tetra-replay's"
