"""End to end under Xvfb: the window closed as a window manager closes it (WM_DELETE_WINDOW),
whatever the program is doing: idle, walking through a burst of arrows, blinking for `e`,
turning for `g`, or waiting at the console in the middle of the dialogue. It ends within half a
second with status 0, and what it wrote is the same session's trace on the recording fake cut
short at a line end, no line lost or doubled."""

import statistics
import sys
import time
import unittest

import harness
from harness import Viewer, Xvfb, config, fake_session, trace_prefix_problem, xtest_keys

E, G, A = ord("e"), ord("g"), ord("a")
ARROWS = [("Left", 37), ("Up", 38), ("Right", 39), ("Down", 40)]
WALK = 1000  # presses: they all fit in the window library's queue
NAMES = [b"girar a l'esquerra", b"endavant", b"girar a la dreta", b"enradere"]
COUNTER_1 = b"-------------------------CONTROL--------------------          1\n"
LAST_COUNTER = b"-------------------------CONTROL--------------------          5\n"
STEP = b" la matriu\n"
ANSWERS = b"0.5 0.5 0\n0 0 1\n0.2\n"
Y_PROMPT = b"Introdueix les y's:\n"
LIMIT = 0.5  # seconds from the close request to the exit


def arrow_commands(out):
    return sum(out.count(n) for n in NAMES)


def idle(v):
    v.wait_settled()


def walking(v):
    # The presses wait while `e` blinks, then the program works through them without a break:
    # the close comes while it writes.
    v.key("e")
    v.wait_output(lambda out: COUNTER_1 in out)
    xtest_keys(v.display, [ARROWS[i % 4][0] for i in range(WALK)])
    v.wait_output(lambda out: arrow_commands(out) >= 100)


def blinking(v):
    v.key("e")
    v.wait_output(lambda out: COUNTER_1 in out)


def turning(v):
    v.key("g")
    v.wait_output(lambda out: out.count(STEP) >= 2)


def at_the_console(v):
    v.key("g")
    v.wait_output(lambda out: out.endswith(Y_PROMPT))
    time.sleep(0.2)  # it waits for the second answer


# (name, what to do before the close, the same session's keys and standard input on the fake,
#  a check that the close came in the middle of it)
CASES = [
    ("idle", idle, [], b"", lambda out: True),
    ("walk", walking, [E] + [ARROWS[i % 4][1] for i in range(WALK)], b"",
     lambda out: arrow_commands(out) < WALK),
    ("e blinks", blinking, [E], b"", lambda out: LAST_COUNTER not in out),
    # The fake's animation goes on for 40 steps, more than the real one makes before the close.
    ("g animation", turning, [G, (A, 520 * 40 - 260)], ANSWERS,
     lambda out: out.count(STEP) < 40),
    ("dialogue", at_the_console, [G], b"0\n", lambda out: out.endswith(Y_PROMPT)),
]


class CloseTheWindow(unittest.TestCase):

    @classmethod
    def setUpClass(cls):
        cls.x = Xvfb()
        cls.x.start()

    @classmethod
    def tearDownClass(cls):
        cls.x.stop()

    def test_closing_ends_at_once_with_status_0_and_the_trace_whole_up_to_a_line_end(self):
        times = []
        for name, before, keys, stdin_data, in_the_middle in CASES:
            with self.subTest(name):
                _, whole, _ = fake_session(keys, stdin_data=stdin_data)
                v = Viewer(config.cub, self.x.display, stdin_data=stdin_data)
                self.addCleanup(v.stop)
                v.start()
                before(v)
                t = time.monotonic()
                v.close_window()
                status = v.wait_exit(10)
                took = time.monotonic() - t
                times.append(took)
                print("%s: closed in %.3f s" % (name, took), file=sys.stderr)
                self.assertEqual(status, 0)
                self.assertLess(took, LIMIT)
                out = v.stdout()
                self.assertIsNone(trace_prefix_problem(out, whole))
                self.assertTrue(in_the_middle(out), "the close came after the end: %r"
                                % out[-200:])
                self.assertEqual(v.stderr(), b"")
        if times:
            print("close to exit: median %.3f s, max %.3f s"
                  % (statistics.median(times), max(times)), file=sys.stderr)


if __name__ == "__main__":
    harness.main()
