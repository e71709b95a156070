"""End to end under Xvfb: the standard streams in trouble, and the command line. A closed
standard output ends the program at start; a closed standard error or input is /dev/null, never
the X connection; a trace that cannot be written (a full device, a full file system, a
descriptor open for reading only) and a console that cannot be read end it with status 1 and a
message naming the error; --help and --version answer on standard output, any other argument
is refused with status 2. Each case's status and time to exit are printed."""

import fcntl
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time
import unittest

import arnes
from arnes import E, G, WithXvfb, X_PROMPT, config, fake_session, trace_prefix_problem
from arnes.stalling import StallingServer

USAGE = "usage: cub [--hold] [--help | --version]\n"
CANNOT_WRITE = "cub: cannot write the console output: "
END_OF_INPUT = "cub: end of the console input: a real number was expected\n"
F_SETPIPE_SZ = 1031  # fcntl's command, which Python's module names only from 3.10
FILE_BYTES = 12288  # the start picture's trace fits, the blinks of `e` do not
READ_PAUSE = 0.05  # seconds between the slow reader's reads of 512 bytes
BUSY_SHARE = 0.1  # of the seconds the slow reader takes, the most the program may use as CPU


def version():
    with open(os.path.join(config.source_dir, "CMakeLists.txt")) as f:
        return re.search(r"project\(cub VERSION (\S+)", f.read()).group(1)


def tmpfs_works():
    r = subprocess.run(["unshare", "-rm", "sh", "-c", "mount -t tmpfs -o size=12k none /mnt"],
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
    ("-h", ["-h"], "", "start", None, 0, "", []),
    ("--hold --help", ["--hold", "--help"], "", "start", None, 0, "", []),
    ("--version", ["--version"], "", "start", None, 0, "", []),
    ("--help >/dev/full", ["--help"], ">/dev/full", "start", None, 1,
     CANNOT_WRITE + "No space left on device\n", []),
    ("a bad argument", ["-x"], "", "start", None, 2,
     'cub: unexpected argument "-x"\n' + USAGE, []),
    ("two arguments", ["--help", "--version"], "", "start", None, 2,
     'cub: unexpected argument "--version"\n' + USAGE, []),
]


