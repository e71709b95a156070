"""libX11 and libXtst through ctypes, for what xdotool cannot do fast enough or at all: key
presses through XTEST, the window's pixels with XGetImage (raw, or as colours at any depth), a
client of our own that sees the windows being mapped and the key presses the server delivers to
a window (auto-repeats included), and a window manager's close request."""

import ctypes
import ctypes.util
import select
import time

from .pictures import Picture

KEY_PRESS, KEY_RELEASE = 2, 3  # event types
_MAP_NOTIFY, _CONFIGURE_NOTIFY, _CLIENT_MESSAGE = 19, 22, 33
_KEY_PRESS_MASK, _KEY_RELEASE_MASK = 1 << 0, 1 << 1
_STRUCTURE_NOTIFY_MASK, _SUBSTRUCTURE_NOTIFY_MASK = 1 << 17, 1 << 19
_Z_PIXMAP = 2
_ALL_PLANES = ctypes.c_ulong(-1).value


class XImage(ctypes.Structure):
    """The head of Xlib's XImage, up to the colour masks."""
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.c_void_p),
                ("byte_order", ctypes.c_int), ("bitmap_unit", ctypes.c_int),
                ("bitmap_bit_order", ctypes.c_int), ("bitmap_pad", ctypes.c_int),
                ("depth", ctypes.c_int), ("bytes_per_line", ctypes.c_int),
                ("bits_per_pixel", ctypes.c_int), ("red_mask", ctypes.c_ulong),
                ("green_mask", ctypes.c_ulong), ("blue_mask", ctypes.c_ulong)]


class XColor(ctypes.Structure):
    _fields_ = [("pixel", ctypes.c_ulong), ("red", ctypes.c_ushort), ("green", ctypes.c_ushort),
                ("blue", ctypes.c_ushort), ("flags", ctypes.c_char), ("pad", ctypes.c_char)]


class XWindowAttributes(ctypes.Structure):
    _fields_ = [("x", ctypes.c_int), ("y", ctypes.c_int), ("width", ctypes.c_int),
                ("height", ctypes.c_int), ("border_width", ctypes.c_int), ("depth", ctypes.c_int),
                ("visual", ctypes.c_void_p), ("root", ctypes.c_ulong), ("class", ctypes.c_int),
                ("bit_gravity", ctypes.c_int), ("win_gravity", ctypes.c_int),
                ("backing_store", ctypes.c_int), ("backing_planes", ctypes.c_ulong),
                ("backing_pixel", ctypes.c_ulong), ("save_under", ctypes.c_int),
                ("colormap", ctypes.c_ulong), ("map_installed", ctypes.c_int),
                ("map_state", ctypes.c_int), ("all_event_masks", ctypes.c_long),
                ("your_event_mask", ctypes.c_long), ("do_not_propagate_mask", ctypes.c_long),
                ("override_redirect", ctypes.c_int), ("screen", ctypes.c_void_p)]


class _XKeyEvent(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong),
                ("root", ctypes.c_ulong), ("subwindow", ctypes.c_ulong),
                ("time", ctypes.c_ulong), ("x", ctypes.c_int), ("y", ctypes.c_int),
                ("x_root", ctypes.c_int), ("y_root", ctypes.c_int), ("state", ctypes.c_uint),
                ("keycode", ctypes.c_uint), ("same_screen", ctypes.c_int)]


class _XMapEvent(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("event", ctypes.c_ulong),
                ("window", ctypes.c_ulong), ("override_redirect", ctypes.c_int)]


class _XClientMessageEvent(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong),
                ("message_type", ctypes.c_ulong), ("format", ctypes.c_int),
                ("l", ctypes.c_long * 5)]


class _XConfigureEvent(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("event", ctypes.c_ulong),
                ("window", ctypes.c_ulong), ("x", ctypes.c_int), ("y", ctypes.c_int),
                ("width", ctypes.c_int), ("height", ctypes.c_int),
                ("border_width", ctypes.c_int), ("above", ctypes.c_ulong),
                ("override_redirect", ctypes.c_int)]


