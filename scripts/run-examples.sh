#!/usr/bin/env bash
# Runs every tool on the bundled examples under examples/ with the tools in
# BIN_DIR, writing every output under OUT_DIR (emptied first), and prints each
# command line (the tool's name; examples/ and OUT_DIR shown by name) followed
# by what the tool printed:
#
#   bash scripts/run-examples.sh BIN_DIR OUT_DIR
#
# scripts/examples.sh runs it after a build; the test examples_golden runs it
# too and compares the outputs and the printed lines byte for byte with
# tests/golden/examples/. A tool that fails ends the run with its status.
set -euo pipefail
bin=$(cd "${1:?usage: run-examples.sh BIN_DIR OUT_DIR}" && pwd)
out=${2:?usage: run-examples.sh BIN_DIR OUT_DIR}
ex=$(cd "$(dirname "$0")/../examples" && pwd)
rm -rf "$out"
mkdir -p "$out"
out=$(cd "$out" && pwd)
cd "$out"

run() {
  local tool=$1 arg shown=()
  shift
  for arg in "$@"; do
    arg=${arg/#$ex\//examples/}
    shown+=("${arg/#$out\//out/}")
  done
  echo "\$ $tool ${shown[*]}"
  "$bin/$tool" "$@" </dev/null 2>&1
}

echo "== mask tools"
run stencilgen mask.bin new "$ex/door.bmp" "$ex/mspaint.pal" 0 0 0 10 20
run stencilgen2 mask.bin add "$ex/door.bmp" "$ex/mspaint.pal" 0 4 2 16 12 30 40
run stencilgen3 mask.bin add "$ex/door.bmp" "$ex/mspaint.pal" 0 1 50 60
run stencildump mask.bin m

echo "== picture tools"
run tilegen door.pic "$ex/door.bmp" "$ex/mspaint.pal"
run tilegen2 door2.pic "$ex/door.bmp" "$ex/mspaint.pal"

echo "== skin definition tools"
run schemegen skindef.bin new 1 2 3 4 5 6 7 8 9 "(" 10 11 ")" "(" ")"
run schemegen skindef.bin add 120 0 65535 4 5 6 7 8 9 "(" 3 ")" "(" 7 300 ")"
run schemedump skindef.bin

echo "== monster graphics"
# Picture names in the definition file are taken from the current directory.
(cd "$ex" && run beastpack "$out/amg.bin" beast-amg.ini)
