#!/usr/bin/env bash
# Measures the built viewer under an Xvfb of its own, with no key pressed:
#   - start-up: from launch to the first screenshot that shows the cube (screenshots are
#     polled, so this is late by up to one poll, about 25 ms);
#   - idle CPU: user + system time of the process (all threads) from /proc/PID/stat over the
#     given seconds, as a percentage of one core;
#   - peak memory: the maximum resident set size that /usr/bin/time -v reports after S.
# Usage: bench/measure_idle.sh [path/to/cub (build/release/cub)] [seconds (10)] [runs (3)]
set -euo pipefail
cd "$(dirname "$0")/.."
cub=${1:-build/release/cub}
segons=${2:-10}
voltes=${3:-3}
[[ -x $cub ]] || { echo "no program at $cub: build it first (cmake --build --preset release)" >&2; exit 2; }

exec python3 -B - "$cub" "$segons" "$voltes" <<'PY'
import os, re, sys, time
sys.path.insert(0, "tests/e2e")
from harness import Viewer, Xvfb

cub, seconds, runs = sys.argv[1], float(sys.argv[2]), int(sys.argv[3])
tick = os.sysconf("SC_CLK_TCK")

def cpu_seconds(pid):
    with open("/proc/%d/stat" % pid) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / tick  # utime, stime

def threads(pid):
    return len(os.listdir("/proc/%d/task" % pid))

print("program: %s, %d runs, %.0f s idle each" % (cub, runs, seconds))
for run in range(1, runs + 1):
    with Xvfb() as x, Viewer(cub, x.display, wrapper=["/usr/bin/time", "-v"]) as v:
        v.start()
        v.wait_settled(quiet=0.5)
        c0, t0 = cpu_seconds(v.pid), time.monotonic()
        time.sleep(seconds)
        c1, t1 = cpu_seconds(v.pid), time.monotonic()
        n = threads(v.pid)
        v.key("S")
        status = v.wait_exit(10)
        m = re.search(rb"Maximum resident set size \(kbytes\): (\d+)", v.stderr())
        peak = int(m.group(1)) / 1024 if m else float("nan")
        print("run %d: first frame %4.0f ms   idle CPU %5.2f %% of one core   peak RSS %6.1f MB"
              "   threads %d   exit %d"
              % (run, v.startup_seconds * 1000, 100 * (c1 - c0) / (t1 - t0), peak, n, status))
PY
