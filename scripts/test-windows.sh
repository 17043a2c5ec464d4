#!/usr/bin/env bash
# Cross-builds the tools and the tests for 64-bit Windows (preset windows,
# into build-windows/) with Debian's mingw-w64 and runs the tests under wine:
# the unit and end-to-end tests through ctest (wine is the build's
# CMAKE_CROSSCOMPILING_EMULATOR) and the bundled examples, byte for byte
# against tests/golden/examples/.
#
#   bash scripts/test-windows.sh [CTEST ARGS...]
#
# wine keeps its prefix inside the build tree (build-windows/wineprefix:
# otherwise it makes about 700 MB in the home folder), prints nothing of its
# own (WINEDEBUG=-all), and its server is started and kept alive
# (`wineserver -p`) before the tests, so no test pays for a cold start.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh windows
jobs=$(nproc)
cmake --preset windows >/dev/null
cmake --build --preset windows -j "$jobs"

export WINEPREFIX="$PWD/build-windows/wineprefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
mkdir -p "$WINEPREFIX"
# The server first, kept alive, then the prefix's services (wineboot): a
# service that the first test started would hold that test's output pipe
# open, and ctest would wait for it to the time limit.
wineserver -p || true  # fails when a server of this prefix runs already
/usr/lib/wine/wine64 wineboot --init >/dev/null 2>&1 </dev/null || true
trap 'wineserver -k 2>/dev/null || true' EXIT
ctest --preset windows -j "$jobs" "$@" </dev/null
