"""The program under test under an X display, with pipes for its standard streams, each read by
a thread of its own."""

import collections
import os
import subprocess
import tempfile
import threading
import time

from .pictures import CONVERT, parse_xwd
from .process import cpu_seconds, kill
from .xlib import WindowCloser
from .xvfb import x11_only


def xwd(wid, env):
    """The window's xwd dump, under the display env names."""
    return subprocess.run(["xwd", "-id", str(wid), "-silent"], env=env, stdout=subprocess.PIPE,
                          stderr=subprocess.PIPE, check=True).stdout


def wait_for_window(env, search, running=None, timeout=15):
    """Polls `xdotool search --onlyvisible` with the search arguments (["--pid", "N"], or
    ["--name", "^cub$"]) under the display env names, until a window shows; returns its id.
    running(): None while the program runs, else a text that says how it ended (the wait then
    fails at once)."""
    end = time.monotonic() + timeout
    while True:
        ended = running() if running is not None else None
        if ended is not None:
            raise RuntimeError("the program ended before its window was mapped: %s" % ended)
        r = subprocess.run(["xdotool", "search", "--onlyvisible"] + list(search), env=env,
                           stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        ids = r.stdout.split()
        if ids:
            return int(ids[0])
        if time.monotonic() > end:
            raise TimeoutError("no window within %ss" % timeout)
        time.sleep(0.01)


class PipeReader(threading.Thread):
    """Collects one pipe of the program, noting when it last grew. Every change is made and
    announced under one condition, self.grew, which a subclass's own waits may use. A
    subclass may read more slowly: at most CHUNK bytes at a time, PAUSE seconds apart."""

    CHUNK = 65536
    PAUSE = 0

    def __init__(self, pipe):
        super().__init__(daemon=True)
        self.pipe = pipe
        self.data = bytearray()
        self.grew = threading.Condition()
        self.last_growth = time.monotonic()

    def run(self):
        while True:
            chunk = os.read(self.pipe.fileno(), self.CHUNK)
            if not chunk:
                break
            if self.PAUSE:
                time.sleep(self.PAUSE)
            now = time.monotonic()
            with self.grew:
                self.data += chunk
                self.last_growth = now
                self.received(now)
                self.grew.notify_all()

    def received(self, now):
        """Called under self.grew after each chunk is added, with the time it was read: a
        hook for a subclass that notes more."""

    def snapshot(self):
        with self.grew:
            return bytes(self.data), self.last_growth

    def wait_beyond(self, size, timeout):
        """Waits up to timeout seconds for more than size bytes (a waiter sees a chunk at
        once, where polling would let a fast program run on for a whole interval)."""
        with self.grew:
            self.grew.wait_for(lambda: len(self.data) > size, timeout)


class Viewer:
    """The program at path under the X display, with pipes for its standard streams."""

    def __init__(self, path, display, stdin_data=None, env=None, reader=PipeReader,
                 stdout_fd=None, stderr_fd=None):
        """reader: the class (or any callable of the pipe) that reads each of the program's
        output pipes on a thread of its own; a PipeReader. self.out_reader and
        self.err_reader are the two once launched. stdout_fd: a descriptor to give the program
        as its standard output in place of the pipe the harness reads (whose reader then sees
        an empty one). stderr_fd: the same for standard error."""
        self.stdout_fd = stdout_fd
        self.stderr_fd = stderr_fd
        self.path = path
        self.display = display
        self.stdin_data = stdin_data
        self.reader = reader
        # Under a test's own X server, never a desktop's Wayland compositor.
        self.env = x11_only(os.environ) if env is None else dict(env)
        if display is None:
            self.env.pop("DISPLAY", None)
        else:
            self.env["DISPLAY"] = display
        # Under the sanitizers the table of suppressions used would land on standard error,
        # which the tests read as the program's own.
        lsan = self.env.get("LSAN_OPTIONS")
        if lsan is not None and "print_suppressions" not in lsan:
            self.env["LSAN_OPTIONS"] = lsan + ":print_suppressions=0"
        self.proc = None
        self.pid = None
        self.wid = None
        self._closer = None
        self.launched_at = None  # time.monotonic() just before the program was started
        self.out_reader = self.err_reader = None

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.stop()

    # -- lifecycle

    def launch(self):
        """Starts the program without waiting for its window (for failures at start-up, or a
        caller that watches the window come itself)."""
        self.launched_at = time.monotonic()
        out = subprocess.PIPE if self.stdout_fd is None else self.stdout_fd
        err = subprocess.PIPE if self.stderr_fd is None else self.stderr_fd
        self.proc = subprocess.Popen([self.path], stdin=subprocess.PIPE, stdout=out,
                                     stderr=err, env=self.env, start_new_session=True)
        self.pid = self.proc.pid
        for fd, name in ((self.stdout_fd, "stdout"), (self.stderr_fd, "stderr")):
            if fd is not None:
                r, w = os.pipe()
                os.close(w)
                setattr(self.proc, name, os.fdopen(r, "rb"))  # nothing comes: it goes elsewhere
        self.out_reader = self.reader(self.proc.stdout)
        self.err_reader = self.reader(self.proc.stderr)
        self.out_reader.start()
        self.err_reader.start()
        if self.stdin_data:
            self.type_stdin(self.stdin_data)
        return self

    def start(self, timeout=15):
        """Launches, waits for the window to be mapped and for the first frame (the first
        time the window shows anything but black). Returns self; .wid is the window."""
        self.launch()
        end = self.launched_at + timeout
        self.wait_window(timeout)
        while True:
            self._check_running("before its first frame")
            try:
                shot = self.picture()
            except subprocess.CalledProcessError:
                shot = None  # the window may still be settling
            if shot is not None and shot.data.strip(b"\0"):
                return self
            if time.monotonic() > end:
                raise TimeoutError("the window stayed black for %ss" % timeout)
            time.sleep(0.01)

    def wait_window(self, timeout=15):
        """Waits for the launched program's window to be mapped (without reading its pixels,
        for which start() waits too); sets .wid."""
        def running():
            if self.proc.poll() is None:
                return None
            self.out_reader.join(2)
            self.err_reader.join(2)
            return "status %d; stderr: %r" % (self.proc.returncode, self.stderr())

        try:
            self.wid = wait_for_window(self.env, ["--pid", str(self.pid)], running, timeout)
        except TimeoutError as e:
            raise TimeoutError("%s; stderr: %r" % (e, self.stderr())) from None
        return self

    def _check_running(self, when):
        if self.proc.poll() is not None:
            self.out_reader.join(2)
            self.err_reader.join(2)
            raise RuntimeError("%s ended with status %d %s; stderr: %r"
                               % (os.path.basename(self.path), self.proc.returncode, when,
                                  self.stderr()))

    def stop(self):
        """Kills the program if it still runs and closes its pipes."""
        if self._closer is not None:
            self._closer.close()
            self._closer = None
        if self.proc is None:
            return
        kill(self.proc, group=True)
        for t in (self.out_reader, self.err_reader):
            t.join(2)
        for f in (self.proc.stdin, self.proc.stdout, self.proc.stderr):
            try:
                f.close()
            except OSError:
                pass

    def wait_exit(self, timeout=10):
        """Waits for the program to end and returns its exit status (negative: the signal)."""
        try:
            rc = self.proc.wait(timeout)
        except subprocess.TimeoutExpired:
            raise TimeoutError("%s still runs after %ss"
                               % (os.path.basename(self.path), timeout)) from None
        self.out_reader.join(5)
        self.err_reader.join(5)
        return rc

    def running(self):
        return self.proc is not None and self.proc.poll() is None

    def cpu_seconds(self):
        """The CPU time the program has used so far, all its threads, user and system, in
        whole clock ticks."""
        return cpu_seconds(self.pid)

    def wait_cpu_quiet(self, quiet=1.0, timeout=60):
        """Waits until the program has used at most one clock tick of CPU time over the last
        quiet seconds (counted from this call at the earliest; an idle program may still wake
        now and then): whatever it was taking in, it has taken. Returns the CPU seconds it used
        meanwhile. Raises TimeoutError when it keeps working."""
        tick = 1.0 / os.sysconf("SC_CLK_TCK")
        start = time.monotonic()
        first = self.cpu_seconds()
        samples = collections.deque([(start, first)])
        while True:
            time.sleep(min(0.05, quiet / 4))
            now = time.monotonic()
            used = self.cpu_seconds()
            samples.append((now, used))
            while len(samples) > 1 and samples[1][0] <= now - quiet:
                samples.popleft()
            if samples[0][0] <= now - quiet and used - samples[0][1] <= tick * 1.5:
                return used - first
            if now - start > timeout:
                raise TimeoutError("%s still works after %ss"
                                   % (os.path.basename(self.path), timeout))

    # -- input

    def key(self, *names):
        """Presses and releases each key (xdotool names: "a", "S", "Left", "period", ...)."""
        subprocess.run(["xdotool", "key"] + list(names), env=self.env, check=True)

    def type_stdin(self, text):
        """Writes text (str or bytes) to the program's standard input and flushes it."""
        if isinstance(text, str):
            text = text.encode()
        self.proc.stdin.write(text)
        self.proc.stdin.flush()

    def feed_stdin(self, data, close=True):
        """Writes data to standard input from a thread of its own (for more than a pipe holds,
        which the program takes only as it reads), then closes it when close. A program that
        ends before reading it all only ends the writing. Returns the thread."""
        def write():
            try:
                self.proc.stdin.write(data)
                self.proc.stdin.flush()
                if close:
                    self.proc.stdin.close()
            except (BrokenPipeError, ValueError):
                pass  # the program has ended, or stop() closed the pipe

        t = threading.Thread(target=write, daemon=True)
        t.start()
        return t

    def prepare_close(self):
        """Opens the connection that close_window() uses, so that the close goes out at once
        (for a close that must come in the middle of something brief)."""
        if self._closer is None:
            self._closer = WindowCloser(self.display, self.wid)

    def close_window(self):
        """Asks the window to close, as a window manager's close button does."""
        self.prepare_close()
        self._closer.send()

    # -- output

    def stdout(self):
        return self.out_reader.snapshot()[0]

    def stderr(self):
        return self.err_reader.snapshot()[0]

    def wait_output(self, predicate, timeout=10):
        """Polls standard output until predicate(output) holds; returns it."""
        end = time.monotonic() + timeout
        while True:
            out = self.stdout()
            if predicate(out):
                return out
            left = end - time.monotonic()
            if left <= 0:
                raise TimeoutError("the output never got there: ...%r" % out[-300:])
            self.out_reader.wait_beyond(len(out), min(left, 0.1))

    def wait_settled(self, quiet=0.4, timeout=10):
        """Waits until standard output has not grown for quiet seconds (counted from this call
        at the earliest) and returns it. Raises TimeoutError when it keeps growing."""
        start = time.monotonic()
        while True:
            data, last = self.out_reader.snapshot()
            now = time.monotonic()
            if now - max(last, start) >= quiet:
                return data
            if now - start > timeout:
                raise TimeoutError("stdout still grows after %ss" % timeout)
            time.sleep(min(0.05, quiet / 4))

    # -- the window

    def _xwd(self):
        return xwd(self.wid, self.env)

    def screenshot(self, path):
        """Saves the window's exact pixels as a PNG."""
        subprocess.run([CONVERT, "xwd:-", "png:" + path], input=self._xwd(), check=True,
                       env=self.env)

    def picture(self):
        """The window's pixels as a Picture (its whole size, which may exceed 801x601)."""
        return parse_xwd(self._xwd())

    def resize(self, width, height, timeout=5):
        """Moves the window to the screen's corner (a screenshot holds only the part on the
        screen), resizes it and waits until a screenshot has that size."""
        subprocess.run(["xdotool", "windowmove", "--sync", str(self.wid), "0", "0"],
                       env=self.env, check=True)
        subprocess.run(["xdotool", "windowsize", str(self.wid), str(width), str(height)],
                       env=self.env, check=True)
        return self.wait_picture(lambda p: (p.width, p.height) == (width, height), timeout)

    def wait_picture(self, predicate, timeout=5, describe=repr, take=None):
        """Polls screenshots (take(), by default self.picture()) until predicate(picture)
        holds; returns that picture. At the time limit the failure shows the last one:
        describe(picture), and the PNG it is saved as where ImageMagick is there."""
        take = take or self.picture
        end = time.monotonic() + timeout
        while True:
            p = take()
            if predicate(p):
                return p
            if time.monotonic() > end:
                fd, path = tempfile.mkstemp(prefix="cub-shown-", suffix=".png")
                os.close(fd)
                try:
                    p.save_png(path)
                    saved = "saved as %s" % path
                except (OSError, subprocess.CalledProcessError) as e:
                    saved = "not saved: %s" % e
                raise TimeoutError("the window never showed the expected picture in %ss: %s "
                                   "(%s)" % (timeout, describe(p), saved))
            time.sleep(0.02)
