#!/usr/bin/env bash
# The quick start: installs what building and running need, builds only the
# tools (no tests) into build-tools/, and runs every tool on the bundled
# examples under examples/ (scripts/run-examples.sh), writing every output
# under out/examples/.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake --preset tools >/dev/null
cmake --build --preset tools -j "$(nproc)"
out="$PWD/out/examples"
bash scripts/run-examples.sh build-tools/bin "$out"

echo "== outputs, in $out"
ls -l "$out"