class _XEvent(ctypes.Union):
    _fields_ = [("type", ctypes.c_int), ("xkey", _XKeyEvent), ("xmap", _XMapEvent),
                ("xclient", _XClientMessageEvent), ("xconfigure", _XConfigureEvent),
                ("pad", ctypes.c_long * 24)]


class _XErrorEvent(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("display", ctypes.c_void_p),
                ("resourceid", ctypes.c_ulong), ("serial", ctypes.c_ulong),
                ("error_code", ctypes.c_ubyte), ("request_code", ctypes.c_ubyte),
                ("minor_code", ctypes.c_ubyte)]


# Xlib's own handler ends the process at a protocol error, with no traceback. This one notes
# the error instead; the call that failed reports it.
_last_error = [None]


@ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.POINTER(_XErrorEvent))
def _note_error(_dpy, ev):
    _last_error[0] = "X error %d on request %d" % (ev.contents.error_code,
                                                   ev.contents.request_code)
    return 0


_LIBX11 = None
_LIBXTST = None


def libx11():
    """libX11 with the signatures of the calls used here, loaded once."""
    global _LIBX11
    if _LIBX11 is None:
        x11 = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
        vp, ul, i, ui = ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_uint
        signatures = {
            "XOpenDisplay": (vp, [ctypes.c_char_p]),
            "XCloseDisplay": (i, [vp]),
            "XConnectionNumber": (i, [vp]),
            "XDefaultRootWindow": (ul, [vp]),
            "XInternAtom": (ul, [vp, ctypes.c_char_p, i]),
            "XSendEvent": (i, [vp, ul, i, ctypes.c_long, ctypes.POINTER(_XEvent)]),
            "XStringToKeysym": (ul, [ctypes.c_char_p]),
            "XKeysymToKeycode": (ctypes.c_ubyte, [vp, ul]),
            "XSync": (i, [vp, i]),
            "XFlush": (i, [vp]),
            "XGetImage": (vp, [vp, ul, i, i, ui, ui, ul, i]),
            "XDestroyImage": (i, [vp]),
            "XGetGeometry": (i, [vp, ul] + [vp] * 7),
            "XSelectInput": (i, [vp, ul, ctypes.c_long]),
            "XPending": (i, [vp]),
            "XNextEvent": (i, [vp, ctypes.POINTER(_XEvent)]),
            "XSetErrorHandler": (vp, [vp]),
            "XGetWindowAttributes": (i, [vp, ul, ctypes.POINTER(XWindowAttributes)]),
            "XQueryColors": (i, [vp, ul, ctypes.POINTER(XColor), i]),
            "XRootWindow": (ul, [vp, i]),
        }
        for name, (restype, argtypes) in signatures.items():
            f = getattr(x11, name)
            f.restype, f.argtypes = restype, argtypes
        x11.XSetErrorHandler(ctypes.cast(_note_error, ctypes.c_void_p))
        _LIBX11 = x11
    return _LIBX11


def libxtst():
    """libXtst with the signatures of the calls used here, loaded once."""
    global _LIBXTST
    if _LIBXTST is None:
        xtst = ctypes.CDLL(ctypes.util.find_library("Xtst") or "libXtst.so.6")
        xtst.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int,
                                           ctypes.c_ulong]
        xtst.XTestQueryExtension.argtypes = [ctypes.c_void_p] + [ctypes.c_void_p] * 4
        _LIBXTST = xtst
    return _LIBXTST


def open_display(display):
    """A connection of our own to display; XCloseDisplay it when done."""
    dpy = libx11().XOpenDisplay(display.encode())
    if not dpy:
        raise RuntimeError("cannot open display %s" % display)
    return dpy


def window_attributes(dpy, wid):
    """The attributes of window wid (size, depth, visual, root, colour map) on connection dpy."""
    at = XWindowAttributes()
    if not libx11().XGetWindowAttributes(dpy, wid, ctypes.byref(at)):
        raise RuntimeError("no window %#x" % wid)
    return at


