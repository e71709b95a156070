"""A Wayland compositor of a test's own: weston nested in an Xvfb of its own, and the program
under it.

weston's headless backend has no seat to send keys through, so weston runs as a
client of its own Xvfb (its X11 backend, the pixman renderer) and shows its output in one X
window there. Keys go into that window through XTEST; the picture is read from it, where the
compositor draws the program's window. Each compositor has its own runtime directory (its
socket, mode 0700) and its own Xvfb, so that tests may run side by side.

    with Weston() as w, WestonViewer(config.cub, w) as v:      # native Wayland
        v.start()
        v.key("Left")
        shot = v.picture()        # the compositor's whole output

    with Weston(xwayland=True) as w, WestonViewer(config.cub, w, xwayland=True) as v:
        ...                       # the program as an X client of weston's XWayland

Weston(size=(W, H), shell="kiosk"|"desktop", xwayland=False, scale=1, headless=False): the
output is W x H (at scale, W x H units of scale x scale pixels each); the kiosk shell shows
every window full-screen, the desktop shell at a place of its own with the window's own title
bar (drawn by libdecor's plugin) and a black background. headless: weston's headless backend
instead, with no X server and no seat (no keys, no output() to read; scene_graph() tells what
it shows). Attributes:
display (the Xvfb's X display), wid (the output's X window there), socket (WAYLAND_DISPLAY),
runtime_dir, xwayland_display (":N" with xwayland, else None). Methods: env(xwayland=False)
(natively CUB_BACKEND=wayland and no DISPLAY; with xwayland DISPLAY its XWayland and
CUB_BACKEND=x11), output() (the output as a Picture, the parked pointer's corner black),
keys(*names), click(x, y), park_pointer(), kill() (a lost compositor), log().
WestonViewer(path, weston, xwayland=False, ...) is a Viewer whose start() waits for the first
frame in the output and parks the pointer, whose key() and picture() go through the output.

locate(shot, expected) finds where and at what whole scale an expected picture lies in a
screenshot.
"""

import os
import re
import shutil
import socket
import subprocess
import tempfile
import time

from .pictures import Picture, parse_xwd
from .process import Started, kill, terminate
from .viewer import Viewer, xwd
from .xvfb import Xvfb

SOCKET = "wayland-cub"  # alone in its runtime directory, so any name serves
CORNER = 8  # the output's corner that holds the parked pointer; no picture reaches it

# The desktop shell's settings: a black background and no panel, so that only the windows
# show.
_DESKTOP_INI = """[core]
idle-time=0

[shell]
background-color=0xff000000
panel-position=none
locking=false
animation=none
startup-animation=none
close-animation=none
focus-animation=none
"""

_KIOSK_INI = """[core]
idle-time=0
"""


