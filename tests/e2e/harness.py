"""End-to-end harness for the cub viewer: its own Xvfb, the program under it, keys sent with
xdotool, its standard output and error, and the window's exact pixels.

Standard library only. A test file runs with

    python3 test_x.py --cub PATH [--source-dir DIR] [--raster-dump PATH] [--fake-session PATH]

(CTest passes these; the environment variables CUB, CUB_SOURCE_DIR, CUB_RASTER_DUMP and
CUB_FAKE_SESSION serve when a test is started by hand) and ends with `harness.main()`.

    with Xvfb() as x, Viewer(config.cub, x.display) as v:
        v.start()
        v.key("a")
        assert v.wait_settled() == b"..."
        assert v.picture() == picture_of_calls([(0, 0, 800, 600, 15)])
"""

import argparse
import collections
import ctypes
import ctypes.util
import os
import select
import signal
import struct
import subprocess
import sys
import threading
import time
import unittest

WIDTH = 801  # the picture: x from 0 to 800, y from 0 to 600, both ends inside
HEIGHT = 601

# The 16 colours of the window library, by position (BLACK 0 ... WHITE 15).
PALETTE = [
    (0x00, 0x00, 0x00),  # BLACK
    (0x00, 0x00, 0xAA),  # BLUE
    (0x00, 0xAA, 0x00),  # GREEN
    (0x00, 0xAA, 0xAA),  # CYAN
    (0xAA, 0x00, 0x00),  # RED
    (0xAA, 0x00, 0xAA),  # MAGENTA
    (0xAA, 0x55, 0x00),  # BROWN
    (0xAA, 0xAA, 0xAA),  # LIGHT_GRAY
    (0x55, 0x55, 0x55),  # DARK_GRAY
    (0x55, 0x55, 0xFF),  # LIGHT_BLUE
    (0x55, 0xFF, 0x55),  # LIGHT_GREEN
    (0x55, 0xFF, 0xFF),  # LIGHT_CYAN
    (0xFF, 0x55, 0x55),  # LIGHT_RED
    (0xFF, 0x55, 0xFF),  # LIGHT_MAGENTA
    (0xFF, 0xFF, 0x55),  # YELLOW
    (0xFF, 0xFF, 0xFF),  # WHITE
]
BLACK, YELLOW, WHITE = 0, 14, 15

CONVERT = "/usr/bin/convert"  # ImageMagick itself, whatever else is first on PATH

# Key codes of the commands, as the program reads them.
E, G, A, S = ord("e"), ord("g"), ord("a"), ord("S")
# The four arrows in turn (keysym name, the program's code): the view stays near the start
# (each turn is undone by the next, each step nearly so), and one key comes back only every
# fourth press, which keeps a key's presses far enough apart to be told from auto-repeat.
ARROWS = [("Left", 37), ("Up", 38), ("Right", 39), ("Down", 40)]
# What each arrow command writes first, in the order of ARROWS.
NAMES = [b"girar a l'esquerra", b"endavant", b"girar a la dreta", b"enradere"]
# The first and the last counter line `e` writes as it blinks.
COUNTER_1 = b"-------------------------CONTROL--------------------          1\n"
LAST_COUNTER = b"-------------------------CONTROL--------------------          5\n"
STEP = b" la matriu\n"  # ends a line that each step of `g` writes
# The seven answers of the rotation dialogue: a point, an axis along z and an angle.
ANSWERS = b"0.5 0.5 0\n0 0 1\n0.2\n"
X_PROMPT = b"Introdueix les x's:\n"  # the dialogue's first read comes right after it


class Config:
    """Paths of the programs under test; filled by main() from the command line."""

    def __init__(self):
        self.cub = os.environ.get("CUB")
        self.source_dir = os.environ.get("CUB_SOURCE_DIR")
        self.raster_dump = os.environ.get("CUB_RASTER_DUMP")
        self.fake_session = os.environ.get("CUB_FAKE_SESSION")


config = Config()


