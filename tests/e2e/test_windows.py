"""End to end under Xvfb: the Windows build, cub.exe, under Wine, beside the Linux build. The
start-up trace and exact pixels; a session of walking, the lid, `e` and a `g` dialogue answered
on standard input (with Windows line ends) that gives the Linux program's trace and picture byte
for byte; a larger window scaled by a whole factor; the first window at the desktop's scale;
the program's icon on the window; closing the window from idle and from the dialogue; bad
console input; no window to be had.

    python3 test_windows.py --cub cub.exe --linux-build DIR --wine WINE_SH --wine-prefix DIR

The Linux build tree gives the Linux program and the harness's tools (the recording fake and the
rasteriser). WINE_SH runs a Windows program under Wine (cmake/wine.sh); the prefix is made on
first use and kept for later runs."""

import argparse
import os
import subprocess
import sys
import time

import arnes
from arnes import (ANSWERS, CONVERT, X_PROMPT, Beside, config, fake_session, picture_of_calls,
                   take_options, use_linux_build)

WINESERVER = "/usr/lib/wine/wineserver"


class Wine:
    """Where Wine and the Linux build are; filled from the command line."""
    sh = None
    prefix = None
    linux_cub = None


def read_own_options():
    """Takes this file's options off the command line and leaves the harness's."""
    p = argparse.ArgumentParser(add_help=False)
    p.add_argument("--linux-build", required=True)
    p.add_argument("--wine", required=True)
    p.add_argument("--wine-prefix", required=True)
    known = take_options(p)
    build = os.path.abspath(known.linux_build)
    Wine.sh = Windows.runner = os.path.abspath(known.wine)
    Wine.prefix = os.path.abspath(known.wine_prefix)
    Wine.linux_cub = os.path.join(build, "cub")
    use_linux_build(build, [Wine.linux_cub],
                    "test_windows: %s is not built (build the Linux tree first)")


