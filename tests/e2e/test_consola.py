"""End to end under Xvfb: answers to the rotation dialogue that are no number, out of range,
too long, or missing because the input ends. Each ends the program with status 1 and the
reader's message on standard error, after exactly the trace the recording fake gives for the
same input. (A word at the third prompt is in test_commands.)"""

import arnes
from arnes import G, Viewer, WithXvfb, config, fake_session

MEGABYTE = 1 << 20
MALFORMED = "malformed real number at the console: read "
OUT_OF_RANGE = "real number out of the single-precision range at the console: read "
TOO_LONG = "real number at the console longer than 1000 characters: read "
END = "end of the console input: a real number was expected"
# The reader quotes at most 63 characters of what it read.
CUT = 63
ANSWERS = [b"0.5", b"0.5", b"0", b"0", b"0", b"1"]  # the first six of the seven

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


if __name__ == "__main__":
    arnes.main()
