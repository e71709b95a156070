"""End to end under Xvfb: the standard streams in trouble, and the command line. A closed
standard output ends the program at start; a closed standard error or input is /dev/null, never
the X connection; a trace that cannot be written (a full device, a full file system, a
descriptor open for reading only) and a console that cannot be read end it with status 1 and a
message naming the error; --help and --version answer on standard output, any other argument
is refused with status 2. Each case's status and time to exit are printed."""

import os
import re
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

import arnes
from arnes import E, G, WithXvfb, X_PROMPT, config, fake_session, trace_prefix_problem

USAGE = "usage: cub [--help | --version]\n"
HELP = USAGE + "Walk around a wireframe cube with a hinged lid; cub(1) lists the keys.\n"
CANNOT_WRITE = "cub: cannot write the console output: "
END_OF_INPUT = "cub: end of the console input: a real number was expected\n"
TMPFS_BYTES = 4096  # one page: the start picture's trace fits, the blinks of `e` do not


def version():
    with open(os.path.join(config.source_dir, "CMakeLists.txt")) as f:
        return re.search(r"project\(cub VERSION (\S+)", f.read()).group(1)


def tmpfs_works():
    r = subprocess.run(["unshare", "-rm", "sh", "-c", "mount -t tmpfs -o size=4k none /mnt"],
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return r.returncode == 0


# (name, command line arguments, the shell's redirections of cub's streams (the others are
#  pipes), what starts the end: "start" (nothing: it ends by itself), or a key pressed once
#  the window shows, the same session on the recording fake (keys, standard input) or None,
#  the exit status, standard error (None: not there to read), the descriptors that must be
#  /dev/null while it runs)
CASES = [
    ("stdout closed", [], ">&-", "start", None, 1,
     "cub: standard output is closed: the console trace has nowhere to go\n", []),
    ("stdout closed, stderr closed", [], ">&- 2>&-", "start", None, 1, None, []),
    ("stderr closed", [], "2>&-", "g", ([G], b"x\n"), 1, None, [2]),
    ("stdin closed", [], "<&-", "g", ([G], b""), 1, END_OF_INPUT, [0]),
    ("stdin a directory", [], "</", "g", ([G], b""), 1,
     "cub: cannot read the console input: Is a directory\n", []),
    ("stdout /dev/full", [], ">/dev/full", "start", None, 1,
     CANNOT_WRITE + "No space left on device\n", []),
    ("stdout read-only", [], '1<"$TRACE"', "start", None, 1,
     CANNOT_WRITE + "Bad file descriptor\n", []),
    ("--help", ["--help"], "", "start", None, 0, "", []),
    ("--version", ["--version"], "", "start", None, 0, "", []),
    ("--help >/dev/full", ["--help"], ">/dev/full", "start", None, 1,
     CANNOT_WRITE + "No space left on device\n", []),
    ("a bad argument", ["-x"], "", "start", None, 2,
     'cub: unexpected argument "-x"\n' + USAGE, []),
    ("two arguments", ["--help", "--version"], "", "start", None, 2,
     'cub: unexpected argument "--version"\n' + USAGE, []),
]


class Streams(WithXvfb):

    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="cub-fluxos-")
        self.addCleanup(shutil.rmtree, self.dir, True)
        self.env = self.x.env()
        self.env["CUB"] = config.cub
        self.env["TRACE"] = os.path.join(self.dir, "trace")
        lsan = self.env.get("LSAN_OPTIONS")
        if lsan is not None and "print_suppressions" not in lsan:
            self.env["LSAN_OPTIONS"] = lsan + ":print_suppressions=0"

    def launch(self, script, stdin_data):
        """Runs script under sh with standard output and error on pipes and standard input
        a file holding stdin_data."""
        path = os.path.join(self.dir, "stdin")
        with open(path, "wb") as f:
            f.write(stdin_data)
        with open(path, "rb") as f:
            p = subprocess.Popen(["sh", "-c", script], stdin=f, stdout=subprocess.PIPE,
                                 stderr=subprocess.PIPE, env=self.env, start_new_session=True)
        self.addCleanup(self.kill, p)
        return p

    @staticmethod
    def kill(p):
        if p.poll() is None:
            os.killpg(p.pid, 9)
            p.wait()
        p.stdout.close()
        p.stderr.close()

    def wait_window(self, p):
        end = time.monotonic() + 15
        while time.monotonic() < end:
            self.assertIsNone(p.poll(), "cub ended before its window showed")
            r = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^cub$"],
                               env=self.env, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
            if r.stdout.split():
                return
            time.sleep(0.01)
        self.fail("no window within 15 s")

    def run_case(self, args, redirections, trigger, stdin_data=b"", script=None):
        """Returns (status, stdout, stderr, seconds from the trigger to the exit, the
        /dev/null check's findings)."""
        if script is None:
            quoted = " ".join("'%s'" % a for a in args)
            script = 'exec "$CUB" %s %s' % (quoted, redirections)
        open(self.env["TRACE"], "wb").close()
        t = time.monotonic()
        p = self.launch(script, stdin_data)
        null = {}
        if trigger != "start":
            self.wait_window(p)
            for fd in (0, 1, 2):
                null[fd] = os.readlink("/proc/%d/fd/%d" % (p.pid, fd)) == "/dev/null"
            t = time.monotonic()
            subprocess.run(["xdotool", "key", trigger], env=self.env, check=True)
        out, err = p.communicate(timeout=10)
        return p.returncode, out, err, time.monotonic() - t, null

    def report(self, name, status, took, trigger):
        print("%s: status %d, %.3f s after %s" % (
            name, status, took, "the launch" if trigger == "start" else "the key " + trigger),
            file=sys.stderr)

    def test_each_stream_fault_ends_with_its_status_its_message_and_the_trace_whole(self):
        for name, args, redirections, trigger, session, status, err, null_fds in CASES:
            with self.subTest(name):
                stdin_data = session[1] if session is not None else b""
                got, out, got_err, took, null = self.run_case(args, redirections, trigger,
                                                              stdin_data)
                self.report(name, got, took, trigger)
                self.assertEqual(got, status)
                if err is not None:
                    self.assertEqual(got_err.decode(), err)
                for fd in null_fds:
                    self.assertTrue(null[fd], "descriptor %d is not /dev/null" % fd)
                if session is not None:
                    keys, stdin_data = session
                    fake_status, whole, _ = fake_session(keys, stdin_data=stdin_data)
                    self.assertEqual(fake_status, status)
                    # It ends by its own failure: the whole trace, its last line whole.
                    self.assertEqual(out, whole)
                    self.assertTrue(out.endswith(X_PROMPT), out[-100:])
                elif name == "--help":
                    self.assertEqual(out.decode(), HELP)
                elif name == "--version":
                    self.assertEqual(out.decode(), "cub %s\n" % version())
                elif ">" not in redirections:
                    self.assertEqual(out, b"")
                if redirections.startswith("1<"):
                    with open(self.env["TRACE"], "rb") as f:
                        self.assertEqual(f.read(), b"")  # nothing written where it could not be

    @unittest.skipUnless(shutil.which("unshare") and tmpfs_works(),
                         "no mount namespace with a tmpfs of its own")
    def test_a_full_file_system_ends_with_status_1_and_the_message(self):
        # A one-page tmpfs in a mount namespace of its own; the trace is copied out after.
        mount_point = os.path.join(self.dir, "tmpfs")
        os.mkdir(mount_point)
        script = ('exec unshare -rm sh -c \'mount -t tmpfs -o size=%d none "$0" || exit 99; '
                  '"$CUB" >"$0/trace"; s=$?; cat "$0/trace" >"$TRACE"; exit $s\' "%s"'
                  % (TMPFS_BYTES, mount_point))
        got, _, err, took, _ = self.run_case([], "", "e", script=script)
        self.report("full tmpfs", got, took, "e")
        self.assertEqual(got, 1)
        self.assertEqual(err.decode(), CANNOT_WRITE + "No space left on device\n")
        with open(self.env["TRACE"], "rb") as f:
            out = f.read()
        _, whole, _ = fake_session([E])
        # What fitted reached the file in order. The write that ran out of room may have
        # left part of a line: the file system takes what fits.
        self.assertEqual(len(out), TMPFS_BYTES)
        self.assertTrue(whole.startswith(out))
        cut = out[:out.rfind(b"\n") + 1]
        self.assertIsNone(trace_prefix_problem(cut, whole))
        print("full tmpfs: the file ends %s" % ("at a line end" if out.endswith(b"\n") else
                                                "inside a line"), file=sys.stderr)


if __name__ == "__main__":
    arnes.main()
