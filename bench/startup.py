"""Where the viewer's start-up goes, beside the floor's: a timeline from the program's exec to
its first complete frame, from system-call timestamps (strace -f -ttt) and the X server's
events, as medians of start-ups interleaved with the floor's, each under an Xvfb of its own.
strace slows every call it sees, so the spans are longer than without it; what is compared is
the same spans of the two programs, traced alike. bench/figures.py gives launch to the first
complete frame without strace. Nothing here is asserted: the timeline is printed.

    python3 bench/startup.py [BUILD_DIR (build/figures)] [START-UPS (15)]

The marks, each the first of its kind after the exec:
  x_connect   SDL opens its connection to the X server (the libraries loaded, SDL started)
  x_keyboard  SDL's X keyboard and input method read (XKeysymDB looked for)
  thread      the viewer starts its system's thread (the floor has none)
  picture     the first picture sent: a large write to the server, or a shared-memory image
  mapped      the X server reports the window mapped
  frame       the first complete frame seen in the window
"""

import os
import re
import statistics
import subprocess
import sys
import tempfile
import time

import measure
from arnes.viewer import Viewer
from arnes.xlib import Connection

MARKS = ("x_connect", "x_keyboard", "thread", "picture", "mapped", "frame")
BIG_WRITE = 100000  # bytes: a picture of the window, not a request of the set-up


def marks_of(trace):
    """{mark: wall-clock seconds} from an strace -f -ttt file, and the exec's time."""
    out = {}
    t_exec = None
    with open(trace) as f:
        for line in f:
            parts = line.split(None, 2)
            if len(parts) < 3:
                continue
            t, call = float(parts[1]), parts[2]
            if t_exec is None and call.startswith("execve("):
                t_exec = t
            elif "x_connect" not in out and call.startswith("connect(") and "X11-unix" in call:
                out["x_connect"] = t
            elif "x_keyboard" not in out and "XKeysymDB" in call:
                out["x_keyboard"] = t
            elif "thread" not in out and call.startswith("clone3(") and "CLONE_THREAD" in call:
                out["thread"] = t
            elif "picture" not in out and (call.startswith("shmget(") or (
                    re.match(r"(writev|write|sendmsg)\(", call) and
                    int(re.search(r"= (-?\d+)", call[-24:]).group(1)
                        if re.search(r"= (-?\d+)", call[-24:]) else 0) > BIG_WRITE)):
                out["picture"] = t
    return t_exec, out


def start_up(program, directory, n):
    """One traced start-up under an Xvfb of its own: {mark: ms after the exec}."""
    trace = os.path.join(directory, "trace.%d" % n)
    wrapper = os.path.join(directory, "traced.%d" % n)
    with open(wrapper, "w") as f:
        f.write("#!/bin/sh\nexec strace -f -ttt --seccomp-bpf -e trace=execve,connect,openat,clone3,shmget,writev,write,sendmsg -o '%s' '%s'\n" % (trace, program))
    os.chmod(wrapper, 0o755)
    stage = measure.X11()
    with stage as s, Connection(s.display) as c:
        s.prepare(c)
        with Viewer(wrapper, s.display) as v:
            offset = time.time() - time.monotonic()
            v.launch()
            launch, map_frame, _, _ = measure.first_complete_frame(c, v, s, None)
            t_frame = v.launched_at + offset + launch
            t_map = t_frame - map_frame
            measure.end_with_s(v, c)
    t_exec, marks = marks_of(trace)
    marks.update(mapped=t_map, frame=t_frame)
    return {k: 1000 * (t - t_exec) for k, t in marks.items()}


def main():
    build = sys.argv[1] if len(sys.argv) > 1 else os.path.join(measure.ROOT, "build", "figures")
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 15
    programs = {"cub": os.path.join(build, "cub"), "floor": os.path.join(build, "terra")}
    if subprocess.run(["strace", "-V"], stdout=subprocess.DEVNULL).returncode != 0:
        sys.exit("startup: no strace (scripts/deps.sh figures)")
    got = {name: [] for name in programs}
    with tempfile.TemporaryDirectory(prefix="cub-startup-") as tmp:
        order = list(programs)
        for i in range(runs):
            for name in order:
                got[name].append(start_up(programs[name], tmp, len(got["cub"]) * 2 +
                                          len(got["floor"])))
            order.reverse()
    measure.section("start-up under strace, ms after the exec, medians of %d interleaved "
                    "start-ups each" % runs)
    print("%-12s %8s %8s %8s" % ("mark", "cub", "floor", "cub-floor"))
    for m in MARKS:
        row = []
        for name in programs:
            vals = [r[m] for r in got[name] if m in r]
            row.append(statistics.median(vals) if vals else None)
        cub, floor = row
        print("%-12s %8s %8s %8s" % (m, "%.1f" % cub if cub is not None else "-",
                                     "%.1f" % floor if floor is not None else "-",
                                     "%+.1f" % (cub - floor) if None not in row else ""))
    print("\nspans (medians of each start-up's own differences):")
    spans = (("exec", "x_connect", "libraries loaded, SDL started"),
             ("x_connect", "x_keyboard", "X set-up: connection, keyboard, input method"),
             ("x_keyboard", "picture", "the window (and the viewer's second thread) to the "
              "first picture sent"),
             ("picture", "frame", "the first picture sent to the first complete frame seen"),
             ("exec", "frame", "exec to the first complete frame"))
    for a, b, label in spans:
        row = []
        for name in programs:
            vals = [r[b] - (r[a] if a != "exec" else 0) for r in got[name] if b in r and
                    (a == "exec" or a in r)]
            row.append(statistics.median(vals))
        print("  %-70s cub %6.1f  floor %6.1f  (%+.1f)" % (label, row[0], row[1],
                                                          row[0] - row[1]))


if __name__ == "__main__":
    main()
