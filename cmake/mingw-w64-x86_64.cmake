# Cross build for 64-bit Windows with Debian's MinGW-w64 (g++-mingw-w64-x86-64-posix):
#   cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake
# builds zelm.exe with the native desktop (src/win32) and its console twin
# zelm.com; Qt is not there for this target, so the Qt dialog is off. The
# runtime is linked in statically, so zelm.exe and the tests need no DLL
# beside them. Where wine64 is installed, the tests run under it.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(ZELM_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${ZELM_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${ZELM_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${ZELM_MINGW_TRIPLE}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${ZELM_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(ZELM_BUILD_GUI OFF CACHE BOOL "Build the Qt desktop dialog")

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
# zlib from libz-mingw-w64-dev, linked in rather than as zlib1.dll.
set(ZLIB_USE_STATIC_LIBS ON)

# Debian ships no libpng for MinGW. Given one built for the target (as
# tools/cross-libpng builds it from Debian's source package), the PNG forms are
# there:
#   -DPNG_LIBRARY=DEPS/lib/libpng16.a -DPNG_PNG_INCLUDE_DIR=DEPS/include
# Without, the PNG forms refuse, with a message.
if(PNG_LIBRARY AND PNG_PNG_INCLUDE_DIR)
  set(ZELM_WITH_PNG ON CACHE BOOL "Read and write PNG pictures (libpng)")
else()
  set(ZELM_WITH_PNG OFF CACHE BOOL "Read and write PNG pictures (libpng)")
endif()

# Libraries Debian ships only for the build machine are found through the
# project's cross find modules: CLI11 (headers only) and GoogleTest (built here
# from the sources of libgtest-dev).
list(APPEND CMAKE_MODULE_PATH ${CMAKE_CURRENT_LIST_DIR}/cross)

find_program(ZELM_WINE NAMES wine64 wine PATHS /usr/lib/wine NO_CMAKE_FIND_ROOT_PATH)
if(ZELM_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${ZELM_WINE})
endif()

# Test discovery runs each test program once; under Wine that belongs to the
# test run, not to the build.
set(CMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_MODE PRE_TEST)