# A standard stream that is a pipe whose reader has gone: the write's EPIPE is a failure with
# its status and (on standard output) its message, never the signal's 141.
# (name, command line arguments, the stream ("stdout" or "stderr"), a key pressed once the
#  window shows or None, standard input, the environment's changes, the status, standard error
#  when it is there to read)
PIPE_GONE = [
    ("stdout gone, --help", ["--help"], "stdout", None, b"", {}, 1,
     CANNOT_WRITE + "Broken pipe\n"),
    ("stdout gone, the start picture's trace", [], "stdout", None, b"", {}, 1,
     CANNOT_WRITE + "Broken pipe\n"),
    ("stderr gone, a bad argument", ["-x"], "stderr", None, b"", {}, 2, None),
    ("stderr gone, a bad time limit", [], "stderr", None, b"", {"CUB_DISPLAY_TIMEOUT": "abc"}, 2,
     None),
    ("stderr gone, no display", [], "stderr", None, b"",
     {"DISPLAY": ":64999", "CUB_BACKEND": "x11"}, 1, None),
    ("stderr gone, the console's end during g", [], "stderr", "g", b"", {}, 1, None),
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
        self.addCleanup(self.end, p)
        return p

    @staticmethod
    def end(p):
        """Ends a program started in a session of its own, and closes the pipes it was given
        (standard error alone, or with standard output)."""
        if p.poll() is None:
            os.killpg(p.pid, 9)
            p.wait()
        for pipe in (p.stdout, p.stderr):
            if pipe is not None:
                pipe.close()

    def wait_window(self, p):
        arnes.wait_for_window(self.env, ["--name", "^cub$"],
                              lambda: None if p.poll() is None else "status %d" % p.returncode)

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
                elif name in ("--help", "-h", "--hold --help"):
                    # The usage first, every key, and the manual's place last.
                    text = out.decode()
                    self.assertTrue(text.startswith(USAGE), text)
                    for key in ("arrow", ", .", "Delete", "o ", "e ", "g ", "S "):
                        self.assertIn(key, text)
                    self.assertTrue(text.endswith("\n\nThe manual: man cub.\n"), text)
                    self.assertLessEqual(max(len(l) for l in text.splitlines()), 80, text)
                elif name == "--version":
                    self.assertEqual(out.decode().splitlines()[:2],
                                     ["cub %s" % version(), "Copyright (c) 2026 the cub developers"])
                    self.assertIn("MIT licence", out.decode())
                elif ">" not in redirections:
                    self.assertEqual(out, b"")
                if redirections.startswith("1<"):
                    with open(self.env["TRACE"], "rb") as f:
                        self.assertEqual(f.read(), b"")  # nothing written where it could not be

    def test_a_pipe_with_no_reader_ends_with_the_failures_status_not_the_signals(self):
        for name, args, stream, key, stdin_data, env, status, err in PIPE_GONE:
            with self.subTest(name):
                e = dict(self.env, **env)
                r, w = os.pipe()
                os.close(r)
                path = os.path.join(self.dir, "stdin")
                with open(path, "wb") as f:
                    f.write(stdin_data)
                t = time.monotonic()
                with open(path, "rb") as f:
                    p = subprocess.Popen(
                        [config.cub] + args, stdin=f,
                        stdout=w if stream == "stdout" else subprocess.PIPE,
                        stderr=w if stream == "stderr" else subprocess.PIPE, env=e,
                        start_new_session=True)
                os.close(w)
                self.addCleanup(self.end, p)
                if key is not None:
                    self.wait_window(p)
                    t = time.monotonic()
                    subprocess.run(["xdotool", "key", key], env=e, check=True)
                out, got_err = p.communicate(timeout=20)
                self.report(name, p.returncode, time.monotonic() - t, key or "start")
                self.assertEqual(p.returncode, status)
                if err is not None:
                    self.assertEqual(got_err.decode(), err)

    def test_a_file_that_cannot_grow_ends_with_status_1_the_message_and_whole_lines(self):
        # A 12 KiB tmpfs in a mount namespace of its own (the trace is copied out after), and a
        # file-size limit of as much: the trace of `e` is more than either takes.
        mount_point = os.path.join(self.dir, "tmpfs")
        os.mkdir(mount_point)
        cases = [
            ("ulimit -f", 'ulimit -f %d; exec "$CUB" >"$TRACE"' % (FILE_BYTES // 512),
             "File too large"),
            ("full tmpfs",
             'exec unshare -rm sh -c \'mount -t tmpfs -o size=%d none "$0" || exit 99; '
             '"$CUB" >"$0/trace"; s=$?; cat "$0/trace" >"$TRACE"; exit $s\' "%s"'
             % (FILE_BYTES, mount_point), "No space left on device"),
        ]
        _, whole, _ = fake_session([E])
        for name, script, error in cases:
            with self.subTest(name):
                if name == "full tmpfs" and not (shutil.which("unshare") and tmpfs_works()):
                    self.skipTest("no mount namespace with a tmpfs of its own")
                got, _, err, took, _ = self.run_case([], "", "e", script=script)
                self.report(name, got, took, "e")
                self.assertEqual(got, 1)
                self.assertEqual(err.decode(), CANNOT_WRITE + error + "\n")
                with open(self.env["TRACE"], "rb") as f:
                    out = f.read()
                # What fitted reached the file in order, up to the last line end: the part of
                # a line that fitted is taken back.
                print("%s: %d bytes, the last %r" % (name, len(out), out[-1:]), file=sys.stderr)
                self.assertGreater(len(out), FILE_BYTES // 2)
                self.assertLessEqual(len(out), FILE_BYTES)
                self.assertTrue(out.endswith(b"\n"), out[-80:])
                self.assertIsNone(trace_prefix_problem(out, whole))


    def test_non_blocking_descriptors_are_waited_on_as_blocking_ones(self):
        # O_NONBLOCK left on the file description by someone else: a one-page pipe on standard
        # output read slowly says EAGAIN again and again while `e` blinks, and the program
        # waits for room without burning the CPU meanwhile; the dialogue's answers come late on
        # a pipe that says EAGAIN until then.
        answers = b"0\n1e39\n"
        range_error = b"cub: real number out of the single-precision range at the console: " \
                      b'read "1e39"\n'
        # (name, the key, standard input's answers or None, the status (None: it runs on), the
        #  standard error, the same session on the fake)
        cases = [
            ("stdout non-blocking, a one-page pipe read slowly", "e", None, None, b"", [E]),
            ("stdin non-blocking, the answers late", "g", answers, 1, range_error, [G]),
        ]
        for name, key, stdin_data, status, err, keys in cases:
            with self.subTest(name):
                _, whole, _ = fake_session(keys, stdin_data=stdin_data or b"")
                in_r, in_w = os.pipe()
                out_r, out_w = os.pipe()
                fcntl.fcntl(out_w, F_SETPIPE_SZ, 4096)
                os.set_blocking(in_r, False)
                os.set_blocking(out_w, False)
                p = subprocess.Popen([config.cub], stdin=in_r, stdout=out_w,
                                     stderr=subprocess.PIPE, env=self.env,
                                     start_new_session=True)
                os.close(in_r)
                os.close(out_w)
                self.addCleanup(self.end, p)
                self.addCleanup(os.close, out_r)
                self.addCleanup(os.close, in_w)
                got = bytearray()
                done = threading.Event()

                def read_slowly():
                    while True:
                        chunk = os.read(out_r, 512)
                        if not chunk:
                            break
                        got.extend(chunk)
                        time.sleep(READ_PAUSE)
                    done.set()

                threading.Thread(target=read_slowly, daemon=True).start()
                self.wait_window(p)
                cpu_before = arnes.cpu_seconds(p.pid)
                t = time.monotonic()
                subprocess.run(["xdotool", "key", key], env=self.env, check=True)
                if stdin_data is not None:
                    time.sleep(0.3)
                    os.write(in_w, stdin_data)
                end = time.monotonic() + 20
                while bytes(got) != whole and p.poll() is None and time.monotonic() < end:
                    time.sleep(0.01)
                took = time.monotonic() - t
                if status is None:
                    self.assertIsNone(p.poll(), p.stderr.read() if p.poll() is not None else "")
                    cpu = arnes.cpu_seconds(p.pid) - cpu_before
                    self.assertEqual(bytes(got), whole)
                    print("%s: runs on, its trace whole %.3f s after the key %s, %.2f s of CPU"
                          % (name, took, key, cpu), file=sys.stderr)
                    # A program that tried again at once would spin through the whole read.
                    self.assertLess(cpu, took * BUSY_SHARE, "%.2f s of CPU in %.2f s while the "
                                    "pipe was full: it did not wait for room" % (cpu, took))
                    os.killpg(p.pid, 9)
                    p.wait()
                else:
                    p.wait(10)
                    self.assertEqual(p.returncode, status)
                    self.report(name, p.returncode, time.monotonic() - t, key)
                done.wait(5)
                self.assertEqual(p.stderr.read(), err)
                self.assertEqual(bytes(got), whole)

    def test_a_display_that_never_answers_ends_at_its_time_limit(self):
        # A socket that takes the connection and never answers, a proxy to the real server that
        # passes on the set-up and nothing after it, and a Wayland socket that never answers;
        # the limit holds whatever the program inherits of SIGALRM, and leaves it as it was.
        runtime = os.path.join(self.dir, "runtime")
        os.mkdir(runtime, 0o700)
        real = "/tmp/.X11-unix/X%s" % self.x.display.lstrip(":").split(".")[0]

        def x_env(s):
            return {"DISPLAY": s.display, "CUB_BACKEND": "x11"}

        def wayland_env(s):
            return {"WAYLAND_DISPLAY": "cub-mut", "CUB_BACKEND": "wayland",
                    "XDG_RUNTIME_DIR": runtime}

        def blocked():
            signal.pthread_sigmask(signal.SIG_BLOCK, {signal.SIGALRM})

        def ignored():
            signal.signal(signal.SIGALRM, signal.SIG_IGN)

        def pending():
            signal.alarm(1)

        # (name, the server, the environment given the server (X's display is the one it
        #  finds free), the display named given the same, the limit as set and as shown, what
        #  the child does with SIGALRM before exec, whether the test sends it a SIGALRM at
        #  0.3 s, the status (-14: SIGALRM's end))
        cases = [
            ("an X socket that never answers", StallingServer(), x_env, lambda s: s.display,
             "1.5", "1.5", None, False, 1),
            ("an X server that stalls after the set-up", StallingServer(forward_to=real), x_env,
             lambda s: s.display, "1.5", "1.5", None, False, 1),
            ("a Wayland socket that never answers",
             StallingServer(os.path.join(runtime, "cub-mut")), wayland_env, lambda s: "cub-mut",
             "1.5", "1.5", None, False, 1),
            ("the limit as a number", StallingServer(), x_env, lambda s: s.display, "01.50e0",
             "1.5", None, False, 1),
            ("SIGALRM blocked by the parent", StallingServer(), x_env, lambda s: s.display,
             "1.5", "1.5", blocked, False, 1),
            ("SIGALRM ignored, and one sent", StallingServer(), x_env, lambda s: s.display,
             "1.5", "1.5", ignored, True, 1),
            ("the parent's alarm stays set", StallingServer(), x_env, lambda s: s.display,
             "0", None, pending, False, -signal.SIGALRM),
        ]
        for name, server, env, display, limit, shown, before, send, status in cases:
            with self.subTest(name), server:
                e = dict(self.env)
                e.pop("DISPLAY", None)
                e.pop("WAYLAND_DISPLAY", None)
                e.update(env(server))
                display = display(server)
                e["CUB_DISPLAY_TIMEOUT"] = limit
                t = time.monotonic()
                p = subprocess.Popen([config.cub], stdin=subprocess.DEVNULL,
                                     stdout=subprocess.PIPE, stderr=subprocess.PIPE, env=e,
                                     preexec_fn=before, start_new_session=True)
                self.addCleanup(self.end, p)
                if send:
                    time.sleep(0.3)
                    p.send_signal(signal.SIGALRM)
                out, err = p.communicate(timeout=30)
                took = time.monotonic() - t
                print("%s: status %d, %.3f s after the launch" % (name, p.returncode, took),
                      file=sys.stderr)
                self.assertEqual(p.returncode, status)
                self.assertEqual(out, b"")
                if shown is None:
                    self.assertEqual(err, b"")
                    self.assertLess(took, 3)
                    continue
                self.assertEqual(err.decode(),
                                 'cub: WINDOW_NOT_OPEN in CreateGraphWindow: cannot open display '
                                 '"%s": no answer within %s s\n' % (display, shown))
                self.assertGreaterEqual(took, float(shown))
                self.assertLess(took, float(shown) + 3)

    def test_a_starved_program_does_not_blame_a_working_display(self):
        # Pinned to one core at nice 19 beside eight busy loops on it, the program gets a
        # sliver of the processor: its own lost time is no silence of the display's, so the
        # window opens within the extended wait, or the message says where the time went.
        core = sorted(os.sched_getaffinity(0))[-1]
        busy = [subprocess.Popen([sys.executable, "-c", "while True: pass"],
                                 preexec_fn=lambda: os.sched_setaffinity(0, {core}))
                for _ in range(8)]
        for b in busy:
            self.addCleanup(b.wait)
            self.addCleanup(b.kill)

        def starved():
            os.sched_setaffinity(0, {core})
            os.nice(19)

        e = dict(self.env, CUB_DISPLAY_TIMEOUT="1")
        t = time.monotonic()
        # In the busy loops' session: the scheduler weighs sessions against each other first.
        p = subprocess.Popen([config.cub], stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                             stderr=subprocess.PIPE, env=e, preexec_fn=starved)
        self.addCleanup(p.wait)
        self.addCleanup(p.kill)
        opened = False
        end = time.monotonic() + 20
        while p.poll() is None and time.monotonic() < end:
            r = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^cub$"],
                               env=self.env, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
            if r.stdout.split():
                opened = True
                break
            time.sleep(0.05)
        took = time.monotonic() - t
        for b in busy:
            b.kill()
        if opened:
            print("starved: the window showed %.3f s after the launch" % took, file=sys.stderr)
            subprocess.run(["xdotool", "key", "S"], env=self.env, check=True)
            p.communicate(timeout=20)
            self.assertEqual(p.returncode, 0)
            return
        _, err = p.communicate(timeout=20)
        print("starved: status %s, %.3f s after the launch: %r" % (p.returncode, took, err),
              file=sys.stderr)
        self.assertEqual(p.returncode, 1)
        self.assertRegex(err.decode(), r"no answer within 1 s, nor in the [0-9.]+ s more that "
                         r"the program itself spent on or waiting for the processor\n$")


if __name__ == "__main__":
    arnes.main()
