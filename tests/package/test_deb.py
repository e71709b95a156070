"""The Debian package: its dependencies come from the libraries the program links, its fields
are set, and it holds the installed files under /usr. By default the package is made here with
`cpack -G DEB` from the build tree; given `--deb FILE` (./package's), that one is read, and
then also lintian's verdict, the hardening and the stripping of its program, and (with
`--release-cub PROGRAM`) that program's trace beside the release build's for the same keys
(another machine's program run by `--emulator PATH`)."""

import email.utils
import glob
import hashlib
import os
import shutil
import subprocess
import tempfile
import sys
import time
import unittest

import paquet_comu
from paquet_comu import config


def changelog_date():
    """The latest changelog entry's date as dpkg-deb -c lists it, in local time as it does."""
    here = os.path.dirname(os.path.abspath(__file__))
    with open(os.path.join(here, "..", "..", "packaging", "changelog")) as f:
        line = next(l for l in f if l.startswith(" -- "))
    when = email.utils.parsedate_to_datetime(line.split(">  ", 1)[1].strip())
    return time.strftime("%Y-%m-%d %H:%M", time.localtime(when.timestamp()))


class Deb(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        if config.deb:
            cls.deb = config.deb
            return
        out = paquet_comu.own_temp_dir(cls, "cub-deb-")
        paquet_comu.run([config.cpack, "-G", "DEB", "-B", out, "--config",
                         os.path.join(config.build_dir, "CPackConfig.cmake")])
        debs = glob.glob(os.path.join(out, "*.deb"))
        if len(debs) != 1:
            raise AssertionError(f"cpack made {debs}, not one .deb")
        cls.deb = debs[0]

    def test_a_second_build_a_second_later_is_the_same_bytes(self):
        # The files and the archive's own headers carry the latest changelog entry's date, not
        # the build's time; both packages come from the same build tree.
        time.sleep(1.1)
        out = tempfile.mkdtemp(prefix="cub-deb-again-")
        self.addCleanup(shutil.rmtree, out, True)
        paquet_comu.run([config.cpack, "-G", "DEB", "-B", out, "--config",
                         os.path.join(config.build_dir, "CPackConfig.cmake")])
        again = glob.glob(os.path.join(out, "*.deb"))
        self.assertEqual(len(again), 1, again)
        with open(self.deb, "rb") as a, open(again[0], "rb") as b:
            first, second = a.read(), b.read()
        print("the package's SHA-256: %s" % hashlib.sha256(first).hexdigest(), file=sys.stderr)
        self.assertEqual(hashlib.sha256(first).hexdigest(), hashlib.sha256(second).hexdigest())
        if "SOURCE_DATE_EPOCH" not in os.environ:
            listing = paquet_comu.run(["dpkg-deb", "-c", self.deb])
            dates = {" ".join(l.split()[3:5]) for l in listing.splitlines() if l.strip()}
            self.assertEqual(dates, {changelog_date()})

    def field(self, name):
        return paquet_comu.run(["dpkg-deb", "-f", self.deb, name]).strip()

    def test_depends_on_the_window_systems_libraries_it_links(self):
        depends = [d.strip() for d in self.field("Depends").split(",")]
        # dpkg-shlibdeps names each library's package, with a version bound where a symbol
        # the program uses came in a later version than the package's first.
        for lib in ("libc6", "libstdc++6", "libx11-6", "libwayland-client0", "libxkbcommon0",
                    "libdecor-0-0"):
            with self.subTest(lib):
                self.assertTrue(any(d == lib or d.startswith(lib + " (>=") for d in depends),
                                depends)
        self.assertTrue(any(d.startswith("libc6 (>=") for d in depends), depends)
        self.assertFalse(any("sdl" in d or "libegl" in d or "libgl" in d for d in depends),
                         depends)
        # The plugin that draws the title bar is loaded at run time: no library names it.
        self.assertEqual(self.field("Recommends"),
                         "libdecor-0-plugin-1-cairo | libdecor-0-plugin-1")

    def test_control_fields(self):
        cases = [("Package", "cub"), ("Section", "graphics"), ("Architecture", None),
                 ("Maintainer", None), ("Description", None), ("Version", None)]
        for name, value in cases:
            with self.subTest(name):
                got = self.field(name)
                if value is None:
                    self.assertTrue(got, f"{name} is empty")
                else:
                    self.assertEqual(got, value)
        self.assertRegex(self.field("Maintainer"), r"^[^<>]+ <[^@<>\s]+@[^<>\s]+>$")
        self.assertNotRegex(self.field("Maintainer"), r"example\.(org|com|net)")

    def test_holds_the_installed_files_under_usr(self):
        listing = paquet_comu.run(["dpkg-deb", "-c", self.deb])
        # The path is the last column; directories end with a slash.
        paths = {l.split()[-1] for l in listing.splitlines() if l.strip()}
        files = {p[len("./usr/"):] for p in paths if not p.endswith("/")}
        self.assertEqual(files, set(paquet_comu.expected_files()))
        self.assertTrue(all(p.startswith("./usr/") or p == "./" for p in paths), sorted(paths))

    def test_program_is_executable_in_the_package(self):
        listing = paquet_comu.run(["dpkg-deb", "-c", self.deb])
        line = next(l for l in listing.splitlines() if l.split()[-1] == "./usr/bin/cub")
        self.assertEqual(line.split()[0], "-rwxr-xr-x")


# Keys for a session whose trace depends on nothing but the keys: turns, steps, the lid, the
# faces' blinks and one rotation step stopped by the next key (sent well inside its half-second
# pause). Each entry: an xdotool key name and the seconds to wait after it.
SESSION = ([("Right", 0.05)] * 3 + [("Up", 0.05)] * 2 + [("comma", 0.05), ("period", 0.05)]
           + [("o", 0.05)] * 4 + [("e", 3.0), ("g", 0.2), ("x", 0.5), ("Left", 0.05)])
ROTATION = b"0.5 0.5 0.5\n0 0 1\n0.6\n"


def trace_of(command, display):
    """The trace the program that command runs (a list) writes for SESSION on display, ended
    by S."""
    program = command[-1]
    env = dict(os.environ, DISPLAY=display)
    with tempfile.TemporaryFile() as out:
        p = subprocess.Popen(command, stdin=subprocess.PIPE, stdout=out, env=env)
        p.stdin.write(ROTATION)
        p.stdin.close()
        deadline = time.monotonic() + 15
        while not subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^cub$"],
                                 env=env, capture_output=True).stdout.strip():
            if p.poll() is not None or time.monotonic() > deadline:
                p.kill()
                raise AssertionError(f"{program}: no window")
            time.sleep(0.05)
        time.sleep(0.3)
        for key, wait in SESSION + [("S", 0)]:
            subprocess.run(["xdotool", "key", key], env=env, check=True)
            time.sleep(wait)
        status = p.wait(20)
        out.seek(0)
        return status, out.read()


