#!/usr/bin/env bash
# Proves that the tools built for another system give, byte for byte, what
# the x86-64 Linux tools give, running them through the program that runs
# that system's programs here (qemu-aarch64-static, wine) or directly:
#
#   bash scripts/cross-check.sh [--reference REF_BIN] BIN_DIR [RUNNER ...]
#
#   1. examples   the bundled examples (tests/golden/check_examples.sh): every
#                 output file and the printed lines against tests/golden/examples/;
#   2. compiler   every golden case of tests/veskc/cases/: standard output,
#                 standard error and exit status as veskc_case.NAME expects;
#   3. graphics   every BMP of examples/ and of the BMP suite (../shared/testdata,
#                 where it is) through tilegen, tilegen2, stencilgen, tiledump and
#                 palgen (the quantizer's palettes of the pictures of many colours):
#                 the files made, the printed lines and the exit statuses
#                 against those of the tools in REF_BIN (the x86-64 Linux
#                 build); left out without --reference.
#
# BIN_DIR holds the tools as NAME or NAME.exe. The tools are reached through
# small scripts in a scratch bin/ that start them with RUNNER; veskrun and
# host.fs (with veskrun's runner.fs) come from BIN_DIR's tree where they are there, else from
# REF_BIN's, so the vesk example runs the tested veskc on gforth.
# Exits 0 when everything matches; otherwise names what differs and exits 1.
set -euo pipefail
source_dir=$(cd "$(dirname "$0")/.." && pwd)
reference=
if [ "${1-}" = --reference ]; then
  reference=$(cd "${2:?--reference needs a directory}" && pwd)
  shift 2
fi
bin=$(cd "${1:?usage: cross-check.sh [--reference REF_BIN] BIN_DIR [RUNNER ...]}" && pwd)
shift
runner=("$@")
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
tools=(stencilgen stencilgen2 stencilgen3 stencildump tilegen tilegen2 tiledump
       schemegen schemedump beastpack beastdump veskc palgen paldump palmap)

