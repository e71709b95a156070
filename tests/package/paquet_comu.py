"""What an installation of cub holds, shared by the install test and the package test; and the
X server of its own that a test of the installed program's window starts.

A test file runs with

    python3 test_x.py --build-dir DIR --cmake PATH --cpack PATH [--deb FILE --release-cub PATH]

(CTest passes the first three; the CI step after ./package all five, and --emulator for a
package of another machine's) and ends with `paquet_comu.main()`. Every test file here ends
through run_tests(): a case that could not run, or no case at all, is no pass.
"""

import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

SKIPPED = 77  # the exit status that CTest's SKIP_RETURN_CODE names for the package tests


class Config:
    build_dir = None
    cmake = "cmake"
    cpack = "cpack"
    # The bitmap icons' sizes, every one a desktop asks for.
    png_sizes = [16, 24, 32, 48, 64, 128, 256]
    deb = None
    release_cub = None
    emulator = None


config = Config()


def main():
    p = argparse.ArgumentParser(add_help=False)
    p.add_argument("--build-dir", required=True)
    p.add_argument("--cmake", default="cmake")
    p.add_argument("--cpack", default="cpack")
    p.add_argument("--deb", help="a package built already (./package's) instead of cpack's")
    p.add_argument("--release-cub", help="the release build's program, to compare traces with")
    p.add_argument("--emulator", help="what runs the package's program (qemu-user's)")
    known, rest = p.parse_known_args()
    config.deb = known.deb
    config.release_cub = known.release_cub
    config.emulator = known.emulator
    config.build_dir = known.build_dir
    config.cmake = known.cmake
    config.cpack = known.cpack
    run_tests(rest)


def run_tests(args):
    """Runs the calling file's unittest cases with the arguments left after its own options:
    exit status 0 when all passed, 1 when one failed or none ran, SKIPPED when none failed but
    one was skipped."""
    result = unittest.main(argv=[sys.argv[0]] + args, verbosity=2, exit=False).result
    if not result.wasSuccessful():
        sys.exit(1)
    if result.testsRun == 0:
        sys.exit("no test ran")
    sys.exit(SKIPPED if result.skipped else 0)


def start_xvfb():
    """An Xvfb on a display number it picks and reports, its standard error dropped. Returns
    the process (the caller kills it) and the display, ":N"."""
    r, w = os.pipe()
    proc = subprocess.Popen(["Xvfb", "-displayfd", str(w), "-screen", "0", "1024x768x24",
                             "-nolisten", "tcp"], pass_fds=[w], stderr=subprocess.DEVNULL)
    os.close(w)
    with os.fdopen(r) as f:
        return proc, ":" + f.readline().strip()


APP_ID = "io.github.cub_developers.cub"
DESKTOP = f"share/applications/{APP_ID}.desktop"
METAINFO = f"share/metainfo/{APP_ID}.metainfo.xml"


def expected_files():
    """Paths under the prefix, without the leading /usr/: the program, its desktop entry and
    metainfo, its icons, its man page and its documents."""
    files = [
        "bin/cub",
        DESKTOP,
        METAINFO,
        "share/icons/hicolor/scalable/apps/cub.svg",
        "share/man/man1/cub.1.gz",
        "share/doc/cub/copyright",
        "share/doc/cub/changelog.gz",
        "share/doc/cub/README",
    ]
    files += [f"share/icons/hicolor/{m}x{m}/apps/cub.png" for m in config.png_sizes]
    return files


def version():
    """The project's version, from the top CMakeLists.txt."""
    top = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "CMakeLists.txt")
    with open(top) as f:
        return re.search(r"project\(cub VERSION (\S+)", f.read()).group(1)


def own_temp_dir(test_case, prefix):
    """A directory of the test's own, so parallel runs never share one; removed at the end."""
    d = tempfile.mkdtemp(prefix=prefix)
    test_case.addClassCleanup(shutil.rmtree, d, ignore_errors=True)
    return d


def run(args, env_extra=None):
    """Runs a tool; its output on failure says what went wrong."""
    env = dict(os.environ)
    env.pop("DESTDIR", None)  # a DESTDIR of the caller's must not move the installation
    env.update(env_extra or {})
    r = subprocess.run(args, env=env, capture_output=True, text=True)
    if r.returncode != 0:
        raise AssertionError(
            f"{' '.join(args)} ended with {r.returncode}\n{r.stdout}\n{r.stderr}")
    return r.stdout


def desktop_entry(text):
    """The keys of the [Desktop Entry] group, as a dict."""
    keys = {}
    group = None
    for line in text.splitlines():
        line = line.strip()
        if not line or line.startswith("#"):
            continue
        if line.startswith("["):
            group = line
            continue
        if group == "[Desktop Entry]" and "=" in line:
            k, v = line.split("=", 1)
            keys[k.strip()] = v.strip()
    return keys


def png_size(data):
    """Width and height from a PNG's header chunk."""
    if data[:8] != b"\x89PNG\r\n\x1a\n" or data[12:16] != b"IHDR":
        raise AssertionError("not a PNG file")
    return int.from_bytes(data[16:20], "big"), int.from_bytes(data[20:24], "big")
