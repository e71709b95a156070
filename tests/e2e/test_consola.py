"""End to end under Xvfb: answers to the rotation dialogue that are no number, out of range,
too long, or missing because the input ends. Each ends the program with status 1 and the
reader's message on standard error, after exactly the trace the recording fake gives for the
same input. (A word at the third prompt is in test_commands.) Every answer there is written to
the pipe before `g` is pressed, so a pipe's input typed ahead is kept.

Then the dialogue at a terminal (under script(1)): the prompts shown on the terminal while
standard output goes to a file, typing done before `g` dropped, and --hold keeping a failure's
message on the terminal until Enter."""

import os
import shlex
import shutil
import subprocess
import tempfile
import time

import arnes
from arnes import G, S, Viewer, WithXvfb, config, fake_session

MEGABYTE = 1 << 20
MALFORMED = "malformed real number at the console: read "
OUT_OF_RANGE = "real number out of the single-precision range at the console: read "
TOO_LONG = "real number at the console longer than 1000 characters: read "
END = "end of the console input: a real number was expected"
# The reader quotes at most 63 characters of what it read.
CUT = 63
ANSWERS = [b"0.5", b"0.5", b"0", b"0", b"0", b"1"]  # the first six of the seven
BOM = b"\xef\xbb\xbf"

# The prompt line before each of the seven reads.
PROMPTS = [b"Introdueix les x's:\n", b"Introdueix les y's:\n", b"Introdueix les z's:\n",
           b"Intrkodueix les x's:\n", b"Introdueix les y's:\n", b"Introdueix les z's:\n",
           b"Introdueix angle rotacio\n"]

# (name, standard input, the message after "cub: ", the prompt whose read fails)
CASES = [
    # The comma is no part of a number: 0 answers the first prompt, the comma fails the second.
    ("comma", b"0,5\n", MALFORMED + '",5"', 2),
    ("above the range", b"1e39\n", OUT_OF_RANGE + '"1e39"', 1),
    ("below the negative range", b"-1e39\n", OUT_OF_RANGE + '"-1e39"', 1),
    ("exponent without digits", b"1e\n", MALFORMED + '"1e"', 1),
    ("point alone", b".\n", MALFORMED + '"."', 1),
    ("sign alone", b"+\n", MALFORMED + '"+"', 1),
    ("two signs", b"--1\n", MALFORMED + '"--1"', 1),
    ("nan", b"nan\n", MALFORMED + '"nan"', 1),
    ("inf", b"inf\n", MALFORMED + '"inf"', 1),
    ("10000 digits", b"1" * 10000 + b"\n", TOO_LONG + '"%s..."' % ("1" * CUT), 1),
    ("NUL byte", b"\0\n", MALFORMED + '"\\x00"', 1),
    # A byte-order mark (what Windows editors write first) is skipped at the start only.
    ("byte-order mark, then a word", BOM + b"x\n", MALFORMED + '"x"', 1),
    ("byte-order mark at the second prompt", b"0 " + BOM + b"1\n",
     MALFORMED + '"\\xEF\\xBB\\xBF1"', 2),
    ("a megabyte of one letter", b"a" * MEGABYTE + b"\n", MALFORMED + '"%s..."' % ("a" * CUT),
     1),
    ("a megabyte of digits", b"7" * MEGABYTE + b"\n", TOO_LONG + '"%s..."' % ("7" * CUT), 1),
] + [("end of input at prompt %d" % (k + 1), b" ".join(ANSWERS[:k]) + b"\n" if k else b"", END,
      k + 1) for k in range(7)]


class DialogueFailures(WithXvfb):

    def test_each_bad_answer_ends_with_status_1_the_readers_message_and_the_trace_whole(self):
        for name, stdin_data, message, prompt in CASES:
            with self.subTest(name):
                status, fake_out, _ = fake_session([G], stdin_data=stdin_data)
                self.assertEqual(status, 1)
                # The failing read comes right after its prompt, the prompt-th one written.
                self.assertTrue(fake_out.endswith(PROMPTS[prompt - 1]), fake_out[-100:])
                lines = fake_out.split(b"\n")
                self.assertEqual(sum(l + b"\n" in PROMPTS for l in lines), prompt)
                v = Viewer(config.cub, self.x.display)
                self.addCleanup(v.stop)
                v.start()
                v.wait_settled()
                writer = v.feed_stdin(stdin_data)  # then the end of the input
                v.key("g")
                self.assertEqual(v.wait_exit(30), 1)
                writer.join(10)
                self.assertEqual(v.stderr().decode(), "cub: %s\n" % message)
                self.assertEqual(v.stdout(), fake_out)

    def test_a_byte_order_mark_at_the_start_is_skipped(self):
        answers = b"0.5 0.5 0.5\n0 0 1\n0.6\n"
        status, with_mark, _ = fake_session([G, S], stdin_data=BOM + answers)
        self.assertEqual(status, 0)
        self.assertEqual(with_mark, fake_session([G, S], stdin_data=answers)[1])


