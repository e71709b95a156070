"""Every figure of the viewer in one run, measured side by side and quoted as medians (and the
99th percentile where a tail matters), then one table with the goals.

    python3 bench/figures.py BUILD_DIR      (bench/figures.sh builds BUILD_DIR first)

BUILD_DIR holds cub, cub_gira (the same viewer with a KeyHit that spins instead of waiting) and
bench/bench_redraw, bench/bench_clipper. Each X figure runs under an Xvfb of its own, started by
the e2e harness; keys are pressed through XTEST (bench/xprova.py) and the program's standard
output is read with a timestamp per chunk. No figure is asserted anywhere: they are printed.
"""

import contextlib
import json
import math
import os
import re
import statistics
import subprocess
import sys
import threading
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
sys.path.insert(0, os.path.join(ROOT, "tests", "e2e"))
sys.path.insert(0, HERE)

import harness  # noqa: E402
from harness import Viewer, Xvfb  # noqa: E402
import xprova  # noqa: E402

TURN_RIGHT = b"girar a la dreta"
TURN_LEFT = b"girar a l'esquerra"


# ---------------------------------------------------------------------------------------------
# Reading the program's output with the time each chunk arrived


class LectorAmbHores(harness._Reader):
    """The harness's pipe reader, also noting when each chunk arrived, so the time a text
    reached the pipe is known to within one read."""

    def __init__(self, pipe):
        super().__init__(pipe)
        self.lock = threading.Condition()  # the base class only uses it as a lock
        self.hores = []  # (arrival, offset just past the chunk), oldest first

    def run(self):
        while True:
            chunk = os.read(self.pipe.fileno(), 65536)
            now = time.monotonic()
            with self.lock:
                if chunk:
                    self.data += chunk
                    self.last_growth = now
                    self.hores.append((now, len(self.data)))
                self.lock.notify_all()
            if not chunk:
                break

    def arrival(self, end):
        """When the byte just before offset end arrived."""
        for t, fi in self.hores:
            if fi >= end:
                return t
        raise ValueError("offset %d not read yet" % end)

    def wait_text(self, text, start, timeout=5.0):
        """Waits for text at or after offset start; returns (offset past it, its arrival)."""
        limit = time.monotonic() + timeout
        with self.lock:
            while True:
                i = self.data.find(text, start)
                if i >= 0:
                    end = i + len(text)
                    return end, self.arrival(end)
                left = limit - time.monotonic()
                if left <= 0:
                    raise TimeoutError("no %r after offset %d: ...%r"
                                       % (text, start, bytes(self.data[-200:])))
                self.lock.wait(left)

    def occurrences(self, text, start=0):
        """Every (offset past it, arrival) of text at or after offset start."""
        with self.lock:
            out = []
            i = self.data.find(text, start)
            while i >= 0:
                out.append((i + len(text), self.arrival(i + len(text))))
                i = self.data.find(text, i + len(text))
            return out

    def size(self):
        with self.lock:
            return len(self.data)


# Only this process's viewers read their output this way.
harness._Reader = LectorAmbHores


def sortida(v):
    return v._out


# ---------------------------------------------------------------------------------------------
# Small helpers


def percentile(values, p):
    """The nearest-rank percentile: the smallest value with at least p % of them at or below."""
    s = sorted(values)
    return s[max(0, math.ceil(p / 100 * len(s)) - 1)]


def cpu_seconds(pid):
    """Time on a CPU of the whole process (every thread), in seconds: the scheduler's own
    count in nanoseconds (/proc/PID/task/*/schedstat), where /proc/PID/stat counts whole
    ticks. Both threads live as long as the program, so none is missed."""
    total = 0
    for task in os.listdir("/proc/%d/task" % pid):
        with open("/proc/%d/task/%s/schedstat" % (pid, task)) as f:
            total += int(f.read().split()[0])
    return total / 1e9


def threads(pid):
    return len(os.listdir("/proc/%d/task" % pid))


