"""How the figures are measured, shared by the scripts that print them (bench/figures.py on
X11, bench/wayland_figures.py under weston, bench/windows_figures.py under Wine) and by
bench/measure_idle.sh: a program's session on a display of its own (start-up, idle, keys,
memory), the interleaved sessions of a program and its floor, and the tables of figures with
their goals. Keys are pressed through XTEST, the window's pixels read with XGetImage, the
program's standard output read with a timestamp per chunk, its CPU and wake-ups read from the
scheduler's counts in /proc. Nothing here asserts a figure: the scripts print them.
"""

import collections
import datetime
import json
import math
import os
import random
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
README = os.path.join(ROOT, "docs", "figures.md")
sys.path.insert(0, os.path.join(ROOT, "tests", "e2e"))

from arnes.program import HEIGHT, WIDTH  # noqa: E402
from arnes.viewer import PipeReader, Viewer  # noqa: E402
from arnes.xlib import KEY_PRESS, Connection  # noqa: E402
from arnes.xvfb import Xvfb  # noqa: E402

TURN_RIGHT = b"girar a la dreta"
TURN_LEFT = b"girar a l'esquerra"

# ---------------------------------------------------------------------------------------------
# Reading the program's output with the time each chunk arrived


class TimedReader(PipeReader):
    """The harness's pipe reader, also noting when each chunk arrived, so the time a text
    reached the pipe is known to within one read."""

    def __init__(self, pipe):
        super().__init__(pipe)
        self.arrivals = []  # (arrival, offset just past the chunk), oldest first

    def received(self, now):
        self.arrivals.append((now, len(self.data)))

    def arrival(self, end):
        """When the byte just before offset end arrived."""
        for t, past in self.arrivals:
            if past >= end:
                return t
        raise ValueError("offset %d not read yet" % end)

    def wait_text(self, text, start, timeout=5.0):
        """Waits for text at or after offset start; returns (offset past it, its arrival)."""
        limit = time.monotonic() + timeout
        with self.grew:
            while True:
                i = self.data.find(text, start)
                if i >= 0:
                    end = i + len(text)
                    return end, self.arrival(end)
                left = limit - time.monotonic()
                if left <= 0:
                    raise TimeoutError("no %r after offset %d: ...%r"
                                       % (text, start, bytes(self.data[-200:])))
                self.grew.wait(left)

    def occurrences(self, text, start=0):
        """Every (offset past it, arrival) of text at or after offset start."""
        with self.grew:
            out = []
            i = self.data.find(text, start)
            while i >= 0:
                out.append((i + len(text), self.arrival(i + len(text))))
                i = self.data.find(text, i + len(text))
            return out

    def size(self):
        with self.grew:
            return len(self.data)


# ---------------------------------------------------------------------------------------------
# The process, from /proc


def percentile(values, p):
    """The nearest-rank percentile: the smallest value with at least p % of them at or below."""
    s = sorted(values)
    return s[max(0, math.ceil(p / 100 * len(s)) - 1)]


def scheduler_counts(pid):
    """(seconds on a CPU, times put on a CPU, context switches) summed over every thread of the
    process: the scheduler's nanosecond count and run count (/proc/PID/task/*/schedstat), where
    /proc/PID/stat counts whole ticks, and the voluntary and involuntary switches."""
    ns = runs = switches = 0
    for task in os.listdir("/proc/%d/task" % pid):
        try:
            with open("/proc/%d/task/%s/schedstat" % (pid, task)) as f:
                fields = f.read().split()
            with open("/proc/%d/task/%s/status" % (pid, task)) as f:
                status = f.read()
        except FileNotFoundError:
            continue  # a thread that has just ended
        ns += int(fields[0])
        runs += int(fields[2])
        switches += sum(int(n) for n in re.findall(r"ctxt_switches:\s+(\d+)", status))
    return ns / 1e9, runs, switches


def thread_counts(pid):
    """{thread id: (its name, seconds on a CPU, times put on one)} for every thread."""
    out = {}
    for task in os.listdir("/proc/%d/task" % pid):
        try:
            with open("/proc/%d/task/%s/schedstat" % (pid, task)) as f:
                fields = f.read().split()
            with open("/proc/%d/task/%s/comm" % (pid, task)) as f:
                name = f.read().strip()
        except FileNotFoundError:
            continue
        out[task] = (name, int(fields[0]) / 1e9, int(fields[2]))
    return out


