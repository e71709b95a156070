"""The Windows build's figures under Wine, beside its floor in the same run: cub.exe and
bench/terra_win32.cpp (terra.exe, the least plain Win32/GDI program that opens the same window
the same way and draws the cube with a GDI pen on each arrow), launch to the first complete
frame, idle CPU and wake-ups, key to screen, CPU per key, peak memory, quoted as medians and as
ratios to the floor. Each session runs under an Xvfb of its own, the two programs' sessions
interleaved, measured as bench/measure.py measures the viewer. Nothing here is asserted: the
figures are printed, and saved to WINDOWS_BUILD/figures.json for docs/figures.md.

    python3 bench/windows_figures.py [WINDOWS_BUILD]

WINDOWS_BUILD holds cub.exe and terra.exe (build/windows-figures, the `windows-figures` preset:
the product's `windows` build carries no floor). The Wine prefix is WINDOWS_BUILD/wine, made on
first use, and runs one program at a time; one untimed start of each comes first, so that the
prefix, the Wine server and Wine's services are up before anything is timed. Under Wine the figures are those of the program's own process: the
Wine server is a process of its own, shared by every Windows program, and is left out."""

import os
import sys
import tempfile
import time

import measure
from measure import ROOT

TITLE = "Windows (cub.exe under Wine, Xvfb)"
FLOOR = "`bench/terra_win32.cpp`, the least plain Win32/GDI program that opens the same window"
SAVED = os.path.join(ROOT, "build", "windows-figures", "figures.json")
FIGURES = measure.session_figures(dict(screen_p50=1.15, screen_p99=1.15, launch=1.15,
                                       cpu_key=1.15, rss=1.15)) + [
    measure.Figure("failed", "sessions that failed under Wine and were run again", "%d", False,
                   "", None)]
ROUNDS = 3
PRESSES = 60
IDLE_S = 10.0
STARTS = 7


def launcher(directory, name, exe):
    """A script that becomes Wine running exe, so that the process started is the one whose
    window, CPU and memory are measured."""
    path = os.path.join(directory, name)
    with open(path, "w") as f:
        f.write("#!/bin/sh\nexec '%s' '%s' \"$@\"\n"
                % (os.path.join(ROOT, "cmake", "wine.sh"), os.path.abspath(exe)))
    os.chmod(path, 0o755)
    return path


def main():
    windows = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else
                              os.path.join(ROOT, "build", "windows-figures"))
    exes = {"cub": os.path.join(windows, "cub.exe"), "floor": os.path.join(windows, "terra.exe")}
    for p in exes.values():
        if not os.path.exists(p):
            sys.exit("windows_figures: no program at %s (cmake --preset windows-figures && "
                     "cmake --build --preset windows-figures)" % p)
    env = dict(os.environ, WINEPREFIX=os.path.join(windows, "wine"), WINEDEBUG="-all")
    t_start = time.monotonic()
    results = {}
    with tempfile.TemporaryDirectory(prefix="cub-figures-") as tmp:
        programs = {name: dict(path=launcher(tmp, name, exe), env=env, focus=True)
                    for name, exe in exes.items()}
        measure.section("untimed: one start of each, to bring Wine up")
        for name, p in programs.items():
            measure.report_session(name, measure.session(p["path"], 0, 0, None, env=env,
                                                         focus=True))
        measure.section("beside the floor (terra.exe): %d sessions of each with %.0f s idle and "
                        "%d arrow presses, %d more start-ups; interleaved, each under an Xvfb "
                        "of its own" % (ROUNDS, IDLE_S, PRESSES, STARTS))
        failed = {}
        runs = measure.interleaved(programs, ROUNDS, STARTS, IDLE_S, PRESSES, failed=failed)
    measure.beside(runs, results)
    results["failed"] = {n: len(failed.get(n, ())) for n in ("cub", "floor")}
    if failed:
        results["failed"]["note"] = "; ".join(sorted({r for rs in failed.values() for r in rs}))
    seconds = time.monotonic() - t_start
    measure.section("all figures on %s (%.0f s)" % (TITLE, seconds))
    measure.print_table(FIGURES, results)
    measure.save(os.path.join(windows, "figures.json"), results, TITLE, FLOOR, seconds)


if __name__ == "__main__":
    main()
