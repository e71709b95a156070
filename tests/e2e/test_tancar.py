"""End to end under Xvfb: the window taken away from the running program, whatever it is doing:
idle, walking through a burst of arrows, blinking for `e`, turning for `g`, waiting at the
console in the middle of the dialogue, or blocked writing its trace to a pipe nobody reads
(`cub | sleep 600`). The window is closed as a window manager closes it (WM_DELETE_WINDOW:
status 0), destroyed by another client (status 1, WINDOW_ALREADY_CLOSED), or its X server is
killed (status 1). Each ends within half a second, and what it wrote is the same session's
trace on the recording fake cut short at a line end, no line lost or doubled."""

import ctypes
import fcntl
import os
import shlex
import shutil
import statistics
import subprocess
import struct
import sys
import tempfile
import termios
import time

import arnes
from arnes import (ANSWERS, ARROWS, COUNTER_1, LAST_COUNTER, STEP, A, E, G, Viewer, WithXvfb,
                     Xvfb, arrow_commands, blinking, config, fake_session, idle,
                     trace_prefix_problem, turning, xtest_keys)

WALK = 1000  # presses: they all fit in the window library's queue
STALL = 300  # presses whose trace is far more than a pipe holds
Y_PROMPT = b"Introdueix les y's:\n"
LIMIT = 0.5  # seconds from the close request to the exit
RUNS = 3  # a case whose close came after its end is run again, up to this many times in all
DESTROYED = b"cub: WINDOW_ALREADY_CLOSED: the window was destroyed by another X client\n"


def lost_server(display):
    return ('cub: WINDOW_ALREADY_CLOSED: lost the connection to the X server "%s"\n'
            % display).encode()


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


def filling_the_pipe(v):
    xtest_keys(v.display, [ARROWS[i % 4][0] for i in range(STALL)])
    v.wait_pipe_full()


class StalledOutput(Viewer):
    """The program with its standard output a pipe that nobody reads until it has ended."""

    def launch(self):
        r, self.stdout_fd = os.pipe()
        self.pipe = os.fdopen(r, "rb")
        super().launch()
        os.close(self.stdout_fd)
        return self

    def stop(self):
        super().stop()
        self.pipe.close()

    def unread(self):
        return struct.unpack("i", fcntl.ioctl(self.pipe, termios.FIONREAD, b"\0" * 4))[0]

    def wait_pipe_full(self, quiet=0.3, timeout=30):
        """Waits until the pipe holds some pages and has not grown for quiet seconds: the
        program is blocked in a write. (Each write takes a page of its own when the last one
        lacks room for it, so a full pipe may hold well under its size.)"""
        end = time.monotonic() + timeout
        last, since = -1, time.monotonic()
        while True:
            now, held = time.monotonic(), self.unread()
            if held != last:
                last, since = held, now
            elif held >= 16384 and now - since >= quiet:
                return
            if now > end:
                raise TimeoutError("the pipe holds only %d bytes" % held)
            time.sleep(0.01)

    def stdout(self):
        """What reached the pipe; read only once the program has ended."""
        if self.running():
            return b""
        os.set_blocking(self.pipe.fileno(), False)
        return self.pipe.read() or b""


class WindowDestroyer:
    """Destroys window wid on display as another client can (`xdotool windowclose`). The
    connection is opened here, so that send() costs one request."""

    def __init__(self, display, wid):
        self.x11 = arnes.libx11()
        self.x11.XDestroyWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
        self.dpy = arnes.open_display(display)
        self.wid = wid

    def send(self):
        self.x11.XDestroyWindow(self.dpy, self.wid)
        self.x11.XSync(self.dpy, 0)

    def close(self):
        self.x11.XCloseDisplay(self.dpy)


# How the window is taken away: (what prepares it so that it goes out at once, given the
# viewer and its server; the status; the standard error, given the display)
ENDINGS = {
    "close": (lambda v, x: v.prepare_close() or v._closer.send, 0, lambda d: b""),
    "destroy": (lambda v, x: WindowDestroyer(x.display, v.wid), 1, lambda d: DESTROYED),
    "kill": (lambda v, x: x.kill, 1, lost_server),
}

G_KEYS = [G, (A, 520 * 40 - 260)]  # the fake turns 40 steps, more than the real one makes


def start_whole(out, whole):
    """An idle program has written all of its start picture's trace, its eight segments: the
    end must leave every byte of it."""
    return out == whole and out.count(b"CHIVATO\n") == 8


