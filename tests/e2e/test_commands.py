"""End to end under Xvfb: walking, turning and the lid, then the rotation dialogue answered on
standard input and stopped by a key, and a dialogue that fails on a word. Each run's trace and
final picture are compared with what the system's logic gives on the recording fake for the same
keys and input."""

import os
import tempfile

import arnes
from arnes import STEP, Viewer, WithXvfb, config, fake_session, picture_of_calls

UP, LEFT, RIGHT, DOWN, COMMA, PERIOD, O, G, A = 38, 37, 39, 40, 44, 46, 111, 103, 97


def shots_dir():
    d = os.environ.get("CUB_E2E_SHOTS") or tempfile.gettempdir()
    os.makedirs(d, exist_ok=True)
    return d


def window_part(picture):
    """The 801 x 601 pixels the system draws into, whatever size the window has."""
    return picture.crop(0, 0, arnes.WIDTH, arnes.HEIGHT)


class Commands(WithXvfb):

    def viewer(self, stdin_data=None):
        v = Viewer(config.cub, self.x.display, stdin_data=stdin_data)
        self.addCleanup(v.stop)
        v.start()
        v.wait_settled()
        return v

    def assert_ends_on_s(self, v, fake_out):
        """S ends the program with status 0, its whole output what the fake gave, no error."""
        v.key("S")
        self.assertEqual(v.wait_exit(10), 0)
        self.assertEqual(v.stdout(), fake_out)
        self.assertEqual(v.stderr(), b"")

    def assert_picture(self, v, calls, name):
        expected = picture_of_calls(calls)
        whole = v.picture()
        whole.save_png(os.path.join(shots_dir(), name))
        shot = window_part(whole)
        self.assertEqual(shot, expected, shot.differences(expected))

    def test_a_walk_and_the_lid(self):
        # Delete steps right like the full stop; the two o open the lid twice.
        names = ["Up", "Left", "comma", "period", "Delete", "Down", "Right", "o", "o"]
        codes = [UP, LEFT, COMMA, PERIOD, PERIOD, DOWN, RIGHT, O, O]
        status, fake_out, calls = fake_session(codes)
        self.assertEqual(status, 3)
        for name in (b"endavant", b"girar a l'esquerra", b"moviment esquerra",
                     b"moviment dreta", b"enradere", b"girar a la dreta", b"Obrir Tapa"):
            self.assertIn(name + b"CHIVATO", fake_out)  # a command's name ends no line

        v = self.viewer()
        v.key(*names)
        self.assertEqual(v.wait_settled(), fake_out)
        self.assert_picture(v, calls, "commands_walk.png")
        self.assert_ends_on_s(v, fake_out)

    def test_a_rotation_answered_on_standard_input_and_stopped_by_a_key(self):
        # Several answers on one line; a whole number where a real is asked.
        answers = b"0.5 0.5 0\n0 0 1\n0.2\n"
        v = self.viewer(stdin_data=answers)
        v.key("Up", "o", "g")
        # Stop it during a pause once it has turned a few times. A key that is no command ends
        # it the same way whether the animation takes it or leaves it to the key loop.
        v.wait_output(lambda out: out.count(STEP) >= 2)
        v.key("a")
        steps = v.wait_settled().count(STEP)
        self.assertGreaterEqual(steps, 2)
        v.key("Up")  # draws the lid again, where the turning took it
        out = v.wait_settled()

        # The same on the fake clock: the key comes during pause `steps` of 520 ms each (the
        # pause and the fake's two polls of 10 ms).
        status, fake_out, calls = fake_session(
            [UP, O, G, (A, 520 * steps - 260), UP], stdin_data=answers)
        self.assertEqual(status, 3)
        self.assertEqual(fake_out.count(STEP), steps)
        self.assertIn(b"Rotacio cub:Introdueix el punt de rotacio del cub:\n"
                      b"Introdueix les x's:\n\n", fake_out)
        self.assertEqual(out, fake_out)
        self.assert_picture(v, calls, "commands_rotation.png")

        self.assert_ends_on_s(v, fake_out)

    def test_a_word_in_the_dialogue_ends_with_status_1_and_the_trace_whole(self):
        answers = b"0 0 x\n"
        status, fake_out, _ = fake_session([G], stdin_data=answers)
        self.assertEqual(status, 1)
        v = self.viewer(stdin_data=answers)
        v.key("g")
        self.assertEqual(v.wait_exit(10), 1)
        self.assertEqual(v.stdout(), fake_out)
        self.assertTrue(v.stdout().endswith(b"Introdueix les z's:\n"))
        self.assertEqual(v.stderr(), b'cub: malformed real number at the console: read "x"\n')


if __name__ == "__main__":
    arnes.main()
