"""The system's logic on the recording fake (its trace and DrawLine calls for given keys, and
the picture those calls make), steps of a session that several tests interrupt, and the check
of a trace cut short."""

import subprocess

from .config import config
from .pictures import parse_ppm
from .program import COUNTER_1, NAMES, STEP


def picture_of_calls(calls):
    """The 801x601 picture that the window library holds after these DrawLine calls, each
    (x1, y1, x2, y2, colour), drawn on black with the library's own rasteriser."""
    if not config.raster_dump:
        raise RuntimeError("no --raster-dump PATH (or CUB_RASTER_DUMP=PATH) given")
    text = "".join("%d %d %d %d %d\n" % tuple(c) for c in calls)
    r = subprocess.run([config.raster_dump], input=text.encode(), stdout=subprocess.PIPE,
                       check=True)
    return parse_ppm(r.stdout)


def fake_session(keys=(), stdin_data=b"", timeout=60):
    """Runs the system's logic against the recording fake window, with the key codes given
    (an int, or (code, ms) for a press that arrives at ms on the fake clock), oldest first.
    Returns (status, stdout bytes, DrawLine calls). Status 3 means the keys ran out while the
    system still waited for one (the real program would go on waiting)."""
    if not config.fake_session:
        raise RuntimeError("no --fake-session PATH (or CUB_FAKE_SESSION=PATH) given")
    args = []
    for k in keys:
        args.append("%d@%d" % k if isinstance(k, tuple) else "%d" % k)
    r = subprocess.run([config.fake_session] + args, input=stdin_data, stdout=subprocess.PIPE,
                       stderr=subprocess.PIPE, timeout=timeout)
    calls = []
    for line in r.stderr.decode().splitlines():
        if line.startswith("DrawLine "):
            calls.append(tuple(int(v) for v in line.split()[1:]))
    return r.returncode, r.stdout, calls


# -- steps of a session that several fault tests interrupt, each on a started Viewer

def arrow_commands(out):
    """How many arrow commands the output shows."""
    return sum(out.count(n) for n in NAMES)


def idle(v):
    v.wait_settled()


def blinking(v):
    v.key("e")
    v.wait_output(lambda out: COUNTER_1 in out)


def turning(v):
    v.key("g")
    v.wait_output(lambda out: out.count(STEP) >= 2)


# -- traces cut short

def trace_prefix_problem(out, whole):
    """Why out is not a run's trace cut short at a line end: what fails to be a leading part
    of whole, line for line, ending with a line end. None when it is."""
    if out and not out.endswith(b"\n"):
        return "the output ends inside a line: ...%r" % out[-120:]
    got = out.split(b"\n")[:-1]
    want = whole.split(b"\n")
    if whole.endswith(b"\n"):
        want = want[:-1]
    if len(got) > len(want):
        return "%d lines where the whole trace has %d" % (len(got), len(want))
    for i, (g, w) in enumerate(zip(got, want)):
        if g != w:
            return "line %d is %r where the trace has %r (a line lost, doubled or garbled)" % (
                i + 1, g, w)
    return None
