"""End to end under Wayland: the program as a native Wayland client of a weston nested in an
Xvfb (CUB_BACKEND=wayland, WAYLAND_DISPLAY set, DISPLAY unset), and as an X client of that
weston's XWayland (CUB_BACKEND=x11). The start picture pixel for pixel where the compositor
shows it, at a whole scale in a larger window; at the output's scale of 2; under a compositor
with no seat; a session of walking, the lid, the faces and a rotation with its dialogue, whose
trace is the same bytes as the same session's on X11 and on the recording fake; the close
button; a lost compositor, also as the program starts; no work while idle; and a failure to
reach a compositor that says what was tried."""

import os
import re
import signal
import subprocess
import sys
import tempfile
import time
import unittest

from arnes.config import config, main
from arnes.program import ANSWERS, LAST_COUNTER, STEP, WHITE
from arnes.sessions import fake_session, picture_of_calls, trace_prefix_problem
from arnes.stalling import StallingServer
from arnes.viewer import Viewer
from arnes.weston import Weston, WestonViewer, locate
from arnes.xvfb import Xvfb

UP, LEFT, RIGHT, DOWN, COMMA, PERIOD, O, E, G, A = 38, 37, 39, 40, 44, 46, 111, 101, 103, 97

START_SEGMENTS = [
    (400, 400, 559, 400), (559, 400, 559, 567), (559, 567, 400, 567), (400, 400, 400, 567),
    (400, 400, 559, 400), (400, 390, 543, 390), (400, 400, 400, 390), (559, 400, 543, 390),
]

# The session: a walk and the lid; a rotation stopped by a key that is no command; one step
# more that draws the lid where the turning took it; the faces.
WALK = (["Up", "Left", "comma", "period", "Delete", "Down", "Right", "o", "o"],
        [UP, LEFT, COMMA, PERIOD, PERIOD, DOWN, RIGHT, O, O])
STEPS = 2  # rotation steps before the key that stops it
LOST = b'cub: WINDOW_ALREADY_CLOSED: lost the connection to the Wayland compositor "%s"\n'


def start_trace():
    status, out, calls = fake_session([])
    assert status == 3
    return out, calls


def run_session(v):
    """Drives a started viewer through the session; returns its whole output after S, which
    ends it with status 0."""
    v.wait_settled()
    v.key(*WALK[0])
    v.wait_settled()
    v.key("g")
    v.wait_output(lambda out: out.count(STEP) >= STEPS)
    v.key("a")
    v.wait_settled()
    v.key("Up", "e")
    v.wait_output(lambda out: LAST_COUNTER in out)
    out = v.wait_settled()
    v.key("S")
    assert v.wait_exit(10) == 0, v.stderr()
    assert v.stdout() == out
    return out


def fake_of_session(steps):
    # The key that stops the rotation comes during pause `steps` of 520 ms each on the fake
    # clock (the pause and the fake's two polls of 10 ms).
    return fake_session(WALK[1] + [G, (A, 520 * steps - 260), UP, E], stdin_data=ANSWERS)


