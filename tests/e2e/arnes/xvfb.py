"""An X server of a test's own: Xvfb on a free display number, stopped at exit."""

import os
import select
import subprocess
import time
import unittest

from .process import Started, kill, terminate



def x11_only(environ):
    """A copy of environ in which the program's own choice of window system is X11: no Wayland
    display named, and a desktop's default Wayland socket, where there is one, passed over."""
    e = dict(environ)
    for name in ("WAYLAND_DISPLAY", "WAYLAND_SOCKET", "CUB_BACKEND", "SDL_VIDEODRIVER"):
        e.pop(name, None)
    runtime = e.get("XDG_RUNTIME_DIR")
    if runtime and os.path.exists(os.path.join(runtime, "wayland-0")):
        e["CUB_BACKEND"] = "x11"
    return e

class Xvfb(Started):
    """Its own Xvfb on a free display number (Xvfb picks it and reports it), stopped at exit."""

    def __init__(self, screen="1024x768x24", timeout=10, without=(), auth=None):
        """screen: "WxHxD", or a tuple of them for a server of several screens; without: the
        names of extensions the server leaves out ("MIT-SHM"); auth: a file of the cookies
        the server takes (it then refuses a client without one)."""
        self.screens = (screen,) if isinstance(screen, str) else tuple(screen)
        self.without = tuple(without)
        self.auth = auth
        self.timeout = timeout
        self.proc = None
        self.display = None

    def start(self):
        r, w = os.pipe()
        try:
            args = ["Xvfb", "-displayfd", str(w), "-nolisten", "tcp", "-noreset"]
            for i, screen in enumerate(self.screens):
                args += ["-screen", str(i), screen]
            if self.auth is not None:
                args += ["-auth", self.auth]
            for name in self.without:
                args += ["-extension", name]
            self.proc = subprocess.Popen(args, pass_fds=(w,), stdin=subprocess.DEVNULL,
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
        terminate(self.proc)
        if self.proc is not None and self.proc.stderr is not None:
            self.proc.stderr.close()

    def env(self):
        e = x11_only(os.environ)
        e["DISPLAY"] = self.display
        return e

    def kill(self):
        """Ends the server with SIGKILL, as a crash would: no goodbye to its clients."""
        kill(self.proc)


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
