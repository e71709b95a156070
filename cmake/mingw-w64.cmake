# Cross-building cub.exe for 64-bit Windows with Debian's MinGW-w64, the POSIX-threads
# compilers (std::thread, mutex and condition_variable), linked statically so the program needs
# no DLL beside it. CMAKE_CROSSCOMPILING_EMULATOR (set by the presets) runs the test programs
# under Wine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(_mingw x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${_mingw}-gcc-posix)
set(CMAKE_CXX_COMPILER ${_mingw}-g++-posix)
set(CMAKE_RC_COMPILER ${_mingw}-windres)

# Libraries and headers from the MinGW tree only; programs (Python, the emulator) from the host.
set(CMAKE_FIND_ROOT_PATH /usr/${_mingw})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# No link time in the program's header: two builds of one tree give the same cub.exe, and so
# the same zip.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -Wl,--no-insert-timestamp")

# CTest runs the test programs under Wine, with a prefix of the build tree's own.
set(CMAKE_CROSSCOMPILING_EMULATOR /usr/bin/env WINEPREFIX=${CMAKE_BINARY_DIR}/wine
                                  ${CMAKE_CURRENT_LIST_DIR}/wine.sh)
