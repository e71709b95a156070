"""Every figure of the viewer on X11 in one run, beside the floor of its stack (bench/terra_x11.cpp:
the least plain Xlib program that opens the same window), quoted as medians, the 99th
percentile where a tail matters, and ratios to the floor; then one table with the goals.

    python3 bench/figures.py [BUILD_DIR]     measure (bench/figures.sh builds BUILD_DIR first),
                                             print, and save the run to BUILD_DIR/figures.json
    python3 bench/figures.py --tables        print the three platforms' tables from the saved
                                             runs of this, bench/wayland_figures.py and
                                             bench/windows_figures.py
    python3 bench/figures.py --readme        write them into the README's figures section

BUILD_DIR holds cub, cub_gira (the same viewer with a KeyHit that spins instead of waiting),
terra and bench/bench_redraw, bench/bench_clipper. Each program runs under an Xvfb of its own,
the viewer's and the floor's sessions interleaved (bench/measure.py measures). No figure is
asserted anywhere: they are printed. FIGURES below is the one table of what is reported on X11
and of the goals.
"""

import json
import os
import statistics
import sys
import time

import measure
import wayland_figures
import windows_figures
from measure import (ROOT, README, Figure, beside, google_benchmark,
                     held_arrow, interleaved, key_to_trace, markdown_table, ms, percentile,
                     print_table, report_session, save, section, session,
                     REPEAT_DELAY_MS, REPEAT_RATE)

TITLE = "X11 (Xvfb)"
FLOOR = "`bench/terra_x11.cpp`, the least plain Xlib program that opens the same window"

# The session figures beside the floor, the spinning copy's idle CPU after the idle figures,
# then what is measured of the viewer alone.
FIGURES = measure.session_figures(dict(screen_p50=1.3, screen_p99=1.5, launch=1.5, cpu_key=2.0,
                                       rss=1.5))
FIGURES.insert([f.key for f in FIGURES].index("launch"),
               Figure("idle_cpu_gira", "idle CPU of `cub_gira`, the viewer with a spinning "
                      "`KeyHit`", "%.1f %%", False, "", None))
FIGURES += [
    Figure("trace_p99", "key to trace, p99: XTEST press to the command's name on stdout",
           "%.2f ms", False, "< 5 ms", lambda c, f: c < 5),
    Figure("cmd_arrows", "a command in-process (erase, redraw, trace into memory): right / "
           "left", "%.1f µs", False, "< 20 µs", lambda c, f: c < 20),
    Figure("cmd_up_down", "the same, up / down", "%.1f µs", False, "< 20 µs",
           lambda c, f: c < 20),
    Figure("cmd_o", "the same, `o`", "%.1f µs", False, "< 20 µs", lambda c, f: c < 20),
    Figure("redraw", "a cube redraw alone, the start view", "%.1f µs", False, "< 20 µs",
           lambda c, f: c < 20),
    Figure("clipper", "the clipper per segment, its trace into memory included", "%.0f ns",
           False, "", None),
    Figure("held_e", "an arrow held at 30 Hz during `e`: commands after `e` ends", "%d", False,
           "1", lambda c, f: c == 1),
    Figure("held_idle", "an arrow held 2 s while idle: commands after the release", "%d", False,
           "≤ 1", lambda c, f: c <= 1),
]


BEGIN = "<!-- figures: written by bench/figures.py --readme from the last runs -->\n"
END = "<!-- /figures -->\n"


def saved_runs():
    """(the figures, the saved run) of each platform's last run: X11, Wayland, Windows."""
    out = []
    for figures, path in ((FIGURES, os.path.join(ROOT, "build", "figures", "figures.json")),
                          (wayland_figures.FIGURES, wayland_figures.SAVED),
                          (windows_figures.FIGURES, windows_figures.SAVED)):
        if not os.path.exists(path):
            sys.exit("figures: no saved run at %s (bench/figures.sh makes the three)" % path)
        with open(path) as f:
            out.append((figures, json.load(f)))
    return out


def print_tables():
    """The three platforms' tables, each with its ratios to its own floor."""
    for figures, saved in saved_runs():
        meta = saved["meta"]
        section("%s beside %s (commit %s, %d s)" % (meta["title"], meta["floor"].replace("`", ""),
                                                   meta["commit"], meta["seconds"]))
        print_table(figures, saved["results"])


