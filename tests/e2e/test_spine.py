"""The program end to end: start-up picture, keys without a command, the ways it ends, and what
the window shows when it is covered or made larger."""

import os
import subprocess
import time
import unittest

import arnes
from arnes import Viewer, Xvfb, config, fake_session, picture_of_calls


def start_up():
    """What the program writes and draws before its first key, by the recording fake."""
    status, out, calls = fake_session([])
    assert status == 3, "the fake session should end waiting for a key, not with %d" % status
    return out, calls


class WithOneServer(unittest.TestCase):
    """Tests that share one X server; each starts its own program."""

    @classmethod
    def setUpClass(cls):
        cls.x = Xvfb()
        cls.x.start()
        cls.trace, cls.calls = start_up()
        cls.picture = picture_of_calls(cls.calls)

    @classmethod
    def tearDownClass(cls):
        cls.x.stop()

    def viewer(self):
        v = Viewer(config.cub, self.x.display)
        self.addCleanup(v.stop)
        v.start()
        return v

    def test_start_up_shows_exactly_what_the_program_drew_and_writes_its_trace(self):
        v = self.viewer()
        self.assertEqual(v.wait_settled(), self.trace)
        shot = v.picture()
        self.assertEqual((shot.width, shot.height), (arnes.WIDTH, arnes.HEIGHT))
        self.assertNotEqual(shot.count_non_black(), 0)
        self.assertEqual(shot, self.picture, shot.differences(self.picture))

    def test_keys_without_a_command_write_nothing_and_draw_nothing(self):
        # Lower-case s and a; keys that have a code but no command (Escape 27, Return 13, Tab 9,
        # Backspace 8, space 32, capital A 65); keys without a code (F1, Shift alone).
        v = self.viewer()
        before = v.wait_settled()
        for keys in (["s"], ["a"], ["Escape", "Return", "Tab", "BackSpace", "space", "A"],
                     ["F1", "shift"]):
            with self.subTest(keys=keys):
                v.key(*keys)
                self.assertEqual(v.wait_settled(), before)
                self.assertEqual(v.picture(), self.picture)
                self.assertTrue(v.running())
                self.assertEqual(v.stderr(), b"")

    def test_capital_S_ends_with_status_0_and_the_whole_trace_written(self):
        for keys in (["S"], ["shift+s"], ["Caps_Lock", "s"]):
            with self.subTest(keys=keys):
                v = self.viewer()
                v.key(*keys)
                if keys[0] == "Caps_Lock":  # the lock stays on in the server: undo it after
                    self.addCleanup(subprocess.run, ["xdotool", "key", "Caps_Lock"],
                                    env=self.x.env(), check=True)
                self.assertEqual(v.wait_exit(10), 0)
                self.assertEqual(v.stdout(), self.trace)
                self.assertEqual(v.stderr(), b"")

    def test_closing_the_window_ends_at_once_with_status_0(self):
        v = self.viewer()
        v.wait_settled()
        t = time.monotonic()
        v.close_window()
        self.assertEqual(v.wait_exit(10), 0)
        self.assertLess(time.monotonic() - t, 2.0)
        self.assertEqual(v.stdout(), self.trace)
        self.assertEqual(v.stderr(), b"")

    def test_the_window_repaints_after_being_covered(self):
        v = self.viewer()
        v.wait_settled()
        subprocess.run(["xdotool", "windowmove", "--sync", str(v.wid), "0", "0"],
                       env=self.x.env(), check=True)
        cover = subprocess.Popen(["xlogo", "-geometry", "900x700+0+0", "-bg", "red"],
                                 env=self.x.env(), stdout=subprocess.DEVNULL,
                                 stderr=subprocess.DEVNULL)
        try:
            # A screenshot of a covered window shows what covers it.
            v.wait_picture(lambda p: p != self.picture, timeout=10)
        finally:
            cover.kill()
            cover.wait()
        shot = v.wait_picture(lambda p: p == self.picture)
        self.assertEqual(shot, self.picture)


class FailuresAtStartUp(unittest.TestCase):

    def test_no_usable_display_fails_with_status_1_and_a_named_failure(self):
        # Neither backend opens: one line naming the failure, the X display's among it.
        for name, display in [("unset", None), ("no server", ":64999"), ("malformed", "bogus")]:
            with self.subTest(name):
                env = dict(os.environ)
                env.pop("DISPLAY", None)
                env.pop("WAYLAND_DISPLAY", None)
                env.pop("XDG_RUNTIME_DIR", None)  # where libwayland would print a line
                v = Viewer(config.cub, display, env=env)
                self.addCleanup(v.stop)
                v.launch()
                self.assertEqual(v.wait_exit(15), 1)
                err = v.stderr().decode()
                # One line naming the failure, and no library's line beside it.
                self.assertRegex(err, r"^cub: WINDOW_NOT_OPEN in CreateGraphWindow: [^\n]*\n$")
                self.assertIn("DISPLAY is not set" if display is None else display, err)
                self.assertEqual(v.stdout(), b"")

    def test_a_lost_server_ends_with_status_1_and_a_message(self):
        x = Xvfb()
        x.start()
        try:
            v = Viewer(config.cub, x.display)
            self.addCleanup(v.stop)
            v.start()
            trace = v.wait_settled()
        finally:
            x.stop()
        self.assertEqual(v.wait_exit(10), 1)
        self.assertIn(b"lost the connection to the X server", v.stderr())
        self.assertEqual(v.stdout(), trace)


class LargerWindow(unittest.TestCase):

    def test_a_larger_window_shows_the_picture_scaled_by_a_whole_factor_and_centred(self):
        _, calls = start_up()
        picture = picture_of_calls(calls)
        # (window size, whole factor that fits, left and top margins)
        cases = [((1700, 1300), 2, 49, 49), ((1000, 700), 1, 99, 49), ((2500, 1900), 3, 48, 48),
                 ((1603, 1300), 2, 0, 49)]
        with Xvfb("2600x2000x24") as x:
            v = Viewer(config.cub, x.display)
            self.addCleanup(v.stop)
            v.start()
            for (w, h), factor, left, top in cases:
                with self.subTest(size=(w, h)):
                    v.resize(w, h)
                    expected = picture.scaled(factor)

                    def shows_it(p):
                        return p.crop(left, top, expected.width, expected.height) == expected

                    shot = v.wait_picture(shows_it)
                    # Nothing but black around it.
                    self.assertEqual(shot.count_non_black(), expected.count_non_black())


class ScreenChange(unittest.TestCase):

    def test_a_window_on_a_screen_that_grows_scales_up_once_the_screen_holds_it(self):
        _, calls = start_up()
        picture = picture_of_calls(calls)
        with Xvfb("2600x2000x24") as x:
            v = Viewer(config.cub, x.display)
            self.addCleanup(v.stop)
            v.start()
            # (the screen's size announced, the whole factor the 1700 x 1300 window then shows)
            for (sw, sh), factor in (((1280, 1024), 1), ((2600, 2000), 2), ((1600, 1200), 1)):
                with self.subTest(screen=(sw, sh)):
                    arnes.announce_screen_size(x.display, sw, sh)
                    v.resize(1700, 1300)
                    expected = picture.scaled(factor)
                    left, top = (1700 - expected.width) // 2, (1300 - expected.height) // 2

                    def shows_it(p):
                        return p.crop(left, top, expected.width, expected.height) == expected

                    shot = v.wait_picture(shows_it)
                    self.assertEqual(shot.count_non_black(), expected.count_non_black())


if __name__ == "__main__":
    arnes.main()
