"""End to end: the window on X servers of other depths and screens, and at any size. At depths
8, 15, 16, 24 and 30 it opens and shows exactly the picture drawn, in the nearest colours the
depth holds. DISPLAY=:N.1 opens it on screen 1. The window is not made smaller than the
picture, and a huge one costs no more memory than one of the picture's size and still shows
the picture. It opens at the desktop's scale (Xft.dpi, GDK_SCALE) where the screen holds it,
and at the top left corner of a screen smaller than it.

The window's pixels are read with XGetImage and turned into colours through the window's own
visual or colour map (arnes.window_picture), as ImageMagick does not read every depth's dumps
right."""

import subprocess
import sys
import time
import unittest

import arnes
from arnes import Viewer, Xvfb, config, fake_session, picture_of_calls, window_picture

YELLOW = arnes.PALETTE[arnes.YELLOW]


def nearest(rgb, depth):
    """The colour a TrueColor screen of depth (8 bits a channel from 24 on; 5, 6, 5 at 16; 5
    at 15) shows for rgb: each channel scaled to the bits the depth has, rounded, and back."""
    bits = {15: (5, 5, 5), 16: (5, 6, 5), 24: (8, 8, 8), 30: (10, 10, 10)}.get(depth, (8, 8, 8))
    out = []
    for c, b in zip(rgb, bits):
        top = (1 << b) - 1
        out.append(round(((c * top + 127) // 255) * 255 / top))
    return bytes(out)


def wait_window(v, timeout=15):
    """Launches v and waits for its window to be mapped; ImageMagick-free (v.start reads the
    window through xwd dumps)."""
    v.launch()
    end = time.monotonic() + timeout
    while True:
        if not v.running():
            raise RuntimeError("cub ended with %d; stderr %r" % (v.proc.wait(), v.stderr()))
        r = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(v.pid)],
                           env=v.env, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        if r.stdout.split():
            v.wid = int(r.stdout.split()[0])
            return
        if time.monotonic() > end:
            raise TimeoutError("no window within %ss" % timeout)
        time.sleep(0.01)


def wait_window_picture(v, predicate, timeout=10):
    end = time.monotonic() + timeout
    while True:
        p = window_picture(v.display, v.wid)
        if predicate(p):
            return p
        if time.monotonic() > end:
            raise TimeoutError("the window never showed the expected picture: %r" % p)
        time.sleep(0.02)


def start_picture():
    status, out, calls = fake_session([])
    assert status == 3
    return calls


def vm_hwm(pid):
    """The program's peak resident memory, in kB."""
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            if line.startswith("VmHWM:"):
                return int(line.split()[1])
    raise RuntimeError("no VmHWM")


class Depths(unittest.TestCase):

    def test_every_depth_shows_the_exact_picture_in_its_nearest_colours(self):
        calls = start_picture()
        picture = picture_of_calls(calls)
        for depth in (8, 15, 16, 24, 30):
            with self.subTest(depth=depth):
                with Xvfb("1024x768x%d" % depth) as x:
                    v = Viewer(config.cub, x.display)
                    self.addCleanup(v.stop)
                    wait_window(v)
                    # The start picture is white on black, which every depth shows as it is.
                    shot = wait_window_picture(v, lambda p: p == picture)
                    self.assertEqual((shot.width, shot.height), (arnes.WIDTH, arnes.HEIGHT))
                    # A blink of e: the cube erased, the faces in yellow.
                    v.key("e")
                    shot = wait_window_picture(v, lambda p: len(p.colours()) == 2
                                               and b"\xff\xff\xff" not in p.colours())
                    self.assertEqual(shot.colours(), {b"\0\0\0", nearest(YELLOW, depth)})
                    v.key("S")
                    self.assertEqual(v.wait_exit(10), 0)
                    self.assertEqual(v.stderr(), b"")


class Screen1(unittest.TestCase):

    def test_display_n_1_opens_the_window_on_screen_1(self):
        picture = picture_of_calls(start_picture())
        with Xvfb(("1024x768x24", "1280x1024x24")) as x:
            v = Viewer(config.cub, x.display + ".1")
            self.addCleanup(v.stop)
            wait_window(v)
            wait_window_picture(v, lambda p: p == picture)
            dpy = arnes.open_display(x.display)
            try:
                at = arnes.window_attributes(dpy, v.wid)
                self.assertEqual(at.root, arnes.libx11().XRootWindow(dpy, 1))
            finally:
                arnes.libx11().XCloseDisplay(dpy)


class WindowSize(unittest.TestCase):

    def geometry(self, v):
        r = subprocess.run(["xdotool", "getwindowgeometry", str(v.wid)], env=v.env,
                           stdout=subprocess.PIPE, check=True, text=True)
        w, h = r.stdout.split("Geometry:")[1].split()[0].split("x")
        return int(w), int(h)

    def test_never_smaller_than_the_picture_and_huge_sizes_cost_no_memory(self):
        # After the left arrow, and after the right one that turns back (the lid now drawn).
        turned = [picture_of_calls(fake_session(keys)[2]) for keys in ([37], [37, 39])]
        with Xvfb() as x:
            v = Viewer(config.cub, x.display)
            self.addCleanup(v.stop)
            v.start()
            v.wait_settled()
            hints = subprocess.run(["xprop", "-id", str(v.wid), "WM_NORMAL_HINTS"], env=x.env(),
                                   stdout=subprocess.PIPE, check=True, text=True).stdout
            self.assertIn("minimum size: 801 by 601", hints)
            # With no window manager to keep to the hints, the program asks for its size back.
            subprocess.run(["xdotool", "windowsize", str(v.wid), "400", "300"], env=x.env(),
                           check=True)
            end = time.monotonic() + 5
            while self.geometry(v) != (801, 601):
                self.assertLess(time.monotonic(), end, "still %dx%d" % self.geometry(v))
                time.sleep(0.02)
            before = vm_hwm(v.pid)
            for w, h in ((20000, 20000), (32767, 32767)):
                with self.subTest(size=(w, h)):
                    subprocess.run(["xdotool", "windowsize", str(v.wid), str(w), str(h)],
                                   env=x.env(), check=True)
                    end = time.monotonic() + 5
                    while self.geometry(v) != (w, h):
                        self.assertLess(time.monotonic(), end)
                        time.sleep(0.02)
                    # The picture lies at the window's centre, at the screen's scale (1):
                    # bring that part to the screen's (100, 80).
                    subprocess.run(["xdotool", "windowmove", "--sync", str(v.wid),
                                    str(100 - (w - 801) // 2), str(80 - (h - 601) // 2)],
                                   env=x.env(), check=True)
                    v.key("Left" if w == 20000 else "Right")
                    want = turned[0 if w == 20000 else 1]

                    def on_screen(p):
                        return p.crop(100, 80, 801, 601) == want

                    end = time.monotonic() + 10
                    while True:
                        root = subprocess.run(["xwd", "-root", "-silent"], env=x.env(),
                                              stdout=subprocess.PIPE, check=True).stdout
                        if on_screen(arnes.parse_xwd(root)):
                            break
                        self.assertLess(time.monotonic(), end, "the picture is not shown")
                        time.sleep(0.05)
                    peak = vm_hwm(v.pid)
                    print("%dx%d: peak memory %d kB (%d kB at 801x601)" % (w, h, peak, before),
                          file=sys.stderr)
                    self.assertLess(peak - before, 8 * 1024)


class FirstSize(unittest.TestCase):

    def test_the_window_opens_at_the_desktops_whole_scale_that_the_screen_holds(self):
        picture = picture_of_calls(start_picture())
        # (name, screen, the root's resources, GDK_SCALE, the window's size and place)
        cases = [
            ("no scale asked", "2600x2000x24", None, None, (801, 601)),
            ("Xft.dpi 192", "2600x2000x24", "Xft.dpi:\t192\n", None, (1602, 1202)),
            ("Xft.dpi 200 among others", "2600x2000x24",
             "Xft.antialias:\t1\nXft.dpi:\t200\nXft.hinting:\t1\n", None, (1602, 1202)),
            ("Xft.dpi 288 on a screen that holds 2", "2000x1500x24", "Xft.dpi:\t288\n", None,
             (1602, 1202)),
            ("Xft.dpi 192 on a screen that holds 1", "1280x1024x24", "Xft.dpi:\t192\n", None,
             (801, 601)),
            ("GDK_SCALE 2", "2600x2000x24", None, "2", (1602, 1202)),
            ("a screen smaller than the window", "640x480x24", None, None, (801, 601)),
        ]
        for name, screen, resources, gdk, (w, h) in cases:
            with self.subTest(name), Xvfb(screen) as x:
                if resources is not None:
                    subprocess.run(["xprop", "-root", "-f", "RESOURCE_MANAGER", "8s", "-set",
                                    "RESOURCE_MANAGER", resources], env=x.env(), check=True)
                env = x.env()
                env.pop("GDK_SCALE", None)
                if gdk is not None:
                    env["GDK_SCALE"] = gdk
                v = Viewer(config.cub, x.display, env=env)
                self.addCleanup(v.stop)
                wait_window(v)
                dpy = arnes.open_display(x.display)
                try:
                    at = arnes.window_attributes(dpy, v.wid)
                finally:
                    arnes.libx11().XCloseDisplay(dpy)
                self.assertEqual((at.width, at.height), (w, h))
                # Centred; at the top left corner of a screen smaller than it, where a window
                # manager keeps the title bar on the screen.
                sw, sh = (int(n) for n in screen.split("x")[:2])
                self.assertEqual((at.x, at.y),
                                 ((sw - w) // 2, (sh - h) // 2) if w <= sw and h <= sh else (0, 0))
                hints = subprocess.run(["xprop", "-id", str(v.wid), "WM_NORMAL_HINTS"],
                                       env=x.env(), stdout=subprocess.PIPE, check=True,
                                       text=True).stdout
                self.assertIn("user specified location: %d, %d" % (at.x, at.y), hints)
                if screen.startswith("640"):
                    v.stop()
                    continue  # a window beyond the screen's edges cannot be read back
                # Crisp: each picture pixel a square of whole window pixels.
                expected = picture.scaled(w // 801)
                shot = wait_window_picture(v, lambda p: p.crop(0, 0, w, h) == expected)
                self.assertEqual(shot.crop(0, 0, w, h), expected)
                v.stop()


if __name__ == "__main__":
    arnes.main()