class Weston(Started):
    """weston nested in an Xvfb of its own, with a runtime directory of its own; stopped, and
    the directory removed, at exit."""

    def __init__(self, size=(1024, 768), shell="kiosk", xwayland=False, timeout=20, scale=1,
                 headless=False):
        self.size = tuple(size)
        self.scale = scale
        self.headless = headless
        self.shell = shell
        self.xwayland = xwayland
        self.timeout = timeout
        self.xvfb = None
        self.proc = None
        self.runtime_dir = None
        self.socket = SOCKET
        self.wid = None
        self.xwayland_display = None
        self.display = None
        self._log = None
        self._locks = []

    def start(self):
        w, h = self.size
        try:
            if not self.headless:
                # Room right of and below the output for the pointer, which weston would draw.
                self.xvfb = Xvfb(screen="%dx%dx24" % (w * self.scale + 32, h * self.scale + 32))
                self.xvfb.start()
                self.display = self.xvfb.display
            self.runtime_dir = tempfile.mkdtemp(prefix="cub-weston-")  # mode 0700
            os.chmod(self.runtime_dir, 0o700)
            ini = os.path.join(self.runtime_dir, "weston.ini")
            with open(ini, "w") as f:
                f.write(_DESKTOP_INI if self.shell == "desktop" else _KIOSK_INI)
            self._log = os.path.join(self.runtime_dir, "weston.log")
            backend = "headless" if self.headless else "x11"
            args = ["weston", "--backend=%s-backend.so" % backend, "--use-pixman",
                    "--shell=%s-shell.so" % self.shell, "--socket=" + self.socket,
                    "--width=%d" % w, "--height=%d" % h, "--config=" + ini,
                    "--log=" + self._log]
            if self.xwayland:
                args.append("--xwayland")
            if self.scale != 1:
                args.append("--scale=%d" % self.scale)
            if self.headless:
                args.append("--debug")  # weston-debug's scene graph
            env = dict(os.environ)
            env.pop("DISPLAY", None)
            if self.display is not None:
                env["DISPLAY"] = self.display
            env["XDG_RUNTIME_DIR"] = self.runtime_dir
            for name in ("WAYLAND_DISPLAY", "WAYLAND_SOCKET", "SDL_VIDEODRIVER", "CUB_BACKEND"):
                env.pop(name, None)
            for attempt in range(3):
                if self.xwayland:
                    self._locks += _lock_servers_without_a_lock()
                self.proc = subprocess.Popen(args, env=env, stdin=subprocess.DEVNULL,
                                             stdout=subprocess.DEVNULL,
                                             stderr=subprocess.DEVNULL, start_new_session=True)
                try:
                    self._wait_ready()
                    break
                except _NumberTaken:
                    # Another X server came between the locks and weston: once more.
                    if attempt == 2:
                        raise
                    self._end_weston()
                    self.wid = self.xwayland_display = None
                    os.unlink(self._log)
            # Keys go to the output's window whatever lies under the pointer.
            if not self.headless:
                self._xdotool("windowfocus", "--sync", str(self.wid))
        except BaseException:
            self.stop()
            raise

    def _wait_ready(self):
        end = time.monotonic() + self.timeout
        path = os.path.join(self.runtime_dir, self.socket)
        while True:
            if self.proc.poll() is not None:
                raise RuntimeError("weston ended with status %d: %s"
                                   % (self.proc.returncode, self.log()[-2000:]))
            log = self.log()
            m = re.search(r"x11 output \d+x\d+, window id (\d+)", log)
            if m and self.wid is None:
                self.wid = int(m.group(1))
            if self.xwayland and self.xwayland_display is None:
                x = re.search(r"xserver listening on display (:\d+)", log)
                if x:
                    self.xwayland_display = x.group(1)
                    # weston moves on from a number whose abstract socket is taken, but not
                    # always: one it kept would lead its X clients to the other server.
                    taken = re.findall(r"failed to bind to @/tmp/\.X11-unix/X(\d+)", log)
                    if self.xwayland_display[1:] in taken:
                        raise _NumberTaken("weston's XWayland took a display number another X "
                                           "server holds: %s" % log[-500:])
            if ((self.wid is not None or self.headless)
                    and (not self.xwayland or self.xwayland_display)
                    and _accepts(path)):
                return
            if time.monotonic() > end:
                raise RuntimeError("weston was not ready within %ss: %s"
                                   % (self.timeout, log[-2000:]))
            time.sleep(0.02)

    def log(self):
        """What weston has written to its log so far."""
        if self._log is None:
            return ""
        try:
            with open(self._log, errors="replace") as f:
                return f.read()
        except OSError:
            return ""

    def _end_weston(self):
        terminate(self.proc, group=True)

    def stop(self):
        self._end_weston()
        for path in self._locks:
            try:
                os.unlink(path)
            except FileNotFoundError:
                pass
        self._locks = []
        if self.xvfb is not None:
            self.xvfb.stop()
        if self.runtime_dir is not None:
            shutil.rmtree(self.runtime_dir, ignore_errors=True)
            self.runtime_dir = None

    def kill(self):
        """Ends the compositor (and its XWayland) with SIGKILL, as a crash would."""
        kill(self.proc, group=True)

    def env(self, xwayland=False, base=None):
        """The environment of a program under this compositor: WAYLAND_DISPLAY and its own
        runtime directory; natively no DISPLAY, so that the program's own choice is Wayland, with
        xwayland DISPLAY the compositor's XWayland and CUB_BACKEND=x11."""
        e = dict(os.environ if base is None else base)
        e["XDG_RUNTIME_DIR"] = self.runtime_dir
        e["WAYLAND_DISPLAY"] = self.socket
        e.pop("SDL_VIDEODRIVER", None)
        if xwayland:
            e["DISPLAY"] = self.xwayland_display
            e["CUB_BACKEND"] = "x11"
        else:
            e.pop("DISPLAY", None)
            e["CUB_BACKEND"] = "wayland"
        return e

    def scene_graph(self):
        """What weston shows, as its debug stream's scene graph tells it (headless only: weston
        runs with --debug)."""
        env = dict(os.environ, XDG_RUNTIME_DIR=self.runtime_dir, WAYLAND_DISPLAY=self.socket)
        r = subprocess.run(["weston-debug", "scene-graph"], env=env, stdin=subprocess.DEVNULL,
                           stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, timeout=10)
        return r.stdout.decode(errors="replace")

    def _xdotool(self, *args):
        subprocess.run(["xdotool"] + list(args), env=self.xvfb.env(), check=True,
                       stdout=subprocess.DEVNULL)

    def park_pointer(self):
        """Puts weston's pointer in the output's bottom right corner and the X pointer out
        of the window. weston keeps its pointer where it last saw it and draws the cursor of
        the window under it there: in that corner, which output() shows black. The pointer
        enters the window at the corner (an entry carries its place; a motion inside is
        sometimes missed) and leaves it again. The window lies at the Xvfb's top left."""
        w, h = self.size[0] * self.scale, self.size[1] * self.scale
        for x, y, pause in ((w + 16, h + 16, 0.05), (w - 1, h - 1, 0.1), (w + 16, h + 16, 0.1)):
            self._xdotool("mousemove", "--sync", str(x), str(y))
            time.sleep(pause)

    def keys(self, *names):
        """Presses and releases each key (xdotool names) in the output's window."""
        self._xdotool("key", *names)

    def click(self, x, y):
        """A left click at (x, y) of the output, then the pointer out of it again. The pointer
        enters beside the place, moves onto it and rests before the press: a window's frame
        takes a press where it last saw the pointer move."""
        for px, pause in ((x - 1, 0.1), (x, 0.2)):
            self._xdotool("mousemove", "--sync", str(px), str(y))
            time.sleep(pause)
        self._xdotool("click", "1")
        self.park_pointer()

    def output(self):
        """The compositor's output as the X server holds it now, as a Picture, with the
        parked pointer's corner (CORNER pixels square) black."""
        p = parse_xwd(xwd(self.wid, self.xvfb.env()))
        data = bytearray(p.data)
        for y in range(p.height - CORNER, p.height):
            start = (y * p.width + p.width - CORNER) * 3
            data[start:start + CORNER * 3] = bytes(CORNER * 3)
        return Picture(p.width, p.height, data)


