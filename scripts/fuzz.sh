#!/usr/bin/env bash
# Builds the libFuzzer targets (the libfuzzer preset: clang, AddressSanitizer
# and UndefinedBehaviorSanitizer) in build-libfuzzer/ and runs each for SECONDS
# seconds, one after the other:
#
#   bash scripts/fuzz.sh SECONDS [TARGET...]     (all targets when none named)
#
# A run starts from the target's seed corpus and the inputs of past findings
# (fuzz/regressions/TARGET/), with the target's dictionary when there is one,
# and grows its corpus in build-libfuzzer/corpus/TARGET/. A crash, a sanitizer
# report, an input that runs longer than 3 s or needs more than 256 MiB is a
# finding (the largest picture the readers take, 16 Mi pixels, needs about
# half a second under the sanitizers on an idle machine: the limit leaves room
# for a busy one; the speed bounds themselves are graphics_bounds_bench's and
# veskc_bounds_bench's): its input lands in build-libfuzzer/findings/TARGET/ and the log
# beside it. Exits with 1 when any target found something.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:?usage: scripts/fuzz.sh SECONDS [TARGET...]}
shift
build=build-libfuzzer

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  read -r -a targets < <(sed -n 's/^set(TARNWICK_FUZZ_TARGETS \(.*\))$/\1/p' fuzz/fuzz_common.cmake) || true
fi
# A run of no targets would find nothing and pass.
if [ ${#targets[@]} -eq 0 ]; then
  echo "fuzz.sh: no fuzz targets: none named and none read from fuzz/fuzz_common.cmake" >&2
  exit 1
fi

# The libfuzzer preset builds in $build.
cmake --preset libfuzzer >/dev/null
cmake --build --preset libfuzzer -j "$(nproc)" --target fuzz_seed_corpus "${targets[@]/#/fuzz_}"

# A small quarantine keeps AddressSanitizer's own memory out of the 256 MiB.
export ASAN_OPTIONS=quarantine_size_mb=16:malloc_context_size=10:detect_leaks=1
failed=0
for target in "${targets[@]}"; do
  corpus=$build/corpus/$target
  findings=$build/findings/$target
  rm -rf "$findings"
  mkdir -p "$corpus" "$findings"
  options=(-max_total_time="$seconds" -timeout=3 -rss_limit_mb=256 -malloc_limit_mb=256
           -print_final_stats=1 -artifact_prefix="$findings/")
  [ -f "fuzz/dict/$target.dict" ] && options+=(-dict="fuzz/dict/$target.dict")
  inputs=("$corpus" "$build/fuzz-seeds/$target")
  [ -d "fuzz/regressions/$target" ] && inputs+=("fuzz/regressions/$target")

  status=0
  "$build/fuzz/fuzz_$target" "${options[@]}" "${inputs[@]}" >"$findings.log" 2>&1 || status=$?
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$findings.log")
  found=$(find "$findings" -type f | wc -l)
  if [ "$status" -ne 0 ] || [ "$found" -ne 0 ]; then
    failed=1
    echo "fuzz $target: ${runs:-?} runs, FINDING (exit $status), see $findings.log"
    grep -m 3 -E 'ERROR|runtime error|expectation failed' "$findings.log" || true
  else
    echo "fuzz $target: $runs runs in ${seconds}s, nothing found"
  fi
done
exit "$failed"
