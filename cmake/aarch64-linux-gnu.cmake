# Cross-building cub for 64-bit ARM Linux with Debian's cross compiler (g++-aarch64-linux-gnu)
# and the arm64 libraries installed beside the host's through multiarch (libx11-dev:arm64 and the rest of scripts/deps.sh arm64):
# headers in /usr/include/aarch64-linux-gnu, libraries in /usr/lib/aarch64-linux-gnu, found by
# pkg-config and CMake through the library architecture below.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)

set(_triplet aarch64-linux-gnu)
set(CMAKE_C_COMPILER ${_triplet}-gcc)
set(CMAKE_CXX_COMPILER ${_triplet}-g++)
set(CMAKE_LIBRARY_ARCHITECTURE ${_triplet})
# GCC notes where the arm64 calling convention of some aggregates changed in GCC 10.1, which
# matters only beside code built by an older GCC: everything here is built by one compiler.
set(CMAKE_CXX_FLAGS_INIT "-Wno-psabi")

# Multiarch keeps both architectures under one root: libraries and headers of the arm64 ones
# only, programs (Python, the emulator, rsvg-convert, gzip) from the host.
set(CMAKE_FIND_ROOT_PATH /usr/${_triplet})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY BOTH)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE BOTH)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)
set(ENV{PKG_CONFIG_LIBDIR} /usr/lib/${_triplet}/pkgconfig:/usr/share/pkgconfig)
set(ENV{PKG_CONFIG_PATH} "")

# CTest runs the test programs under qemu-user. No -L: the arm64 C library installed through
# multiarch (libc6:arm64) is found at its usual place; pointing qemu at the cross toolchain's
# own copy as well mixes the two, and every thread start then spins.
find_program(QEMU_AARCH64 qemu-aarch64)
if(QEMU_AARCH64)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${QEMU_AARCH64})
else()
  set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64)  # the tests need it; building does not
endif()