def peak_rss_mb(v):
    """The maximum resident set size that /usr/bin/time -v reported, in MB."""
    m = re.search(rb"Maximum resident set size \(kbytes\): (\d+)", v.stderr())
    return int(m.group(1)) / 1024 if m else float("nan")


def end_with_s(v):
    """Presses S, waits for the program to end; returns its exit status."""
    v.key("S")
    return v.wait_exit(10)


def ms(seconds):
    return seconds * 1000


def section(title):
    print("\n== %s" % title, flush=True)


# ---------------------------------------------------------------------------------------------
# 1 and 5: idle CPU, start-up, peak memory


def idle_runs(cub, seconds, runs, companion=None, report=print):
    """runs times: the viewer cub (under /usr/bin/time -v) started, left alone for seconds,
    ended with S. With companion (another viewer) that one idles over the same seconds under
    an Xvfb of its own, started after cub's first frame so it does not slow cub's start.
    Returns one dict per run."""
    out = []
    for run in range(1, runs + 1):
        with contextlib.ExitStack() as stack:
            x = stack.enter_context(Xvfb())
            v = stack.enter_context(Viewer(cub, x.display, wrapper=["/usr/bin/time", "-v"]))
            v.start()
            if companion:
                x2 = stack.enter_context(Xvfb())
                w = stack.enter_context(Viewer(companion, x2.display))
                w.start()
            v.wait_settled(quiet=0.5)
            c0, t0 = cpu_seconds(v.pid), time.monotonic()
            d0 = cpu_seconds(w.pid) if companion else 0.0
            time.sleep(seconds)
            c1, t1 = cpu_seconds(v.pid), time.monotonic()
            d1 = cpu_seconds(w.pid) if companion else 0.0
            r = {"startup_ms": ms(v.startup_seconds), "cpu_pct": 100 * (c1 - c0) / (t1 - t0),
                 "threads": threads(v.pid)}
            if companion:
                r["companion_cpu_pct"] = 100 * (d1 - d0) / (t1 - t0)
                r["companion_status"] = end_with_s(w)
            r["status"] = end_with_s(v)
            r["rss_mb"] = peak_rss_mb(v)
            out.append(r)
            report("run %d: first frame %4.0f ms   idle CPU %5.2f %% of one core   peak RSS %6.1f MB"
                   "   threads %d   exit %d%s"
                   % (run, r["startup_ms"], r["cpu_pct"], r["rss_mb"], r["threads"], r["status"],
                      "   | spinning copy: idle CPU %6.2f %%, exit %d"
                      % (r["companion_cpu_pct"], r["companion_status"]) if companion else ""))
    return out


def startup_runs(cub, runs):
    """Start-up and peak memory only: launch, first frame, S."""
    out = []
    for _ in range(runs):
        with Xvfb() as x, Viewer(cub, x.display, wrapper=["/usr/bin/time", "-v"]) as v:
            v.start()
            status = end_with_s(v)
            out.append({"startup_ms": ms(v.startup_seconds), "rss_mb": peak_rss_mb(v),
                        "status": status})
    return out


def startup_poll_ms(cub):
    """How often the harness's start-up poll looks at the window (one xwd screenshot)."""
    with Xvfb() as x, Viewer(cub, x.display) as v:
        v.start()
        t = []
        for _ in range(10):
            t0 = time.monotonic()
            v.picture()
            t.append(time.monotonic() - t0)
        end_with_s(v)
    return ms(statistics.median(t)) + 10  # the harness sleeps 10 ms between screenshots


# ---------------------------------------------------------------------------------------------
# 2: key to trace


