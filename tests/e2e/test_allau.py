"""End to end under Xvfb: a flood of arrow presses while the rotation dialogue waits for its
first answer. The window library keeps 1024 waiting presses and drops the rest; once the
answers are in, the animation ends on the first waiting press before it takes a step, and the
key loop carries out exactly those 1024, in order. The program still ends on S."""

import sys
import time

import arnes
from arnes import (ANSWERS, ARROWS, G, X_PROMPT, Viewer, WithXvfb, arrow_commands, config,
                     fake_session, xtest_keys)

CAPACITY = 1024  # the presses the window library keeps waiting


class Flood(WithXvfb):

    def test_presses_beyond_the_queue_are_dropped_and_the_rest_carried_out_in_order(self):
        for n in (10000, 1000):
            with self.subTest(presses=n):
                kept = min(n, CAPACITY)
                names = [ARROWS[i % 4][0] for i in range(n)]
                codes = [ARROWS[i % 4][1] for i in range(kept)]
                status, fake_out, _ = fake_session([G] + codes, stdin_data=ANSWERS)
                self.assertEqual(status, 3)
                self.assertEqual(arrow_commands(fake_out), kept)

                v = Viewer(config.cub, self.x.display)
                self.addCleanup(v.stop)
                v.start()
                v.wait_settled()
                v.key("g")
                # At the console no timer runs: the presses may take as long as they take.
                v.wait_output(lambda out: out.endswith(X_PROMPT))
                t = time.monotonic()
                xtest_keys(self.x.display, names)
                sent = time.monotonic() - t
                # The server has handled every press; the window thread has taken them all once
                # the program has stopped using CPU time.
                cpu = v.wait_cpu_quiet(quiet=1.0)
                print("%d presses sent in %.2f s, taken in %.2f s of CPU time"
                      % (n, sent, cpu), file=sys.stderr)

                v.type_stdin(ANSWERS)
                out = v.wait_settled(quiet=1.0, timeout=60)
                self.assertEqual(arrow_commands(out), kept)
                self.assertEqual(out, fake_out)
                self.assertTrue(v.running())
                self.assertEqual(v.stderr(), b"")
                v.key("S")
                self.assertEqual(v.wait_exit(10), 0)
                self.assertEqual(v.stdout(), fake_out)


if __name__ == "__main__":
    arnes.main()