def per_thread(before, after, n):
    """[(thread, ms on a CPU a key, times put on a CPU a key)] between two thread_counts."""
    out = []
    for task, (name, cpu, runs) in sorted(after.items(), key=lambda kv: int(kv[0])):
        _, cpu0, runs0 = before.get(task, (name, 0.0, 0))
        out.append(("%s/%s" % (name, task), 1000 * (cpu - cpu0) / n, (runs - runs0) / n))
    return out


def cpu_seconds(pid):
    return scheduler_counts(pid)[0]


def peak_rss_mb(pid):
    """The process's peak resident set size so far (VmHWM), in MB."""
    with open("/proc/%d/status" % pid) as f:
        return int(re.search(r"VmHWM:\s+(\d+) kB", f.read()).group(1)) / 1024


def shared_libraries(pid):
    """The shared libraries the program has mapped: the distinct files named *.so or *.so.N
    in its memory map."""
    names = set()
    with open("/proc/%d/maps" % pid) as f:
        for line in f:
            parts = line.split(None, 5)
            if len(parts) == 6 and re.search(r"\.so(\.[0-9.]+)?$", parts[5].strip()):
                names.add(parts[5].strip())
    return len(names)


def threads(pid):
    return len(os.listdir("/proc/%d/task" % pid))


def end_with_s(v, c, tries=3):
    """Presses S (shift and s) through XTEST on connection c, waits for the program to end;
    returns its exit status. Under Wine a key sent right after the focus may come before Wine
    has taken the focus and go nowhere: S is pressed again after 4 s, up to tries times, and
    the output says how often."""
    shift, s = c.keycode("Shift_L"), c.keycode("s")
    for n in range(1, tries + 1):
        for kc, down in ((shift, True), (s, True), (s, False), (shift, False)):
            c.key_event(kc, down)
        try:
            status = v.wait_exit(4 if n < tries else 10)
        except TimeoutError:
            if n == tries:
                raise
            continue
        if n > 1:
            print("(S pressed %d times before %s ended)" % (n, os.path.basename(v.path)))
        return status
    raise AssertionError("not reached")


def ms(seconds):
    return seconds * 1000


# ---------------------------------------------------------------------------------------------
# The window's pixels


def any_colour(raw):
    """Whether a raw 32-bit image shows anything but black (the fourth byte is padding)."""
    return any(raw[i::4].strip(b"\0") for i in range(3))


def changed_rectangle(a, b, width, height):
    """(x, y, w, h): the smallest rectangle holding every pixel where two raw 32-bit images of
    the whole window differ."""
    row = width * 4
    rows = [y for y in range(height) if a[y * row:(y + 1) * row] != b[y * row:(y + 1) * row]]
    if not rows:
        raise RuntimeError("the two pictures are the same")
    xs = [x for x in range(width)
          if any(a[y * row + x * 4:y * row + x * 4 + 3] != b[y * row + x * 4:y * row + x * 4 + 3]
                 for y in rows)]
    return xs[0], rows[0], xs[-1] - xs[0] + 1, rows[-1] - rows[0] + 1


def crop(raw, x, y, w, h):
    """A rectangle of a raw 32-bit image of the whole window, as XGetImage gives it."""
    row = WIDTH * 4
    return b"".join(raw[(y + r) * row + x * 4:(y + r) * row + (x + w) * 4] for r in range(h))


def settled_image(c, wid, width, height, quiet=0.25, timeout=10):
    """The whole window once it has not changed for quiet seconds."""
    end = time.monotonic() + timeout
    im, since = c.image(wid, width, height), time.monotonic()
    while time.monotonic() - since < quiet:
        if time.monotonic() > end:
            raise TimeoutError("the window keeps changing")
        time.sleep(0.01)
        now = c.image(wid, width, height)
        if now != im:
            im, since = now, time.monotonic()
    return im


# ---------------------------------------------------------------------------------------------
# Where a program runs: the display it is given and the X window whose pixels show it