def _channel(value, mask):
    """A channel of a TrueColor pixel as 8 bits."""
    shift = (mask & -mask).bit_length() - 1
    top = mask >> shift
    return round(((value & mask) >> shift) * 255 / top)


def window_picture(display, wid):
    """The window's pixels as a Picture, its whole size, the colours read through the window's
    visual masks or, on a colour-mapped screen, its colour map: right at every depth, where
    ImageMagick does not read every depth's xwd dumps right."""
    x11 = libx11()
    dpy = open_display(display)
    try:
        at = window_attributes(dpy, wid)
        w, h = at.width, at.height
        p = x11.XGetImage(dpy, wid, 0, 0, w, h, _ALL_PLANES, _Z_PIXMAP)
        if not p:
            raise RuntimeError("XGetImage failed for window %d: %s" % (wid, _last_error[0]))
        try:
            im = XImage.from_address(p)
            raw = ctypes.string_at(im.data, im.bytes_per_line * h)
            size = im.bits_per_pixel // 8
            order = "little" if im.byte_order == 0 else "big"
            masks = (im.red_mask, im.green_mask, im.blue_mask)
            step = im.bytes_per_line
        finally:
            x11.XDestroyImage(p)
        values = [int.from_bytes(raw[r * step + i:r * step + i + size], order)
                  for r in range(h) for i in range(0, w * size, size)]
        pixels = sorted(set(values))
        if all(masks):
            colours = {v: bytes(_channel(v, m) for m in masks) for v in pixels}
        else:
            cells = (XColor * len(pixels))(*[XColor(pixel=v) for v in pixels])
            x11.XQueryColors(dpy, at.colormap, cells, len(cells))
            colours = {c.pixel: bytes((c.red >> 8, c.green >> 8, c.blue >> 8)) for c in cells}
        return Picture(w, h, b"".join(colours[v] for v in values))
    finally:
        x11.XCloseDisplay(dpy)


class Connection:
    """One connection to the display with XTEST, used from one thread only."""

    def __init__(self, display):
        self.x11 = libx11()
        self.xtst = libxtst()
        self.dpy = open_display(display)
        n = [ctypes.c_int() for _ in range(4)]
        if not self.xtst.XTestQueryExtension(self.dpy, *[ctypes.byref(v) for v in n]):
            self.close()
            raise RuntimeError("the X server has no XTEST extension")

    def close(self):
        if self.dpy:
            self.x11.XCloseDisplay(self.dpy)
            self.dpy = None

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()

    def sync(self):
        """Returns when the server has handled every request sent so far."""
        self.x11.XSync(self.dpy, 0)

    def flush(self):
        self.x11.XFlush(self.dpy)

    # -- keys

    def keycode(self, name):
        """The keycode of an X keysym name ("Right", "e")."""
        kc = self.x11.XKeysymToKeycode(self.dpy, self.x11.XStringToKeysym(name.encode()))
        if kc == 0:
            raise RuntimeError("no keycode for %s" % name)
        return kc

    def key_event(self, keycode, down, flush=True):
        """Sends a key press (down) or release through XTEST, then flushes it to the server."""
        self.xtst.XTestFakeKeyEvent(self.dpy, keycode, 1 if down else 0, 0)
        if flush:
            self.flush()

    # -- a window's pixels

    def size(self, wid):
        root, x, y, w, h, bw, depth = (ctypes.c_ulong(), ctypes.c_int(), ctypes.c_int(),
                                       ctypes.c_uint(), ctypes.c_uint(), ctypes.c_uint(),
                                       ctypes.c_uint())
        if not self.x11.XGetGeometry(self.dpy, wid, *[ctypes.byref(v) for v in
                                                      (root, x, y, w, h, bw, depth)]):
            raise RuntimeError("XGetGeometry failed for window %d" % wid)
        return w.value, h.value

    def image(self, wid, width, height, x=0, y=0):
        """The pixels of a rectangle of the window as the server holds them now, raw (ZPixmap
        rows): what two pictures compare by."""
        p = self.x11.XGetImage(self.dpy, wid, x, y, width, height, _ALL_PLANES, _Z_PIXMAP)
        if not p:
            raise RuntimeError("XGetImage failed for window %d: %s" % (wid, _last_error[0]))
        try:
            im = XImage.from_address(p)
            return ctypes.string_at(im.data, im.bytes_per_line * im.height)
        finally:
            self.x11.XDestroyImage(p)

    # -- events: windows mapped, key events delivered

    def watch_maps(self):
        """From now on this connection receives a MapNotify for each window mapped on the
        root (every top-level window, with no window manager)."""
        self.x11.XSelectInput(self.dpy, self.x11.XDefaultRootWindow(self.dpy),
                              _SUBSTRUCTURE_NOTIFY_MASK)
        self.sync()

    def wait_map(self, size=None, timeout=15):
        """Waits for a top-level window to be mapped (of size (width, height) when given);
        returns the window and when the event arrived. Needs watch_maps() first."""
        end = time.monotonic() + timeout
        fd = self.x11.XConnectionNumber(self.dpy)
        ev = _XEvent()
        while True:
            while self.x11.XPending(self.dpy) > 0:
                self.x11.XNextEvent(self.dpy, ctypes.byref(ev))
                if ev.type == _MAP_NOTIFY:
                    t = time.monotonic()
                    wid = ev.xmap.window
                    if size is None or self.size(wid) == tuple(size):
                        return wid, t
            left = end - time.monotonic()
            if left <= 0:
                raise TimeoutError("no window mapped within %ss" % timeout)
            select.select([fd], [], [], left)

    def watch_keys(self, wid):
        """From now on this connection receives the key events of window wid too (several
        clients may select key events on one window)."""
        self.x11.XSelectInput(self.dpy, wid, _KEY_PRESS_MASK | _KEY_RELEASE_MASK)
        self.sync()

    def key_events(self):
        """The key events received so far, as (type, keycode, server time in ms), oldest
        first."""
        self.sync()
        out = []
        ev = _XEvent()
        while self.x11.XPending(self.dpy) > 0:
            self.x11.XNextEvent(self.dpy, ctypes.byref(ev))
            if ev.type in (KEY_PRESS, KEY_RELEASE):
                out.append((ev.type, ev.xkey.keycode, ev.xkey.time))
        return out


