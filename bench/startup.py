"""Where the viewer's start-up goes, beside the floor's: a timeline from the launch to the
first complete frame, as medians of start-ups interleaved with the floor's, each under an
Xvfb of its own. The steps are timed from inside each program by startup_marks.so (built
beside them from bench/startup_marks.cpp, preloaded, the programs unchanged), which notes the
program's first call of each of a few Xlib and libwayland functions; the map and the frame are seen
from outside, as bench/figures.py sees them. Nothing here is asserted: the timeline is
printed.

    python3 bench/startup.py [BUILD_DIR (build/figures)] [START-UPS (25)]

The marks, in ms after the launch (the fork):
  loaded              every library loaded and relocated, main not yet run
  connect(_done)      XOpenDisplay or wl_display_connect called (and returned): the connection
                      and its set-up
  thread              the viewer starts its system's thread (the floor has none)
  create_window(_done) XCreateWindow or XCreateSimpleWindow called (and returned)
  show_window         XMapWindow: the window shown, with the first picture handed over
  picture(_done)      the first picture sent (XPutImage)
  mapped              the X server reports the window mapped
  frame               the first complete frame seen in the window
"""

import os
import statistics
import sys
import tempfile
import time

import measure
from arnes.viewer import Viewer
from arnes.xlib import Connection

MARKS = ("loaded", "connect", "connect_done", "thread", "create_window",
         "create_window_done", "show_window", "picture", "picture_done", "mapped", "frame")
SPANS = (("launch", "loaded", "exec and the dynamic loader: Xlib, libwayland and the C++ runtime"),
         ("loaded", "connect", "main up to the connection (the viewer: its second thread starts "
          "and asks for the window)"),
         ("connect", "connect_done", "the connection to the display and its set-up"),
         ("connect_done", "create_window", "the connection's return to the window's making"),
         ("create_window", "create_window_done", "the window made"),
         ("create_window_done", "picture", "the window made to the first picture sent"),
         ("picture", "frame", "the first picture sent to the first complete frame seen"),
         ("launch", "mapped", "launch to the window mapped"),
         ("launch", "frame", "launch to the first complete frame"))


def start_up(program, marks_so, directory, n):
    """One start-up under an Xvfb of its own: {mark: ms after the launch}."""
    path = os.path.join(directory, "marks.%d" % n)
    env = dict(os.environ, LD_PRELOAD=marks_so, CUB_STARTUP_MARKS=path)
    with measure.X11() as s, Connection(s.display) as c:
        s.prepare(c)
        with Viewer(program, s.display, env=env) as v:
            offset = time.time() - time.monotonic()
            v.launch()
            launch, map_frame, _, _ = measure.first_complete_frame(c, v, s, None)
            measure.end_with_s(v, c)
    t0 = v.launched_at + offset
    got = {"mapped": 1000 * (launch - map_frame), "frame": 1000 * launch, "launch": 0.0}
    with open(path) as f:
        for line in f:
            name, t = line.split()
            got[name] = 1000 * (float(t) - t0)
    return got


def median(runs, key):
    vals = [r[key] for r in runs if key in r]
    return statistics.median(vals) if vals else None


def main():
    build = sys.argv[1] if len(sys.argv) > 1 else os.path.join(measure.ROOT, "build", "figures")
    n = int(sys.argv[2]) if len(sys.argv) > 2 else 25
    programs = {"cub": os.path.join(build, "cub"), "floor": os.path.join(build, "terra")}
    marks_so = os.path.join(build, "startup_marks.so")
    for p in list(programs.values()) + [marks_so]:
        if not os.path.exists(p):
            sys.exit("startup: no %s (bench/figures.sh builds it)" % p)
    runs = {name: [] for name in programs}
    with tempfile.TemporaryDirectory(prefix="cub-startup-") as tmp:
        order = list(programs)
        for i in range(n):
            for name in order:
                runs[name].append(start_up(programs[name], marks_so, tmp,
                                           sum(len(r) for r in runs.values())))
            order.reverse()
    measure.section("start-up, ms after the launch, medians of %d interleaved start-ups each"
                    % n)
    print("%-20s %8s %8s %10s" % ("mark", "cub", "floor", "cub-floor"))
    for m in MARKS:
        a, b = median(runs["cub"], m), median(runs["floor"], m)
        print("%-20s %8s %8s %10s" % (m, "-" if a is None else "%.1f" % a,
                                      "-" if b is None else "%.1f" % b,
                                      "" if None in (a, b) else "%+.1f" % (a - b)))
    print("\nspans, medians of each start-up's own differences (ms):")
    for a, b, label in SPANS:
        row = [[r[b] - r[a] for r in runs[name] if a in r and b in r] for name in programs]
        if not all(row):
            print("  %-92s (a mark missing)" % label)
            continue
        cub, floor = (statistics.median(v) for v in row)
        print("  %-92s cub %5.1f  floor %5.1f  %+5.1f" % (label, cub, floor, cub - floor))


if __name__ == "__main__":
    main()