class X11:
    """An Xvfb of the session's own; the program's window is its own top-level X window."""

    title = "X11, Xvfb"

    def __init__(self, without=()):
        """without: X extensions the server leaves out ("MIT-SHM")."""
        self.x = Xvfb(without=without)
        self.display = None  # where the measuring connection and XTEST go

    def __enter__(self):
        self.x.start()
        self.display = self.x.display
        return self

    def __exit__(self, *exc):
        self.x.stop()

    def program(self, env):
        """(the display to give the program, its environment)."""
        return self.display, env

    def prepare(self, c):
        """Before the launch; returns the picture that shows no program yet, or None."""
        c.watch_maps()
        return None

    def window(self, c, timeout):
        """(the X window to poll, when it was mapped or None) once the program's window is
        there."""
        return c.wait_map(size=(WIDTH, HEIGHT), timeout=timeout)


WESTON_SOCKET = "wayland-cub"


class Weston:
    """weston nested in an Xvfb of the session's own (its X11 backend, pixman), with the kiosk
    shell: its one output is an X window of the viewer's size, which the program's surface
    fills, so the X window's pixels are the program's picture as weston composed it. The
    program is a Wayland client with no X display; weston's own CPU is not the program's."""

    title = "Wayland, weston 10 nested in Xvfb (pixman, kiosk shell)"

    def __init__(self):
        self.x = Xvfb()
        self.display = None
        self.proc = None
        self.runtime = None
        self.output = None

    def __enter__(self):
        try:
            self.x.start()
            self.display = self.x.display
            self.runtime = tempfile.mkdtemp(prefix="cub-weston-")  # mode 0700, as Wayland asks
            env = dict(self.x.env(), XDG_RUNTIME_DIR=self.runtime)
            env.pop("WAYLAND_DISPLAY", None)
            with Connection(self.display) as c:
                c.watch_maps()
                self.proc = subprocess.Popen(
                    ["weston", "--backend=x11-backend.so", "--use-pixman",
                     "--shell=kiosk-shell.so", "--width=%d" % WIDTH, "--height=%d" % HEIGHT,
                     "--socket=" + WESTON_SOCKET, "--idle-time=0", "--no-config"],
                    env=env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                    stderr=subprocess.DEVNULL, start_new_session=True)
                self.output, _ = c.wait_map(size=(WIDTH, HEIGHT), timeout=15)
            socket = os.path.join(self.runtime, WESTON_SOCKET)
            end = time.monotonic() + 15
            while not os.path.exists(socket):
                if self.proc.poll() is not None or time.monotonic() > end:
                    raise RuntimeError("weston did not open %s" % socket)
                time.sleep(0.01)
            # XTEST's keys go to the focused X window: weston's output, which hands them to
            # its focused client.
            subprocess.run(["xdotool", "windowfocus", "--sync", str(self.output)],
                           env=self.x.env(), check=True)
            # The pointer out of the output: weston draws the cursor of the client under it a
            # little after the client's first frame, which would count as a frame of its own.
            subprocess.run(["xdotool", "mousemove", "--sync", "1020", "760"], env=self.x.env(),
                           check=True)
        except BaseException:
            self.__exit__()
            raise
        return self

    def __exit__(self, *exc):
        if self.proc is not None and self.proc.poll() is None:
            self.proc.terminate()
            try:
                self.proc.wait(5)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait()
        self.x.stop()
        if self.runtime is not None:
            shutil.rmtree(self.runtime, ignore_errors=True)

    def program(self, env):
        e = dict(os.environ if env is None else env, XDG_RUNTIME_DIR=self.runtime,
                 WAYLAND_DISPLAY=WESTON_SOCKET, CUB_BACKEND="wayland")
        e.pop("DISPLAY", None)
        return None, e

    def prepare(self, c):
        time.sleep(0.2)  # weston's first repaint of the empty output
        return c.image(self.output, WIDTH, HEIGHT)

    def window(self, c, timeout):
        return self.output, None


# ---------------------------------------------------------------------------------------------
# One session of a program beside the floor: start-up, idle, key to screen, memory


