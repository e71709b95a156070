#!/usr/bin/env bash
# The Windows build, from a clean clone: the toolchain and Wine, cub.exe cross-built with
# MinGW-w64, its unit and in-process tests under Wine, the end-to-end tests under Xvfb with
# Wine beside the Linux build, and the zip. Usage: scripts/windows.sh
set -euo pipefail
cd "$(dirname "$0")/.."
inici=$SECONDS
scripts/deps.sh test
scripts/deps.sh windows

# The Linux build: its program, recording fake and rasteriser stand beside cub.exe in the
# end-to-end tests.
cmake --preset release -DCUB_TESTS=ON >/dev/null
cmake --build --preset release

# The tests run one at a time (the preset says so): under Wine, the runtime's tmpfile() now and
# then gives two processes the same file. A test that fails runs once more (the preset again):
# now and then Wine ends a program it starts at once, with no output and a failure.
cmake --preset windows-tests >/dev/null
cmake --build --preset windows-tests
ctest --preset windows-tests

# The package, from a build without the tests: cub.exe needs no DLL beyond the system's own.
cmake --preset windows >/dev/null
cmake --build --preset windows
dlls=$(x86_64-w64-mingw32-objdump -p build/windows/cub.exe | sed -n 's/^\s*DLL Name: //p' |
  tr 'A-Z' 'a-z' | sort | tr '\n' ' ')
if [[ "$dlls" != "gdi32.dll kernel32.dll msvcrt.dll user32.dll " ]]; then
  echo "windows: cub.exe imports $dlls" >&2
  exit 1
fi
# The benchmarks' floor is built by the windows-figures preset only, never beside the product.
if ninja -C build/windows -t targets all | grep -q '^terra\.exe:'; then
  echo "windows: the product's build has the benchmarks' floor terra.exe" >&2
  exit 1
fi
(cd build/windows && cpack -G ZIP >/dev/null)
# A second zip a second later, beside the first: dated by the changelog, it is the same bytes.
rm -rf build/windows/again
sleep 1.1
(cd build/windows && cpack -G ZIP -B "$PWD/again" >/dev/null)
python3 - build/windows <<'PY'
import glob, hashlib, sys, zipfile
zips = glob.glob(sys.argv[1] + "/cub-*-win64.zip")
assert len(zips) == 1, zips
again = glob.glob(sys.argv[1] + "/again/cub-*-win64.zip")
assert len(again) == 1, again
digests = [hashlib.sha256(open(z, "rb").read()).hexdigest() for z in zips + again]
assert digests[0] == digests[1], "two zips of one build differ: %s" % digests
print("windows: the zip's SHA-256, the same in two builds: %s" % digests[0])
top = zips[0].rsplit("/", 1)[1][:-len(".zip")]
names = sorted(zipfile.ZipFile(zips[0]).namelist())
assert names == [top + "/LICENSE.txt", top + "/README.txt", top + "/cub.exe"], names
z = zipfile.ZipFile(zips[0])
for name in names[:2]:
    text = z.read(name)
    # Windows' line ends throughout, and the Windows manual, not the developer README.
    assert text.count(b"\r\n") == text.count(b"\n") > 0, name
assert b"MIT" in z.read(top + "/LICENSE.txt")
assert b"cub.exe" in z.read(top + "/README.txt") and b"Debian" not in z.read(top + "/README.txt")
for info in z.infolist():
    print("windows: %s: %d bytes (%d in the zip)" % (info.filename, info.file_size,
                                                   info.compress_size))
PY

# The unit tests' Wine server would linger a minute.
WINEPREFIX="$PWD/build/windows-tests/wine" /usr/lib/wine/wineserver -k 2>/dev/null || true
echo "windows: done in $((SECONDS - inici)) s"
