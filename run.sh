#!/usr/bin/env bash
# Builds the program (and tetra-replay) and starts it in a window. Installs what is missing first:
#   cmake, g++, make, libsdl2-dev (the window), libpng-dev and libgif-dev (tetra-replay's
#   pictures and animations).
set -euo pipefail
cd "$(dirname "$0")"
tools/install-packages.sh cmake g++ make pkg-config libsdl2-dev libpng-dev libgif-dev
cmake --preset release -DTETRA_TESTS=OFF -DTETRA_BENCH=OFF >/dev/null
cmake --build --preset release -j"$(nproc)"
exec build/release/app/tetra
