"""`cmake --install` into a directory of the test's own: the program, the desktop entry, the
metainfo and the icons land where a Linux desktop finds them, and the desktop entry, the
metainfo and the man page pass their validators."""

import gzip
import os
import subprocess
import unittest
import xml.etree.ElementTree as ET

import paquet_comu
from paquet_comu import config


class Instal(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        root = os.path.join(paquet_comu.own_temp_dir(cls, "cub-instal-"), "root")
        paquet_comu.run([config.cmake, "--install", config.build_dir, "--prefix", "/usr"],
                        {"DESTDIR": root})
        cls.usr = os.path.join(root, "usr")

    def path(self, rel):
        return os.path.join(self.usr, rel)

    def read(self, rel, mode="r"):
        with open(self.path(rel), mode) as f:
            return f.read()

    def test_every_file_is_installed(self):
        for rel in paquet_comu.expected_files():
            with self.subTest(rel):
                self.assertTrue(os.path.isfile(self.path(rel)), rel)
        self.assertTrue(os.access(self.path("bin/cub"), os.X_OK), "bin/cub is not executable")

    def test_desktop_entry_passes_the_validator(self):
        entry = self.path(paquet_comu.DESKTOP)
        out = paquet_comu.run(["desktop-file-validate", entry])
        # Hints are advice; errors and warnings are findings.
        findings = [l for l in out.splitlines() if "error:" in l or "warning:" in l]
        self.assertEqual(findings, [])

    def test_desktop_entry_starts_the_program_in_a_terminal(self):
        keys = paquet_comu.desktop_entry(self.read(paquet_comu.DESKTOP))
        # The console carries the command names, the rotation's questions and the trace.
        self.assertEqual(keys.get("Terminal"), "true")
        # That terminal closes with the program: a failure's message must wait for Enter.
        self.assertEqual(keys.get("Exec", "").split()[1:], ["--hold"])
        self.assertEqual(keys.get("Type"), "Application")
        for key in ("Name", "Comment"):
            with self.subTest(key):
                self.assertTrue(keys.get(key), f"{key} is missing or empty")
        self.assertIn("Graphics", keys.get("Categories", "").split(";"))

    def test_desktop_entry_names_the_installed_program_and_icon(self):
        keys = paquet_comu.desktop_entry(self.read(paquet_comu.DESKTOP))
        exec_name = keys.get("Exec", "").split()[0] if keys.get("Exec") else ""
        self.assertTrue(os.path.isfile(self.path(os.path.join("bin", exec_name))),
                        f"Exec={keys.get('Exec')} is not the installed program")
        icon = keys.get("Icon", "")
        self.assertTrue(
            os.path.isfile(self.path(f"share/icons/hicolor/scalable/apps/{icon}.svg")),
            f"Icon={icon} is not the installed icon")

    def test_scalable_icon_is_an_svg_document(self):
        root = ET.fromstring(self.read("share/icons/hicolor/scalable/apps/cub.svg", "rb"))
        self.assertEqual(root.tag, "{http://www.w3.org/2000/svg}svg")

    def test_bitmap_icons_have_their_folders_size(self):
        for m in config.png_sizes:
            with self.subTest(size=m):
                data = self.read(f"share/icons/hicolor/{m}x{m}/apps/cub.png", "rb")
                self.assertEqual(paquet_comu.png_size(data), (m, m))

    def test_the_smallest_icons_are_sharp_white_and_yellow_on_black(self):
        # Drawn pixel for pixel: every opaque pixel is one of the drawing's colours at full
        # strength, none a blur between them, and the cube's edges are pure white.
        if not os.path.exists("/usr/bin/convert"):
            self.skipTest("no ImageMagick to read the PNGs")
        colours = {(0, 0, 0), (255, 255, 255), (255, 255, 0x55), (0x6E, 0x6E, 0x6E)}
        for m in (16, 24, 32):
            with self.subTest(size=m):
                data = self.read(f"share/icons/hicolor/{m}x{m}/apps/cub.png", "rb")
                rgba = subprocess.run(["/usr/bin/convert", "png:-", "-depth", "8", "rgba:-"],
                                      input=data, stdout=subprocess.PIPE, check=True).stdout
                pixels = [tuple(rgba[i:i + 4]) for i in range(0, len(rgba), 4)]
                self.assertEqual({p[3] for p in pixels}, {0, 255})
                opaque = {p[:3] for p in pixels if p[3] == 255}
                self.assertLessEqual(opaque, colours)
                self.assertGreaterEqual(sum(p[:3] == (255, 255, 255) for p in pixels), 3 * m)

    def test_man_page_is_compressed_roff_that_mandoc_passes(self):
        text = gzip.decompress(self.read("share/man/man1/cub.1.gz", "rb")).decode()
        self.assertTrue(text.startswith(".TH CUB 1"), text[:40])
        self.assertIn(".SH NAME\ncub \\-", text)
        for section in ("SYNOPSIS", "DESCRIPTION", "KEYS", "THE ROTATION DIALOGUE", "THE TRACE",
                        "OPTIONS", "ENVIRONMENT", "EXIT STATUS", "EXAMPLES", "SEE ALSO"):
            with self.subTest(section):
                self.assertIn(f"\n.SH {section}\n", text)
        # Style notes (long source lines) are advice; every other level is a finding.
        r = subprocess.run(["mandoc", "-T", "lint", "-W", "all"], input=text,
                           capture_output=True, text=True)
        findings = [l for l in (r.stdout + r.stderr).splitlines() if l and "STYLE:" not in l]
        self.assertEqual(findings, [])

    def test_metainfo_and_the_tree_pass_appstream(self):
        # Offline: the screenshot's and the home page's addresses are not fetched.
        for args in (["validate", "--no-net", "--pedantic", self.path(paquet_comu.METAINFO)],
                     ["validate-tree", "--no-net", "--pedantic", os.path.dirname(self.usr)]):
            with self.subTest(args[0]):
                r = subprocess.run(["appstreamcli"] + args, capture_output=True, text=True)
                self.assertEqual(r.returncode, 0, r.stdout + r.stderr)

    def test_metainfo_names_the_desktop_entry_and_this_version(self):
        root = ET.fromstring(self.read(paquet_comu.METAINFO, "rb"))
        self.assertEqual(root.findtext("id"), paquet_comu.APP_ID)
        self.assertEqual(root.findtext("launchable"), os.path.basename(paquet_comu.DESKTOP))
        self.assertEqual(root.findtext("project_license"), "MIT")
        self.assertEqual(root.find("releases/release").get("version"), paquet_comu.version())
        self.assertIsNotNone(root.find("content_rating"))
        self.assertIsNotNone(root.find("screenshots/screenshot/image"))

    def test_desktop_entry_names_the_window_class(self):
        # Docks match the window's class to the entry to show its icon.
        keys = paquet_comu.desktop_entry(self.read(paquet_comu.DESKTOP))
        self.assertEqual(keys.get("StartupWMClass"), paquet_comu.APP_ID)

    def test_documents_hold_the_licence_and_the_changelog(self):
        copyright_ = self.read("share/doc/cub/copyright")
        self.assertTrue(copyright_.startswith(
            "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"))
        self.assertIn("Copyright: 2026 the cub developers", copyright_)
        self.assertIn("License: Expat", copyright_)
        changelog = gzip.decompress(self.read("share/doc/cub/changelog.gz", "rb")).decode()
        self.assertTrue(changelog.startswith(f"cub ({paquet_comu.version()}) "), changelog[:40])


if __name__ == "__main__":
    paquet_comu.main()
