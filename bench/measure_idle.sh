#!/usr/bin/env bash
# Measures the built viewer under an Xvfb of its own, with no key pressed:
#   - start-up: from launch to the first complete frame (the window's pixels polled whole with
#     XGetImage from its mapping on, so this is late by up to one poll, a few milliseconds);
#   - idle CPU and wake-ups: the time on a CPU of every thread of the process and the times
#     they were put on one (the scheduler's counts in /proc/PID/task/*/schedstat) over the
#     given seconds, as a percentage of one core and a rate;
#   - peak memory: the peak resident set size (VmHWM) before S.
# bench/figures.sh prints these among all the figures; this is the same measurement alone.
# Usage: bench/measure_idle.sh [path/to/cub (build/release/cub)] [seconds (10)] [runs (3)]
set -euo pipefail
cd "$(dirname "$0")/.."
cub=${1:-build/release/cub}
segons=${2:-10}
voltes=${3:-3}
[[ -x $cub ]] || { echo "no program at $cub: build it first (cmake --build --preset release)" >&2; exit 2; }

exec python3 -B - "$cub" "$segons" "$voltes" <<'PY'
import sys
sys.path.insert(0, "bench")
from measure import report_session, session

cub, seconds, runs = sys.argv[1], float(sys.argv[2]), int(sys.argv[3])
print("program: %s, %d runs, %.0f s idle each" % (cub, runs, seconds))
for run in range(1, runs + 1):
    report_session("run %d" % run, session(cub, seconds, 0, None))
PY
