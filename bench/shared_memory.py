"""What the X server's shared memory (MIT-SHM) is worth on each key: the viewer and the floor
(terra) on an Xvfb that offers the extension and on one that does not, sessions
interleaved; CPU per arrow key with each thread's share and its wake-ups, and key to screen,
as medians. The viewer sends only the rectangle that changed, through the connection's
socket on either server. Nothing here is asserted: the figures are printed.

    python3 bench/shared_memory.py [BUILD_DIR (build/figures)] [ROUNDS (3)]
"""

import os
import random
import statistics
import sys

import measure

PRESSES = 60


def main():
    build = sys.argv[1] if len(sys.argv) > 1 else os.path.join(measure.ROOT, "build", "figures")
    rounds = int(sys.argv[2]) if len(sys.argv) > 2 else 3
    stages = {"MIT-SHM": measure.X11, "socket": lambda: measure.X11(without=("MIT-SHM",))}
    programs = {"cub": os.path.join(build, "cub"), "floor": os.path.join(build, "terra")}
    got = {(p, s): [] for p in programs for s in stages}
    rng = random.Random(1)
    order = list(got)
    for _ in range(rounds):
        for p, s in order:
            r = measure.session(programs[p], 0, PRESSES, rng, stage=stages[s])
            got[(p, s)].append(r)
        order.reverse()
    measure.section("a key, %d sessions of %d presses each, medians" % (rounds, PRESSES))
    for (p, s), rs in got.items():
        shares = [r["threads_key"] for r in rs]
        threads = "; ".join("thread %d %.3f ms, %.1f wake-ups" % (
            i + 1, statistics.median(t[i][1] for t in shares),
            statistics.median(t[i][2] for t in shares)) for i in range(min(map(len, shares))))
        print("%-5s %-8s CPU %.3f ms (%s), key to screen %.2f ms"
              % (p, s, measure.ms(statistics.median(r["cpu_key"] for r in rs)), threads,
                 measure.ms(statistics.median(measure.pooled(rs, "latencies")))))


if __name__ == "__main__":
    main()
