"""What the figures need of the X server beyond the e2e harness, through ctypes: XTEST key
presses, the window's pixels with XGetImage, and a client of our own that counts the key
presses the server delivers to a window (auto-repeats included)."""

import ctypes

from harness import libx11, libxtst, open_display

# The harness's libraries, with the further calls used here.
_x11 = libx11()
_xtst = libxtst()
_x11.XGetImage.restype = ctypes.c_void_p
_x11.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                           ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
_x11.XDestroyImage.argtypes = [ctypes.c_void_p]
_x11.XGetGeometry.argtypes = [ctypes.c_void_p, ctypes.c_ulong] + [ctypes.c_void_p] * 7
_x11.XSelectInput.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_long]
_x11.XPending.argtypes = [ctypes.c_void_p]
_x11.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.c_void_p]
_xtst.XTestQueryExtension.argtypes = [ctypes.c_void_p] + [ctypes.c_void_p] * 4

KEY_PRESS, KEY_RELEASE = 2, 3
_KEY_PRESS_MASK, _KEY_RELEASE_MASK = 1 << 0, 1 << 1
_Z_PIXMAP = 2
_ALL_PLANES = 0xFFFFFFFFFFFFFFFF


class _XImage(ctypes.Structure):
    """The head of Xlib's XImage, up to the fields read here."""
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.c_void_p),
                ("byte_order", ctypes.c_int), ("bitmap_unit", ctypes.c_int),
                ("bitmap_bit_order", ctypes.c_int), ("bitmap_pad", ctypes.c_int),
                ("depth", ctypes.c_int), ("bytes_per_line", ctypes.c_int),
                ("bits_per_pixel", ctypes.c_int)]


class _XKeyEvent(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong),
                ("root", ctypes.c_ulong), ("subwindow", ctypes.c_ulong),
                ("time", ctypes.c_ulong), ("x", ctypes.c_int), ("y", ctypes.c_int),
                ("x_root", ctypes.c_int), ("y_root", ctypes.c_int), ("state", ctypes.c_uint),
                ("keycode", ctypes.c_uint), ("same_screen", ctypes.c_int)]


class _XEvent(ctypes.Union):
    _fields_ = [("type", ctypes.c_int), ("xkey", _XKeyEvent), ("pad", ctypes.c_long * 24)]


class Connexio:
    """One connection to the display, used from one thread only."""

    def __init__(self, display):
        self.dpy = open_display(display)
        n = [ctypes.c_int() for _ in range(4)]
        if not _xtst.XTestQueryExtension(self.dpy, *[ctypes.byref(v) for v in n]):
            raise RuntimeError("the X server has no XTEST extension")

    def close(self):
        if self.dpy:
            _x11.XCloseDisplay(self.dpy)
            self.dpy = None

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()

    def keycode(self, name):
        """The keycode of an X keysym name ("Right", "e")."""
        kc = _x11.XKeysymToKeycode(self.dpy, _x11.XStringToKeysym(name.encode()))
        if kc == 0:
            raise RuntimeError("no keycode for %s" % name)
        return kc

    def key_event(self, keycode, down):
        """Sends a key press (down) or release through XTEST and flushes it to the server."""
        _xtst.XTestFakeKeyEvent(self.dpy, keycode, 1 if down else 0, 0)
        _x11.XFlush(self.dpy)

    def size(self, wid):
        root, x, y, w, h, bw, depth = (ctypes.c_ulong(), ctypes.c_int(), ctypes.c_int(),
                                       ctypes.c_uint(), ctypes.c_uint(), ctypes.c_uint(),
                                       ctypes.c_uint())
        if not _x11.XGetGeometry(self.dpy, wid, *[ctypes.byref(v) for v in
                                                  (root, x, y, w, h, bw, depth)]):
            raise RuntimeError("XGetGeometry failed for window %d" % wid)
        return w.value, h.value

    def image(self, wid, width, height):
        """The window's pixels as the server holds them now, raw (ZPixmap rows)."""
        p = _x11.XGetImage(self.dpy, wid, 0, 0, width, height, _ALL_PLANES, _Z_PIXMAP)
        if not p:
            raise RuntimeError("XGetImage failed for window %d" % wid)
        try:
            im = _XImage.from_address(p)
            return ctypes.string_at(im.data, im.bytes_per_line * im.height)
        finally:
            _x11.XDestroyImage(p)

    # -- counting the key events the server delivers to a window

    def watch_keys(self, wid):
        """From now on this connection receives the key events of window wid too (several
        clients may select key events on one window)."""
        _x11.XSelectInput(self.dpy, wid, _KEY_PRESS_MASK | _KEY_RELEASE_MASK)
        _x11.XSync(self.dpy, 0)

    def key_events(self):
        """The key events received so far, as (type, keycode, server time in ms), oldest first."""
        _x11.XSync(self.dpy, 0)
        out = []
        ev = _XEvent()
        while _x11.XPending(self.dpy) > 0:
            _x11.XNextEvent(self.dpy, ctypes.byref(ev))
            if ev.type in (KEY_PRESS, KEY_RELEASE):
                out.append((ev.type, ev.xkey.keycode, ev.xkey.time))
        return out