def main():
    """Reads the harness's own options, then runs the calling file's unittest cases."""
    p = argparse.ArgumentParser(add_help=False)
    p.add_argument("--cub")
    p.add_argument("--source-dir")
    p.add_argument("--raster-dump")
    p.add_argument("--fake-session")
    known, rest = p.parse_known_args()
    for name in ("cub", "source_dir", "raster_dump", "fake_session"):
        if getattr(known, name):
            setattr(config, name, getattr(known, name))
    if not config.cub:
        sys.exit("harness: no --cub PATH (or CUB=PATH) given")
    unittest.main(argv=[sys.argv[0]] + rest, verbosity=2)


# ---------------------------------------------------------------------------------------------
# Pictures


class Picture:
    """An RGB picture: width, height and the rows of 3-byte pixels, top row first."""

    def __init__(self, width, height, data):
        if len(data) != width * height * 3:
            raise ValueError("picture data of %d bytes for %dx%d" % (len(data), width, height))
        self.width = width
        self.height = height
        self.data = bytes(data)

    def __eq__(self, other):
        return (isinstance(other, Picture) and self.width == other.width
                and self.height == other.height and self.data == other.data)

    def __repr__(self):
        return "<Picture %dx%d, %d non-black>" % (self.width, self.height, self.count_non_black())

    def pixel(self, x, y):
        i = (y * self.width + x) * 3
        return tuple(self.data[i:i + 3])

    def rows(self):
        """The width x height grid of RGB tuples, row by row."""
        w3 = self.width * 3
        return [[tuple(self.data[r * w3 + i:r * w3 + i + 3]) for i in range(0, w3, 3)]
                for r in range(self.height)]

    def crop(self, x, y, width, height):
        w3 = self.width * 3
        out = bytearray()
        for r in range(y, y + height):
            out += self.data[r * w3 + x * 3:r * w3 + (x + width) * 3]
        return Picture(width, height, out)

    def scaled(self, factor):
        """Every pixel as a factor x factor block (what a whole-factor scaling shows)."""
        out = bytearray()
        w3 = self.width * 3
        for r in range(self.height):
            row = self.data[r * w3:(r + 1) * w3]
            wide = b"".join(row[i:i + 3] * factor for i in range(0, w3, 3))
            out += wide * factor
        return Picture(self.width * factor, self.height * factor, out)

    def count_non_black(self):
        # The three channels or-ed together, a byte per pixel, without a loop in Python.
        n = self.width * self.height
        if n == 0:
            return 0
        ored = (int.from_bytes(self.data[0::3], "big") | int.from_bytes(self.data[1::3], "big")
                | int.from_bytes(self.data[2::3], "big"))
        return n - ored.to_bytes(n, "big").count(0)

    def bounding_box(self):
        """(x0, y0, x1, y1) of the non-black pixels, both ends inside; None when all black."""
        w3 = self.width * 3
        rows = [r for r in range(self.height) if self.data[r * w3:(r + 1) * w3].strip(b"\0")]
        if not rows:
            return None
        xs = [i // 3 for r in rows for i in range(0, w3, 3)
              if self.data[r * w3 + i:r * w3 + i + 3] != b"\0\0\0"]
        return (min(xs), rows[0], max(xs), rows[-1])

    def colours(self):
        """The set of RGB tuples present."""
        return {self.data[i:i + 3] for i in range(0, len(self.data), 3)}

    def differences(self, other, limit=10):
        """Up to limit (x, y, mine, theirs) where two pictures of one size differ."""
        out = []
        for i in range(0, min(len(self.data), len(other.data)), 3):
            if self.data[i:i + 3] != other.data[i:i + 3]:
                p = i // 3
                out.append((p % self.width, p // self.width, tuple(self.data[i:i + 3]),
                            tuple(other.data[i:i + 3])))
                if len(out) >= limit:
                    break
        return out

    def save_png(self, path):
        subprocess.run([CONVERT, "-size", "%dx%d" % (self.width, self.height), "-depth", "8",
                        "rgb:-", "png:" + path], input=self.data, check=True)


