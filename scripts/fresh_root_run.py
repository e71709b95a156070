"""./run in a fresh root, checked from outside it as a user would see it (fresh_root.sh calls it).

    python3 fresh_root_run.py view --root ROOT --display :N --shot FILE
        starts `./run` in ROOT/src/cub under chroot, on the X display given (whose socket the
        root sees), waits for the build and the window, checks that the start picture is on
        screen and that standard output holds the start trace and nothing else, saves the
        screenshot to FILE, presses S and checks that ./run ends with status 0.
    python3 fresh_root_run.py compare --root ROOT --shot FILE
        after ./test has built the window library's rasteriser in ROOT, compares the saved
        screenshot with the picture the start segments make, pixel for pixel.

The start segments, the trace format and the screenshot reader are the end-to-end tests' own,
taken from the tree in the root.
"""

import argparse
import os
import subprocess
import sys
import time

BUILD_TIMEOUT = 30 * 60  # ./run installs packages and builds from nothing first
WINDOW_TIMEOUT = 15  # once the build is done, the window comes at once
PATH = "/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin"
RASTER_DUMP = "/src/cub/build/release/tests/e2e/cub_raster_dump"


def load_e2e(root):
    sys.path.insert(0, os.path.join(root, "src/cub/tests/e2e"))
    import arnes
    import test_picture
    return arnes, test_picture


def in_root(root, command, extra_env=()):
    """The command line that runs command (a shell string) in /src/cub inside root, with the
    environment of a fresh login rather than the caller's."""
    env = ["HOME=/root", "PATH=" + PATH, "TERM=dumb", "LANG=C.UTF-8"] + list(extra_env)
    return ["chroot", root, "/usr/bin/env", "-i"] + env + ["sh", "-c", "cd /src/cub && " + command]


def window_of(display):
    """The id of the one visible window called cub on display, or None."""
    r = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^cub$"],
                       env=dict(os.environ, DISPLAY=display), stdout=subprocess.PIPE,
                       stderr=subprocess.DEVNULL)
    ids = r.stdout.split()
    return int(ids[0]) if ids else None


def screenshot(arnes, display, wid):
    r = subprocess.run(["xwd", "-id", str(wid), "-silent"], env=dict(os.environ, DISPLAY=display),
                       stdout=subprocess.PIPE, stderr=subprocess.PIPE, check=True)
    return arnes.parse_xwd(r.stdout)


def view(args):
    arnes, test_picture = load_e2e(args.root)
    segments = test_picture.START_SEGMENTS
    trace = "".join(test_picture.inside_trace(a, b) for a, b in segments).encode()
    xs = [p[0] for s in segments for p in s]
    ys = [p[1] for s in segments for p in s]
    outline = (min(xs), min(ys), max(xs), max(ys))

    passthrough = ["%s=%s" % (k, os.environ[k]) for k in ("CI", "CUB_WERROR") if k in os.environ]
    # Standard error (the setup and the build's progress) goes on to the caller's; standard
    # output to a file, so that whatever lands there can never block the program.
    out_path = args.shot + ".stdout"
    with open(out_path, "wb") as out:
        proc = subprocess.Popen(
            in_root(args.root, "exec ./run", passthrough + ["DISPLAY=" + args.display]),
            stdin=subprocess.DEVNULL, stdout=out)

    def stdout():
        with open(out_path, "rb") as f:
            return f.read()

    def fail(what):
        if proc.poll() is None:
            proc.kill()  # fresh_root.sh ends whatever else still runs in the root
            proc.wait()
        sys.exit("./run in the fresh root: %s" % what)

    start = time.monotonic()
    wid = None
    while wid is None:
        if proc.poll() is not None:
            fail("ended with status %d before its window opened" % proc.returncode)
        if time.monotonic() - start > BUILD_TIMEOUT:
            fail("no window after %d s" % BUILD_TIMEOUT)
        wid = window_of(args.display)
        if wid is None:
            time.sleep(0.5)
    print("fresh root: ./run opened its window after %.0f s" % (time.monotonic() - start))

    # The start picture: white segments on black exactly within the cube's outline.
    end = time.monotonic() + WINDOW_TIMEOUT
    while True:
        try:
            shot = screenshot(arnes, args.display, wid)
        except subprocess.CalledProcessError:
            shot = None  # the window may still be settling
        if (shot is not None and shot.bounding_box() == outline
                and shot.colours() == {b"\0\0\0", b"\xff\xff\xff"}):
            break
        if time.monotonic() > end:
            fail("the window never showed the start picture: %r" % shot)
        time.sleep(0.05)
    if (shot.width, shot.height) != (arnes.WIDTH, arnes.HEIGHT):
        fail("the window is %dx%d" % (shot.width, shot.height))
    with open(args.shot, "wb") as f:
        f.write(b"P6\n%d %d\n255\n" % (shot.width, shot.height) + shot.data)

    # Standard output: the start trace, and nothing of the setup or the build.
    end = time.monotonic() + WINDOW_TIMEOUT
    while len(stdout()) < len(trace) and time.monotonic() < end:
        time.sleep(0.05)
    time.sleep(0.2)
    if stdout() != trace:
        fail("standard output is not the start trace alone: %r" % stdout()[:400])

    subprocess.run(["xdotool", "key", "S"], env=dict(os.environ, DISPLAY=args.display),
                   check=True)
    try:
        status = proc.wait(10)
    except subprocess.TimeoutExpired:
        fail("still runs 10 s after S")
    if status != 0:
        fail("ended with status %d after S" % status)
    if stdout() != trace:
        fail("S wrote to standard output: %r" % stdout()[len(trace):][:400])
    print("fresh root: ./run showed the start picture and ended on S with status 0")


def compare(args):
    arnes, test_picture = load_e2e(args.root)
    calls = "".join("%d %d %d %d %d\n" % (a[0], a[1], b[0], b[1], arnes.WHITE)
                    for a, b in test_picture.START_SEGMENTS)
    r = subprocess.run(in_root(args.root, RASTER_DUMP), input=calls.encode(),
                       stdout=subprocess.PIPE, check=True)
    expected = arnes.parse_ppm(r.stdout)
    with open(args.shot, "rb") as f:
        shot = arnes.parse_ppm(f.read())
    if shot != expected:
        sys.exit("./run's start picture differs from the rasteriser's: %r"
                 % shot.differences(expected))
    print("fresh root: ./run's start picture is the rasteriser's, pixel for pixel")


def main():
    p = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    sub = p.add_subparsers(dest="mode", required=True)
    v = sub.add_parser("view")
    v.add_argument("--root", required=True)
    v.add_argument("--display", required=True)
    v.add_argument("--shot", required=True)
    c = sub.add_parser("compare")
    c.add_argument("--root", required=True)
    c.add_argument("--shot", required=True)
    args = p.parse_args()
    view(args) if args.mode == "view" else compare(args)


if __name__ == "__main__":
    main()
