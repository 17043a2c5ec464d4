#!/usr/bin/env bash
# The quick start: installs what building and running need, builds only the
# tools (no tests) into build-tools/, and runs every tool on the bundled
# examples under examples/, writing every output under out/examples/.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake --preset tools >/dev/null
cmake --build --preset tools -j "$(nproc)"
bin="$PWD/build-tools/bin"
ex="$PWD/examples"
out="$PWD/out/examples"
rm -rf "$out"
mkdir -p "$out"
cd "$out"
run() { echo "\$ $*"; "$@" </dev/null; }

echo "== mask tools"
run "$bin/stencilgen" mask.bin new "$ex/door.bmp" "$ex/mspaint.pal" 0 0 0 10 20
run "$bin/stencilgen2" mask.bin add "$ex/door.bmp" "$ex/mspaint.pal" 0 4 2 16 12 30 40
run "$bin/stencilgen3" mask.bin add "$ex/door.bmp" "$ex/mspaint.pal" 0 1 50 60
run "$bin/stencildump" mask.bin m

echo "== picture tools"
run "$bin/tilegen" door.pic "$ex/door.bmp" "$ex/mspaint.pal"
run "$bin/tilegen2" door2.pic "$ex/door.bmp" "$ex/mspaint.pal"
run "$bin/tiledump" door.pic "$ex/mspaint.pal" door.png
run "$bin/tilegen" door-again.pic door.png "$ex/mspaint.pal"
cmp door.pic door-again.pic && echo "door-again.pic is door.pic"

echo "== skin definition tools"
run "$bin/schemegen" skindef.bin new 1 2 3 4 5 6 7 8 9 "(" 10 11 ")" "(" ")"
run "$bin/schemegen" skindef.bin add 120 0 65535 4 5 6 7 8 9 "(" 3 ")" "(" 7 300 ")"
run "$bin/schemedump" skindef.bin

echo "== monster graphics"
# Picture names in the definition file are taken from the current directory.
(cd "$ex" && run "$bin/beastpack" "$out/amg.bin" beast-amg.ini)
run "$bin/beastdump" amg.bin beast
run "$bin/beastpack" amg-again.bin beast.ini
cmp amg.bin amg-again.bin && echo "amg-again.bin is amg.bin"

echo "== vesk: compile to Forth, then run on gforth (prints 55 9 5 120)"
echo "\$ $bin/veskc $ex/hello.vesk > hello.fs"
"$bin/veskc" "$ex/hello.vesk" >hello.fs </dev/null
run "$bin/veskrun" "$ex/hello.vesk"

echo "== outputs, in $out"
ls -l "$out"