def parse_ppm(blob):
    """A binary PPM (P6, maxval 255) as a Picture."""
    fields = []
    i = 0
    while len(fields) < 4:
        while blob[i:i + 1].isspace():
            i += 1
        if blob[i:i + 1] == b"#":
            while blob[i:i + 1] not in (b"\n", b""):
                i += 1
            continue
        j = i
        while not blob[j:j + 1].isspace():
            j += 1
        fields.append(blob[i:j])
        i = j
    if fields[0] != b"P6" or fields[3] != b"255":
        raise ValueError("not a P6 PPM with maxval 255")
    width, height = int(fields[1]), int(fields[2])
    data = blob[i + 1:i + 1 + width * height * 3]
    return Picture(width, height, data)


def parse_xwd(blob):
    """An xwd dump as a Picture. A 32-bit TrueColor or DirectColor dump with 8-bit channels
    (what Xvfb gives at depth 24) is read here; anything else goes through ImageMagick."""
    h = struct.unpack(">25I", blob[:100])
    header_size, width, height = h[0], h[4], h[5]
    byte_order, bits_per_pixel, bytes_per_line = h[7], h[11], h[12]
    masks, ncolors = (h[14], h[15], h[16]), h[19]
    if bits_per_pixel != 32 or masks != (0xFF0000, 0x00FF00, 0x0000FF):
        r = subprocess.run([CONVERT, "xwd:-", "-depth", "8", "ppm:-"], input=blob,
                           stdout=subprocess.PIPE, check=True)
        return parse_ppm(r.stdout)
    start = header_size + 12 * ncolors
    raw = blob[start:start + bytes_per_line * height]
    if bytes_per_line != width * 4:
        raw = b"".join(raw[r * bytes_per_line:r * bytes_per_line + width * 4]
                       for r in range(height))
    red, green, blue = (2, 1, 0) if byte_order == 0 else (1, 2, 3)  # LSBFirst: B G R x
    out = bytearray(width * height * 3)
    out[0::3] = raw[red::4]
    out[1::3] = raw[green::4]
    out[2::3] = raw[blue::4]
    return Picture(width, height, out)


def picture_of_calls(calls):
    """The 801x601 picture that the window library holds after these DrawLine calls, each
    (x1, y1, x2, y2, colour), drawn on black with the library's own rasteriser."""
    if not config.raster_dump:
        raise unittest.SkipTest("no --raster-dump given")
    text = "".join("%d %d %d %d %d\n" % tuple(c) for c in calls)
    r = subprocess.run([config.raster_dump], input=text.encode(), stdout=subprocess.PIPE,
                       check=True)
    return parse_ppm(r.stdout)


def fake_session(keys=(), stdin_data=b"", timeout=60):
    """Runs the system's logic against the recording fake window, with the key codes given
    (an int, or (code, ms) for a press that arrives at ms on the fake clock), oldest first.
    Returns (status, stdout bytes, DrawLine calls). Status 3 means the keys ran out while the
    system still waited for one (the real program would go on waiting)."""
    if not config.fake_session:
        raise unittest.SkipTest("no --fake-session given")
    args = []
    for k in keys:
        args.append("%d@%d" % k if isinstance(k, tuple) else "%d" % k)
    r = subprocess.run([config.fake_session] + args, input=stdin_data, stdout=subprocess.PIPE,
                       stderr=subprocess.PIPE, timeout=timeout)
    calls = []
    for line in r.stderr.decode().splitlines():
        if line.startswith("DrawLine "):
            calls.append(tuple(int(v) for v in line.split()[1:]))
    return r.returncode, r.stdout, calls


# ---------------------------------------------------------------------------------------------
# The X server