def key_to_trace(cub, presses):
    """presses XTEST presses, right and left arrow in turn, each waited for: from the flush of
    the press to the arrival of the command's name on the pipe."""
    lat = []
    with Xvfb() as x, Viewer(cub, x.display) as v, xprova.Connexio(x.display) as c:
        v.start()
        v.wait_settled(0.3)
        keys = [(c.keycode("Right"), TURN_RIGHT), (c.keycode("Left"), TURN_LEFT)]
        out = sortida(v)
        start = out.size()
        for i in range(presses):
            kc, name = keys[i % 2]
            c.key_event(kc, True)
            t0 = time.monotonic()
            c.key_event(kc, False)
            start, t1 = out.wait_text(name, start)
            lat.append(t1 - t0)
            time.sleep(0.015)  # the command's trace ends and the viewer idles again
        status = end_with_s(v)
    return lat, status


# ---------------------------------------------------------------------------------------------
# 3: key to screen


def key_to_screen(cub, presses):
    """presses XTEST presses, right and left arrow in turn: from the flush of the press to the
    first poll of the window's pixels (XGetImage) that shows the whole new picture. Also the
    first poll that shows any change, and the interval between polls."""
    complete, first, polls = [], [], []
    with Xvfb() as x, Viewer(cub, x.display) as v, xprova.Connexio(x.display) as c:
        v.start()
        v.wait_settled(0.3)
        w, h = c.size(v.wid)
        right, left = c.keycode("Right"), c.keycode("Left")

        def settled_image():
            v.wait_settled(0.2)
            time.sleep(0.05)  # past the window's next present
            return c.image(v.wid, w, h)

        a = settled_image()
        c.key_event(right, True)
        c.key_event(right, False)
        b = settled_image()
        c.key_event(left, True)
        c.key_event(left, False)
        if settled_image() != a or a == b:
            raise RuntimeError("right then left does not give back the start picture")
        for i in range(presses):
            kc, before, after = (right, a, b) if i % 2 == 0 else (left, b, a)
            c.key_event(kc, True)
            t0 = time.monotonic()
            c.key_event(kc, False)
            t_first = None
            last = t0
            while True:
                im = c.image(v.wid, w, h)
                t = time.monotonic()
                polls.append(t - last)
                last = t
                if t_first is None and im != before:
                    t_first = t
                if im == after:
                    break
                if t - t0 > 5:
                    raise TimeoutError("press %d: the new picture never came" % i)
            complete.append(t - t0)
            first.append(t_first - t0)
            time.sleep(0.015)
        status = end_with_s(v)
    return complete, first, polls, status


# ---------------------------------------------------------------------------------------------
# 4: in-process, Google Benchmark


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
# 6: a held arrow at the desktop's repeat rate


REPEAT_DELAY_MS, REPEAT_RATE = 250, 30


def repeats_expected(hold_s):
    """Auto-repeats the server's rate gives for a key held hold_s seconds."""
    return max(0, math.floor((hold_s * 1000 - REPEAT_DELAY_MS) * REPEAT_RATE / 1000) + 1)


def held_arrow(cub, hold_during_e=1.2, hold_idle=2.0):
    """Two holds of the right arrow with the server's auto-repeat at 250 ms / 30 Hz: during
    the 'e' command's blinks (which read no key) and while idle. The key presses the server
    delivers to the window are counted by a client of our own."""
    res = {}
    with Xvfb() as x, Viewer(cub, x.display) as v, xprova.Connexio(x.display) as c, \
            xprova.Connexio(x.display) as counter:
        subprocess.run(["xset", "r", "on"], env=x.env(), check=True)
        subprocess.run(["xset", "r", "rate", str(REPEAT_DELAY_MS), str(REPEAT_RATE)],
                       env=x.env(), check=True)
        v.start()
        v.wait_settled(0.3)
        counter.watch_keys(v.wid)
        out = sortida(v)
        e, right = c.keycode("e"), c.keycode("Right")

        def presses_of(kc):
            return sum(1 for t, k, _ in counter.key_events() if t == xprova.KEY_PRESS and k == kc)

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
        res["status"] = end_with_s(v)
    return res


# ---------------------------------------------------------------------------------------------
# The run


