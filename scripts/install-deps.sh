#!/usr/bin/env bash
# Installs what the suite needs on Debian 12 (run as root). Does nothing when
# everything is already there.
#
#   bash scripts/install-deps.sh         building and running the tools
#   bash scripts/install-deps.sh test    also the tests, fuzzing and packaging
#   bash scripts/install-deps.sh bench   also the benchmarks (bench/latency.sh,
#                                        bench/palette_quality.sh)
#   bash scripts/install-deps.sh windows also the Windows cross-build and its tests
#                                        under wine (scripts/test-windows.sh)
#   bash scripts/install-deps.sh arm64   also the arm64 cross-build and its tests
#                                        under qemu (scripts/test-arm64.sh)
#   bash scripts/install-deps.sh release also the release artefacts (scripts/release.sh)
set -euo pipefail
packages=(cmake ninja-build g++ pkg-config libstb-dev zlib1g-dev gforth)
if [ "${1-}" = test ]; then
  # GoogleTest; clang with libFuzzer for the fuzz targets; man-db, dpkg-dev
  # and file to check the manual pages and build the Debian package;
  # e2fsprogs and mount (losetup) for the fault tests' small ext2 disk; ImageMagick
  # makes the JPEG and GIF artwork of the README walk-through test.
  packages+=(libgtest-dev clang libclang-rt-14-dev man-db dpkg-dev file e2fsprogs mount imagemagick)
elif [ "${1-}" = bench ]; then
  # hyperfine and /usr/bin/time to time whole runs, ImageMagick and cpp as the
  # alternatives, Google Benchmark for the microbenchmarks; pngquant and
  # Pillow, the quantizers palgen is measured against, and the packages of
  # the palette benchmark's real pictures (bench/palette_images.txt).
  packages+=(hyperfine imagemagick time cpp python3 libbenchmark-dev pngquant python3-pil
             crawl-tiles-data frozen-bubble-data pingus-data freeciv-data mate-backgrounds
             desktop-base)
elif [ "${1-}" = windows ]; then
  # mingw-w64 (posix threads) and its zlib for the .exe files, wine to run
  # them, and GoogleTest's sources, built for Windows with the tests.
  packages+=(g++-mingw-w64-x86-64-posix libz-mingw-w64-dev wine wine64 googletest)
elif [ "${1-}" = arm64 ]; then
  # Debian's cross compiler, zlib of the arm64 architecture (multiarch),
  # qemu to run the programs, and GoogleTest's sources, built for arm64 with
  # the tests.
  packages+=(g++-aarch64-linux-gnu zlib1g-dev:arm64 qemu-user-static googletest)
  if ! dpkg --print-foreign-architectures | grep -qx arm64; then
    dpkg --add-architecture arm64
  fi
elif [ "${1-}" = release ]; then
  # The arm64 tools: Debian's cross compiler, zlib of the arm64 architecture
  # (multiarch) and qemu to run them; the Windows tools: mingw-w64, its zlib
  # and wine to run them; git for the commit time, zip for the Windows
  # archive, mandoc for the manual pages as HTML, dpkg-dev and file for the
  # Debian package.
  packages+=(git g++-aarch64-linux-gnu zlib1g-dev:arm64 qemu-user-static
             g++-mingw-w64-x86-64-posix libz-mingw-w64-dev wine wine64 zip unzip mandoc
             dpkg-dev file)
  if ! dpkg --print-foreign-architectures | grep -qx arm64; then
    dpkg --add-architecture arm64
  fi
fi
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -q
  apt-get install -y -q --no-install-recommends "${missing[@]}" </dev/null
fi