class Wayland(unittest.TestCase):

    def shown(self, shot, calls, scales=(1, 2, 3)):
        """Where shot shows the picture of calls pixel for pixel, at a whole scale, with
        nothing else but black around it in the compositor's output."""
        expected = picture_of_calls(calls)
        where = locate(shot, expected, scales)
        self.assertIsNotNone(where, "the output shows the picture nowhere: %r" % shot)
        self.assertEqual(shot.count_non_black(), expected.count_non_black() * where[2] ** 2)
        return where

    def test_start_picture_pixel_for_pixel_and_whole_scale_in_a_larger_window(self):
        trace, calls = start_trace()
        self.assertEqual(calls, [c + (WHITE,) for c in START_SEGMENTS])
        # The kiosk shell shows the window full-screen: 1024 x 768 holds the picture once,
        # 1700 x 1300 twice over.
        for size, scale in (((1024, 768), 1), ((1700, 1300), 2)):
            with self.subTest(size=size), Weston(size=size) as w, \
                    WestonViewer(config.cub, w) as v:
                v.start()
                self.assertEqual(v.wait_settled(), trace)
                x, y, s = self.shown(v.wait_picture(lambda p: locate(
                    p, picture_of_calls(calls), (scale,)) is not None), calls)
                self.assertEqual(s, scale)
                # Centred, black around.
                self.assertEqual((x, y), ((size[0] - 801 * s) // 2, (size[1] - 601 * s) // 2))
                self.assertEqual(v.stderr(), b"")

    def test_a_session_gives_the_same_trace_as_on_x11(self):
        with Xvfb() as x, Viewer(config.cub, x.display, stdin_data=ANSWERS) as v:
            v.start()
            on_x11 = run_session(v)
        with Weston() as w, WestonViewer(config.cub, w, stdin_data=ANSWERS) as v:
            v.start()
            on_wayland = run_session(v)
            self.assertEqual(v.stderr(), b"")
        steps = on_wayland.count(STEP)
        status, fake_out, calls = fake_of_session(steps)
        self.assertEqual(status, 3)
        sys.stderr.write("trace: X11 %d bytes, Wayland %d bytes, %d rotation steps\n"
                         % (len(on_x11), len(on_wayland), steps))
        self.assertEqual(on_wayland, fake_out)
        self.assertEqual(on_wayland, on_x11)

    def test_the_last_picture_of_a_session(self):
        with Weston() as w, WestonViewer(config.cub, w, stdin_data=ANSWERS) as v:
            v.start()
            v.key(*WALK[0])
            v.key("e", "Up")
            v.wait_output(lambda out: LAST_COUNTER in out)
            v.wait_settled()
            _, fake_out, calls = fake_session(WALK[1] + [E, UP])
            self.assertEqual(v.stdout(), fake_out)
            # The picture is handed over whole where the program waits for a key.
            self.shown(v.wait_picture(lambda p: locate(p, picture_of_calls(calls)) is not None),
                       calls)

    def test_at_the_outputs_scale_of_2_the_window_is_twice_as_large_and_crisp(self):
        # weston's one output at scale 2: 801 x 601 units of 2 x 2 pixels, which the window
        # fills. Its buffer is twice the picture's size, given to the compositor at scale 2,
        # and shows each picture pixel as a 2 x 2 block.
        trace, calls = start_trace()
        with Weston(size=(801, 601), scale=2) as w, \
                WestonViewer(config.cub, w, env=dict(os.environ, WAYLAND_DEBUG="client")) as v:
            v.start()
            self.assertEqual(v.wait_settled(), trace)
            shot = v.wait_picture(lambda p: locate(p, picture_of_calls(calls), (2,)) is not None)
            self.assertEqual((shot.width, shot.height), (1602, 1202))
            self.assertEqual(self.shown(shot, calls, (2,)), (0, 0, 2))
            log = v.stderr().decode(errors="replace")
            self.assertRegex(log, r"create_buffer\(new id wl_buffer@\d+, 0, 1602, 1202, 6408, ")
            self.assertRegex(log, r"wl_surface@\d+\.set_buffer_scale\(2\)")
            self.assertNotRegex(log, r"create_buffer\(new id wl_buffer@\d+, 0, 801, 601, ")

    def test_under_a_compositor_with_no_seat_it_runs_and_shows_its_start_picture(self):
        # weston's headless backend: no seat, so no keyboard, and no screen to read back. The
        # window is shown all the same (weston's scene graph holds it, opaque, the picture's
        # size, under libdecor's title bar), and the program waits for keys that never come.
        trace, _ = start_trace()
        with Weston(headless=True, shell="desktop") as w, WestonViewer(config.cub, w) as v:
            v.start()
            self.assertEqual(v.wait_settled(), trace)
            graph = w.scene_graph()
            m = re.search(r"top-level window 'cub' of io\.github\.cub_developers\.cub.*\n"
                          r"\t\tposition: \((-?\d+), (-?\d+)\) -> \((-?\d+), (-?\d+)\)\n"
                          r"\t\t\[fully opaque\]", graph)
            self.assertIsNotNone(m, graph)
            x0, y0, x1, y1 = map(int, m.groups())
            self.assertEqual((x1 - x0, y1 - y0), (801, 601))
            self.assertIn("sub-surface", graph)  # the title bar
            time.sleep(0.5)
            self.assertIsNone(v.proc.poll())
            self.assertEqual(v.stdout(), trace)
            self.assertEqual(v.stderr(), b"")

    def test_a_compositor_that_goes_away_as_the_program_starts(self):
        # Each ends with status 1 and one line: the window not opened, with the reason, or,
        # once open, lost; never a crash, never a line of a library's own.
        one_line = (r"\Acub: (WINDOW_NOT_OPEN in CreateGraphWindow: [^\n]+|WINDOW_ALREADY_CLOSED: "
                    r"lost the connection to the Wayland compositor \"%s\")\n\Z")
        not_open = r"\Acub: WINDOW_NOT_OPEN in CreateGraphWindow: [^\n]*%s[^\n]*\n\Z"
        with tempfile.TemporaryDirectory() as runtime, Xvfb() as x:
            os.chmod(runtime, 0o700)
            os.symlink("/tmp/.X11-unix/X%s" % x.display.lstrip(":").split(".")[0],
                       os.path.join(runtime, "x-server"))
            # (case, the server or None, WAYLAND_DISPLAY, the message's pattern)
            cases = [
                ("accepts and closes", StallingServer(os.path.join(runtime, "closes"),
                                                      answer=b""),
                 "closes", not_open % "the Wayland compositor \"closes\" broke the connection"),
                ("answers garbage", StallingServer(os.path.join(runtime, "garbage"),
                                                   answer=bytes(range(256)) * 4),
                 "garbage", not_open % "the Wayland compositor \"garbage\" broke the connection"),
                ("an X server's socket", None, "x-server",
                 not_open % "the Wayland compositor \"x-server\" broke the connection"),
            ]
            for name, server, display, pattern in cases:
                with self.subTest(name):
                    if server is not None:
                        server.start()
                    env = dict(os.environ, CUB_BACKEND="wayland", WAYLAND_DISPLAY=display,
                               XDG_RUNTIME_DIR=runtime)
                    env.pop("DISPLAY", None)
                    r = subprocess.run([config.cub], stdin=subprocess.DEVNULL,
                                       capture_output=True, env=env, timeout=20)
                    sys.stderr.write("%s: status %d, %r\n" % (name, r.returncode, r.stderr))
                    self.assertEqual(r.returncode, 1, r.stderr)
                    self.assertRegex(r.stderr.decode(errors="replace"), pattern)
                    self.assertEqual(r.stdout, b"")
                    if server is not None:
                        server.stop()
        # A real weston killed a few milliseconds after the program's start: before it
        # connects, as it opens the window, or once the window is open.
        for after_ms in (0, 5, 10, 15, 25):
            with self.subTest(killed_after_ms=after_ms), Weston() as w:
                v = Viewer(config.cub, None, env=w.env())
                self.addCleanup(v.stop)
                v.launch()
                time.sleep(after_ms / 1000)
                w.kill()
                status = v.wait_exit(10)
                sys.stderr.write("weston killed after %d ms: status %d, %r\n"
                                 % (after_ms, status, v.stderr()))
                self.assertEqual(status, 1)
                self.assertRegex(v.stderr().decode(errors="replace"),
                                 one_line % re.escape(w.socket))

    def test_too_few_descriptors_give_the_reason(self):
        # Each limit runs out at another of the descriptors the window needs (beside the three
        # standard ones and the connection): the key repeat's timer, the wake-up's eventfd, the
        # room libdecor needs as it starts. A sanitized build's runtime needs descriptors of its
        # own at such limits (its checks then fail by themselves): there the case says so and
        # checks nothing.
        with open(config.cub, "rb") as f:
            if b"__asan_init" in f.read():
                sys.stderr.write("a sanitized build: the descriptors' limits are not checked\n")
                return
        for limit in (4, 5, 6, 9):
            with self.subTest(nofile=limit), Weston() as w:
                r = subprocess.run(["prlimit", "--nofile=%d" % limit, config.cub],
                                   stdin=subprocess.DEVNULL, capture_output=True, env=w.env(),
                                   timeout=20)
                self.assertEqual(r.returncode, 1, r.stderr)
                self.assertRegex(r.stderr.decode(errors="replace"),
                                 r"\Acub: WINDOW_NOT_OPEN in CreateGraphWindow: [^\n]*Too many "
                                 r"open files\n\Z")

    def test_the_close_button_ends_with_status_0(self):
        trace, calls = start_trace()
        # The desktop shell: the window at a place of its own, under the title bar that
        # libdecor draws, its close button at the right end.
        with Weston(shell="desktop") as w, WestonViewer(config.cub, w) as v:
            v.start()
            self.assertEqual(v.wait_settled(), trace)
            x, y, _ = locate(v.wait_picture(
                lambda p: locate(p, picture_of_calls(calls), (1,)) is not None),
                picture_of_calls(calls), (1,))
            w.click(x + 801 - 16, y - 12)
            self.assertEqual(v.wait_exit(5), 0)
            self.assertEqual(v.stdout(), trace)
            self.assertEqual(v.stderr(), b"")

    def test_the_title_bar_stays_after_another_window_had_the_focus_and_closed(self):
        trace, calls = start_trace()
        expected = picture_of_calls(calls)
        with Weston(shell="desktop") as w, WestonViewer(config.cub, w) as v:
            v.start()
            x, y, _ = locate(v.wait_picture(lambda p: locate(p, expected, (1,)) is not None),
                             expected, (1,))
            # The title bar: the 24 rows above the picture, as wide as it.
            bar = w.output().crop(x, y - 24, 801, 24)
            self.assertTrue(bar.data.strip(b"\0"), "no title bar")
            other = subprocess.Popen(["weston-simple-shm"], env=w.env(),
                                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            try:
                time.sleep(1.0)
            finally:
                other.kill()
                other.wait()
            time.sleep(0.5)
            shot = w.output()
            self.assertEqual(locate(shot, expected, (1,)), (x, y, 1))
            self.assertTrue(shot.crop(x, y - 24, 801, 24).data.strip(b"\0"),
                            "the title bar is gone")
            v.key("S")
            self.assertEqual(v.wait_exit(10), 0)
            self.assertEqual(v.stdout(), trace)

    def test_where_libdecor_has_no_plugin_the_window_opens_without_a_word(self):
        # libdecor would write lines of its own and frame nothing: the window is the
        # compositor's to frame (weston has no xdg-decoration, so it stays bare).
        trace, calls = start_trace()
        expected = picture_of_calls(calls)
        with tempfile.TemporaryDirectory() as none, Weston(shell="desktop") as w, \
                WestonViewer(config.cub, w, env=dict(os.environ, LIBDECOR_PLUGIN_DIR=none)) as v:
            v.start()
            self.assertEqual(v.wait_settled(), trace)
            shot = v.wait_picture(lambda p: locate(p, expected, (1,)) is not None)
            x, y, _ = locate(shot, expected, (1,))
            self.assertFalse(shot.crop(x, y - 24, 801, 24).data.strip(b"\0"), "a title bar")
            v.key("S")
            self.assertEqual(v.wait_exit(10), 0)
            self.assertEqual(v.stderr(), b"")

    def test_maximised_the_window_shows_the_picture_centred_in_its_new_size(self):
        _, walked, calls = fake_session(WALK[1])
        expected = picture_of_calls(calls)
        with Weston(shell="desktop") as w, WestonViewer(config.cub, w) as v:
            v.start()
            v.key(*WALK[0])
            self.assertEqual(v.wait_settled(), walked)
            x, y, _ = locate(v.wait_picture(lambda p: locate(p, expected, (1,)) is not None),
                             expected, (1,))
            w.click(x + 801 - 48, y - 12)  # the title bar's maximise button
            # The whole output but the title bar (24 pixels): the picture in its middle.
            shot = v.wait_picture(lambda p: locate(p, expected, (1,)) not in (None, (x, y, 1)))
            self.assertEqual(locate(shot, expected, (1,)),
                             ((w.size[0] - 801) // 2, 24 + (w.size[1] - 24 - 601) // 2, 1))
            self.assertEqual(v.stdout(), walked)

    def test_a_lost_compositor_ends_with_status_1_and_its_name(self):
        _, whole, _ = fake_session(WALK[1] + [E])
        for when in ("idle", "blinking"):
            with self.subTest(when=when), Weston() as w, \
                    WestonViewer(config.cub, w) as v:
                v.start()
                v.wait_settled()
                if when == "blinking":
                    v.key(*WALK[0])
                    v.key("e")
                    v.wait_output(lambda out: b"CONTROL" in out)
                w.kill()
                self.assertEqual(v.wait_exit(5), 1)
                self.assertEqual(v.stderr(), LOST % w.socket.encode())
                self.assertIsNone(trace_prefix_problem(v.stdout(), whole))

    def test_a_console_failure_ends_the_program_while_the_compositor_is_stopped(self):
        # The end and the window thread's wake-up need nothing of the compositor: stopped
        # during the rotation's dialogue, it holds the window's buffers and reads nothing.
        with Weston() as w, WestonViewer(config.cub, w) as v:
            v.start()
            v.wait_settled()
            v.key("g")
            v.wait_output(lambda out: out.endswith(b"Introdueix les x's:\n"))
            os.killpg(w.proc.pid, signal.SIGSTOP)
            try:
                t = time.monotonic()
                v.type_stdin(b"abc\n")
                status = v.wait_exit(5)
                took = time.monotonic() - t
            finally:
                os.killpg(w.proc.pid, signal.SIGCONT)
            sys.stderr.write("compositor stopped: status %d, %.3f s after the answer\n"
                             % (status, took))
            self.assertEqual(status, 1)
            self.assertRegex(v.stderr().decode(), r"\Acub: [^\n]*\"abc\"\n\Z")
            self.assertLess(took, 2)

    def test_idle_it_does_no_work(self):
        with Weston() as w, WestonViewer(config.cub, w) as v:
            v.start()
            v.wait_settled()
            v.wait_cpu_quiet(quiet=1.0, timeout=10)
            before = v.cpu_seconds()
            switches = context_switches(v.pid)
            time.sleep(2)
            self.assertLessEqual(v.cpu_seconds() - before, 0.02)
            # Every thread sleeps: none wakes for a timer or a poll.
            self.assertLessEqual(context_switches(v.pid) - switches, 2)

    def test_no_compositor_says_what_was_tried(self):
        with tempfile.TemporaryDirectory() as runtime:
            env = dict(os.environ, CUB_BACKEND="wayland", WAYLAND_DISPLAY="no-such-socket",
                       XDG_RUNTIME_DIR=runtime)
            env.pop("DISPLAY", None)
            v = Viewer(config.cub, None, env=env)
            self.addCleanup(v.stop)
            v.launch()
            self.assertEqual(v.wait_exit(10), 1)
            self.assertEqual(v.stdout(), b"")
            # One line, naming the display it could not reach.
            self.assertRegex(
                v.stderr().decode(),
                r"\Acub: WINDOW_NOT_OPEN in CreateGraphWindow: cannot connect to the Wayland "
                r"compositor \"no-such-socket\": No such file or directory\n\Z")


class XWayland(unittest.TestCase):

    def test_the_start_picture_and_a_walk_as_on_x11(self):
        trace, calls = start_trace()
        _, walked, walk_calls = fake_session(WALK[1])
        with Weston(xwayland=True) as w, WestonViewer(config.cub, w, xwayland=True) as v:
            self.assertEqual(v.env["CUB_BACKEND"], "x11")
            v.start()
            self.assertEqual(v.wait_settled(), trace)
            # weston frames an X window with a title bar of its own: the picture lies inside.
            expected = picture_of_calls(calls)
            shot = v.wait_picture(lambda p: locate(p, expected, (1,)) is not None)
            self.assertIsNotNone(locate(shot, expected, (1,)))
            v.key(*WALK[0])
            self.assertEqual(v.wait_settled(), walked)
            after = picture_of_calls(walk_calls)
            self.assertIsNotNone(locate(v.wait_picture(
                lambda p: locate(p, after, (1,)) is not None), after, (1,)))
            v.key("S")
            self.assertEqual(v.wait_exit(10), 0)
            self.assertEqual(v.stdout(), walked)
            self.assertEqual(v.stderr(), b"")

    def test_the_close_button_of_westons_frame_ends_with_status_0(self):
        trace, calls = start_trace()
        expected = picture_of_calls(calls)
        with Weston(xwayland=True) as w, WestonViewer(config.cub, w, xwayland=True) as v:
            v.start()
            self.assertEqual(v.wait_settled(), trace)
            # The frame may come before the window in it: the picture shows once both are up.
            v.wait_picture(lambda p: locate(p, expected, (1,)) is not None)
            # The kiosk shell gives the window the whole output; the frame's close button is
            # at the right end of its title bar.
            w.click(w.size[0] - 21, 13)
            self.assertEqual(v.wait_exit(5), 0)
            self.assertEqual(v.stdout(), trace)
            self.assertEqual(v.stderr(), b"")


def context_switches(pid):
    """The voluntary and involuntary context switches of every thread of pid so far."""
    n = 0
    for tid in os.listdir("/proc/%d/task" % pid):
        try:
            with open("/proc/%d/task/%s/status" % (pid, tid)) as f:
                n += sum(int(v) for v in re.findall(r"ctxt_switches:\s+(\d+)", f.read()))
        except FileNotFoundError:
            pass
    return n


if __name__ == "__main__":
    main()