# wrap BIN OUT [RUNNER ...]: OUT/bin with one script per tool that starts the
# tool of BIN (NAME or NAME.exe) through RUNNER, beside veskrun and host.fs.
wrap() {
  local from=$1 to=$2 tool program quoted
  shift 2
  mkdir -p "$to/bin" "$to/share/tarnwick"
  quoted=
  [ $# -eq 0 ] || quoted=$(printf '%q ' "$@")
  for tool in "${tools[@]}"; do
    program=$from/$tool
    [ -f "$program" ] || program=$from/$tool.exe
    [ -f "$program" ] || { echo "cross-check: no $tool in $from" >&2; exit 1; }
    printf '#!/bin/sh\nexec %s%q "$@"\n' "$quoted" "$program" >"$to/bin/$tool"
    chmod +x "$to/bin/$tool"
  done
  # veskrun starts veskc and gforth itself, so one built for another system
  # (run through RUNNER) cannot: the reference's runs the tested veskc then.
  local dir order=("$from" "$reference")
  [ $# -eq 0 ] || order=("$reference" "$from")
  for dir in "${order[@]}"; do
    if [ -n "$dir" ] && [ -f "$dir/veskrun" ] && [ -f "$dir/../share/tarnwick/host.fs" ]; then
      cp "$dir/veskrun" "$to/bin/veskrun"
      cp "$dir/../share/tarnwick/host.fs" "$to/share/tarnwick/host.fs"
      [ ! -f "$dir/../share/tarnwick/runner.fs" ] ||
        cp "$dir/../share/tarnwick/runner.fs" "$to/share/tarnwick/runner.fs"
      return
    fi
  done
  echo "cross-check: no veskrun with host.fs beside $from${reference:+ or $reference}" >&2
  exit 1
}

wrap "$bin" "$scratch/tested" "${runner[@]}"
failed=0

echo "== examples"
bash "$source_dir/tests/golden/check_examples.sh" "$scratch/tested/bin" || failed=1

echo "== compiler golden cases"
cases=$source_dir/tests/veskc/cases
count=0
differ=0
for source in "$cases"/*.vesk; do
  name=$(basename "$source" .vesk)
  args=()
  [ -f "$cases/$name.opts" ] && read -r -a args <"$cases/$name.opts"
  if [ -f "$cases/$name.pp" ]; then kind=pp; args+=(/E)
  elif [ -f "$cases/$name.xml" ]; then kind=xml; args+=(/XML)
  elif [ -f "$cases/$name.fth" ]; then kind=fth
  elif [ -f "$cases/$name.generr" ]; then kind=generr
  else kind=err
  fi
  status=0
  (cd "$cases" && "$scratch/tested/bin/veskc" "${args[@]}" "$name.vesk") \
    >"$scratch/out" 2>"$scratch/err" </dev/null || status=$?
  if [ $kind = err ]; then
    want_status=1 printed=$scratch/err silent=$scratch/out
  elif [ $kind = generr ]; then
    # The Forth generator fails after part of its output: only standard
    # error and the status are compared.
    want_status=1 printed=$scratch/err silent=/dev/null
  else
    want_status=0 printed=$scratch/out silent=$scratch/err
  fi
  if [ $status -ne $want_status ] || ! cmp -s "$printed" "$cases/$name.$kind" || [ -s "$silent" ]; then
    echo "compiler case $name differs (exit $status, expected $want_status):" >&2
    diff -u "$cases/$name.$kind" "$printed" | head -n 20 >&2 || true
    differ=$((differ + 1))
  fi
  count=$((count + 1))
done
if [ $differ -eq 0 ]; then
  echo "the compiler's outputs match: $count cases"
else
  echo "$differ of $count compiler cases differ" >&2
  failed=1
fi

# graphics BIN_DIR OUT: every BMP through the picture and mask tools in OUT,
# with names relative to OUT, so that the printed lines do not depend on it.
graphics() {
  local tools_bin=$1 out=$2 picture name status
  mkdir -p "$out/in"
  cp "$source_dir/examples/mspaint.pal" "$out/in/"
  for picture in "${pictures[@]}"; do
    cp "$picture" "$out/in/$(tr / _ <<<"${picture#"$source_dir"/}")"
  done
  (
    cd "$out"
    for picture in in/*.bmp; do
      name=$(basename "$picture" .bmp)
      for command in "tilegen $name.pic $picture in/mspaint.pal" \
                     "tilegen2 $name.pic2 $picture in/mspaint.pal" \
                     "tiledump $name.pic in/mspaint.pal $name.png" \
                     "stencilgen $name.msk new $picture in/mspaint.pal 0 0 0 8 8" \
                     "palgen $name.pal $picture"; do
        echo "\$ $command"
        status=0
        # shellcheck disable=SC2086 # the command's words, none with blanks
        "$tools_bin/"$command </dev/null 2>&1 || status=$?
        echo "exit $status"
      done
    done >transcript.txt
  )
  rm -rf "$out/in"
}

echo "== graphics"
if [ -z "$reference" ]; then
  echo "left out: no --reference build to compare with"
else
  pictures=("$source_dir"/examples/*.bmp)
  suite=$source_dir/../shared/testdata/bmpsuite
  if [ -d "$suite" ]; then
    pictures+=("$suite"/*/*.bmp)
  else
    echo "the BMP suite is not at $suite: only the examples' pictures"
  fi
  wrap "$reference" "$scratch/reference"
  graphics "$scratch/reference/bin" "$scratch/graphics-reference"
  graphics "$scratch/tested/bin" "$scratch/graphics-tested"
  if diff -r "$scratch/graphics-reference" "$scratch/graphics-tested" >&2; then
    echo "the graphics outputs match the reference: ${#pictures[@]} pictures," \
      "$(ls "$scratch/graphics-tested" | wc -l) files"
  else
    echo "the graphics outputs differ from those of $reference" >&2
    failed=1
  fi
fi
exit $failed