def xtest_keys(display, names):
    """Presses and releases each key (keysym names: "Left", "e", ...) through XTEST, in order,
    as fast as the server takes them: the program counts every press that follows a release as
    a press of its own, however close. Returns when the server has handled every one, so that
    each press is on its way to the program. Much faster than xdotool, which waits for the
    server after every event."""
    with Connection(display) as c:
        codes = {name: c.keycode(name) for name in set(names)}
        for i, name in enumerate(names):
            c.key_event(codes[name], True, flush=False)
            c.key_event(codes[name], False, flush=False)
            if i % 256 == 0:
                c.flush()
        c.sync()


def announce_screen_size(display, width, height):
    """Tells the clients that watch the root window that the screen is now width x height, as
    the X server does when RandR resizes it (Xvfb's RandR cannot resize its screen)."""
    x11 = libx11()
    dpy = open_display(display)
    try:
        root = x11.XDefaultRootWindow(dpy)
        ev = _XEvent()
        ev.xconfigure.type = _CONFIGURE_NOTIFY
        ev.xconfigure.event = ev.xconfigure.window = root
        ev.xconfigure.width, ev.xconfigure.height = width, height
        if not x11.XSendEvent(dpy, root, 0, _STRUCTURE_NOTIFY_MASK, ctypes.byref(ev)):
            raise RuntimeError("XSendEvent failed")
        x11.XSync(dpy, 0)
    finally:
        x11.XCloseDisplay(dpy)


class WindowCloser:
    """Sends WM_DELETE_WINDOW to window wid on display, as a window manager's close button
    does (xdotool windowclose destroys it instead). The connection and the atoms are set up
    here, so that send() costs one request and a flush."""

    def __init__(self, display, wid):
        x11 = libx11()
        self.x11 = x11
        self.dpy = open_display(display)
        self.event = ev = _XEvent()
        ev.xclient.type = _CLIENT_MESSAGE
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
