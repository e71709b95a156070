"""End to end: the X server killed under the running program (idle, blinking for `e`, turning
for `g`) ends it with status 1, a message naming the lost server and the trace whole up to a
line end; a server that refuses the connection or is lost at the start, in one line with its
reason; and the choice of window system at start: a value that names none refused at once,
both named when neither opens, a broken Wayland display handing over to X11."""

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


NOT_OPEN = "cub: WINDOW_NOT_OPEN in CreateGraphWindow: "
UNKNOWN = '%s="%s" names no window system this program has (x11, wayland)\n'

# A value that names no window system ends the program at once, whatever display is there.
# (name, the environment's changes, the variable and the value as the message shows it)
UNKNOWN_CASES = [
    ("CUB_BACKEND=evdev", {"CUB_BACKEND": "evdev"}, "CUB_BACKEND", "evdev"),
    ("CUB_BACKEND=sdl", {"CUB_BACKEND": "sdl"}, "CUB_BACKEND", "sdl"),
    ("SDL_VIDEODRIVER=evdev", {"SDL_VIDEODRIVER": "evdev"}, "SDL_VIDEODRIVER", "evdev"),
    ("SDL_VIDEODRIVER=offscreen", {"SDL_VIDEODRIVER": "offscreen"}, "SDL_VIDEODRIVER",
     "offscreen"),
    ("SDL_VIDEODRIVER=dummy beside CUB_BACKEND=x11",
     {"SDL_VIDEODRIVER": "dummy", "CUB_BACKEND": "x11"}, "SDL_VIDEODRIVER", "dummy"),
    ("control bytes in the value", {"CUB_BACKEND": "x\x1b[2J\n"}, "CUB_BACKEND",
     "x\\x1B[2J\\x0A"),
]


class Choice(unittest.TestCase):

    def env(self, runtime, changes, display=None):
        e = dict(os.environ)
        for name in ("DISPLAY", "WAYLAND_DISPLAY", "CUB_BACKEND", "SDL_VIDEODRIVER"):
            e.pop(name, None)
        e["XDG_RUNTIME_DIR"] = runtime
        if display is not None:
            e["DISPLAY"] = display
        e.update(changes)
        return e

    def test_a_value_that_names_no_window_system_ends_at_once_with_status_1(self):
        with Xvfb() as x, tempfile.TemporaryDirectory() as runtime:
            for name, changes, variable, value in UNKNOWN_CASES:
                for display in (x.display, None):
                    with self.subTest(name, display=display):
                        t = time.monotonic()
                        r = subprocess.run([config.cub], stdin=subprocess.DEVNULL,
                                           capture_output=True, timeout=15,
                                           env=self.env(runtime, changes, display))
                        self.assertLess(time.monotonic() - t, 2)
                        self.assertEqual(r.returncode, 1)
                        self.assertEqual(r.stderr.decode(),
                                         NOT_OPEN + UNKNOWN % (variable, value))
                        self.assertEqual(r.stdout, b"")

    def test_neither_display_opens_and_the_message_names_both_in_the_order_tried(self):
        # (name, the environment's changes, the backend tried first)
        cases = [
            ("a Wayland display named but not there, no X server",
             {"WAYLAND_DISPLAY": "no-such-socket", "DISPLAY": ":64999"}, "wayland"),
            ("nothing named", {}, "x11"),
            ("an X display named but not there, no Wayland socket", {"DISPLAY": ":64999"},
             "x11"),
        ]
        with tempfile.TemporaryDirectory() as runtime:
            for name, changes, first in cases:
                with self.subTest(name):
                    r = subprocess.run([config.cub], stdin=subprocess.DEVNULL,
                                       capture_output=True, timeout=15,
                                       env=self.env(runtime, changes))
                    self.assertEqual(r.returncode, 1)
                    err = r.stderr.decode()
                    second = "x11" if first == "wayland" else "wayland"
                    self.assertRegex(err, r"^%s%s: [^\n]*; %s: [^\n]*\n$"
                                     % (NOT_OPEN, first, second))
                    self.assertEqual(r.stdout, b"")

    def test_a_broken_wayland_display_hands_over_to_x11(self):
        # A Wayland display named whose socket is not there, or is an X server's: the window
        # opens on X all the same.
        with Xvfb() as x, tempfile.TemporaryDirectory() as runtime:
            real = "/tmp/.X11-unix/X%s" % x.display.lstrip(":").split(".")[0]
            os.symlink(real, os.path.join(runtime, "an-x-server"))
            for wayland in ("no-such-socket", "an-x-server"):
                with self.subTest(wayland):
                    v = Viewer(config.cub, x.display,
                               env=self.env(runtime, {"WAYLAND_DISPLAY": wayland}, x.display))
                    self.addCleanup(v.stop)
                    v.start()
                    v.wait_settled()
                    v.key("S")
                    self.assertEqual(v.wait_exit(10), 0)
                    self.assertEqual(v.stderr(), b"")


if __name__ == "__main__":
    arnes.main()