# (name, how the window is taken away, what to do before, the same session's keys and standard
#  input on the fake, a check of the output against the fake's whole trace that the end came
#  in the middle of it, whether standard output is a pipe nobody reads)
CASES = [
    ("idle", "close", idle, [], b"", start_whole, False),
    ("walk", "close", walking, [E] + [ARROWS[i % 4][1] for i in range(WALK)], b"",
     lambda out, _: arrow_commands(out) < WALK, False),
    ("e blinks", "close", blinking, [E], b"", lambda out, _: LAST_COUNTER not in out, False),
    ("g animation", "close", turning, G_KEYS, ANSWERS, lambda out, _: out.count(STEP) < 40,
     False),
    ("dialogue", "close", at_the_console, [G], b"0\n", lambda out, _: out.endswith(Y_PROMPT),
     False),
    ("stalled pipe", "close", filling_the_pipe, [ARROWS[i % 4][1] for i in range(STALL)], b"",
     lambda out, _: arrow_commands(out) < STALL, True),
    ("idle, destroyed", "destroy", idle, [], b"", start_whole, False),
    ("e blinks, destroyed", "destroy", blinking, [E], b"",
     lambda out, _: LAST_COUNTER not in out, False),
    ("g animation, destroyed", "destroy", turning, G_KEYS, ANSWERS,
     lambda out, _: out.count(STEP) < 40, False),
    ("dialogue, destroyed", "destroy", at_the_console, [G], b"0\n",
     lambda out, _: out.endswith(Y_PROMPT), False),
    ("stalled pipe, destroyed", "destroy", filling_the_pipe,
     [ARROWS[i % 4][1] for i in range(STALL)], b"", lambda out, _: arrow_commands(out) < STALL,
     True),
    ("stalled pipe, server killed", "kill", filling_the_pipe,
     [ARROWS[i % 4][1] for i in range(STALL)], b"", lambda out, _: arrow_commands(out) < STALL,
     True),
]


def server_for(case, ending):
    """The X server a case's program runs under: one of the case's own where the end kills the
    server, the class's otherwise."""
    if ending != "kill":
        return case.x
    x = Xvfb()
    x.start()
    case.addCleanup(x.stop)
    return x


class TakeTheWindowAway(WithXvfb):

    def end_once(self, name, ending, before, stdin_data, whole, stalled):
        """One run of a case: the checks that hold wherever the end comes. Returns the seconds
        from the end's request to the exit and the output."""
        prepare, status, stderr = ENDINGS[ending]
        x = server_for(self, ending)
        kind = StalledOutput if stalled else Viewer
        v = kind(config.cub, x.display, stdin_data=stdin_data)
        self.addCleanup(v.stop)
        v.start()
        do = prepare(v, x)
        if isinstance(do, WindowDestroyer):
            self.addCleanup(do.close)
            do = do.send
        before(v)
        t = time.monotonic()
        do()
        got = v.wait_exit(10)
        took = time.monotonic() - t
        print("%s: status %d, %.3f s after the %s" % (name, got, took, ending), file=sys.stderr)
        self.assertEqual(got, status)
        self.assertLess(took, LIMIT)
        out = v.stdout()
        self.assertIsNone(trace_prefix_problem(out, whole))
        self.assertEqual(v.stderr(), stderr(x.display))
        v.stop()
        return took, out

    def test_the_end_comes_at_once_with_its_status_and_the_trace_whole_up_to_a_line_end(self):
        times = []
        for name, ending, before, keys, stdin_data, in_the_middle, stalled in CASES:
            with self.subTest(name):
                _, whole, _ = fake_session(keys, stdin_data=stdin_data)
                # On a loaded machine the end may come only after what it was to cut short:
                # that run shows nothing, and the case runs again.
                for run in range(1, RUNS + 1):
                    took, out = self.end_once(name, ending, before, stdin_data, whole, stalled)
                    times.append(took)
                    if in_the_middle(out, whole):
                        break
                    print("%s: run %d, the %s came after what it was to cut short" % (
                        name, run, ending), file=sys.stderr)
                self.assertTrue(in_the_middle(out, whole), "in %d runs the %s came after what "
                                "it was to cut short, or took away what was written: %r"
                                % (RUNS, ending, out[-200:]))
        if times:
            print("end to exit: median %.3f s, max %.3f s"
                  % (statistics.median(times), max(times)), file=sys.stderr)


# Standard error that cannot take the end's message: a pipe that is full or whose reader has
# gone, or a terminal stopped by Ctrl-S (standard output and error the same terminal, under
# `script`). The end drops the message it cannot write, and a reader that has gone is no
# SIGPIPE: (name, the kind, how the window is taken away, what to do before: "idle", or "walk"
# (presses whose trace waits on the stopped terminal), the status)
SLOW_LIMIT = 1.0  # seconds: the end may wait a few hundred milliseconds for its message
STDERR_CASES = [
    ("stderr a full pipe, destroyed", "full pipe", "destroy", "idle", 1),
    ("stderr a full pipe, server killed", "full pipe", "kill", "idle", 1),
    ("stderr a pipe with no reader, destroyed", "pipe with no reader", "destroy", "idle", 1),
    ("a terminal stopped by Ctrl-S, closed", "stopped pty", "close", "idle", 0),
    ("a terminal stopped by Ctrl-S, destroyed", "stopped pty", "destroy", "idle", 1),
    ("a terminal stopped by Ctrl-S with a walk waiting on it, destroyed", "stopped pty",
     "destroy", "walk", 1),
]
CTRL_S, CTRL_Q = b"\x13", b"\x11"


