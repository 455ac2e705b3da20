#!/usr/bin/env bash
# Builds everything and runs every test: unit tests, tetra-replay's tests and the window tests
# in a real X server, then the whole suite again under AddressSanitizer and
# UndefinedBehaviorSanitizer, then the form description fuzzer for a bounded time, then the web
# page: built with emscripten, its unit tests under node, the page in headless Chromium, and its
# zip; then the Windows build: cross-built with mingw-w64, its tests under wine, and its zip.
# Installs what is missing first: the build tools and libraries of run.sh, GoogleTest and
# Google Benchmark, Xvfb, xdotool and x11-utils (the X server, key events and window queries of
# the window tests), openbox (a window manager that reports its frame, for the placement test),
# libx11-dev (the tests' pixel read-back helper), libxtst-dev, libxext-dev and libxdamage-dev
# (the benchmarks' key presses, raw Xlib window and first-frame timer), libxss-dev and
# dbus-daemon (the screen-saver test's look at the X server's saver, and a session bus of the
# tests' and the start-up benchmark's own), strace (holds
# tetra-replay in a system call for its signal tests), clang with its fuzzer runtime,
# clang-format, clang-tidy and shellcheck (the checks of the sources and scripts under CI),
# mingw-w64 with wine (the line tests' reference, the Windows GDI's own lines, and the Windows
# build), GoogleTest's sources (the Windows unit tests), unzip (the zips' listings), perl (holds
# apt's lock in the apt lock test), emscripten (the web build; it brings node), chromium and
# python3-websocket (the page's tests over the DevTools protocol), sway, wtype and grim (the
# window tests on Wayland: a headless compositor, its key events and its screenshots), groff-base (reads the manual pages as man does, for their check), libgif-dev
# (tetra-replay's animations), python3-pil, python3-markdown and texlive-latex-base (Pillow,
# Python-Markdown and pdflatex read back its GIFs and tables), dpkg-dev (cpack's
# dpkg-shlibdeps), lintian, desktop-file-utils and debootstrap (the Debian package's checks and
# its install on a fresh Debian 12), file (the installed pictures' sizes), librsvg2-bin and
# hicolor-icon-theme (the desktop icon's SVG drawn, and the icon theme's sizes). The release
# build follows the main one, then the Debian package. With CI=true, warnings are errors in
# every build, and the formatting, the scripts (shellcheck) and the Linux sources (clang-tidy,
# the project's .clang-tidy) are checked. With --install-only it stops once the packages are
# there.
set -euo pipefail
cd "$(dirname "$0")"
tools/install-packages.sh cmake g++ make pkg-config libsdl2-dev libpng-dev libgif-dev libgtest-dev libbenchmark-dev \
    xvfb xdotool x11-utils openbox libx11-dev libxtst-dev libxext-dev libxdamage-dev libxss-dev \
    dbus-daemon strace clang \
    libclang-rt-dev clang-format clang-tidy shellcheck g++-mingw-w64-x86-64-posix wine wine64 \
    googletest unzip perl emscripten chromium python3-websocket sway wtype grim groff-base \
    python3-pil python3-markdown texlive-latex-base dpkg-dev lintian desktop-file-utils debootstrap \
    file librsvg2-bin hicolor-icon-theme
[[ ${1:-} == --install-only ]] && exit 0

jobs=$(nproc)
werror=OFF
if [[ ${CI:-} == true ]]; then
    werror=ON
    echo "== formatting"
    find app bench drawing geometry platform replay tests tools \( -name '*.cpp' -o -name '*.h' \) \
        -print0 | xargs -0 clang-format --dry-run --Werror
    echo "== shell scripts"
    # Every script of the tree, wherever it is, but none of what builds or packages leave.
    find . \( -name .git -o -name build -o -name node_modules \) -prune -o -name '*.sh' -print0 |
        xargs -0 shellcheck -x -S warning .ci/run
fi

echo "== build and test"
cmake --preset main -DTETRA_WERROR=$werror >/dev/null
cmake --build --preset main -j"$jobs"
ctest --preset main -j"$jobs"