class Xvfb:
    """Its own Xvfb on a free display number, stopped at exit."""

    def __init__(self, screen="1024x768x24", timeout=10):
        self.screen = screen
        self.timeout = timeout
        self.proc = None
        self.display = None

    def __enter__(self):
        self.start()
        return self

    def __exit__(self, *exc):
        self.stop()

    def start(self):
        r, w = os.pipe()
        try:
            self.proc = subprocess.Popen(
                ["Xvfb", "-displayfd", str(w), "-screen", "0", self.screen, "-nolisten", "tcp",
                 "-noreset"], pass_fds=(w,), stdin=subprocess.DEVNULL,
                stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
            os.close(w)
            w = None
            got = b""
            end = time.monotonic() + self.timeout
            while not got.endswith(b"\n"):
                left = end - time.monotonic()
                if left <= 0 or not select.select([r], [], [], left)[0]:
                    raise RuntimeError("Xvfb did not report a display in %ss" % self.timeout)
                chunk = os.read(r, 64)
                if not chunk:
                    raise RuntimeError("Xvfb ended: %s" % self.proc.stderr.read().decode())
                got += chunk
            self.display = ":" + got.decode().strip()
        except BaseException:
            self.stop()
            raise
        finally:
            os.close(r)
            if w is not None:
                os.close(w)

    def stop(self):
        if self.proc is not None and self.proc.poll() is None:
            self.proc.terminate()
            try:
                self.proc.wait(5)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait()
        if self.proc is not None and self.proc.stderr is not None:
            self.proc.stderr.close()

    def env(self):
        e = dict(os.environ)
        e["DISPLAY"] = self.display
        return e

    def kill(self):
        """Ends the server with SIGKILL, as a crash would: no goodbye to its clients."""
        if self.proc is not None and self.proc.poll() is None:
            self.proc.kill()
            self.proc.wait()


class WithXvfb(unittest.TestCase):
    """Test cases that share one Xvfb, started once for the class: self.x."""

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.x = Xvfb()
        cls.x.start()

    @classmethod
    def tearDownClass(cls):
        cls.x.stop()
        super().tearDownClass()


# ---------------------------------------------------------------------------------------------
# libX11 through ctypes, for what xdotool cannot do fast enough or at all


_LIBX11 = None


def libx11():
    """libX11 with the signatures of the calls used here, loaded once."""
    global _LIBX11
    if _LIBX11 is None:
        x11 = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
        x11.XOpenDisplay.restype = ctypes.c_void_p
        x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
        x11.XInternAtom.restype = ctypes.c_ulong
        x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
        x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int,
                                   ctypes.c_long, ctypes.POINTER(_XEvent)]
        x11.XStringToKeysym.restype = ctypes.c_ulong
        x11.XStringToKeysym.argtypes = [ctypes.c_char_p]
        x11.XKeysymToKeycode.restype = ctypes.c_ubyte
        x11.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
        x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
        x11.XFlush.argtypes = [ctypes.c_void_p]
        x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
        _LIBX11 = x11
    return _LIBX11


_LIBXTST = None


def libxtst():
    """libXtst with the signature of XTestFakeKeyEvent, loaded once."""
    global _LIBXTST
    if _LIBXTST is None:
        xtst = ctypes.CDLL(ctypes.util.find_library("Xtst") or "libXtst.so.6")
        xtst.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int,
                                           ctypes.c_ulong]
        _LIBXTST = xtst
    return _LIBXTST


def open_display(display):
    """A connection of our own to display; XCloseDisplay it when done."""
    dpy = libx11().XOpenDisplay(display.encode())
    if not dpy:
        raise RuntimeError("cannot open display %s" % display)
    return dpy


# ---------------------------------------------------------------------------------------------
# Closing a window as a window manager would: the WM_DELETE_WINDOW message


class _XClientMessageEvent(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong),
                ("message_type", ctypes.c_ulong), ("format", ctypes.c_int),
                ("l", ctypes.c_long * 5)]


class _XEvent(ctypes.Union):
    _fields_ = [("xclient", _XClientMessageEvent), ("pad", ctypes.c_long * 24)]


