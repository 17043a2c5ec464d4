#!/usr/bin/env bash
# Cross-builds the tools and the tests for 64-bit ARM Linux (preset arm64,
# into build-arm64/) with Debian's aarch64 compiler and runs the tests under
# qemu-aarch64-static: ctest starts every test program through it (the
# build's CMAKE_CROSSCOMPILING_EMULATOR) and the test programs start the
# tools through it in turn, so the machine needs no binfmt_misc entry for
# arm64 programs. Tests that cannot work under a user-mode emulator skip
# themselves there and say why.
#
#   bash scripts/test-arm64.sh            the unit tests and the compiler's
#                                         golden cases (the CI stage)
#   bash scripts/test-arm64.sh --all [CTEST ARGS...]   every test
#
# The CI stage leaves out the end-to-end tests of the tools, the fault tests,
# the fuzz replays and veskrun's runs: building them for arm64 and starting
# thousands of tools under qemu takes far longer than CI has to spare (the
# whole suite: about 6.3 minutes of building on two cores without a compiler
# cache and more than 10 of tests; the CI stage: about 3 minutes of building
# and 25 s of tests, 159 entries). The arm64 tools' outputs are compared
# with the x86-64 ones by scripts/cross-check.sh in the release anyway.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh arm64
jobs=$(nproc)
cmake --preset arm64 >/dev/null
if [ "${1-}" = --all ]; then
  shift
  cmake --build --preset arm64 -j "$jobs"
  ctest --preset arm64 -j "$jobs" "$@" </dev/null
  exit
fi
units=(common_test bmp_reader_test bmp_damage_test bmp_suite_test file_replace_test
       decoder_memory_test input_file_test decoder_guard_test bmp_rows_test bulk_memory_test
       tool_options_test stencil_file_test tile_picture_test tile_dump_unit_test palette_unit_test
       scheme_file_test beastpack_ini_test beastpack_unit_test beastdump_unit_test
       veskc_front_test veskc_parser_test veskc_optimizer_test veskc_code_bit_test
       veskc_forth_writer_test veskc_forth_generator_test veskrun_scan_test)
cmake --build --preset arm64 -j "$jobs" --target "${units[@]}" veskc_cases_test
pattern="^($(IFS='|'; echo "${units[*]}")|veskc_case\\..*)\$"
ctest --preset arm64 -j "$jobs" -R "$pattern" </dev/null
