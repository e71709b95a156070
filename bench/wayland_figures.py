"""The viewer's figures on Wayland, beside the least plain libwayland-client program that
opens its window the same way (bench/terra_wayland.cpp: libdecor's title bar, two wl_shm
buffers, a wireframe cube drawn again on each arrow). Each session runs under a weston of its own, nested in an Xvfb (its X11 backend, pixman, the
kiosk shell, one output of the viewer's size, the pointer out of it), the programs' sessions
interleaved, measured as bench/measure.py measures on X11: the picture is weston's output window, so a figure includes
weston's composing and its repaint clock. Nothing here is asserted: the figures are printed,
and saved to BUILD_DIR/wayland.json for the README.

    python3 bench/wayland_figures.py [BUILD_DIR]

BUILD_DIR holds cub and terra_wayland (build/figures). A viewer that cannot show its window on
Wayland (a start that fails, or no picture) is reported as such, and the floor is measured
alone."""

import os
import sys
import time

import measure
from measure import ROOT

TITLE = "Wayland (weston nested in Xvfb)"
FLOOR = ("`bench/terra_wayland.cpp`, the least plain libwayland-client program with libdecor's "
         "title bar and two wl_shm buffers")
SAVED = os.path.join(ROOT, "build", "figures", "wayland.json")
FIGURES = measure.session_figures(dict(screen_p50=1.3, screen_p99=1.5, launch=1.5, cpu_key=1.5,
                                       rss=1.5))
ROUNDS = 3
PRESSES = 60
IDLE_S = 10.0
STARTS = 7


def main():
    build = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else
                            os.path.join(ROOT, "build", "figures"))
    paths = {"cub": os.path.join(build, "cub"), "floor": os.path.join(build, "terra_wayland")}
    for p in paths.values():
        if not os.access(p, os.X_OK):
            sys.exit("wayland_figures: no program at %s (bench/figures.sh builds it)" % p)
    t_start = time.monotonic()
    programs = {n: dict(path=p, stage=measure.Weston) for n, p in paths.items()}
    measure.section("does the viewer show its window on Wayland? one untimed start")
    try:
        measure.report_session("cub", measure.session(paths["cub"], 0, 0, None,
                                                      stage=measure.Weston))
    except (RuntimeError, TimeoutError) as e:
        print("no: %s; the floor alone" % str(e).splitlines()[0])
        del programs["cub"]
    measure.section("beside the floor (terra_wayland): %d sessions of each with %.0f s idle and "
                    "%d arrow presses, %d more start-ups; interleaved, each under a weston of "
                    "its own" % (ROUNDS, IDLE_S, PRESSES, STARTS))
    runs = measure.interleaved(programs, ROUNDS, STARTS, IDLE_S, PRESSES)
    results = {}
    if "cub" in runs:
        measure.beside(runs, results)
    else:
        # The floor's own figures, the viewer's left empty.
        measure.beside(runs, results, a="floor")
        for r in results.values():
            r["cub"] = None
            r["note"] = "the viewer has no Wayland window yet"
    seconds = time.monotonic() - t_start
    measure.section("all figures on %s (%.0f s)" % (TITLE, seconds))
    measure.print_table(FIGURES, results)
    measure.save(os.path.join(build, "wayland.json"), results, TITLE, FLOOR, seconds)


if __name__ == "__main__":
    main()
