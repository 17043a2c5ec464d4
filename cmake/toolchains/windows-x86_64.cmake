# Cross-building the tools for 64-bit Windows with Debian's mingw-w64
# compiler (the posix threads flavour, which std::thread and friends need).
# Every program is linked statically, libgcc and libstdc++ included, so no
# MinGW DLL has to travel with the .exe files. zlib comes from
# libz-mingw-w64-dev; the stb headers are the host's (they hold no code that
# depends on the system).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(TARNWICK_MINGW_PREFIX x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${TARNWICK_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${TARNWICK_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${TARNWICK_MINGW_PREFIX}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${TARNWICK_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# The host's stb (header only), without asking pkg-config, which knows only
# the host's libraries.
set(STB_INCLUDE_DIRS /usr/include/stb CACHE PATH "stb headers")
set(STB_FOUND TRUE CACHE BOOL "stb found")
set(ZLIB_USE_STATIC_LIBS ON)