class Windows(Beside):
    """One X server and one Wine server for every case."""
    prefix = "cub-windows-"
    screen = "1800x1400x24"  # room for a window at twice the size
    launcher_name = "cub-wine"
    patience = 30
    here, there = "here", "on Linux"

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.env = cls.x.env()
        cls.env["WINEPREFIX"] = Wine.prefix
        cls.env["WINEDEBUG"] = "-all"
        # The prefix, the server and Wine's services, ready before the first case times
        # anything; the server lives until tearDownClass ends it.
        t = time.monotonic()
        subprocess.run([Wine.sh, "wineboot"], env=cls.env, stdin=subprocess.DEVNULL,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True,
                       timeout=120)
        print("wine ready in %.1f s" % (time.monotonic() - t), file=sys.stderr)

    @classmethod
    def tearDownClass(cls):
        subprocess.run([WINESERVER, "-k"], env=cls.env, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL)
        super().tearDownClass()

    def windows(self, **kw):
        return self.viewer(self.launcher, **kw)

    def linux(self, **kw):
        return self.viewer(Wine.linux_cub, **kw)

    def test_start_up_writes_the_trace_and_shows_exactly_the_picture(self):
        v = self.windows()
        print("start-up to the first frame: %.2f s" % v.startup_seconds, file=sys.stderr)
        self.assertEqual(v.wait_settled(), self.start_trace)
        self.assert_start_picture(v.picture())
        self.assertEqual(v.stderr(), b"")

    def test_a_session_gives_the_linux_programs_trace_and_picture_byte_for_byte(self):
        self.assert_same_sessions(self.windows(), ANSWERS.replace(b"\n", b"\r\n"),
                                  lambda: self.linux(env=self.x.env()), ANSWERS)

    def test_a_larger_window_shows_the_picture_scaled_by_a_whole_factor_and_centred(self):
        expected = picture_of_calls(self.start_calls).scaled(2)
        v = self.windows()
        v.wait_settled()
        shot = v.resize(1700, 1300, timeout=20)
        shot = v.wait_picture(lambda p: p.crop(49, 49, expected.width, expected.height)
                              == expected, timeout=20)
        self.assertEqual(shot.count_non_black(), expected.count_non_black())

    def set_desktop_scale(self, dots_an_inch):
        """The scale of the prefix's desktop, as the display settings set it (96 is 100 %,
        Wine's own); each program reads it as it starts."""
        subprocess.run([Wine.sh, "reg", "add", r"HKCU\Control Panel\Desktop", "/v", "LogPixels",
                        "/t", "REG_DWORD", "/d", str(dots_an_inch), "/f"], env=self.env,
                       stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL, check=True, timeout=60)

    def test_the_window_opens_at_the_largest_whole_factor_the_desktops_scale_asks_for(self):
        # 300 % asks for 3, which the screen cannot hold with the frame: 2, the largest that
        # fits.
        for dots, factor in ((192, 2), (288, 2)):
            with self.subTest("%d dots an inch" % dots):
                expected = picture_of_calls(self.start_calls).scaled(factor)
                self.set_desktop_scale(dots)
                try:
                    v = self.windows()
                finally:
                    self.set_desktop_scale(96)
                v.wait_settled()
                # The whole window is the picture, every pixel a square block.
                shot = v.wait_picture(lambda p: p == expected, timeout=20)
                self.assertEqual(shot.count_non_black(), expected.count_non_black())
                v.key("S")
                self.assertEqual(v.wait_exit(30), 0)

    def test_the_window_shows_the_programs_icon(self):
        # Wine gives the X window the icons of the window's class: _NET_WM_ICON holds the
        # large one (32 pixels at 100 %), width, height, then one ARGB cardinal a pixel.
        v = self.windows()
        text = subprocess.run(["xprop", "-id", str(v.wid), "-f", "_NET_WM_ICON", "32c",
                               " = $0+", "_NET_WM_ICON"], env=self.env, capture_output=True,
                              check=True).stdout.decode()
        values = [int(n) for n in text.split("=", 1)[1].split(",")]
        self.assertEqual(values[:2], [32, 32])
        png = os.path.join(os.path.dirname(config.cub), "packaging", "cub-32.png")
        rgba = subprocess.run([CONVERT, png, "-depth", "8", "rgba:-"], capture_output=True,
                              check=True).stdout
        want = [(rgba[i + 3] << 24) | (rgba[i] << 16) | (rgba[i + 1] << 8) | rgba[i + 2]
                for i in range(0, len(rgba), 4)]
        self.assertEqual(values[2:2 + 32 * 32], want)

    def test_closing_the_window_ends_at_once_with_status_0_and_the_trace_whole(self):
        def idle(v):
            v.wait_settled()

        def at_the_console(v):
            v.key("g")
            v.wait_output(lambda out: out.endswith(X_PROMPT))

        for name, before in (("idle", idle), ("at the console", at_the_console)):
            with self.subTest(name):
                v = self.windows()
                before(v)
                written = v.stdout()
                v.prepare_close()
                t = time.monotonic()
                v.close_window()
                # The process itself, not its pipes: Wine's desktop process, started with the
                # window, holds standard error for a second after the last window goes.
                v.proc.wait(10)
                took = time.monotonic() - t
                print("%s: closed in %.3f s" % (name, took), file=sys.stderr)
                self.assertLess(took, 0.5)
                self.assertEqual(v.wait_exit(10), 0)
                self.assertEqual(v.stdout(), written)
                self.assertTrue(written.startswith(self.start_trace))
                self.assertEqual(v.stderr(), b"")

    def test_bad_console_input_ends_with_status_1_and_the_message(self):
        answers = b"0\r\n1e39\r\n"
        status, fake_out, _ = fake_session([ord("g")], stdin_data=answers)
        self.assertEqual(status, 1)
        v = self.windows(stdin_data=answers)
        v.wait_settled()
        v.key("g")
        self.assertEqual(v.wait_exit(30), 1)
        self.assertEqual(v.stderr(), b"cub: real number out of the single-precision range at "
                         b"the console: read \"1e39\"\n")
        self.assertEqual(v.stdout(), fake_out)

    def test_no_window_to_be_had_ends_with_status_1_and_the_named_failure(self):
        env = dict(self.env)
        env.pop("DISPLAY", None)
        v = self.viewer(self.launcher, env=env, start=False)
        v.env.pop("DISPLAY", None)
        v.launch()
        self.assertEqual(v.wait_exit(60), 1)
        err = v.stderr().decode()
        self.assertTrue(err.startswith("cub: WINDOW_NOT_OPEN in CreateGraphWindow: "
                                       "CreateWindowExW: "), err)
        self.assertRegex(err, r"\(error \d+\)\n$")
        self.assertEqual(v.stdout(), b"")


if __name__ == "__main__":
    read_own_options()
    arnes.main()