def first_complete_frame(c, v, stage, blank, quiet=0.5, timeout=15):
    """Polls the whole window from its mapping on (under weston, the output from the launch
    on), as fast as XGetImage goes, until it has not changed for quiet seconds and shows
    something (other than blank, the output before the program); the first complete frame is
    the first poll that showed that final picture. Returns (launch to it, mapped to it or None,
    the picture, the median poll interval), the times in seconds."""
    wid, t_map = stage.window(c, timeout)
    v.wid = wid
    seen = []  # (time the poll ended, raw image) for each new picture, oldest first
    polls = []
    last = v.launched_at if t_map is None else t_map
    end = last + timeout
    while True:
        v._check_running("before its first complete frame")
        im = c.image(wid, WIDTH, HEIGHT)
        t = time.monotonic()
        polls.append(t - last)
        last = t
        if not seen or seen[-1][1] != im:
            seen.append((t, im))
        elif t - seen[-1][0] >= quiet and any_colour(im) and im != blank:
            break
        if t > end:
            raise TimeoutError("no settled picture within %ss" % timeout)
    final = seen[-1][1]
    t_frame = next(t for t, im in seen if im == final)
    return (t_frame - v.launched_at, None if t_map is None else t_frame - t_map, final,
            statistics.median(polls))


def key_presses(c, v, a, presses, rng):
    """presses XTEST presses, right and left arrow in turn, from the start picture a (the whole
    window, raw). Each press is followed by polls of the rectangle where the two pictures
    differ (a small XGetImage) until the new picture is there. Returns the press-to-picture
    times, the presses during which a poll showed neither picture, the program's CPU seconds
    per press, the poll intervals, the rectangle's size and per_thread()'s shares."""
    right, left = c.keycode("Right"), c.keycode("Left")
    c.key_event(right, True)
    c.key_event(right, False)
    b = settled_image(c, v.wid, WIDTH, HEIGHT)
    c.key_event(left, True)
    c.key_event(left, False)
    if settled_image(c, v.wid, WIDTH, HEIGHT) != a:
        raise RuntimeError("right then left does not give back the start picture")
    x, y, w, h = changed_rectangle(a, b, WIDTH, HEIGHT)
    ra, rb = crop(a, x, y, w, h), crop(b, x, y, w, h)
    latencies, torn, polls = [], 0, []
    cpu0 = cpu_seconds(v.pid)
    threads0 = thread_counts(v.pid)
    for i in range(presses):
        kc, before, after = (right, ra, rb) if i % 2 == 0 else (left, rb, ra)
        c.key_event(kc, True)
        t0 = time.monotonic()
        c.key_event(kc, False)
        last, neither = t0, False
        while True:
            im = c.image(v.wid, w, h, x, y)
            t = time.monotonic()
            polls.append(t - last)
            last = t
            if im == after:
                break
            if im != before:
                neither = True
            if t - t0 > 5:
                raise TimeoutError("press %d: the new picture never came" % i)
        latencies.append(t - t0)
        torn += neither
        # The command's trace ends and the program waits again; the pause varies, so that it
        # does not fall in step with any timer of the program's.
        time.sleep(rng.uniform(0.015, 0.035))
    cpu_per_key = (cpu_seconds(v.pid) - cpu0) / presses if presses else None
    by_thread = per_thread(threads0, thread_counts(v.pid), presses)
    if presses % 2 == 0 and settled_image(c, v.wid, WIDTH, HEIGHT) != a:
        raise RuntimeError("the window shows another picture than the start one after the "
                           "presses, outside the rectangle polled")
    return latencies, torn, cpu_per_key, polls, (w, h), by_thread


