#!/usr/bin/env bash
# The whole-process latency benchmark: every tool on a typical input and on
# its largest valid input, against the floor (an empty C++ program of the same
# build), ImageMagick's remap to the same 16 colours (stencilgen, tilegen) and
# cpp -P (veskc /E); peak resident memory; the growth of tilegen, stencilgen
# and veskc with the input's size; then the microbenchmarks of the hot paths.
#
#   bash bench/latency.sh [NAME] [ROUNDS] [BASELINE]
#
# Builds into build-bench/ (the release build with the microbenchmarks),
# writes the inputs to a tmpfs folder, and leaves the table and the growth
# chart in bench/results/latency-NAME.txt and the plot in
# bench/results/latency-NAME.svg (NAME defaults to "latest"). ROUNDS (default
# 6) times 4 runs per command. BASELINE, a folder with the same programs from
# another build, is measured side by side (latency.py says how).
set -euo pipefail
cd "$(dirname "$0")/.."
name=${1:-latest}
rounds=${2:-6}
baseline=${3:+$(cd "$3" && pwd)}

bash scripts/install-deps.sh bench

build=build-bench
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARNWICK_TESTS=OFF \
  -DTARNWICK_MICROBENCH=ON >/dev/null
cmake --build "$build" -j2 --target stencilgen stencilgen2 stencilgen3 stencildump tilegen tilegen2 \
  tiledump beastpack beastdump schemegen schemedump veskc latency_floor latency_inputs
if grep -q tarnwick_microbench "$build/build.ninja"; then
  cmake --build "$build" -j2 --target tarnwick_microbench
fi

inputs=$(mktemp -d /dev/shm/tarnwick-latency.XXXXXX)
disk=$(mktemp -d "$PWD/$build/latency-disk.XXXXXX")
trap 'rm -rf "$inputs" "$disk"' EXIT
"$build/bin/latency_inputs" "$inputs" "$build/bin/veskc"
# The dump tools read what the generators write.
bin="$PWD/$build/bin"
(
  cd "$inputs"
  "$bin/tilegen" picture-typical.pic image-320x200.bmp palette.pal >/dev/null
  "$bin/tilegen" picture-largest.pic image-320x639.bmp palette.pal >/dev/null
  "$bin/beastpack" monster-typical.bin beast-typical.ini >/dev/null
  "$bin/beastpack" monster-largest.bin beast-largest.ini >/dev/null
)

/usr/bin/python3 bench/latency.py "$build/bin" "$inputs" "$disk" bench/results "$name" "$rounds" $baseline

if [ -x "$build/bin/tarnwick_microbench" ]; then
  echo
  echo "Microbenchmarks (tarnwick_microbench):"
  "$build/bin/tarnwick_microbench" --benchmark_min_time=0.2 2>/dev/null | tee -a "bench/results/latency-$name.txt"
fi
