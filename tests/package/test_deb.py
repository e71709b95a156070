"""`cpack -G DEB` into a directory of the test's own: the package's dependencies come from the
libraries the program links, its fields are set, and it holds the installed files under /usr."""

import glob
import os
import unittest

import paquet_comu
from paquet_comu import config


class Deb(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        out = paquet_comu.own_temp_dir(cls, "cub-deb-")
        paquet_comu.run([config.cpack, "-G", "DEB", "-B", out, "--config",
                         os.path.join(config.build_dir, "CPackConfig.cmake")])
        debs = glob.glob(os.path.join(out, "*.deb"))
        if len(debs) != 1:
            raise AssertionError(f"cpack made {debs}, not one .deb")
        cls.deb = debs[0]

    def field(self, name):
        return paquet_comu.run(["dpkg-deb", "-f", self.deb, name]).strip()

    def test_depends_on_sdl_from_the_linked_libraries(self):
        depends = [d.strip() for d in self.field("Depends").split(",")]
        # dpkg-shlibdeps names the library package with a version bound.
        self.assertTrue(any(d.startswith("libsdl2") for d in depends), depends)
        self.assertTrue(any(d.startswith("libc6 (>=") for d in depends), depends)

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


if __name__ == "__main__":
    paquet_comu.main()