def session(path, idle_s, presses, rng, stage=X11, env=None, focus=False):
    """One run of a program on a stage of its own (X11: an Xvfb; Weston: weston in one):
    launch to the first complete frame, then idle_s seconds with no key (CPU and wake-ups),
    then presses arrow presses, then its peak memory and threads, and S. Returns a dict of
    what was measured. env: the program's environment (this one's by default); focus: give the
    window the keyboard's focus before the first key (a program under Wine takes keys only
    then)."""
    r = {}
    with stage() as s, Connection(s.display) as c:
        blank = s.prepare(c)
        display, e = s.program(env)
        with Viewer(path, display, env=e) as v:
            v.launch()
            launch, map_frame, a, r["start_poll"] = first_complete_frame(c, v, s, blank)
            r["launch"] = launch
            if map_frame is not None:
                r["map_frame"] = map_frame
            if focus:
                subprocess.run(["xdotool", "windowfocus", "--sync", str(v.wid)],
                               env=dict(os.environ, DISPLAY=s.display), check=True)
            if idle_s:
                c0, n0, s0 = scheduler_counts(v.pid)
                t0 = time.monotonic()
                time.sleep(idle_s)
                c1, n1, s1 = scheduler_counts(v.pid)
                span = time.monotonic() - t0
                r["idle_cpu"] = 100 * (c1 - c0) / span
                r["wakeups"] = (n1 - n0) / span
                r["switches"] = (s1 - s0) / span
            if presses:
                # The keys start from the picture as it stands now; a window that changed
                # since its first complete frame, with no key, is noted.
                now = settled_image(c, v.wid, WIDTH, HEIGHT)
                r["changed_since_start"] = now != a
                a = now
                (r["latencies"], r["torn"], r["cpu_key"], r["polls"], r["rectangle"],
                 r["threads_key"]) = key_presses(c, v, a, presses, rng)
            r["rss"] = peak_rss_mb(v.pid)
            r["libs"] = shared_libraries(v.pid)
            r["threads"] = threads(v.pid)
            r["status"] = end_with_s(v, c)
    return r


def report_session(name, r):
    parts = ["%-5s launch to first complete frame %5.1f ms" % (name, ms(r["launch"]))]
    if "map_frame" in r:
        parts[0] += " (mapped to it %5.1f ms)" % ms(r["map_frame"])
    if "idle_cpu" in r:
        parts.append("idle CPU %.3f %%, %.1f wake-ups/s, %.1f switches/s"
                     % (r["idle_cpu"], r["wakeups"], r["switches"]))
    if "latencies" in r:
        parts.append("%d presses: %d torn, key to screen median %.2f ms p99 %.2f ms, CPU %.2f "
                     "ms a key" % (len(r["latencies"]), r["torn"], ms(statistics.median(
                         r["latencies"])), ms(percentile(r["latencies"], 99)),
                         ms(r["cpu_key"])))
    if r.get("changed_since_start"):
        parts.append("THE PICTURE CHANGED with no key after the first complete frame")
    parts.append("peak RSS %.1f MB, %d threads, exit %d" % (r["rss"], r["threads"],
                                                          r["status"]))
    print("   ".join(parts), flush=True)


# ---------------------------------------------------------------------------------------------
# A program beside its floor: sessions interleaved, medians


def interleaved(programs, rounds, starts, idle_s, presses, seed=1, failed=None):
    """programs: {name: dict(path=..., and session()'s stage, env, focus as needed)}. rounds
    sessions of each with idle_s seconds idle and presses arrow presses, then starts more
    start-ups of each; the programs' sessions alternate, and the order reverses every round
    so that neither program always goes first. Returns {name: [session results]}. failed: a
    dict that gets {name: [reason, ...]} of the sessions that failed (under Wine one now and
    then shows no picture or misses a key); each is printed and run once more."""
    rng = random.Random(seed)
    runs = {name: [] for name in programs}
    order = list(programs)
    for rnd in range(rounds + starts):
        full = rnd < rounds
        for name in order:
            p = dict(programs[name])
            path = p.pop("path")
            for attempt in (1, 2):
                try:
                    r = session(path, idle_s if full else 0, presses if full else 0, rng, **p)
                    break
                except (RuntimeError, TimeoutError) as e:
                    if failed is None or attempt == 2:
                        raise
                    reason = str(e).splitlines()[0]
                    failed.setdefault(name, []).append(reason)
                    print("%-5s the session failed (%s): once more" % (name, reason), flush=True)
            runs[name].append(r)
            report_session(name, r)
        order.reverse()
    return runs


def median_of(rs, key):
    return statistics.median(r[key] for r in rs if key in r)


def pooled(rs, key):
    return [v for r in rs if key in r for v in r[key]]


