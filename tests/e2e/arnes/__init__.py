"""End-to-end harness for the cub viewer: its own Xvfb, the program under it, keys sent with
xdotool or XTEST, its standard output and error, and the window's exact pixels.

Standard library only (libX11 and libXtst through ctypes). The modules, lowest first:

    process   ending a process the harness started, a server's with block
    program   what the program is: the picture's size, colours, key codes, trace texts
    pictures  RGB pictures, read from PPM and xwd dumps
    xlib      libX11 and XTEST: key presses, the window's pixels, closing a window
    xvfb      an X server of a test's own
    weston    a Wayland compositor of a test's own, nested in its own Xvfb, and the program
              under it (natively or through its XWayland)
    viewer    the program under a display, with its pipes read by a thread each
    config    the programs under test, from the command line, and main()
    sessions  the system's logic on the recording fake, steps of a session, traces cut short
    beside    another build of the program (under Wine, under qemu-user) beside the Linux one,
              its session's trace and picture compared

A test file runs with

    python3 test_x.py --cub PATH [--source-dir DIR] [--raster-dump PATH] [--fake-session PATH]

(CTest passes these; the environment variables CUB, CUB_SOURCE_DIR, CUB_RASTER_DUMP and
CUB_FAKE_SESSION serve when a test is started by hand) and ends with `config.main()`:

    with Xvfb() as x, Viewer(config.cub, x.display) as v:
        v.start()
        v.key("a")
        assert v.wait_settled() == b"..."
        assert v.picture() == picture_of_calls([(0, 0, 800, 600, 15)])

The package gives every public name of its modules, so a test file imports `arnes` or
`from arnes import ...`.
"""

from .beside import Beside, focus, take_options, use_linux_build, write_launcher
from .config import Config, config, main
from .pictures import CONVERT, Picture, parse_ppm, parse_xwd
from .program import (A, ANSWERS, ARROWS, BLACK, COUNTER_1, E, G, HEIGHT, LAST_COUNTER, NAMES,
                      PALETTE, S, STEP, WHITE, WIDTH, X_PROMPT, YELLOW)
from .sessions import (arrow_commands, blinking, fake_session, idle, picture_of_calls,
                       trace_prefix_problem, turning)
from .process import Started, kill, terminate
from .viewer import PipeReader, Viewer, xwd
from .xlib import (KEY_PRESS, KEY_RELEASE, Connection, WindowCloser, announce_screen_size,
                   libx11, libxtst, open_display, window_attributes, window_picture, xtest_keys)
from .weston import Weston, WestonViewer, locate
from .xvfb import WithXvfb, Xvfb

__all__ = [
    "Beside", "focus", "take_options", "use_linux_build", "write_launcher",
    "Config", "config", "main",
    "CONVERT", "Picture", "parse_ppm", "parse_xwd",
    "A", "ANSWERS", "ARROWS", "BLACK", "COUNTER_1", "E", "G", "HEIGHT", "LAST_COUNTER", "NAMES",
    "PALETTE", "S", "STEP", "WHITE", "WIDTH", "X_PROMPT", "YELLOW",
    "arrow_commands", "blinking", "fake_session", "idle", "picture_of_calls",
    "trace_prefix_problem", "turning",
    "Started", "kill", "terminate",
    "PipeReader", "Viewer", "xwd",
    "KEY_PRESS", "KEY_RELEASE", "Connection", "WindowCloser", "announce_screen_size", "libx11",
    "libxtst",
    "open_display", "window_attributes", "window_picture", "xtest_keys",
    "Weston", "WestonViewer", "locate",
    "WithXvfb", "Xvfb",
]
