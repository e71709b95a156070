"""The window under an X server of the test's own: its class is the desktop entry's name, so a
dock finds the installed icon, and it carries its own icon, the package's 48-pixel rendering,
for task bars that read the window's. The icon built into the program is the SVG's rendering.

    python3 test_finestra.py --cub PROGRAM --source-dir DIR
"""

import argparse
import os
import shutil
import subprocess
import time
import unittest

from paquet_comu import run_tests, start_xvfb

APP_ID = "io.github.cub_developers.cub"


class Config:
    cub = None
    source_dir = None


config = Config()


def icon_file():
    return os.path.join(config.source_dir, "packaging", "cub-48.rgba")


class Finestra(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        if not (shutil.which("Xvfb") and shutil.which("xdotool") and shutil.which("xprop")):
            raise unittest.SkipTest("needs Xvfb, xdotool and xprop")
        cls.xvfb, display = start_xvfb()
        # On X11 whatever Wayland display the session has.
        cls.env = dict(os.environ, DISPLAY=display, CUB_BACKEND="x11")
        cls.cub = subprocess.Popen([config.cub], stdin=subprocess.DEVNULL,
                                   stdout=subprocess.DEVNULL, env=cls.env)
        deadline = time.monotonic() + 15
        cls.wid = None
        while cls.wid is None and time.monotonic() < deadline and cls.cub.poll() is None:
            ids = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^cub$"],
                                 env=cls.env, capture_output=True, text=True).stdout.split()
            cls.wid = ids[0] if ids else None
            time.sleep(0.05)

    @classmethod
    def tearDownClass(cls):
        if cls.cub.poll() is None:
            subprocess.run(["xdotool", "key", "S"], env=cls.env)
            try:
                cls.cub.wait(10)
            except subprocess.TimeoutExpired:
                cls.cub.kill()
                cls.cub.wait()
        cls.xvfb.kill()
        cls.xvfb.wait()

    def prop(self, name, *format_):
        self.assertIsNotNone(self.wid, "the window never showed")
        return subprocess.run(["xprop", "-id", self.wid, *format_, name], env=self.env,
                              capture_output=True, text=True, check=True).stdout

    def test_window_class_is_the_desktop_entrys_name(self):
        self.assertEqual(self.prop("WM_CLASS").strip(),
                         f'WM_CLASS(STRING) = "{APP_ID}", "{APP_ID}"')

    def test_window_icon_is_the_packages_48_pixel_rendering(self):
        # _NET_WM_ICON: width, height, then one ARGB cardinal a pixel.
        text = self.prop("_NET_WM_ICON", "-f", "_NET_WM_ICON", "32c", " = $0+")
        values = [int(v) for v in text.split("=", 1)[1].split(",")]
        self.assertEqual(values[:2], [48, 48])
        with open(icon_file(), "rb") as f:
            rgba = f.read()
        want = [(rgba[i + 3] << 24) | (rgba[i] << 16) | (rgba[i + 1] << 8) | rgba[i + 2]
                for i in range(0, len(rgba), 4)]
        self.assertEqual(values[2:], want)

    def test_built_in_icon_is_the_svgs_rendering(self):
        if not (shutil.which("rsvg-convert") and os.path.exists("/usr/bin/convert")):
            self.skipTest("needs rsvg-convert and ImageMagick")
        png = subprocess.run(["rsvg-convert", "--width=48", "--height=48", "--format=png",
                              os.path.join(config.source_dir, "packaging", "cub.svg")],
                             capture_output=True, check=True).stdout
        rendered = subprocess.run(["/usr/bin/convert", "png:-", "-depth", "8", "rgba:-"],
                                  input=png, capture_output=True, check=True).stdout
        with open(icon_file(), "rb") as f:
            kept = f.read()
        # A renderer's update may move an edge pixel's shade by a step or two.
        self.assertEqual(len(kept), len(rendered))
        worst = max(abs(a - b) for a, b in zip(kept, rendered))
        self.assertLessEqual(worst, 2, "packaging/cub-48.rgba is not cub.svg's rendering: make "
                             "it anew with rsvg-convert and convert (see its CMake rule)")


if __name__ == "__main__":
    p = argparse.ArgumentParser(add_help=False)
    p.add_argument("--cub", required=True)
    p.add_argument("--source-dir", required=True)
    known, rest = p.parse_known_args()
    config.cub = known.cub
    config.source_dir = known.source_dir
    run_tests(rest)