def beside(runs, results, a="cub", b="floor"):
    """The session figures of program a beside program b's, into results[key] = {"cub": a's,
    "floor": b's, "note": ...}, and a line per program on its presses."""
    print("(launch: from the fork of the program; the window polled whole with XGetImage, "
          "about %.1f ms a poll, so each start-up figure is late by up to that)"
          % ms(statistics.median(r["start_poll"] for r in runs[a])))
    for name in dict.fromkeys((a, b)):
        rs = runs[name]
        lat = pooled(rs, "latencies")
        print("%-5s %d presses in all: %d torn; key to screen median %.2f ms, p99 %.2f ms, max "
              "%.2f ms; poll of the %dx%d rectangle: median %.2f ms"
              % (name, len(lat), sum(r.get("torn", 0) for r in rs), ms(statistics.median(lat)),
                 ms(percentile(lat, 99)), ms(max(lat)), *rs[0]["rectangle"],
                 ms(statistics.median(pooled(rs, "polls")))))
        # Where the CPU per key goes: each thread's share, the threads in order of birth.
        shares = [r["threads_key"] for r in rs if "threads_key" in r]
        if shares:
            each = [(i + 1, statistics.median(s[i][1] for s in shares),
                     statistics.median(s[i][2] for s in shares))
                    for i in range(min(len(s) for s in shares))]
            busy = [t for t in each if t[2] > 0]
            print("      a key, by thread (medians of %d sessions): %s%s" % (
                len(shares), "; ".join("thread %d %.3f ms, %.2f wake-ups" % t for t in busy),
                "; %d more threads that never woke" % (len(each) - len(busy))
                if len(busy) < len(each) else ""))

    def both(key, scale=1.0, **extra):
        if any(key in r for r in runs[a]):
            results[key] = dict(cub=scale * median_of(runs[a], key),
                                floor=scale * median_of(runs[b], key), **extra)

    presses = len(pooled(runs[a], "latencies"))
    results["torn"] = dict(cub=sum(r.get("torn", 0) for r in runs[a]),
                           floor=sum(r.get("torn", 0) for r in runs[b]),
                           note="of %d presses" % presses)
    for key, p in (("screen_p50", 50), ("screen_p99", 99)):
        results[key] = dict(cub=ms(percentile(pooled(runs[a], "latencies"), p)),
                            floor=ms(percentile(pooled(runs[b], "latencies"), p)))
    both("wakeups", note="%.1f context switches a second" % median_of(runs[a], "switches"))
    both("idle_cpu")
    both("launch", 1000, note="max %.0f of %d" % (ms(max(r["launch"] for r in runs[a])),
                                                  len(runs[a])))
    both("map_frame", 1000)
    both("cpu_key", 1000)
    both("rss", note="max %.1f" % max(r["rss"] for r in runs[a]))
    both("libs")
    both("threads")


# ---------------------------------------------------------------------------------------------
# Tables: the figures reported, in order, with their goals. A goal with a floor is a ratio to
# the floor's figure from the same run.

Figure = collections.namedtuple("Figure", "key label fmt ratio goal met")


def at_most_floor(k):
    return lambda cub, floor: cub <= k * floor


def zero(cub, floor):
    return cub == 0


def session_figures(goals):
    """The figures of beside()'s sessions, in order; goals: {key: k} for the figures whose goal
    is at most k times the floor's (screen_p50, screen_p99, launch, cpu_key, rss); the
    others' goals are the same on every platform."""
    def ratio(key):
        k = goals[key]
        return ("≤ %g × floor" % k, at_most_floor(k))
    return [
        Figure("torn", "torn presses: a poll of the changed rectangle sees neither the old nor "
               "the new picture", "%d", False, "0", zero),
        Figure("screen_p50", "key to screen, median: XTEST press to the new picture (rectangle "
               "polls)", "%.2f ms", True, *ratio("screen_p50")),
        Figure("screen_p99", "key to screen, p99", "%.2f ms", True, *ratio("screen_p99")),
        Figure("wakeups", "wake-ups a second while idle, 10 s with no key", "%.1f", False, "0",
               zero),
        Figure("idle_cpu", "idle CPU, % of one core (the scheduler's ns counts, every thread)",
               "%.3f %%", False, "≤ floor", at_most_floor(1)),
        Figure("launch", "launch to the first complete frame", "%.0f ms", True,
               *ratio("launch")),
        Figure("map_frame", "window mapped to the first complete frame", "%.1f ms", True, "",
               None),
        Figure("cpu_key", "CPU per arrow key, every thread", "%.2f ms", True, *ratio("cpu_key")),
        Figure("rss", "peak resident memory (VmHWM)", "%.1f MB", True, *ratio("rss")),
        Figure("libs", "shared libraries mapped", "%d", True, "", None),
        Figure("threads", "threads", "%d", False, "", None),
    ]


