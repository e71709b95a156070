"""The start-up picture end to end: the cube from (10, 0, 1.6) looking along -x, its eight
segments traced by the clipper, and exactly their pixels on screen."""

import unittest

import arnes
from arnes import WHITE, Viewer, Xvfb, config, picture_of_calls

# Faces 1 and 3 are in view; edge 1 belongs to both and is drawn twice.
START_SEGMENTS = [
    ((400, 400), (559, 400)),
    ((559, 400), (559, 567)),
    ((559, 567), (400, 567)),
    ((400, 400), (400, 567)),
    ((400, 400), (559, 400)),
    ((400, 390), (543, 390)),
    ((400, 400), (400, 390)),
    ((559, 400), (543, 390)),
]


def inside_trace(a, b):
    """The clipper's trace of a segment with both ends in the window."""
    def point(name, p):
        return "%11dPunt%s :( %11d , %11d )\n" % (-1, name, p[0], p[1])
    return "CHIVATO\n" + point("A", a) + point("B", b) + "2\n"


class StartUpPicture(unittest.TestCase):
    def test_trace_and_screenshot_are_the_eight_segments(self):
        expected_trace = "".join(inside_trace(a, b) for a, b in START_SEGMENTS).encode()
        expected_picture = picture_of_calls(
            [(a[0], a[1], b[0], b[1], WHITE) for a, b in START_SEGMENTS])
        with Xvfb() as x, Viewer(config.cub, x.display) as v:
            v.start()
            self.assertEqual(v.wait_settled(), expected_trace)
            shot = v.wait_picture(lambda p: p == expected_picture)
            self.assertEqual((shot.width, shot.height), (arnes.WIDTH, arnes.HEIGHT))
            # Only white on black, and nothing outside the cube's outline.
            self.assertEqual(shot.colours(), {b"\0\0\0", b"\xff\xff\xff"})
            self.assertEqual(shot.bounding_box(), (400, 390, 559, 567))


if __name__ == "__main__":
    arnes.main()