def main():
    build = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "build", "figures")
    cub = os.path.join(build, "cub")
    gira = os.path.join(build, "cub_gira")
    benches = [os.path.join(build, "bench", n) for n in ("bench_redraw", "bench_clipper")]
    for p in [cub, gira] + benches:
        if not os.access(p, os.X_OK):
            sys.exit("figures: no program at %s (bench/figures.sh builds it)" % p)
    t_start = time.monotonic()
    rows = []  # (figure, what, value text, goal text, met or None)

    def row(fig, what, value, goal="", met=None):
        rows.append((fig, what, value, goal, met))

    section("1, 5: idle CPU over 10 s (cub, beside cub_gira idling at the same time; "
            "/proc/PID/task/*/schedstat, in ns), start-up to the first frame and peak RSS")
    idle = idle_runs(cub, 10.0, 3, companion=gira)
    more = startup_runs(cub, 7)
    print("7 more start-ups: first frame %s ms, peak RSS %s MB"
          % (" ".join("%.0f" % r["startup_ms"] for r in more),
             " ".join("%.1f" % r["rss_mb"] for r in more)))
    poll = startup_poll_ms(cub)
    print("the start-up poll (one xwd screenshot and 10 ms): about %.0f ms" % poll)
    cpu = statistics.median(r["cpu_pct"] for r in idle)
    cpu_gira = statistics.median(r["companion_cpu_pct"] for r in idle)
    row("1", "idle CPU, cub (median of 3 x 10 s)", "%.2f %%" % cpu, "< 0.5 %", cpu < 0.5)
    row("1", "idle CPU, cub_gira (spinning KeyHit)", "%.1f %%" % cpu_gira)
    row("1", "ratio spinning / real", "%.0f x" % (cpu_gira / cpu) if cpu > 0 else "inf")
    starts = [r["startup_ms"] for r in idle + more]
    rss = [r["rss_mb"] for r in idle + more]
    s_med, rss_max = statistics.median(starts), max(rss)
    row("5", "start-up to first frame (median of %d)" % len(starts),
        "%.0f ms (max %.0f; poll ~%.0f ms)" % (s_med, max(starts), poll), "< 150 ms",
        s_med < 150)
    row("5", "peak RSS (median of %d, max)" % len(rss),
        "%.1f MB (max %.1f)" % (statistics.median(rss), rss_max), "< 25 MB", rss_max < 25)

    section("2: key to trace, 200 XTEST presses (right, left, ...), press flushed -> name on "
            "the pipe")
    lat, status = key_to_trace(cub, 200)
    p50, p99 = ms(statistics.median(lat)), ms(percentile(lat, 99))
    print("median %.2f ms, p99 %.2f ms, max %.2f ms, min %.2f ms, exit %d"
          % (p50, p99, ms(max(lat)), ms(min(lat)), status))
    print("(p99 is the nearest rank: the 198th of 200; the name reaches the pipe when stdio's "
          "buffer fills during the command's trace or at the next key poll)")
    row("2", "key to trace, median / p99 (200)", "%.2f / %.2f ms" % (p50, p99), "p99 < 5 ms",
        p99 < 5)

    section("3: key to screen, 200 XTEST presses, press flushed -> XGetImage shows the whole "
            "new picture")
    complete, first, polls, status = key_to_screen(cub, 200)
    c50, c99 = ms(statistics.median(complete)), ms(percentile(complete, 99))
    f50, f99 = ms(statistics.median(first)), ms(percentile(first, 99))
    g50, g99 = ms(statistics.median(polls)), ms(percentile(polls, 99))
    print("whole new picture: median %.2f ms, p99 %.2f ms, max %.2f ms" % (c50, c99,
                                                                          ms(max(complete))))
    print("first change seen: median %.2f ms, p99 %.2f ms" % (f50, f99))
    print("poll interval (one XGetImage of the window and a compare): median %.2f ms, p99 %.2f ms"
          " (the figures above are late by up to one interval)" % (g50, g99))
    print("exit %d" % status)
    row("3", "key to screen, median / p99 (200)", "%.2f / %.2f ms" % (c50, c99),
        "p99 < 25 ms", c99 < 25)
    row("3", "poll granularity, median", "%.2f ms" % g50)

    section("4: in-process (Google Benchmark, fake window, trace into memory), medians of 10 "
            "repetitions")
    gb = {}
    for p in benches:
        gb.update(google_benchmark(p, 10))
    for name, (ns, cv, counters) in gb.items():
        extra = "  mix: " + " ".join("%s=%.3f" % kv for kv in sorted(counters.items())) \
            if counters else ""
        print("%-36s %9.0f ns  (cv %4.1f %%)%s" % (name, ns, 100 * cv, extra))
    print("(the clipper's time includes its trace into memory; the Liang-Barsky clip writes "
          "none; both draw on the fake window)")
    for name, label in (("BM_Ordre/arrows_right_left", "command: right / left arrow"),
                        ("BM_Ordre/arrows_up_down", "command: up / down arrow"),
                        ("BM_Ordre/o", "command: o"),
                        ("BM_EsborrarIRedibuixar/faces:1", "cube redraw, start view"),
                        ("BM_EsborrarIRedibuixar/faces:3", "cube redraw, three faces")):
        us = gb[name][0] / 1000
        row("4", label, "%.1f us" % us, "< 20 us", us < 20)
    clip, lb = gb["BM_Dibuixarrecta"][0], gb["BM_LiangBarsky"][0]
    row("4", "clipper per segment (mix)", "%.0f ns" % clip)
    row("4", "Liang-Barsky per segment (same mix)", "%.0f ns" % lb)
    row("4", "ratio clipper / Liang-Barsky", "%.2f" % (clip / lb))

    section("6: a held right arrow, server auto-repeat %d ms / %d Hz (xset r rate), presses "
            "counted by our own X client" % (REPEAT_DELAY_MS, REPEAT_RATE))
    held = held_arrow(cub)
    d, i = held["during_e"], held["idle"]
    print("during 'e': held %.2f s, released before 'e' ended: %s; the server sent %d presses "
          "(%d repeats; the rate gives %d); arrow commands before 'e' ended %d, after %d"
          % (d["hold_s"], d["released_before_e_ended"], d["server_presses"],
             d["server_repeats"], d["expected_repeats"], d["commands_before_e_ended"],
             d["commands_after_e"]))
    print("idle: held %.2f s; the server sent %d presses (%d repeats; the rate gives %d); "
          "commands while held %d, after the release %d (the last %.1f ms after it); exit %d"
          % (i["hold_s"], i["server_presses"], i["server_repeats"], i["expected_repeats"],
             i["commands_while_held"], i["commands_after_release"],
             i["latest_after_release_ms"], held["status"]))
    row("6", "held during 'e': commands after 'e'",
        "%d (server repeats %d)" % (d["commands_after_e"], d["server_repeats"]), "1",
        d["commands_after_e"] == 1 and d["released_before_e_ended"])
    row("6", "held 2 s idle: commands after release",
        "%d (server repeats %d)" % (i["commands_after_release"], i["server_repeats"]), "<= 1",
        i["commands_after_release"] <= 1)

    section("all figures (%.0f s)" % (time.monotonic() - t_start))
    w_what = max(len(r[1]) for r in rows)
    w_val = max(len(r[2]) for r in rows)
    print("%-3s %-*s  %-*s  %-12s %s" % ("#", w_what, "figure", w_val, "value", "goal", "met"))
    for fig, what, value, goal, met in rows:
        print("%-3s %-*s  %-*s  %-12s %s" % (fig, w_what, what, w_val, value, goal,
                                             "" if met is None else ("yes" if met else "NO")))


if __name__ == "__main__":
    main()