class OnATerminal:
    """A shell command line under script(1): the program's standard streams are the terminal
    unless the command sends them elsewhere. What the terminal shows, script copies to a pipe
    read here (line ends as the terminal writes them, CR LF, made LF)."""

    def __init__(self, x, command, env):
        self.env = x.env()
        self.env["CUB"] = config.cub
        self.env.update(env)
        self.proc = subprocess.Popen(["script", "-qefc", command, "/dev/null"],
                                     stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                     stderr=subprocess.DEVNULL, env=self.env,
                                     start_new_session=True)
        self.reader = arnes.PipeReader(self.proc.stdout)
        self.reader.start()

    def wait_window(self, timeout=15):
        end = time.monotonic() + timeout
        while time.monotonic() < end:
            r = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^cub$"],
                               env=self.env, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
            if r.stdout.split():
                time.sleep(0.3)  # the first picture
                return
            time.sleep(0.02)
        raise TimeoutError("no window within %ss" % timeout)

    def key(self, name):
        subprocess.run(["xdotool", "key", name], env=self.env, check=True)

    def type(self, data):
        self.proc.stdin.write(data)
        self.proc.stdin.flush()

    def output(self):
        return self.reader.snapshot()[0].replace(b"\r\n", b"\n")

    def wait_for(self, text, timeout=10):
        """Waits until the terminal has shown text; fails the test if it does not come."""
        end = time.monotonic() + timeout
        while time.monotonic() < end:
            if text in self.output():
                return
            time.sleep(0.02)
        raise AssertionError("the terminal never showed %r; it shows %r"
                             % (text, self.output()[-300:]))

    def wait_exit(self, timeout):
        return self.proc.wait(timeout)

    def stop(self):
        if self.proc.poll() is None:
            os.killpg(self.proc.pid, 9)
            self.proc.wait()
        self.reader.join(2)
        self.proc.stdin.close()
        self.proc.stdout.close()


# The seven answers of a session with a zero direction: the dialogue, its refusal, no step,
# so the trace does not hang on timing.
ZERO_DIRECTION = [b"0.5", b"0.5", b"0.5", b"0", b"0", b"0", b"0.6"]
REFUSAL = b"El vector de rotacio no pot ser zero: el cub no gira\n"
FIRST_LINE = b"Rotacio cub:Introdueix el punt de rotacio del cub:\n"
HOLD = b"Press Enter to close this window."

# --hold: (name, the arguments, the answer that ends the dialogue or None for S at once,
# the status, whether the terminal is held)
HOLD_CASES = [
    ("a failure at a prompt, held", "--hold", b"abc", 1, True),
    ("a normal end, not held", "--hold", None, 0, False),
    ("a failure without --hold, not held", "", b"abc", 1, False),
]


class AtATerminal(WithXvfb):

    def setUp(self):
        if not shutil.which("script"):
            self.skipTest("no script(1)")
        self.dir = tempfile.mkdtemp(prefix="cub-consola-")
        self.addCleanup(shutil.rmtree, self.dir, True)

    def terminal(self, command, env=None):
        t = OnATerminal(self.x, command, env or {})
        self.addCleanup(t.stop)
        t.wait_window()
        return t

    def test_prompts_on_the_terminal_while_the_trace_goes_to_a_file_and_typing_ahead_dropped(self):
        trace = os.path.join(self.dir, "trace")
        t = self.terminal('exec "$CUB" > "$TRACE"', {"TRACE": trace})
        # Typed before g: at a terminal it is dropped, else "junk" would fail the first read.
        t.type(b"junk 7\n")
        t.wait_for(b"junk 7\n")
        t.key("g")
        t.wait_for(FIRST_LINE)
        shown = len(t.output())
        for answer, prompt in zip(ZERO_DIRECTION, PROMPTS):
            t.wait_for(prompt)
            t.type(answer + b"\n")
            t.wait_for(answer + b"\n")
        t.wait_for(REFUSAL)
        t.key("S")
        self.assertEqual(t.wait_exit(15), 0)
        t.reader.join(5)
        screen = t.output()[shown:]
        # Each prompt after its answer's echo, in order; the vector's heading between them.
        expected = [FIRST_LINE] + PROMPTS[:3] + [b"Introdueix el vector de rotacio del cub:\n"] \
            + PROMPTS[3:] + [REFUSAL]
        at = 0
        whole = t.output()
        for line in expected:
            found = whole.find(line, at)
            self.assertGreaterEqual(found, 0, (line, whole[at:at + 300]))
            at = found + len(line)
        self.assertNotIn(b"CHIVATO", whole)  # the trace itself stays in the file
        self.assertIn(b"0.6", screen)
        # The file has exactly the bytes it has without a terminal beside it.
        _, expected_trace, _ = fake_session([G, S], stdin_data=b" ".join(ZERO_DIRECTION) + b"\n")
        with open(trace, "rb") as f:
            self.assertEqual(f.read(), expected_trace)

    def test_hold_keeps_a_failures_message_until_enter_and_a_normal_end_closes_at_once(self):
        for name, args, answer, status, held in HOLD_CASES:
            with self.subTest(name):
                t = self.terminal('exec "$CUB" %s' % args)
                if answer is None:
                    t.key("S")
                else:
                    t.key("g")
                    t.wait_for(b"Introdueix les x's:\n")
                    t.type(answer + b"\n")
                    t.wait_for(b"cub: malformed real number at the console: read \"abc\"\n")
                if held:
                    t.wait_for(HOLD)
                    time.sleep(1.0)
                    self.assertIsNone(t.proc.poll(), "the terminal was not held")
                    t.type(b"\n")
                self.assertEqual(t.wait_exit(10), status)
                t.reader.join(5)
                self.assertEqual(HOLD in t.output(), held)


if __name__ == "__main__":
    arnes.main()
