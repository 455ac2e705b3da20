#!/usr/bin/env bash
# The Debian package as a user gets it: lintian's judgement of it, then `apt-get install
# ./tetra_….deb` on a freshly made minimal Debian 12 (tools/fresh-root.sh), the programs run
# there, the files it installed checked from outside, and `apt-get remove` leaving nothing of it.
# Usage: tests/package/install_test.sh BUILD DIR     (as root; needs the network for apt)
#   BUILD: the build folder cpack made the one tetra_*.deb in; DIR: the fresh system's folder,
#   kept for the next run (its base system is made once).
set -euo pipefail

fail() { echo "FAIL: $*" >&2; exit 1; }
(($# == 2)) || { sed -n 's/^# Usage: //p' "$0" >&2; exit 2; }
[[ $(id -u) == 0 ]] || fail "needs root (debootstrap, mounts, chroot)"
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
build=$(realpath "$1")
dir=$(realpath -m "$2")
debs=("$build"/tetra_*.deb)
((${#debs[@]} == 1)) && [[ -f ${debs[0]} ]] || fail "not one tetra_*.deb in $build: ${debs[*]}"
deb=${debs[0]}
name=$(basename "$deb")
start=$SECONDS

echo "== lintian $name"
# Infos are shown, and pass; so does lintian's notice that it runs as root.
lintian_status=0
report=$(lintian --fail-on error,warning --display-info "$deb" 2>&1) || lintian_status=$?
grep -v "running with root privileges" <<<"$report" || true
((lintian_status == 0)) || fail "lintian finds errors or warnings"

echo "== cmake --install installs what the package holds"
mapfile -t files < <(dpkg-deb --fsys-tarfile "$deb" | tar -t | sed 's,^\./,/,' | grep -v '/$' | sort)
rm -rf "$dir/cmake-install"
DESTDIR=$dir/cmake-install cmake --install "$build" --prefix /usr >/dev/null
installed=$(cd "$dir/cmake-install" && find . ! -type d | sed 's,^\.,,' | sort)
[[ $installed == "$(printf '%s\n' "${files[@]}")" ]] ||
    fail "cmake --install differs from the package: $(diff <(echo "$installed") <(printf '%s\n' "${files[@]}"))"
rm -rf "$dir/cmake-install"

echo "== a fresh Debian 12 in $dir"
# shellcheck source=tools/fresh-root.sh
source "$source_dir/tools/fresh-root.sh"
fresh_root_new "$dir" 1800
root=$dir/root
cp "$deb" "$root/tmp/"

echo "== apt-get install ./$name"
# shellcheck disable=SC2016
fresh_root_run "$root" '
set -euo pipefail
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
cd /tmp
apt-get install -y -qq "./$1" >/tmp/apt-install.log || { cat /tmp/apt-install.log; exit 1; }
dpkg --verify tetra
tetra-replay --version
tetra-replay --png /tmp/f1.png --svg /tmp/f1.svg f1 >/dev/null
' inside "$name"

echo "== what it installed"
# Every file of the package is there (dpkg --verify checked their contents).
for f in "${files[@]}"; do
    [[ -e $root$f ]] || fail "$f was not installed"
done
printf '%s\n' "${files[@]}"
cmp -s "$source_dir/README.md" "$root/usr/share/doc/tetra/README.md" || fail "README.md differs"
# The picture: a PNG of the window's size, and the same SVG as the build's own tetra-replay.
size=$(file -b "$source_dir/tests/unit/replay-f1.png" | grep -oE '[0-9]+ x [0-9]+') ||
    fail "no size read from the unit tests' picture of one turn"
file -b "$root/tmp/f1.png" | grep -q "^PNG image data, $size," ||
    fail "the picture is not a $size PNG: $(file -b "$root/tmp/f1.png")"
"$build/replay/tetra-replay" --svg "$dir/f1.svg" f1 >/dev/null
cmp -s "$dir/f1.svg" "$root/tmp/f1.svg" || fail "the installed tetra-replay draws another SVG"
# The menu entry: valid without a hint, naming an installed program and icon.
entry=$root/usr/share/applications/tetra.desktop
report=$(desktop-file-validate "$entry" 2>&1) || fail "desktop-file-validate: $report"
[[ -z $report ]] || fail "desktop-file-validate: $report"
exec_name=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$entry")
icon_name=$(sed -n 's/^Icon=//p' "$entry")
[[ -x $root/usr/bin/$exec_name ]] || fail "the entry's Exec=$exec_name is not in /usr/bin"
# The icon in each of the theme's fixed-size folders from 16 to 256 pixels (hicolor's own
# index.theme names them), at that size, and scalable.
mapfile -t sizes < <(sed -n 's,^\[\([0-9]*\)x\1/apps\]$,\1,p' /usr/share/icons/hicolor/index.theme)
checked=0
for n in "${sizes[@]}"; do
    ((n >= 16 && n <= 256)) || continue
    png=$root/usr/share/icons/hicolor/${n}x$n/apps/$icon_name.png
    file -b "$png" | grep -q "^PNG image data, $n x $n," || fail "no $n x $n icon: $(file -b "$png")"
    checked=$((checked + 1))
done
((checked >= 8)) || fail "only $checked sizes read from hicolor's index.theme"
file -b "$root/usr/share/icons/hicolor/scalable/apps/$icon_name.svg" | grep -q "^SVG " ||
    fail "no scalable icon"
for page in tetra tetra-replay; do
    gzip -t "$root/usr/share/man/man1/$page.1.gz" || fail "no man page for $page"
done
echo "icons at $checked sizes and scalable, desktop entry, man pages, README, picture: as expected"

echo "== apt-get remove tetra"
rm -f "$root/tmp/$name" "$root"/tmp/f1.* "$dir/f1.svg"
# Folders of the package stay only where another installed package still owns them.
mapfile -t folders < <(dpkg-deb --fsys-tarfile "$deb" | tar -t | sed -n 's,^\.\(/.*[^/]\)/$,\1,p')
# shellcheck disable=SC2016
fresh_root_run "$root" '
set -euo pipefail
export DEBIAN_FRONTEND=noninteractive
apt-get remove -y -qq tetra >/tmp/apt-remove.log || { cat /tmp/apt-remove.log; exit 1; }
status=$(dpkg-query -W -f="\${db:Status-Abbrev}" tetra 2>/dev/null || true)
[[ -z $status || $status == un* || $status == pn* ]] || { echo "FAIL: dpkg still has tetra: $status"; exit 1; }
for d in "$@"; do
    [[ -d $d ]] && ! dpkg-query -S "$d" >/dev/null 2>&1 && echo "FAIL: $d is left"
done
exit 0
' inside "${folders[@]}" >"$dir/left" ||
    { cat "$dir/left"; fail "apt-get remove"; }
[[ ! -s $dir/left ]] || { cat "$dir/left"; fail "folders of the package are left"; }
for f in "${files[@]}"; do
    [[ ! -e $root$f && ! -L $root$f ]] || fail "$f is left"
done
left=$(find "$root" -xdev -name '*tetra*' -print)
[[ -z $left ]] || fail "left behind: $left"
echo "nothing of it left"
echo "Package install test: $((SECONDS - start)) s"
