#!/usr/bin/env bash
# Runs the bundled examples as scripts/examples.sh does (scripts/run-examples.sh)
# with the tools in BIN_DIR and compares every output file, and the printed
# lines (transcript.txt), byte for byte with the expected files beside this
# script in examples/:
#
#   bash tests/golden/check_examples.sh BIN_DIR            compare
#   bash tests/golden/check_examples.sh BIN_DIR --update   rewrite the expected files
#
# With a Windows build (BIN_DIR holds NAME.exe, run under wine) the printed
# lines of veskrun, which is not part of that build, are left out of the
# comparison.
#
# Run with --update only after a deliberate change of an output, and commit
# the new files with it.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
bin=${1:?usage: check_examples.sh BIN_DIR [--update]}
expected=$here/examples
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

bash "$here/../../scripts/run-examples.sh" "$bin" "$scratch/out" >"$scratch/transcript.txt"
mv "$scratch/transcript.txt" "$scratch/out/transcript.txt"

if [ "${2:-}" = "--update" ]; then
  rm -rf "$expected"
  cp -r "$scratch/out" "$expected"
  echo "rewrote $expected"
  exit 0
fi
if [ -e "$bin/stencilgen.exe" ]; then
  windows_expected=$scratch/expected
  cp -r "$expected" "$windows_expected"
  sed -i '/^\$ veskrun /,$d' "$windows_expected/transcript.txt"
  expected=$windows_expected
fi
# Names missing on either side, files that differ, and the lines of a
# printed text that differ.
if ! diff -r -u "$expected" "$scratch/out"; then
  echo "the examples' outputs differ from $expected" >&2
  exit 1
fi
echo "the examples' outputs match $expected: $(ls "$expected" | wc -l) files"