class WindowCloser:
    """Sends WM_DELETE_WINDOW to window wid on display (xdotool windowclose destroys it). The
    connection and the atoms are set up here, so that send() costs one request and a flush."""

    def __init__(self, display, wid):
        x11 = libx11()
        self.x11 = x11
        self.dpy = open_display(display)
        self.event = ev = _XEvent()
        ev.xclient.type = 33  # ClientMessage
        ev.xclient.window = wid
        ev.xclient.message_type = x11.XInternAtom(self.dpy, b"WM_PROTOCOLS", 0)
        ev.xclient.format = 32
        ev.xclient.l[0] = x11.XInternAtom(self.dpy, b"WM_DELETE_WINDOW", 0)
        ev.xclient.l[1] = 0  # CurrentTime
        self.wid = wid

    def send(self):
        if not self.x11.XSendEvent(self.dpy, self.wid, 0, 0, ctypes.byref(self.event)):
            raise RuntimeError("XSendEvent failed")
        self.x11.XFlush(self.dpy)

    def close(self):
        if self.dpy:
            self.x11.XCloseDisplay(self.dpy)
            self.dpy = None


def send_delete_window(display, wid):
    """Sends WM_DELETE_WINDOW to window wid on display once."""
    closer = WindowCloser(display, wid)
    try:
        closer.send()
    finally:
        closer.close()


# ---------------------------------------------------------------------------------------------
# The program


class _Reader(threading.Thread):
    """Collects one pipe of the program, noting when it last grew."""

    def __init__(self, pipe):
        super().__init__(daemon=True)
        self.pipe = pipe
        self.data = bytearray()
        self.grew = threading.Condition()
        self.last_growth = time.monotonic()

    def run(self):
        while True:
            chunk = os.read(self.pipe.fileno(), 65536)
            if not chunk:
                break
            with self.grew:
                self.data += chunk
                self.last_growth = time.monotonic()
                self.grew.notify_all()

    def snapshot(self):
        with self.grew:
            return bytes(self.data), self.last_growth

    def wait_beyond(self, size, timeout):
        """Waits up to timeout seconds for more than size bytes (a waiter sees a chunk at
        once, where polling would let a fast program run on for a whole interval)."""
        with self.grew:
            self.grew.wait_for(lambda: len(self.data) > size, timeout)