class _NumberTaken(RuntimeError):
    """weston's XWayland kept a display number whose abstract socket another server holds."""


def _lock_servers_without_a_lock():
    """weston gives its XWayland the first display number whose lock file (/tmp/.X<n>-lock)
    it can make, and keeps it even when another server already holds that number's abstract
    socket: where the lock files are not the servers' own (a root whose /tmp is its own but
    whose /tmp/.X11-unix is the host's), its X clients would reach that other server. So each
    number whose abstract socket is taken but has no lock file gets one, naming this process
    (alive while weston runs, so weston does not take it for a stale one). Returns the paths
    made, which stop() removes."""
    taken = set()
    try:
        with open("/proc/net/unix") as f:
            for line in f:
                m = re.search(r" @/tmp/\.X11-unix/X(\d+)$", line.rstrip("\n"))
                if m:
                    taken.add(int(m.group(1)))
    except OSError:
        return []
    made = []
    for n in sorted(taken):
        path = "/tmp/.X%d-lock" % n
        try:
            fd = os.open(path, os.O_WRONLY | os.O_CREAT | os.O_EXCL, 0o444)
        except OSError:
            continue  # a server's own, or another test's
        with os.fdopen(fd, "w") as f:
            f.write("%10d\n" % os.getpid())
        made.append(path)
    return made


