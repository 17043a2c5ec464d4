#!/usr/bin/env bash
# Cross-builds the tools and the tests for 64-bit ARM Linux (preset arm64,
# into build-arm64/) with Debian's aarch64 compiler and runs the tests under
# qemu-aarch64-static: ctest starts every test program through it (the
# build's CMAKE_CROSSCOMPILING_EMULATOR) and the test programs start the
# tools through it in turn, so the machine needs no binfmt_misc entry for
# arm64 programs. Tests that cannot work under a user-mode emulator skip
# themselves there and say why.
#
#   bash scripts/test-arm64.sh [CTEST ARGS...]
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh arm64
jobs=$(nproc)
cmake --preset arm64 >/dev/null
cmake --build --preset arm64 -j "$jobs"
ctest --preset arm64 -j "$jobs" "$@" </dev/null