def ended(pid):
    """True once process pid is gone or a zombie."""
    # The process may be reaped between the open and the read (ESRCH), or leave an empty file.
    try:
        with open("/proc/%d/stat" % pid) as f:
            fields = f.read().rsplit(")", 1)
    except OSError:
        return True
    return len(fields) < 2 or fields[1].split()[:1] in ([], ["Z"])


class SlowTerminalReader(arnes.PipeReader):
    """A terminal that flows, but more slowly than the program writes: its writes wait."""

    CHUNK = 1024
    PAUSE = 0.002


class Terminal:
    """The program under `script`: its three standard streams one terminal (or standard error
    the file stderr_path), whose output script copies to a pipe read here (line ends as the
    terminal writes them, CR LF), at once or as a slow terminal takes it (reader)."""

    def __init__(self, x, reader=arnes.PipeReader, stderr_path=None):
        self.x = x
        command = shlex.quote(config.cub)
        if stderr_path is not None:
            command = "exec %s 2>%s" % (command, shlex.quote(stderr_path))
        self.proc = subprocess.Popen(["script", "-qefc", command, "/dev/null"],
                                     stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                     stderr=subprocess.DEVNULL, env=x.env(),
                                     start_new_session=True)
        self.reader = reader(self.proc.stdout)
        self.reader.start()
        self.wid = self.pid = None

    def wait_window(self, timeout=15):
        self.wid = arnes.wait_for_window(
            self.x.env(), ["--name", "^cub$"],
            lambda: None if self.proc.poll() is None else "status %d" % self.proc.returncode,
            timeout)
        r = subprocess.run(["xdotool", "getwindowpid", str(self.wid)], env=self.x.env(),
                           stdout=subprocess.PIPE, check=True)
        self.pid = int(r.stdout)

    def wait_settled(self, quiet=0.4):
        start = time.monotonic()
        while True:
            data, last = self.reader.snapshot()
            if time.monotonic() - max(last, start) >= quiet:
                return data
            time.sleep(0.05)

    def wait_output(self, predicate, timeout=30):
        end = time.monotonic() + timeout
        while not predicate(self.output()):
            if time.monotonic() > end:
                raise TimeoutError("the terminal never showed it: ...%r" % self.output()[-300:])
            self.reader.wait_beyond(len(self.reader.snapshot()[0]), 0.05)

    def type(self, data):
        self.proc.stdin.write(data)
        self.proc.stdin.flush()

    def output(self):
        return self.reader.snapshot()[0].replace(b"\r\n", b"\n")

    def stop(self):
        if self.proc.poll() is None:
            os.killpg(self.proc.pid, 9)
            self.proc.wait()
        self.reader.join(2)
        self.proc.stdin.close()
        self.proc.stdout.close()


