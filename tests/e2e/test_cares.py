"""End to end: the displaced faces command `e` at start, under Xvfb. The console trace, the
yellow faces really on screen for each half-second blink, and the window empty afterwards."""

import os
import tempfile
import time
import unittest

import arnes
from arnes import Viewer, Xvfb, config, fake_session, picture_of_calls

BANNER = b"-------------------------CONTROL--------------------"
E = ord("e")


def shots_dir():
    d = os.environ.get("CUB_E2E_SHOTS") or tempfile.gettempdir()
    os.makedirs(d, exist_ok=True)
    return d


def runs_by_colour(calls):
    """The DrawLine calls cut into runs of one colour, in order."""
    runs = []
    for c in calls:
        if not runs or runs[-1][0][4] != c[4]:
            runs.append([])
        runs[-1].append(c)
    return runs


def window_part(picture):
    """The 801 x 601 pixels the system draws into, whatever size the window has."""
    return picture.crop(0, 0, arnes.WIDTH, arnes.HEIGHT)


class DisplacedFaces(unittest.TestCase):
    def test_e_at_start(self):
        # What the system's logic draws and writes for `e` at start, from the recording fake.
        status, fake_out, calls = fake_session([E])
        self.assertEqual(status, 3, "the fake session should end waiting for a key")
        runs = runs_by_colour(calls)
        # The start picture, its erasing, then five yellow pictures each erased in black.
        self.assertEqual([r[0][4] for r in runs],
                         [arnes.WHITE, arnes.BLACK] + [arnes.YELLOW, arnes.BLACK] * 5)
        yellow_runs = runs[2::2]
        black = picture_of_calls([])
        blinks = [picture_of_calls(r) for r in yellow_runs]
        for k, b in enumerate(blinks):
            self.assertNotEqual(b, black, "blink %d draws nothing in the window" % (k + 1))
        self.assertEqual(len({b.data for b in blinks}), 5, "the faces move at every blink")

        with Xvfb() as x, Viewer(config.cub, x.display) as v:
            v.start()
            start_out = v.wait_settled()
            v.key("e")

            # Poll the window through the blinks. Each screenshot is taken somewhere between
            # its start and end times; note which blink it shows.
            seen = {}  # blink index -> [(t_start, t_end)]
            shot_saved = None
            deadline = time.monotonic() + 10
            while time.monotonic() < deadline:
                t0 = time.monotonic()
                whole = v.picture()
                t1 = time.monotonic()
                pic = window_part(whole)
                for k, b in enumerate(blinks):
                    if pic == b:
                        seen.setdefault(k, []).append((t0, t1))
                        if shot_saved is None:
                            # The very screenshot that matched a blink.
                            shot_saved = os.path.join(shots_dir(), "cares_blink.png")
                            whole.save_png(shot_saved)
                if 4 in seen and pic == black:
                    break
            self.assertEqual(sorted(seen), [0, 1, 2, 3, 4],
                             "every blink's yellow faces seen on screen; seen %s" % sorted(seen))
            # Five blinks of half a second: from the first yellow picture seen to the last,
            # at least two seconds must pass.
            first_end = seen[0][0][1]
            last_start = seen[4][-1][0]
            self.assertGreaterEqual(last_start - first_end, 2.0)
            # Each blink stays on screen across a good part of its half second (a lower bound:
            # from the end of the first screenshot that shows it to the start of the last).
            for k, s in sorted(seen.items()):
                self.assertGreaterEqual(s[-1][0] - s[0][1], 0.15,
                                        "blink %d is not held on screen" % (k + 1))

            out = v.wait_settled()
            after = v.picture()
            v.screenshot(os.path.join(shots_dir(), "cares_after.png"))
            self.assertEqual(window_part(after).count_non_black(), 0, "the window is empty after e")

            # The trace: byte for byte what the logic writes, the five counter lines last.
            self.assertEqual(out, fake_out)
            e_out = out[len(start_out):]
            counters = [l for l in e_out.split(b"\n") if b"CONTROL" in l]
            self.assertEqual(counters, [BANNER + b"%11d" % n for n in range(1, 6)])
            self.assertTrue(e_out.endswith(BANNER + b"          5\n"))

            v.key("S")
            self.assertEqual(v.wait_exit(), 0)


if __name__ == "__main__":
    arnes.main()
