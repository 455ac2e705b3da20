#!/usr/bin/env bash
# Builds everything and runs every test: unit tests, tetra-replay's tests and the window tests
# in a real X server, then the whole suite again under AddressSanitizer and
# UndefinedBehaviorSanitizer, then the form description fuzzer for a bounded time.
# Installs what is missing first: the build tools and libraries of run.sh, GoogleTest and
# Google Benchmark, Xvfb, xdotool and x11-utils (the X server, key events and window queries of
# the window tests), openbox (a window manager that reports its frame, for the placement test),
# libx11-dev (the tests' pixel read-back helper), strace (holds tetra-replay in a system call
# for its signal tests), clang with its fuzzer runtime, clang-format, and mingw-w64 with wine
# (the line tests' reference: the Windows GDI's own lines).
# With CI=true, warnings are errors and the formatting is checked. With --install-only it stops
# once the packages are there.
set -euo pipefail
cd "$(dirname "$0")"
tools/install-packages.sh cmake g++ make pkg-config libsdl2-dev libpng-dev libgtest-dev libbenchmark-dev \
    xvfb xdotool x11-utils openbox libx11-dev strace clang libclang-rt-dev clang-format \
    g++-mingw-w64-x86-64-posix wine wine64
[[ ${1:-} == --install-only ]] && exit 0

jobs=$(nproc)
werror=OFF
if [[ ${CI:-} == true ]]; then
    werror=ON
    echo "== formatting"
    find app bench drawing geometry platform replay tests tools -name '*.cpp' -o -name '*.h' |
        xargs clang-format --dry-run --Werror
fi

echo "== build and test"
cmake -S . -B build/main -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTETRA_WERROR=$werror >/dev/null
cmake --build build/main -j"$jobs"
ctest --test-dir build/main -j"$jobs" --output-on-failure

echo "== build and test with AddressSanitizer and UndefinedBehaviorSanitizer"
cmake -S . -B build/sanitize -DCMAKE_BUILD_TYPE=Debug -DTETRA_SANITIZE=ON -DTETRA_BENCH=OFF \
    -DTETRA_WERROR=$werror >/dev/null
cmake --build build/sanitize -j"$jobs"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    LSAN_OPTIONS=suppressions="$PWD/tests/lsan.supp":print_suppressions=0 ctest --test-dir build/sanitize -j"$jobs" --output-on-failure

echo "== fuzz the form description reader for ${FUZZ_SECONDS:=60} s"
CC=clang CXX=clang++ cmake -S . -B build/fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTETRA_FUZZ=ON -DTETRA_TESTS=OFF \
    -DTETRA_BENCH=OFF -DTETRA_WINDOW=OFF -DTETRA_WERROR=$werror >/dev/null
cmake --build build/fuzz -j"$jobs" --target form-description-fuzz
mkdir -p build/fuzz/corpus
cp app/TFORM1.form build/fuzz/corpus/
build/fuzz/tests/fuzz/form-description-fuzz -max_total_time="$FUZZ_SECONDS" -print_final_stats=1 \
    build/fuzz/corpus 2>&1 | tail -n 12
echo "== all tests passed"