def _accepts(path):
    if not os.path.exists(path):
        return False
    s = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    try:
        s.connect(path)
        return True
    except OSError:
        return False
    finally:
        s.close()


def locate(shot, expected, scales=(1, 2, 3)):
    """(x, y, scale) where shot shows the picture expected pixel for pixel, each of its pixels
    a scale x scale block; None when it shows it nowhere. expected must hold a non-black
    pixel: its first non-black row is searched for in each row of shot."""
    w3 = expected.width * 3
    first = next(r for r in range(expected.height)
                 if expected.data[r * w3:(r + 1) * w3].strip(b"\0"))
    row = expected.data[first * w3:(first + 1) * w3]
    left = len(row) - len(row.lstrip(b"\0"))
    left -= left % 3
    for s in scales:
        big = expected.scaled(s) if s > 1 else expected
        if big.width > shot.width or big.height > shot.height:
            continue
        b3 = big.width * 3
        pattern = big.data[first * s * b3:(first * s + 1) * b3][left * s:]
        for y in range(first * s, shot.height - big.height + first * s + 1):
            line = shot.data[y * shot.width * 3:(y + 1) * shot.width * 3]
            at = line.find(pattern)
            while at >= 0:
                if at % 3 == 0:
                    x = at // 3 - left * s // 3
                    top = y - first * s
                    if x >= 0 and x + big.width <= shot.width and \
                            shot.crop(x, top, big.width, big.height) == big:
                        return x, top, s
                at = line.find(pattern, at + 1)
    return None


class WestonViewer(Viewer):
    """The program under a Weston: natively (WAYLAND_DISPLAY, no DISPLAY) or as an X client of
    its XWayland. The window is the compositor's output: picture() reads it, key() presses in
    it."""

    def __init__(self, path, weston, xwayland=False, stdin_data=None, env=None, **kw):
        self.weston = weston
        super().__init__(path, None, stdin_data=stdin_data,
                         env=weston.env(xwayland, base=env), **kw)
        if xwayland:
            self.display = weston.xwayland_display
            self.env["DISPLAY"] = weston.xwayland_display

    def start(self, timeout=20):
        """Launches and waits for the first frame: the output shows anything but black."""
        self.launch()
        end = self.launched_at + timeout
        while True:
            try:
                self._check_running("before its first frame")
            except RuntimeError as e:
                raise RuntimeError("%s; weston's log ends: %s" % (e, self.weston.log()[-3000:]))
            if self.weston.headless:
                # No output to read: the window is there once weston's scene graph holds it.
                if "top-level window 'cub'" in self.weston.scene_graph():
                    return self
            elif self.weston.output().data.strip(b"\0"):
                self.weston.park_pointer()
                return self
            if time.monotonic() > end:
                raise TimeoutError("the output stayed black for %ss; stderr: %r"
                                   % (timeout, self.stderr()))
            time.sleep(0.02)

    def key(self, *names):
        self.weston.keys(*names)

    def picture(self):
        return self.weston.output()

    def screenshot(self, path):
        self.picture().save_png(path)
