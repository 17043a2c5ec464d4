#!/usr/bin/env bash
# Builds everything and runs every test twice: in the normal build and in a
# build with AddressSanitizer and UndefinedBehaviorSanitizer. Then builds the
# libFuzzer targets with clang and runs each for a short while, checks the
# install, the Debian package and the content pipeline, runs the Windows
# build's tests under wine and the arm64 build's under qemu, and makes the
# release artefacts, whose tools run natively, under qemu (arm64) and under
# wine.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh test
jobs=$(nproc)
for preset in default sanitize; do
  echo "== $preset build"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  echo "== $preset tests"
  ctest --preset "$preset" -j "$jobs" </dev/null
done
echo "== fuzz targets, 20 s each"
bash scripts/fuzz.sh 20
echo "== install, package and content pipeline"
bash scripts/package-check.sh build
echo "== Windows build, tests under wine"
bash scripts/test-windows.sh
echo "== arm64 build, tests under qemu"
bash scripts/test-arm64.sh
echo "== release artefacts, checked on each system"
bash scripts/release.sh
