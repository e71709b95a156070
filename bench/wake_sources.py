"""What wakes the viewer's threads per arrow key, beside the floor's: each program runs under an
Xvfb of its own with wake_sources.so preloaded (built beside them from bench/wake_sources.cpp,
the programs unchanged), the counts set to zero after the first complete frame and written
after the presses that bench/measure.py makes, then divided by the presses. Sessions of the
two programs are interleaved; the medians are printed. Nothing here is asserted.

    python3 bench/wake_sources.py [BUILD_DIR (build/figures)] [SESSIONS (3)] [PRESSES (60)]

A line reads: thread (main: the window's; other: the viewer's system thread), the call and the
library that made it, and per key how many such calls slept and how many times the thread gave
up the processor in them."""

import os
import random
import signal
import statistics
import sys
import tempfile
import time

import measure
from arnes.viewer import Viewer
from arnes.xlib import Connection


def counts(path, before):
    """The lines of the last dump in path: {(thread, what, source, kind): count}."""
    deadline = time.monotonic() + 5
    while True:
        text = open(path).read() if os.path.exists(path) else ""
        if text.count("end\n") > before:
            break
        if time.monotonic() > deadline:
            raise TimeoutError("no counts in %s" % path)
        time.sleep(0.02)
    last = text.split("end\n")[before].strip()
    got = {}
    for line in last.splitlines():
        *key, n = line.split("\t")
        got[tuple(key)] = int(n)
    return got


def one(program, so, directory, n, presses, rng):
    path = os.path.join(directory, "wakes.%s.%d" % (os.path.basename(program), n))
    env = dict(os.environ, LD_PRELOAD=so, CUB_WAKE_SOURCES=path)
    with measure.X11() as s, Connection(s.display) as c:
        blank = s.prepare(c)
        with Viewer(program, s.display, env=env) as v:
            v.launch()
            _, _, a, _ = measure.first_complete_frame(c, v, s, blank)
            a = measure.settled_image(c, v.wid, measure.WIDTH, measure.HEIGHT)
            os.kill(v.pid, signal.SIGUSR1)
            time.sleep(0.1)
            _, _, cpu_key, _, _, by_thread = measure.key_presses(c, v, a, presses, rng)
            os.kill(v.pid, signal.SIGUSR2)
            got = counts(path, 0)
            measure.end_with_s(v, c)
    return {k: x / presses for k, x in got.items()}, cpu_key, by_thread


def main():
    build = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else
                            os.path.join(measure.ROOT, "build", "figures"))
    sessions = int(sys.argv[2]) if len(sys.argv) > 2 else 3
    presses = int(sys.argv[3]) if len(sys.argv) > 3 else 60
    so = os.path.join(build, "wake_sources.so")
    programs = {"cub": os.path.join(build, "cub"), "floor": os.path.join(build, "terra")}
    rng = random.Random(1)
    runs = {n: [] for n in programs}
    with tempfile.TemporaryDirectory() as d:
        for i in range(sessions):
            for name, program in programs.items():
                got, cpu_key, by_thread = one(program, so, d, len(runs[name]) + 10 * i, presses,
                                              rng)
                runs[name].append(got)
                print("%-5s session %d: CPU %.3f ms a key; %s" % (
                    name, i + 1, 1000 * cpu_key, "; ".join(
                        "thread %d %.3f ms, put on a CPU %.2f times" % (t, ms, w)
                        for t, (_, ms, w) in enumerate(by_thread, 1) if w)))
    for name, rs in runs.items():
        measure.section("%s: per arrow key, medians of %d sessions of %d presses" % (
            name, sessions, presses))
        keys = sorted(set().union(*rs))
        for k in keys:
            print("%-6s %-14s %-26s %-9s %6.2f" % (*k, statistics.median(r.get(k, 0)
                                                                         for r in rs)))


if __name__ == "__main__":
    main()