def write_readme():
    """The README's figures section: one table a platform, from each one's last saved run."""
    parts = [markdown_table(figures, saved) for figures, saved in saved_runs()]
    with open(README) as f:
        text = f.read()
    i, j = text.find(BEGIN), text.find(END)
    if i < 0 or j < i:
        sys.exit("figures: README.md has no %r ... %r section" % (BEGIN.strip(), END.strip()))
    text = text[:i + len(BEGIN)] + "\n".join(parts) + text[j:]
    with open(README, "w") as f:
        f.write(text)
    print("figures: README.md's tables written from the last runs")


# ---------------------------------------------------------------------------------------------
# The run

ROUNDS = 3  # sessions of each program with idle and presses, interleaved
PRESSES = 60  # a session's arrow presses: ROUNDS x PRESSES of each program in all
IDLE_S = 10.0
STARTS = 22  # further start-ups of each program, interleaved: 25 for the start-up medians


def main():
    if len(sys.argv) > 1 and sys.argv[1] == "--readme":
        write_readme()
        return
    if len(sys.argv) > 1 and sys.argv[1] == "--tables":
        print_tables()
        return
    build = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "build", "figures")
    programs = {"cub": os.path.join(build, "cub"), "floor": os.path.join(build, "terra")}
    gira = os.path.join(build, "cub_gira")
    benches = [os.path.join(build, "bench", n) for n in ("bench_redraw", "bench_clipper")]
    for p in list(programs.values()) + [gira] + benches:
        if not os.access(p, os.X_OK):
            sys.exit("figures: no program at %s (bench/figures.sh builds it)" % p)
    t_start = time.monotonic()
    results = {}  # figure key -> {"cub": value, "floor": value or None, "note": text}

    section("beside the floor (terra): %d sessions of each with %.0f s idle and %d arrow "
            "presses, %d more start-ups; interleaved, each under an Xvfb of its own"
            % (ROUNDS, IDLE_S, PRESSES, STARTS))
    runs = interleaved({n: dict(path=p) for n, p in programs.items()}, ROUNDS, STARTS, IDLE_S,
                       PRESSES)
    beside(runs, results)

    section("the spinning copy cub_gira, %.0f s idle" % IDLE_S)
    g = session(gira, IDLE_S, 0, None)
    report_session("gira", g)
    results["idle_cpu_gira"] = {"cub": g["idle_cpu"]}

    section("key to trace, 200 XTEST presses (right, left, ...), press flushed -> name on "
            "the pipe")
    lat, status = key_to_trace(programs["cub"], 200)
    p50, p99 = ms(statistics.median(lat)), ms(percentile(lat, 99))
    print("median %.2f ms, p99 %.2f ms, max %.2f ms, min %.2f ms, exit %d"
          % (p50, p99, ms(max(lat)), ms(min(lat)), status))
    print("(p99 is the nearest rank: the 198th of 200; the name reaches the pipe when stdio's "
          "buffer fills during the command's trace or at the next key poll)")
    results["trace_p99"] = {"cub": p99, "note": "median %.2f" % p50}

    section("in-process (Google Benchmark, fake window, trace into memory), medians of 10 "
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
    for key, name in (("cmd_arrows", "BM_Ordre/arrows_right_left"),
                      ("cmd_up_down", "BM_Ordre/arrows_up_down"), ("cmd_o", "BM_Ordre/o"),
                      ("redraw", "BM_EsborrarIRedibuixar/faces:1")):
        results[key] = {"cub": gb[name][0] / 1000}
    clip, lb = gb["BM_Dibuixarrecta"][0], gb["BM_LiangBarsky"][0]
    results["clipper"] = {"cub": clip, "note": "a textbook Liang–Barsky clip of the same "
                          "segments: %.0f ns, %.1f ×" % (lb, clip / lb)}

    section("a held right arrow, server auto-repeat %d ms / %d Hz (xset r rate), presses "
            "counted by our own X client" % (REPEAT_DELAY_MS, REPEAT_RATE))
    held = held_arrow(programs["cub"])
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
    results["held_e"] = {"cub": d["commands_after_e"],
                         "note": "the server sent %d repeats%s" % (
                             d["server_repeats"], "" if d["released_before_e_ended"] else
                             "; released only after `e` ended: no figure")}
    results["held_idle"] = {"cub": i["commands_after_release"],
                            "note": "the server sent %d repeats" % i["server_repeats"]}

    seconds = time.monotonic() - t_start
    section("all figures on %s (%.0f s)" % (TITLE, seconds))
    print_table(FIGURES, results)
    save(os.path.join(build, "figures.json"), results, TITLE, FLOOR, seconds)


if __name__ == "__main__":
    main()
