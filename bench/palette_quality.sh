#!/usr/bin/env bash
# The palette benchmark: palgen's 16 colours for real pictures (game sprites,
# tiles and menus, photos and wallpapers from Debian's packages, listed in
# bench/palette_images.txt) against pngquant, ImageMagick and Pillow, by the
# error of every pixel mapped to its nearest palette colour and mapped through
# the engine's lookup, with the time of each (palette_quality.py says how).
#
#   bash bench/palette_quality.sh [NAME] [ROUNDS] [BASELINE]
#
# Installs the pictures' packages and the comparators (install-deps.sh bench),
# builds palgen and palette_error as released (build-palette/, Release),
# writes the pictures to a scratch folder and leaves the tables in
# bench/results/palette-quality-NAME.txt (NAME defaults to "latest"). ROUNDS
# (default 5) runs of each timed command per picture. BASELINE, a folder with
# another palgen (an older version, say), is measured beside it.
set -euo pipefail
cd "$(dirname "$0")/.."
name=${1:-latest}
rounds=${2:-5}
baseline=${3:+$(cd "$3" && pwd)}

bash scripts/install-deps.sh bench

build=build-palette
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTARNWICK_TESTS=OFF >/dev/null
cmake --build "$build" -j2 --target palgen palette_error

work=$(mktemp -d /dev/shm/tarnwick-palettes.XXXXXX)
trap 'rm -rf "$work"' EXIT
/usr/bin/python3 bench/palette_quality.py "$build/bin" bench/palette_images.txt "$work" bench/results \
  "$name" "$rounds" $baseline
