"""End to end under Xvfb: the window closed as a window manager closes it (WM_DELETE_WINDOW),
whatever the program is doing: idle, walking through a burst of arrows, blinking for `e`,
turning for `g`, or waiting at the console in the middle of the dialogue. It ends within half a
second with status 0, and what it wrote is the same session's trace on the recording fake cut
short at a line end, no line lost or doubled."""

import statistics
import sys
import time

import harness
from harness import (ANSWERS, ARROWS, COUNTER_1, LAST_COUNTER, STEP, A, E, G, Viewer, WithXvfb,
                     arrow_commands, blinking, config, fake_session, idle, trace_prefix_problem,
                     turning, xtest_keys)

WALK = 1000  # presses: they all fit in the window library's queue
Y_PROMPT = b"Introdueix les y's:\n"
LIMIT = 0.5  # seconds from the close request to the exit
RUNS = 3  # a case whose close came after its end is run again, up to this many times in all


def walking(v):
    # The presses wait while `e` blinks, then the program works through them without a break.
    # A fast build gets through them all in some tens of milliseconds: the close goes out as
    # soon as the first of them shows.
    v.key("e")
    v.wait_output(lambda out: COUNTER_1 in out)
    xtest_keys(v.display, [ARROWS[i % 4][0] for i in range(WALK)])
    v.wait_output(lambda out: arrow_commands(out) >= 1, timeout=30)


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


class CloseTheWindow(WithXvfb):

    def close_once(self, name, before, stdin_data, whole):
        """One run of a case: the checks that hold wherever the close comes. Returns the
        seconds from the close to the exit and the output."""
        v = Viewer(config.cub, self.x.display, stdin_data=stdin_data)
        self.addCleanup(v.stop)
        v.start()
        v.prepare_close()
        before(v)
        t = time.monotonic()
        v.close_window()
        status = v.wait_exit(10)
        took = time.monotonic() - t
        print("%s: closed in %.3f s" % (name, took), file=sys.stderr)
        self.assertEqual(status, 0)
        self.assertLess(took, LIMIT)
        out = v.stdout()
        self.assertIsNone(trace_prefix_problem(out, whole))
        self.assertEqual(v.stderr(), b"")
        v.stop()
        return took, out

    def test_closing_ends_at_once_with_status_0_and_the_trace_whole_up_to_a_line_end(self):
        times = []
        for name, before, keys, stdin_data, in_the_middle in CASES:
            with self.subTest(name):
                _, whole, _ = fake_session(keys, stdin_data=stdin_data)
                # On a loaded machine the close may come only after what it was to cut
                # short: that run shows nothing, and the case runs again.
                for run in range(1, RUNS + 1):
                    took, out = self.close_once(name, before, stdin_data, whole)
                    times.append(took)
                    if in_the_middle(out):
                        break
                    print("%s: run %d, the close came after the end" % (name, run),
                          file=sys.stderr)
                self.assertTrue(in_the_middle(out), "in %d runs the close came after the end: "
                                "%r" % (RUNS, out[-200:]))
        if times:
            print("close to exit: median %.3f s, max %.3f s"
                  % (statistics.median(times), max(times)), file=sys.stderr)


if __name__ == "__main__":
    harness.main()