def show(fig, value):
    return "" if value is None else fig.fmt % value


def table_rows(figures, results):
    """(figure, cub, floor, cub / floor, goal, met, note) as texts, one per figure measured."""
    rows = []
    for fig in figures:
        r = results.get(fig.key)
        if r is None:
            continue
        cub, floor = r.get("cub"), r.get("floor")
        ratio = "%.2f ×" % (cub / floor) if fig.ratio and floor and cub is not None else ""
        met = "" if fig.met is None or cub is None else ("yes" if fig.met(cub, floor) else "NO")
        rows.append((fig.label, show(fig, cub), show(fig, floor), ratio, fig.goal, met,
                     r.get("note", "")))
    return rows


def print_table(figures, results):
    head = ("figure", "cub", "floor", "cub/floor", "goal", "met", "")
    rows = table_rows(figures, results)
    widths = [max(len(r[i]) for r in rows + [head]) for i in range(len(head))]
    for r in [head] + rows:
        print("  ".join(c.ljust(w) for c, w in zip(r, widths)).rstrip())


def markdown_table(figures, saved):
    meta = saved["meta"]
    lines = ["%s: one run (commit %s, %s, on a shared %d-core machine; %d s), medians; the "
             "floor is %s." % (meta["title"], meta["commit"], meta["date"], meta["cpus"],
                               meta["seconds"], meta["floor"]), "",
             "| figure | cub | floor | cub / floor | goal | met |", "|---|---|---|---|---|---|"]
    for label, cub, floor, ratio, goal, met, note in table_rows(figures, saved["results"]):
        if note:
            cub += " (%s)" % note
        lines.append("| " + " | ".join((label, cub, floor, ratio, goal, met)) + " |")
    return "\n".join(lines) + "\n"


