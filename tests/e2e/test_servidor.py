"""End to end: the X server killed under the running program (idle, blinking for `e`, turning
for `g`) ends it with status 1, a message naming the lost server and the trace whole up to a
line end; and SDL drivers that show nothing are refused at start-up instead of running on with
no window."""

import os
import subprocess
import sys
import tempfile
import time
import unittest

import arnes
from arnes import (ANSWERS, A, E, G, Viewer, Xvfb, blinking, config, fake_session, idle,
                     trace_prefix_problem, turning)
from arnes.stalling import StallingServer


# (name, what to do before the kill, the same session's keys and standard input on the fake)
CASES = [
    ("idle", idle, [], b""),
    ("e blinks", blinking, [E], b""),
    ("g animation", turning, [G, (A, 520 * 40 - 260)], ANSWERS),
]


class LostServer(unittest.TestCase):

    def test_a_killed_server_ends_with_status_1_a_message_and_the_trace_whole(self):
        for name, before, keys, stdin_data in CASES:
            with self.subTest(name):
                _, whole, _ = fake_session(keys, stdin_data=stdin_data)
                x = Xvfb()
                x.start()
                self.addCleanup(x.stop)
                v = Viewer(config.cub, x.display, stdin_data=stdin_data)
                self.addCleanup(v.stop)
                v.start()
                before(v)
                t = time.monotonic()
                x.kill()
                status = v.wait_exit(10)
                print("%s: ended %.3f s after the kill" % (name, time.monotonic() - t),
                      file=sys.stderr)
                self.assertEqual(status, 1)
                self.assertEqual(v.stderr().decode(),
                                 'cub: WINDOW_ALREADY_CLOSED: lost the connection to the X '
                                 'server "%s"\n' % x.display)
                out = v.stdout()
                self.assertNotEqual(out, b"")
                self.assertIsNone(trace_prefix_problem(out, whole))


class RefusedAtStart(unittest.TestCase):

    def test_a_server_that_refuses_or_is_lost_at_the_start_gives_one_line_with_the_reason(self):
        # The X libraries print a refusal's reason and end at a lost connection by themselves;
        # the program gives one line of its own instead, with the server's reason.
        d = tempfile.mkdtemp()
        self.addCleanup(lambda: subprocess.run(["rm", "-rf", d]))
        cookies, none, wrong = (os.path.join(d, n) for n in ("server", "none", "wrong"))
        open(none, "wb").close()
        with Xvfb() as real, Xvfb(auth=cookies) as guarded:
            for path, display in ((cookies, guarded.display), (wrong, guarded.display)):
                subprocess.run(["xauth", "-f", path, "add", display, ".",
                                subprocess.run(["mcookie"], stdout=subprocess.PIPE, text=True,
                                               check=True).stdout.strip()],
                               check=True, stderr=subprocess.DEVNULL)
            lost = StallingServer(forward_to="/tmp/.X11-unix/X" + real.display.lstrip(":"),
                                  close_after_setup=True)
            lost.start()
            self.addCleanup(lost.stop)
            # (name, DISPLAY, XAUTHORITY, the command's prefix, what follows the display's name)
            cases = [
                ("no cookie", guarded.display, none, [],
                 ": refused by the X server: Authorization required, but no authorization "
                 "protocol specified"),
                ("a wrong cookie", guarded.display, wrong, [],
                 ": refused by the X server: Invalid MIT-MAGIC-COOKIE-1 key"),
                ("lost after the set-up", lost.display, None, [],
                 ": the X server closed the connection"),
            ]
            # The sanitizers need descriptors of their own, and fail first without them.
            if "ASAN_OPTIONS" not in os.environ:
                cases.append(("no descriptor left", real.display, None,
                              ["prlimit", "--nofile=4"], ": Too many open files"))
            for name, display, cookie, prefix, reason in cases:
                with self.subTest(name):
                    env = dict(os.environ, DISPLAY=display, CUB_BACKEND="x11")
                    env.pop("WAYLAND_DISPLAY", None)
                    if cookie is not None:
                        env["XAUTHORITY"] = cookie
                    t = time.monotonic()
                    r = subprocess.run(prefix + [config.cub], stdin=subprocess.DEVNULL,
                                       capture_output=True, env=env, timeout=30)
                    print("%s: status %d, %.3f s after the launch"
                          % (name, r.returncode, time.monotonic() - t), file=sys.stderr)
                    self.assertEqual(r.returncode, 1)
                    self.assertEqual(r.stderr.decode(),
                                     'cub: WINDOW_NOT_OPEN in CreateGraphWindow: cannot open '
                                     'display "%s"%s\n' % (display, reason))
                    self.assertEqual(r.stdout, b"")


class NoWindow(unittest.TestCase):

    def test_drivers_that_show_nothing_fail_with_status_1_and_a_message(self):
        # test_spine covers a missing, dead or malformed DISPLAY with SDL's own choice of
        # driver; here the driver is forced, with a server there to take a window or none.
        with Xvfb() as x:
            for driver in ("offscreen", "dummy"):
                for display in (x.display, None):
                    with self.subTest(driver=driver, display=display):
                        env = dict(os.environ)
                        env.pop("WAYLAND_DISPLAY", None)
                        env["SDL_VIDEODRIVER"] = driver
                        v = Viewer(config.cub, display, env=env)
                        self.addCleanup(v.stop)
                        v.launch()
                        self.assertEqual(v.wait_exit(15), 1)
                        err = v.stderr().decode()
                        self.assertEqual(
                            err, 'cub: WINDOW_NOT_OPEN in CreateGraphWindow: the video '
                            'driver "%s" (SDL_VIDEODRIVER=%s) shows no window\n'
                            % (driver, driver))
                        self.assertEqual(v.stdout(), b"")


if __name__ == "__main__":
    arnes.main()
