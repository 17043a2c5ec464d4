#!/usr/bin/env bash
# Builds the tools and runs them on the bundled examples under examples/,
# writing every output under out/examples/.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake --preset default >/dev/null
cmake --build --preset default -j "$(nproc)"
out="$PWD/out/examples"
bash scripts/run-examples.sh build/bin "$out"

echo "== outputs"
ls -l "$out"
