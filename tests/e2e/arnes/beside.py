"""Another build of the program beside the Linux one, under one Xvfb of the test's own: the
other build's program started through a runner (Wine, qemu-user) by a launcher script, so that
the process the harness starts is the one whose window it looks for; and the session both
programs go through, whose traces and pictures are compared.

    class Windows(Beside):
        prefix, screen = "cub-windows-", "1800x1400x24"
        here, there = "here", "on Linux"   # the two builds, in first_difference()'s words

Beside.runner is set from the command line before the cases run; self.launcher is the script
that runs config.cub through it."""

import os
import stat
import subprocess
import sys
import tempfile
import time
import unittest

from .config import config
from .program import ANSWERS, HEIGHT, LAST_COUNTER, STEP, WIDTH
from .sessions import fake_session, picture_of_calls
from .viewer import Viewer
from .xvfb import Xvfb


def take_options(parser):
    """Takes the options parser knows off the command line, leaving the harness's; returns
    them."""
    known, rest = parser.parse_known_args()
    sys.argv = [sys.argv[0]] + rest
    return known


def use_linux_build(build, programs, fault):
    """The recording fake and the rasteriser of the Linux build tree build serve as the model;
    ends the run with fault % path when one of them or of programs is not built."""
    config.raster_dump = os.path.join(build, "tests", "e2e", "cub_raster_dump")
    config.fake_session = os.path.join(build, "tests", "e2e", "cub_sessio_falsa")
    for path in list(programs) + [config.raster_dump, config.fake_session]:
        if not os.access(path, os.X_OK):
            sys.exit(fault % path)


def write_launcher(directory, name, runner, program):
    """A script that becomes runner running program: the process the harness starts is the one
    whose window it looks for."""
    path = os.path.join(directory, name)
    with open(path, "w") as f:
        f.write("#!/bin/sh\nexec '%s' '%s' \"$@\"\n" % (runner, os.path.abspath(program)))
    os.chmod(path, os.stat(path).st_mode | stat.S_IXUSR)
    return path


def focus(v):
    """With no window manager the keyboard's focus stays wherever the last window to go left
    it, maybe nowhere: keys go to v's window."""
    subprocess.run(["xdotool", "windowfocus", "--sync", str(v.wid)], env=v.env, check=True)


class Beside(unittest.TestCase):
    """One X server for every case; self.start_trace and self.start_calls are the recording
    fake's start-up."""
    prefix = "cub-beside-"  # of the temporary directory
    screen = "1024x768x24"
    runner = None  # the program that runs the other build's program, named as its argument
    launcher_name = "cub-beside"
    env = None  # the viewers' environment; None: the harness's own
    patience = 60  # seconds a step of a session may take
    quiet = 0.4  # seconds a session's trace stays unchanged to count as settled
    here, there = "here", "there"

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.tmp = tempfile.TemporaryDirectory(prefix=cls.prefix)
        cls.launcher = write_launcher(cls.tmp.name, cls.launcher_name, cls.runner, config.cub)
        cls.x = Xvfb(cls.screen)
        cls.x.start()
        status, cls.start_trace, cls.start_calls = fake_session([])
        assert status == 3, "the fake session should end waiting for a key, not with %d" % status

    @classmethod
    def tearDownClass(cls):
        cls.x.stop()
        cls.tmp.cleanup()
        super().tearDownClass()

    def viewer(self, program, stdin_data=None, env=None, start=True):
        """program under the X server, stopped at the case's end; started (its first frame
        shown, .startup_seconds how long that took) and given the keyboard when start."""
        v = Viewer(program, self.x.display, stdin_data=stdin_data,
                   env=self.env if env is None else env)
        self.addCleanup(v.stop)
        if start:
            v.start(timeout=60)
            v.startup_seconds = time.monotonic() - v.launched_at
            focus(v)
        return v

    def first_difference(self, a, b):
        """Where two traces part, line by line: a is this build's, b the other's."""
        la, lb = a.split(b"\n"), b.split(b"\n")
        for i, (x, y) in enumerate(zip(la, lb)):
            if x != y:
                return "line %d: %r %s, %r %s" % (i + 1, x, self.here, y, self.there)
        return "%d lines %s, %d %s" % (len(la), self.here, len(lb), self.there)

    def assert_start_picture(self, shot):
        """shot is the start-up picture, at the picture's own size."""
        self.assertEqual((shot.width, shot.height), (WIDTH, HEIGHT))
        expected = picture_of_calls(self.start_calls)
        self.assertNotEqual(shot.count_non_black(), 0)
        self.assertEqual(shot, expected, shot.differences(expected))

    def session(self, v, answers=ANSWERS, steps=None):
        """Walks, opens the lid, pushes the faces out, then turns the cube with `g` until a
        key: after `steps` steps, or when none is given after the first. Ends with S; returns
        the steps, the trace and the last picture."""
        v.wait_settled()
        v.key("Up", "Left", "comma", "period", "Delete", "Down", "Right", "o", "o")
        v.key("e")
        v.wait_output(lambda out: LAST_COUNTER in out, timeout=self.patience)
        v.wait_settled(quiet=self.quiet)
        v.type_stdin(answers)
        v.key("g")
        # The key comes during a pause of half a second: the step count is then the same
        # for both programs.
        v.wait_output(lambda out: out.count(STEP) >= (steps or 1), timeout=self.patience)
        v.key("a")
        out = v.wait_settled(quiet=self.quiet)
        v.key("Up")  # draws the lid again, where the turning took it
        v.wait_settled(quiet=self.quiet)
        picture = v.picture()
        v.key("S")
        self.assertEqual(v.wait_exit(30), 0)
        self.assertEqual(v.stderr(), b"")
        return out.count(STEP), v.stdout(), picture

    def assert_same_sessions(self, v, answers, other, other_answers):
        """The session on v (this build) and then on other (the other build, started only
        now) give the same steps, trace and picture. Returns the steps and the trace."""
        steps, trace, picture = self.session(v, answers)
        self.assertGreaterEqual(steps, 1)
        other_steps, other_trace, other_picture = self.session(other(), other_answers, steps)
        self.assertEqual(other_steps, steps)
        self.assertEqual(trace, other_trace, self.first_difference(trace, other_trace))
        self.assertEqual(picture, other_picture, picture.differences(other_picture))
        return steps, trace