def save(path, results, title, floor, seconds):
    """Saves a run's results, with what --readme quotes about it, to path."""
    commit = subprocess.run(["git", "-C", ROOT, "rev-parse", "--short", "HEAD"],
                            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    saved = {"meta": {"title": title, "floor": floor, "commit": commit.stdout.strip() or "?",
                      "date": datetime.date.today().isoformat(), "cpus": os.cpu_count(),
                      "seconds": round(seconds)},
             "results": results}
    with open(path, "w") as f:
        json.dump(saved, f, indent=1)
    print("\nsaved to %s; python3 bench/figures.py --readme writes docs/figures.md's tables from it"
          % path)


def section(title):
    print("\n== %s" % title, flush=True)


# ---------------------------------------------------------------------------------------------
# Key to trace


def key_to_trace(cub, presses):
    """presses XTEST presses, right and left arrow in turn, each waited for: from the flush of
    the press to the arrival of the command's name on the pipe."""
    lat = []
    with Xvfb() as x, Viewer(cub, x.display, reader=TimedReader) as v, \
            Connection(x.display) as c:
        v.start()
        v.wait_settled(0.3)
        keys = [(c.keycode("Right"), TURN_RIGHT), (c.keycode("Left"), TURN_LEFT)]
        out = v.out_reader
        start = out.size()
        for i in range(presses):
            kc, name = keys[i % 2]
            c.key_event(kc, True)
            t0 = time.monotonic()
            c.key_event(kc, False)
            start, t1 = out.wait_text(name, start)
            lat.append(t1 - t0)
            time.sleep(0.015)  # the command's trace ends and the viewer idles again
        status = end_with_s(v, c)
    return lat, status


# ---------------------------------------------------------------------------------------------
# In-process, Google Benchmark


def google_benchmark(program, repetitions):
    """Runs one benchmark program, its repetitions interleaved at random (so a slow spell of a
    shared machine spreads over all the benchmarks instead of landing on one); returns
    {name: (median per iteration in ns, coefficient of variation, counters)}."""
    r = subprocess.run([program, "--benchmark_repetitions=%d" % repetitions,
                        "--benchmark_enable_random_interleaving=true",
                        "--benchmark_report_aggregates_only=true", "--benchmark_min_time=0.1",
                        "--benchmark_format=json"],
                       stdout=subprocess.PIPE, stderr=subprocess.PIPE, check=True)
    scale = {"ns": 1, "us": 1e3, "ms": 1e6, "s": 1e9}
    known = {"name", "run_name", "run_type", "aggregate_name", "aggregate_unit", "repetitions",
             "threads", "iterations", "real_time", "cpu_time", "time_unit", "family_index",
             "per_family_instance_index", "repetition_index", "error_occurred",
             "error_message"}
    medians, cvs = {}, {}
    for bm in json.loads(r.stdout)["benchmarks"]:
        if bm.get("aggregate_name") == "median":
            counters = {k: v for k, v in bm.items() if k not in known}
            medians[bm["run_name"]] = (bm["real_time"] * scale[bm["time_unit"]], counters)
        elif bm.get("aggregate_name") == "cv":
            cvs[bm["run_name"]] = bm["real_time"]
    return {n: (t, cvs.get(n, float("nan")), c) for n, (t, c) in medians.items()}


# ---------------------------------------------------------------------------------------------
# A held arrow at the desktop's repeat rate


REPEAT_DELAY_MS, REPEAT_RATE = 250, 30


def repeats_expected(hold_s):
    """Auto-repeats the server's rate gives for a key held hold_s seconds."""
    return max(0, math.floor((hold_s * 1000 - REPEAT_DELAY_MS) * REPEAT_RATE / 1000) + 1)


def held_arrow(cub, hold_during_e=1.2, hold_idle=2.0):
    """Two holds of the right arrow with the server's auto-repeat at 250 ms / 30 Hz: during
    the 'e' command's blinks (which read no key) and while idle. The key presses the server
    delivers to the window are counted by a client of our own."""
    res = {}
    with Xvfb() as x, Viewer(cub, x.display, reader=TimedReader) as v, \
            Connection(x.display) as c, Connection(x.display) as counter:
        subprocess.run(["xset", "r", "on"], env=x.env(), check=True)
        subprocess.run(["xset", "r", "rate", str(REPEAT_DELAY_MS), str(REPEAT_RATE)],
                       env=x.env(), check=True)
        v.start()
        v.wait_settled(0.3)
        counter.watch_keys(v.wid)
        out = v.out_reader
        e, right = c.keycode("e"), c.keycode("Right")

        def presses_of(kc):
            return sum(1 for t, k, _ in counter.key_events() if t == KEY_PRESS and k == kc)

        def hold(seconds):
            """Holds the arrow; returns when it went down and up and the presses the server
            sent for it."""
            c.key_event(right, True)
            down = time.monotonic()
            time.sleep(seconds)
            c.key_event(right, False)
            return down, time.monotonic(), presses_of(right)

        # During 'e': hold the arrow from the first blink's end for hold_during_e seconds.
        start = out.size()
        c.key_event(e, True)
        c.key_event(e, False)
        counter.key_events()
        first_blink, _ = out.wait_text(b"CONTROL", start)
        t_down, t_up, sent = hold(hold_during_e)
        e_end, t_e_end = out.wait_text(b"CONTROL" + b"-" * 20 + b"%11d" % 5, first_blink,
                                       timeout=10)
        v.wait_settled(0.6)
        after = out.occurrences(TURN_RIGHT, e_end)
        res["during_e"] = {
            "hold_s": t_up - t_down, "released_before_e_ended": t_up < t_e_end,
            "server_presses": sent, "server_repeats": sent - 1,
            "expected_repeats": repeats_expected(t_up - t_down),
            "commands_after_e": len(after),
            "commands_before_e_ended": len(out.occurrences(TURN_RIGHT, start)) - len(after)}

        # Idle: hold the arrow for hold_idle seconds, count what runs after the release.
        start = out.size()
        counter.key_events()
        t_down, t_up, sent = hold(hold_idle)
        v.wait_settled(0.6)
        ran = out.occurrences(TURN_RIGHT, start)
        late = [t for _, t in ran if t > t_up]
        res["idle"] = {
            "hold_s": t_up - t_down, "server_presses": sent, "server_repeats": sent - 1,
            "expected_repeats": repeats_expected(t_up - t_down),
            "commands_while_held": len(ran) - len(late), "commands_after_release": len(late),
            "latest_after_release_ms": ms(max(late) - t_up) if late else 0.0}
        res["status"] = end_with_s(v, c)
    return res
