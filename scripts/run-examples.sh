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
#
# A Windows build (BIN_DIR holds NAME.exe) runs under wine (TARNWICK_WINE,
# Debian's /usr/lib/wine/wine64 when unset; WINEPREFIX and WINEDEBUG as the
# caller sets them); veskrun, which needs bash and gforth, is left out there.
set -euo pipefail
bin=$(cd "${1:?usage: run-examples.sh BIN_DIR OUT_DIR}" && pwd)
out=${2:?usage: run-examples.sh BIN_DIR OUT_DIR}
ex=$(cd "$(dirname "$0")/../examples" && pwd)
runner=()
exe=
if [ -e "$bin/stencilgen.exe" ]; then
  runner=("${TARNWICK_WINE:-/usr/lib/wine/wine64}")
  exe=.exe
fi
rm -rf "$out"
mkdir -p "$out"
out=$(cd "$out" && pwd)
cd "$out"

# The command line as shown: the tool's name, then the arguments with the
# examples and output folders by name.
show() {
  local tool=$1 arg shown=()
  shift
  for arg in "$@"; do
    arg=${arg/#$ex\//examples/}
    shown+=("${arg/#$out\//out/}")
  done
  echo "\$ $tool ${shown[*]}"
}
run() {
  show "$@"
  local tool=$1
  shift
  "${runner[@]}" "$bin/$tool$exe" "$@" </dev/null 2>&1
}

echo "== mask tools"
run stencilgen mask.bin new "$ex/door.bmp" "$ex/mspaint.pal" 0 0 0 10 20
run stencilgen2 mask.bin add "$ex/door.bmp" "$ex/mspaint.pal" 0 4 2 16 12 30 40
run stencilgen3 mask.bin add "$ex/door.bmp" "$ex/mspaint.pal" 0 1 50 60
run stencildump mask.bin m

echo "== picture tools"
run tilegen door.pic "$ex/door.bmp" "$ex/mspaint.pal"
run tilegen2 door2.pic "$ex/door.bmp" "$ex/mspaint.pal"
run tiledump door.pic "$ex/mspaint.pal" door.png
run tilegen door-again.pic door.png "$ex/mspaint.pal"
cmp door.pic door-again.pic && echo "door-again.pic is door.pic"

echo "== skin definition tools"
run schemegen skindef.bin new 1 2 3 4 5 6 7 8 9 "(" 10 11 ")" "(" ")"
run schemegen skindef.bin add 120 0 65535 4 5 6 7 8 9 "(" 3 ")" "(" 7 300 ")"
run schemedump skindef.bin

echo "== monster graphics"
# Picture names in the definition file are taken from the current directory.
(cd "$ex" && run beastpack "$out/amg.bin" beast-amg.ini)
run beastdump amg.bin beast
run beastpack amg-again.bin beast.ini
cmp amg.bin amg-again.bin && echo "amg-again.bin is amg.bin"

echo "== vesk: compile to Forth, then run on gforth (prints 55 9 5 120)"
# Run beside the source, so that the name in the Forth text's header is
# hello.vesk wherever the checkout lies.
show veskc hello.vesk "> out/hello.fs"
(cd "$ex" && "${runner[@]}" "$bin/veskc$exe" hello.vesk) >hello.fs </dev/null
if [ -z "$exe" ]; then
  run veskrun "$ex/hello.vesk"
fi