class Viewer:
    """The program cub_path under the X display, with pipes for its standard streams."""

    def __init__(self, cub_path, display, stdin_data=None, env=None, wrapper=None):
        """wrapper: a command that runs the program as its only child (["/usr/bin/time",
        "-v"]); .pid is then the program's own, and stderr holds the wrapper's too."""
        self.cub_path = cub_path
        self.wrapper = list(wrapper or [])
        self.display = display
        self.stdin_data = stdin_data
        self.env = dict(os.environ if env is None else env)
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
        self.startup_seconds = None  # from launch to the first frame with something drawn
        self._out = self._err = None

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.stop()

    # -- lifecycle

    def launch(self):
        """Starts the program without waiting for its window (for failures at start-up)."""
        self._t0 = time.monotonic()
        self.proc = subprocess.Popen(self.wrapper + [self.cub_path], stdin=subprocess.PIPE,
                                     stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                     env=self.env, start_new_session=True)
        self.pid = self.proc.pid if not self.wrapper else self._child_of(self.proc.pid)
        self._out = _Reader(self.proc.stdout)
        self._err = _Reader(self.proc.stderr)
        self._out.start()
        self._err.start()
        if self.stdin_data:
            self.type_stdin(self.stdin_data)
        return self

    @staticmethod
    def _child_of(pid, timeout=10):
        end = time.monotonic() + timeout
        while time.monotonic() < end:
            try:
                with open("/proc/%d/task/%d/children" % (pid, pid)) as f:
                    kids = f.read().split()
            except OSError:
                kids = []
            if kids:
                return int(kids[0])
            time.sleep(0.002)
        raise TimeoutError("the wrapper started no program")

    def start(self, timeout=15):
        """Launches, waits for the window to be mapped and for the first frame (the first
        time the window shows anything but black). Returns self; .wid is the window."""
        self.launch()
        end = self._t0 + timeout
        while self.wid is None:
            self._check_running("before its window was mapped")
            r = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(self.pid)],
                               env=self.env, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
            ids = r.stdout.split()
            if ids:
                self.wid = int(ids[0])
                break
            if time.monotonic() > end:
                raise TimeoutError("no window within %ss; stderr: %r" % (timeout, self.stderr()))
            time.sleep(0.01)
        while True:
            self._check_running("before its first frame")
            try:
                shot = self.picture()
            except subprocess.CalledProcessError:
                shot = None  # the window may still be settling
            if shot is not None and shot.data.strip(b"\0"):
                self.startup_seconds = time.monotonic() - self._t0
                return self
            if time.monotonic() > end:
                raise TimeoutError("the window stayed black for %ss" % timeout)
            time.sleep(0.01)

    def _check_running(self, when):
        if self.proc.poll() is not None:
            self._out.join(2)
            self._err.join(2)
            raise RuntimeError("cub ended with status %d %s; stderr: %r"
                               % (self.proc.returncode, when, self.stderr()))

    def stop(self):
        """Kills the program if it still runs and closes its pipes."""
        if self._closer is not None:
            self._closer.close()
            self._closer = None
        if self.proc is None:
            return
        if self.proc.poll() is None:
            try:
                os.killpg(self.proc.pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
            self.proc.wait()
        for t in (self._out, self._err):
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
            raise TimeoutError("cub still runs after %ss" % timeout) from None
        self._out.join(5)
        self._err.join(5)
        return rc

    def running(self):
        return self.proc is not None and self.proc.poll() is None

    def cpu_seconds(self):
        """The CPU time the program has used so far, all its threads, user and system."""
        with open("/proc/%d/stat" % self.pid) as f:
            fields = f.read().rsplit(")", 1)[1].split()
        return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")

    def wait_cpu_quiet(self, quiet=1.0, timeout=60):
        """Waits until the program has used at most one clock tick of CPU time over the last
        quiet seconds (counted from this call at the earliest; an idle program still wakes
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
                raise TimeoutError("cub still works after %ss" % timeout)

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

    def close_stdin(self):
        self.proc.stdin.close()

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
        return self._out.snapshot()[0]

    def stderr(self):
        return self._err.snapshot()[0]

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
            self._out.wait_beyond(len(out), min(left, 0.1))

    def wait_settled(self, quiet=0.4, timeout=10):
        """Waits until standard output has not grown for quiet seconds (counted from this call
        at the earliest) and returns it. Raises TimeoutError when it keeps growing."""
        start = time.monotonic()
        while True:
            data, last = self._out.snapshot()
            now = time.monotonic()
            if now - max(last, start) >= quiet:
                return data
            if now - start > timeout:
                raise TimeoutError("stdout still grows after %ss" % timeout)
            time.sleep(min(0.05, quiet / 4))

    # -- the window

    def _xwd(self):
        r = subprocess.run(["xwd", "-id", str(self.wid), "-silent"], env=self.env,
                           stdout=subprocess.PIPE, stderr=subprocess.PIPE, check=True)
        return r.stdout

    def screenshot(self, path):
        """Saves the window's exact pixels as a PNG."""
        subprocess.run([CONVERT, "xwd:-", "png:" + path], input=self._xwd(), check=True,
                       env=self.env)

    def picture(self):
        """The window's pixels as a Picture (its whole size, which may exceed 801x601)."""
        return parse_xwd(self._xwd())

    def pixels(self):
        """The window's picture as a width x height grid of RGB tuples (rows first)."""
        return self.picture().rows()

    def resize(self, width, height, timeout=5):
        """Moves the window to the screen's corner (a screenshot holds only the part on the
        screen), resizes it and waits until a screenshot has that size."""
        subprocess.run(["xdotool", "windowmove", "--sync", str(self.wid), "0", "0"],
                       env=self.env, check=True)
        subprocess.run(["xdotool", "windowsize", str(self.wid), str(width), str(height)],
                       env=self.env, check=True)
        return self.wait_picture(lambda p: (p.width, p.height) == (width, height), timeout)

    def wait_picture(self, predicate, timeout=5):
        """Polls screenshots until predicate(picture) holds; returns that picture."""
        end = time.monotonic() + timeout
        while True:
            p = self.picture()
            if predicate(p):
                return p
            if time.monotonic() > end:
                raise TimeoutError("the window never showed the expected picture: %r" % p)
            time.sleep(0.02)


# ---------------------------------------------------------------------------------------------
# Steps of a session that several fault tests interrupt


def arrow_commands(out):
    """How many arrow commands the output shows."""
    return sum(out.count(n) for n in NAMES)


def idle(v):
    v.wait_settled()


def blinking(v):
    v.key("e")
    v.wait_output(lambda out: COUNTER_1 in out)


def turning(v):
    v.key("g")
    v.wait_output(lambda out: out.count(STEP) >= 2)


# ---------------------------------------------------------------------------------------------
# Many key presses at once, through XTEST on one connection

# SDL's X11 backend takes a key's release as auto-repeat when a press of the same key follows
# it within 2 ms of server time, and the program keeps a repeated press only while no other
# waits: presses of one key closer than that are not all counted. 3.2 ms covers the 2 ms, the
# rounding of both times to whole milliseconds and a coarse server clock.
XTEST_GAP = 0.0032


def xtest_keys(display, names, paced=None, gap=XTEST_GAP):
    """Presses and releases each key (keysym names: "Left", "e", ...) through XTEST, in order.
    The first `paced` presses (all of them when None) are sent so that no key is pressed again
    within gap seconds of its release; the rest go out as fast as the server takes them (a
    burst the program may count as repeats). Returns when the server has handled every one,
    so that each press is on its way to the program. Much faster than xdotool, which waits for
    the server after every event."""
    x11 = libx11()
    xtst = libxtst()
    dpy = open_display(display)
    try:
        codes = {}
        for name in set(names):
            code = x11.XKeysymToKeycode(dpy, x11.XStringToKeysym(name.encode()))
            if code == 0:
                raise ValueError("no key for %r on %s" % (name, display))
            codes[name] = code
        paced = len(names) if paced is None else min(paced, len(names))
        released = {}  # keycode -> when the server had surely stamped its last release
        for i, name in enumerate(names):
            code = codes[name]
            if i < paced and code in released:
                left = released[code] + gap - time.monotonic()
                while left > 0:
                    time.sleep(left)
                    left = released[code] + gap - time.monotonic()
            xtst.XTestFakeKeyEvent(dpy, code, 1, 0)  # press, no delay
            xtst.XTestFakeKeyEvent(dpy, code, 0, 0)  # release
            if i < paced:
                x11.XSync(dpy, 0)  # the release is stamped by now
                released[code] = time.monotonic()
            elif i % 256 == 0:
                x11.XFlush(dpy)
        x11.XSync(dpy, 0)
    finally:
        x11.XCloseDisplay(dpy)


# ---------------------------------------------------------------------------------------------
# Traces cut short


def trace_prefix_problem(out, whole):
    """Why out is not a run's trace cut short at a line end: what fails to be a leading part
    of whole, line for line, ending with a line end. None when it is."""
    if out and not out.endswith(b"\n"):
        return "the output ends inside a line: ...%r" % out[-120:]
    got = out.split(b"\n")[:-1]
    want = whole.split(b"\n")
    if whole.endswith(b"\n"):
        want = want[:-1]
    if len(got) > len(want):
        return "%d lines where the whole trace has %d" % (len(got), len(want))
    for i, (g, w) in enumerate(zip(got, want)):
        if g != w:
            return "line %d is %r where the trace has %r (a line lost, doubled or garbled)" % (
                i + 1, g, w)
    return None
