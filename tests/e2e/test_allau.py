"""End to end under Xvfb: a flood of arrow presses while `e` blinks. The window library keeps
1024 waiting presses and drops the rest; once `e` is over exactly those are carried out, in
order, and the program still ends on S."""

import sys
import time
import unittest

import harness
from harness import Viewer, Xvfb, config, fake_session, xtest_keys

E, S = ord("e"), ord("S")
CAPACITY = 1024  # the presses the window library keeps waiting
# The four arrows in turn: the view stays near the start (each turn is undone by the next, each
# step nearly so) and one key comes back only every fourth press, which lets the sender keep a
# key's presses far enough apart to be told from auto-repeat and still finish well within `e`.
ARROWS = [("Left", 37), ("Up", 38), ("Right", 39), ("Down", 40)]
NAMES = [b"girar a l'esquerra", b"endavant", b"girar a la dreta", b"enradere"]
LAST_COUNTER = b"-------------------------CONTROL--------------------          5\n"


def arrow_commands(out):
    return sum(out.count(n) for n in NAMES)


class Flood(unittest.TestCase):

    @classmethod
    def setUpClass(cls):
        cls.x = Xvfb()
        cls.x.start()

    @classmethod
    def tearDownClass(cls):
        cls.x.stop()

    def test_presses_beyond_the_queue_are_dropped_and_the_rest_carried_out_in_order(self):
        for n in (10000, 1000):
            with self.subTest(presses=n):
                kept = min(n, CAPACITY)
                names = [ARROWS[i % 4][0] for i in range(n)]
                codes = [ARROWS[i % 4][1] for i in range(kept)]
                status, fake_out, _ = fake_session([E] + codes)
                self.assertEqual(status, 3)
                self.assertEqual(arrow_commands(fake_out), kept)

                v = Viewer(config.cub, self.x.display)
                self.addCleanup(v.stop)
                v.start()
                start_out = v.wait_settled()
                v.key("e")
                v.wait_output(lambda out: len(out) > len(start_out))
                t = time.monotonic()
                xtest_keys(self.x.display, names, paced=CAPACITY)
                sent = time.monotonic() - t
                # Every press has reached the server while `e` still blinks: its last counter
                # line is written only at its end.
                self.assertNotIn(LAST_COUNTER, v.stdout(),
                                 "the %d presses took %.2f s, longer than e" % (n, sent))
                v.wait_output(lambda out: LAST_COUNTER in out)
                margin = time.monotonic() - t - sent
                print("%d presses sent in %.2f s, %.2f s before e ended" % (n, sent, margin),
                      file=sys.stderr)

                out = v.wait_settled(quiet=1.0, timeout=60)
                self.assertEqual(arrow_commands(out), kept)
                self.assertEqual(out, fake_out)
                self.assertTrue(v.running())
                self.assertEqual(v.stderr(), b"")
                v.key("S")
                self.assertEqual(v.wait_exit(10), 0)
                self.assertEqual(v.stdout(), fake_out)


if __name__ == "__main__":
    harness.main()