if [[ ${CI:-} == true ]]; then
    echo "== clang-tidy over the Linux sources"
    # Every source of the tree that the main build compiles (its compile_commands.json), none
    # that it generates.
    run-clang-tidy -p build/main -j"$jobs" -quiet "^$PWD/(?!build/)" >build/main/clang-tidy.log 2>&1 ||
        { cat build/main/clang-tidy.log; exit 1; }
    if grep -E 'warning:|error:' build/main/clang-tidy.log; then
        echo "clang-tidy: the findings above"
        exit 1
    fi
fi

echo "== release build (./run.sh's, here with the tests and benchmarks)"
cmake --preset release -DTETRA_WERROR=$werror -DTETRA_TESTS=ON -DTETRA_BENCH=ON >/dev/null
cmake --build --preset release -j"$jobs"

echo "== the Debian package: lintian, then installed on a fresh Debian 12 and removed"
start=$SECONDS
cmake --preset deb -DTETRA_WERROR=$werror >/dev/null
cmake --build --preset deb -j"$jobs"
rm -f build/deb/tetra_*.deb
cpack --preset deb | tail -n 1
if [[ $(id -u) == 0 ]]; then
    tests/package/install_test.sh build/deb build/fresh-debian
    tests/package/apt_lock_test.sh build/fresh-debian
else
    echo "Not root: the package's install test and the apt lock test are left out (they need chroot)"
fi
echo "Debian package build and tests: $((SECONDS - start)) s"

echo "== build and test with AddressSanitizer and UndefinedBehaviorSanitizer"
cmake --preset sanitize -DTETRA_WERROR=$werror >/dev/null
cmake --build --preset sanitize -j"$jobs"
ctest --preset sanitize -j"$jobs"

echo "== fuzz the form description reader for ${FUZZ_SECONDS:=60} s"
cmake --preset fuzz -DTETRA_WERROR=$werror >/dev/null
cmake --build --preset fuzz -j"$jobs"
mkdir -p build/fuzz/corpus
cp app/TFORM1.form build/fuzz/corpus/
build/fuzz/tests/fuzz/form-description-fuzz -max_total_time="$FUZZ_SECONDS" -print_final_stats=1 \
    build/fuzz/corpus 2>&1 | tail -n 12

echo "== web page build and tests"
start=$SECONDS
# The page's pictures are compared with the Linux tetra-replay built above.
cmake --preset web -DTETRA_WERROR=$werror -DTETRA_HOST_REPLAY="$PWD/build/main/replay/tetra-replay" \
    -DTETRA_HOST_PNG_PIXELS="$PWD/build/main/tests/support/png-pixels" \
    -DTETRA_HOST_FORM_FACTS="$PWD/build/main/tools/form-facts" >/dev/null
cmake --build --preset web -j"$jobs"
ctest --preset web -j"$jobs"
cpack --preset web | tail -n 1
echo "Web build, tests and zip: $((SECONDS - start)) s"

echo "== Windows build and tests"
start=$SECONDS
# tetra-replay.exe is compared with the Linux tetra-replay built above, tetra.exe's window is
# read back with the Linux build's xprobe, the pictures with its png-pixels, the form's facts
# are its form-facts', and the icon is written by its icon tool.
cmake --preset windows -DTETRA_WERROR=$werror -DTETRA_HOST_REPLAY="$PWD/build/main/replay/tetra-replay" \
    -DTETRA_HOST_XPROBE="$PWD/build/main/tests/support/xprobe" \
    -DTETRA_HOST_PNG_PIXELS="$PWD/build/main/tests/support/png-pixels" \
    -DTETRA_HOST_FORM_FACTS="$PWD/build/main/tools/form-facts" \
    -DTETRA_HOST_ICON_TO_ICO="$PWD/build/main/tools/icon-to-ico" >/dev/null
cmake --build --preset windows -j"$jobs"
ctest --preset windows -j"$jobs"
cpack --preset windows | tail -n 1
echo "Windows build, tests and zip: $((SECONDS - start)) s"
echo "== all tests passed"