class StderrCannotTakeIt(WithXvfb):

    def scratch(self):
        d = tempfile.mkdtemp(prefix="cub-tancar-")
        self.addCleanup(shutil.rmtree, d, True)
        return d

    def full_pipe(self):
        r, w = os.pipe()
        os.set_blocking(w, False)
        filled = 0
        try:
            while True:
                filled += os.write(w, b"x" * 4096)
        except BlockingIOError:
            pass
        os.set_blocking(w, True)  # blocking, as a shell's pipe to a pager is
        self.addCleanup(os.close, r)
        return r, w, filled

    def end_with_stderr_pipe(self, ending, kind):
        prepare, _, _ = ENDINGS[ending]
        x = server_for(self, ending)
        if kind == "full pipe":
            r, w, filled = self.full_pipe()
        else:
            r, w = os.pipe()
            os.close(r)
            r = None
        v = Viewer(config.cub, x.display, stderr_fd=w)
        self.addCleanup(v.stop)
        v.start()
        os.close(w)
        _, whole, _ = fake_session([])
        do = prepare(v, x)
        if isinstance(do, WindowDestroyer):
            self.addCleanup(do.close)
            do = do.send
        v.wait_settled()
        t = time.monotonic()
        do()
        got = v.wait_exit(10)
        took = time.monotonic() - t
        if r is None:
            return got, took, v.stdout(), whole
        os.set_blocking(r, False)
        held = b""
        try:
            while True:
                chunk = os.read(r, 65536)
                if not chunk:
                    break
                held += chunk
        except BlockingIOError:
            pass
        self.assertEqual(held, b"x" * filled)  # the message could not go: it was dropped
        return got, took, v.stdout(), whole

    def end_on_terminal(self, ending, before, stopped=True, stderr_path=None):
        """The program under `script`, its terminal stopped by Ctrl-S (or left flowing, more
        slowly than the program writes), the window taken away: the idle program, or in the middle of a walk. Returns the status, the
        seconds to the exit, what the terminal showed and the fake's whole trace."""
        t = Terminal(self.x, arnes.PipeReader if stopped else SlowTerminalReader, stderr_path)
        self.addCleanup(t.stop)
        t.wait_window()
        start = t.wait_settled()
        self.assertTrue(start.endswith(b"\r\n"), start[-80:])
        keys = []
        if stopped:
            t.type(CTRL_S)
            time.sleep(0.2)
        if ending == "close":
            closer = arnes.WindowCloser(self.x.display, t.wid)
        else:
            closer = WindowDestroyer(self.x.display, t.wid)
        self.addCleanup(closer.close)
        if before == "walk" and stopped:
            keys = [ARROWS[i % 4][1] for i in range(STALL)]
            xtest_keys(self.x.display, [ARROWS[i % 4][0] for i in range(STALL)])
            time.sleep(0.5)
        elif before == "walk":
            # The presses wait while `e` blinks, then the walk runs as fast as the terminal
            # takes its trace: the end comes as soon as it shows, with a block in flight.
            keys = [E] + [ARROWS[i % 4][1] for i in range(STALL)]
            subprocess.run(["xdotool", "key", "e"], env=self.x.env(), check=True)
            t.wait_output(lambda out: COUNTER_1 in out)
            xtest_keys(self.x.display, [ARROWS[i % 4][0] for i in range(STALL)])
            t.wait_output(lambda out: arrow_commands(out) >= 1)
        _, whole, _ = fake_session(keys)
        began = time.monotonic()
        closer.send()
        while not ended(t.pid) and time.monotonic() - began < 10:
            time.sleep(0.002)
        took = time.monotonic() - began
        if stopped:
            t.type(CTRL_Q)  # the terminal goes on: script copies out what it held
        got = t.proc.wait(10)
        t.reader.join(5)
        out = t.output()
        if stopped:
            self.assertFalse(b"cub:" in out, out[-200:])  # the message could not go: dropped
        return got, took, out, whole

    def test_the_end_drops_a_message_that_cannot_go_and_ends_in_a_bounded_time(self):
        for name, kind, ending, before, status in STDERR_CASES:
            with self.subTest(name):
                if kind != "stopped pty":
                    got, took, out, whole = self.end_with_stderr_pipe(ending, kind)
                elif not shutil.which("script"):
                    self.skipTest("no script(1) for a terminal of the program's own")
                else:
                    got, took, out, whole = self.end_on_terminal(ending, before)
                print("%s: status %d, %.3f s after the %s, the trace's last byte %r"
                      % (name, got, took, ending, out[-1:]), file=sys.stderr)
                self.assertEqual(got, status)
                self.assertLess(took, SLOW_LIMIT)
                self.assertTrue(out.endswith(b"\n"), out[-80:])
                self.assertIsNone(trace_prefix_problem(out, whole))

    def test_on_a_flowing_terminal_a_walk_cut_short_ends_on_a_line_end(self):
        # A terminal slower than the program takes a block in parts: the end lets the block in
        # flight reach its line end. Standard error is a file, so that the message does not
        # wait for the terminal behind the block.
        if not shutil.which("script"):
            self.skipTest("no script(1) for a terminal of the program's own")
        err = os.path.join(self.scratch(), "stderr")
        for run in range(1, RUNS + 1):
            got, took, trace, whole = self.end_on_terminal("destroy", "walk", stopped=False,
                                                           stderr_path=err)
            print("a flowing terminal, destroyed mid-walk: status %d, %.3f s after the destroy, "
                  "%d arrow commands, the trace's last bytes %r"
                  % (got, took, arrow_commands(trace), trace[-12:]), file=sys.stderr)
            self.assertEqual(got, 1)
            self.assertLess(took, SLOW_LIMIT)
            with open(err, "rb") as f:
                self.assertEqual(f.read(), DESTROYED)
            self.assertTrue(trace.endswith(b"\n"), "the trace ends inside a line: %r"
                            % trace[-80:])
            self.assertIsNone(trace_prefix_problem(trace, whole))
            if arrow_commands(trace) < STALL:
                return
            print("run %d: the destroy came after the walk" % run, file=sys.stderr)
        self.fail("in %d runs the destroy came after the walk" % RUNS)


if __name__ == "__main__":
    arnes.main()
