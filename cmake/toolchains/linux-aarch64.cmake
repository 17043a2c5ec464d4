# Cross-building the tools for 64-bit ARM Linux on Debian (amd64), with
# Debian's g++-aarch64-linux-gnu and zlib from Debian's arm64 package
# (zlib1g-dev:arm64, multiarch: installed under /usr/lib/aarch64-linux-gnu).
# The tools are linked statically as everywhere (TARNWICK_STATIC), so they
# run on any arm64 Linux; here they run under qemu-aarch64-static, which
# CMake uses to run what it built (CMAKE_CROSSCOMPILING_EMULATOR).
#
#   cmake --preset arm64-tools && cmake --build --preset arm64-tools
#   bash scripts/test-arm64.sh     (preset arm64: the tools and the tests)
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)

# Libraries of the target come from the multiarch folders of the build
# machine; programs (pkg-config, the emulator) from the build machine. Of stb
# only the headers are used (no library), so the build machine's pkg-config
# file serves.
set(CMAKE_FIND_ROOT_PATH /usr/aarch64-linux-gnu)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY BOTH)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE BOTH)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)

find_program(TARNWICK_QEMU_AARCH64 qemu-aarch64-static)
if(TARNWICK_QEMU_AARCH64)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${TARNWICK_QEMU_AARCH64})
endif()
