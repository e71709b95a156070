#!/usr/bin/env bash
# The arm64 build, from a clean clone: the cross toolchain, the arm64 libraries through
# multiarch and qemu-user; cub cross-built with Debian's aarch64 compiler; the check that no
# multiply-add is fused and no fast math is on; its unit and in-process tests under qemu-user;
# the end-to-end tests, the arm64 program under qemu-user against the host's Xvfb beside the
# amd64 build (the same trace bytes and pictures, the long session's whole trace too); and the
# .deb. Under the emulator only correctness counts: nothing is timed.
#   scripts/arm64.sh           all of it
#   scripts/arm64.sh package   the arm64 .deb alone; its path is the last line of the output
set -euo pipefail
cd "$(dirname "$0")/.."
inici=$SECONDS
objdump=aarch64-linux-gnu-objdump

# Debian's flags for an arm64 build, every hardening feature on (bindnow is not by default).
flags() { DEB_HOST_ARCH=arm64 DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get "$1"; }

# The package: the program alone, built without the tests and with those flags, as ./package
# builds the amd64 one; its dependencies from the arm64 libraries it links (dpkg-shlibdeps
# reads their multiarch symbols files).
paquet() {
  cmake --preset arm64 -DCMAKE_CXX_FLAGS="$(flags CPPFLAGS) $(flags CXXFLAGS)" \
    -DCMAKE_EXE_LINKER_FLAGS="$(flags LDFLAGS)" >/dev/null
  cmake --build --preset arm64 >&2
  python3 scripts/fp_contract.py --build build/arm64 --objdump "$objdump" build/arm64/cub >&2
  rm -f build/arm64/cub_*_arm64.deb
  (cd build/arm64 && cpack -G DEB >&2)
  debs=(build/arm64/cub_*_arm64.deb)
  if [[ ${#debs[@]} -ne 1 || ! -f ${debs[0]} ]]; then
    echo "arm64: cpack made no cub_VERSION_arm64.deb in build/arm64" >&2
    exit 1
  fi
  deb=${debs[0]}
  arq=$(dpkg-deb -f "$deb" Architecture)
  depends=$(dpkg-deb -f "$deb" Depends)
  tipus=$(dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/bin/cub | file -b -)
  if [[ $arq != arm64 || $depends != *libx11-6* || $depends != *libwayland-client0* || $depends != *"libc6 (>="* ||
    $tipus != *"ARM aarch64"* ]]; then
    echo "arm64: $deb is not an arm64 package of an arm64 program:" >&2
    echo "  Architecture: $arq; Depends: $depends; usr/bin/cub: $tipus" >&2
    exit 1
  fi
  echo "arm64: $deb depends on $depends" >&2
  realpath "$deb"
}

case "${1:-}" in
  package)
    scripts/deps.sh package arm64 >&2
    paquet
    exit 0
    ;;
  "") ;;
  *)
    echo "usage: $0 [package]" >&2
    exit 2
    ;;
esac

scripts/deps.sh test arm64

# The amd64 build: its program, recording fake, rasteriser and long session stand beside the
# arm64 ones in the end-to-end tests.
cmake --preset release -DCUB_TESTS=ON >/dev/null
cmake --build --preset release

cmake --preset arm64-tests >/dev/null
cmake --build --preset arm64-tests

# Nothing fused, no fast math: in every compile command of the project's sources, and in the
# programs whose traces are compared. The check itself must see a fused multiply-add where the
# cross compiler's default makes one.
b=build/arm64-tests
python3 scripts/fp_contract.py --build "$b" --objdump "$objdump" "$b/cub" \
  "$b/tests/e2e/cub_sessio_falsa" "$b/tests/viewer/viewer_test_sessio_llarga"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
echo 'float f(float a, float b, float c) { return a * b + c; }' >"$tmp/fma.cpp"
aarch64-linux-gnu-g++ -std=c++20 -O2 -c "$tmp/fma.cpp" -o "$tmp/fma.o"
if python3 scripts/fp_contract.py --objdump "$objdump" "$tmp/fma.o" >/dev/null 2>&1; then
  echo "arm64: the check found no fused multiply-add in a*b+c built the compiler's way" >&2
  exit 1
fi

rm -f "$b/tests/e2e/comparacio.txt"
ctest --preset arm64-tests
echo "arm64: the comparison with amd64:"
sed 's/^/  /' "$b/tests/e2e/comparacio.txt"

# What a package for others must be (the checks ./package's amd64 one meets in CI): lintian
# finds nothing, the program is hardened and stripped.
# Debian's flags change the optimisation and add checks, never the arithmetic: the packaged
# program gives the amd64 program's traces, in the package test's session and in the key
# sessions.
deb=$(paquet)
python3 -B tests/package/test_deb.py --build-dir build/arm64 --deb "$deb" \
  --release-cub build/release/cub --emulator "$(command -v qemu-aarch64)"
dpkg-deb -x "$deb" "$tmp/deb"
python3 -B tests/e2e/test_arm64.py --cub "$tmp/deb/usr/bin/cub" --arm64-build "$b" \
  --linux-build build/release --qemu "$(command -v qemu-aarch64)" -k sessions_give -k session_with
echo "arm64: the package is $deb"
echo "arm64: done in $((SECONDS - inici)) s"