class ReleaseGrade(unittest.TestCase):
    """What a package for others must be: lintian finds nothing, the program is hardened and
    stripped, and it computes what the release build computes."""

    @classmethod
    def setUpClass(cls):
        cls.root = paquet_comu.own_temp_dir(cls, "cub-deb-x-")
        paquet_comu.run(["dpkg-deb", "-x", config.deb, cls.root])
        cls.cub = os.path.join(cls.root, "usr/bin/cub")

    def test_lintian_finds_nothing(self):
        # Every tag counts, the informational, pedantic and experimental ones included.
        r = subprocess.run(["lintian", "--pedantic", "-I", "--display-experimental", config.deb],
                           capture_output=True, text=True)
        tags = [l for l in r.stdout.splitlines() if l.strip()]
        self.assertEqual((r.returncode, tags), (0, []), r.stderr)

    def test_program_is_hardened_and_stripped(self):
        dynamic = paquet_comu.run(["readelf", "-dW", self.cub])
        headers = paquet_comu.run(["readelf", "-lW", self.cub])
        sections = paquet_comu.run(["readelf", "-SW", self.cub])
        symbols = paquet_comu.run(["nm", "-D", self.cub])
        cases = [
            ("bound now", "BIND_NOW" in dynamic),
            ("position-independent", "PIE" in dynamic),
            ("read-only relocations", "GNU_RELRO" in headers),
            ("fortified functions", "_chk@" in symbols),
            ("stack protector", "__stack_chk_fail" in symbols),
            ("no symbol table", ".symtab" not in sections),
            ("no .comment", " .comment " not in sections),
        ]
        for name, ok in cases:
            with self.subTest(name):
                self.assertTrue(ok)

    def test_trace_is_the_release_builds_for_the_same_keys(self):
        if not (config.release_cub and shutil.which("Xvfb") and shutil.which("xdotool")):
            self.skipTest("needs --release-cub, Xvfb and xdotool")
        # Debian's flags change the optimisation and add checks, never the arithmetic.
        xvfb, display = paquet_comu.start_xvfb()
        self.addCleanup(xvfb.wait)
        self.addCleanup(xvfb.kill)
        emulator = [config.emulator] if config.emulator else []
        got = trace_of(emulator + [self.cub], display)
        want = trace_of([config.release_cub], display)
        self.assertEqual(got[0], 0)
        self.assertGreater(want[1].count(b"CHIVATO"), 300)
        self.assertIn(b"Introdueix angle rotacio", want[1])
        self.assertEqual(got, want)


def load_tests(loader, standard, pattern):
    """The release-grade checks are for a package given with --deb (./package's): the build
    tree's own is cpack's, a package for nobody else. (The arguments are read after the
    classes are made, so the choice is made here.)"""
    if config.deb:
        return standard
    return loader.loadTestsFromTestCase(Deb)


if __name__ == "__main__":
    paquet_comu.main()
