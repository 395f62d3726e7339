# Cross-builds Kalvorin for 64-bit Windows with Debian's mingw-w64. The
# compilers of the posix thread model are named explicitly: the win32 model
# has no std::thread, and installing it may switch the unsuffixed default.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)

set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# GCC 12 warns of an overlapping memcpy inside std::string's operator+ that
# cannot happen (its bug 105651), on every file that appends to a string.
set(CMAKE_CXX_FLAGS_INIT "-Wno-restrict")

# Every program stands alone: no DLL of the toolchain (libstdc++, libgcc,
# winpthread) has to travel with it.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

# ctest runs the cross-built programs through Wine, in a Wine prefix of the
# build folder's own (tools/test-windows.sh prepares it), quietly.
find_program(KALVORIN_WINE NAMES wine wine64)
if(KALVORIN_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR env WINEPREFIX=${CMAKE_BINARY_DIR}/wine WINEDEBUG=-all
      WINEDLLOVERRIDES=mscoree,mshtml= ${KALVORIN_WINE})
endif()
