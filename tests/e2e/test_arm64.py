"""End to end under Xvfb: the arm64 build under qemu-user beside the amd64 build. The X server
is the host's (X is a socket), so the arm64 program draws into an x86 Xvfb. Its start-up trace
and exact pixels; random key sessions and a session of walking, the lid, `e` and a `g`
dialogue, each giving the amd64 program's trace and picture byte for byte; the failures ending
the same way; the recording fake and the rasteriser built for arm64 agreeing with the amd64
ones; and the long random session's whole trace the same bytes on both.

    python3 test_arm64.py --cub ARM64_CUB --arm64-build DIR --linux-build DIR --qemu QEMU
                          [--figures FILE]

Both build trees are configured and built with their tests. The amd64 tree gives the amd64
program and the model (its recording fake and rasteriser); qemu-aarch64 runs the arm64 ones
(without -L: the arm64 C library comes from multiarch). Timings under the emulator mean
nothing: nothing here is timed. --figures names a file for the comparison's figures."""

import argparse
import hashlib
import os
import random
import subprocess
import sys
import threading

import arnes
from arnes import (ANSWERS, Beside, config, fake_session, focus, parse_ppm, picture_of_calls,
                   take_options, use_linux_build, xtest_keys)


class Builds:
    """Where the two builds and the emulator are; filled from the command line."""
    qemu = None
    arm64 = None  # the arm64 build tree
    linux = None  # the amd64 build tree
    amd64_cub = None
    figures = None


def read_own_options():
    """Takes this file's options off the command line and leaves the harness's."""
    p = argparse.ArgumentParser(add_help=False)
    p.add_argument("--arm64-build", required=True)
    p.add_argument("--linux-build", required=True)
    p.add_argument("--qemu", required=True)
    p.add_argument("--figures")
    known = take_options(p)
    Builds.qemu = Arm64.runner = known.qemu
    Builds.arm64 = os.path.abspath(known.arm64_build)
    Builds.linux = os.path.abspath(known.linux_build)
    Builds.figures = known.figures
    Builds.amd64_cub = os.path.join(Builds.linux, "cub")
    use_linux_build(Builds.linux, [Builds.amd64_cub,
                                   linux_tool("tests", "viewer", "viewer_test_sessio_llarga")],
                    "test_arm64: %s is not built (build the amd64 tree with its tests first)")


def linux_tool(*parts):
    return os.path.join(Builds.linux, *parts)


def arm64_tool(*parts):
    return os.path.join(Builds.arm64, *parts)


def emulated(*argv):
    return [Builds.qemu] + list(argv)


def note(text):
    """A figure of the comparison: on standard error, and in the --figures file."""
    print(text, file=sys.stderr)
    if Builds.figures:
        with open(Builds.figures, "a") as f:
            f.write(text + "\n")


# Keys of the random sessions: (keysym name, the program's code). The walk, the lid and `e`,
# and keys with no command; no `g`, whose animation's length depends on when the next key
# comes (the hand session below takes care of that).
MOVES = [("Left", 37), ("Up", 38), ("Right", 39), ("Down", 40), ("comma", 44), ("period", 46),
         ("Delete", 46)]
OTHERS = [("o", 111), ("s", 115), ("a", 97), ("x", 120), ("space", 32), ("Escape", 27),
          ("Return", 13)]
SESSIONS = 6
PRESSES = 40


def random_session(seed):
    g = random.Random(seed)
    keys = []
    for _ in range(PRESSES):
        t = g.random()
        keys.append(g.choice(MOVES) if t < 0.7 else ("e", 101) if t < 0.75 else g.choice(OTHERS))
    return keys


class Arm64(Beside):
    """One X server for every case."""
    prefix = "cub-arm64-"
    launcher_name = "cub-qemu"
    quiet = 1.0  # `e` pauses half a second between its blinks
    here, there = "on arm64", "on amd64"

    def arm64(self, **kw):
        return self.viewer(self.launcher, **kw)

    def amd64(self, **kw):
        return self.viewer(Builds.amd64_cub, **kw)

    def test_start_up_writes_the_trace_and_shows_exactly_the_picture(self):
        expected = picture_of_calls(self.start_calls)
        v = self.arm64()
        self.assertEqual(v.wait_settled(), self.start_trace)
        v.wait_picture(lambda p: p == expected, timeout=20,
                       describe=lambda p: "%r, %s" % (p, p.differences(expected)))
        self.assertEqual(v.stderr(), b"")
        v.key("S")
        self.assertEqual(v.wait_exit(30), 0)

    def run_keys(self, v, keys, expected_size):
        """Presses the keys, waits for the trace to reach its expected size and settle, takes
        the picture and ends with S. Returns the trace and the picture."""
        v.wait_settled()
        xtest_keys(self.x.display, [name for name, _ in keys])
        # `e` pauses half a second between its blinks, longer than a settled output's quiet.
        # A trace that stays short is compared all the same, to show where it parts.
        try:
            v.wait_output(lambda out: len(out) >= expected_size, timeout=120)
        except TimeoutError:
            pass
        out = v.wait_settled(quiet=1.0)
        picture = v.picture()
        v.key("S")
        self.assertEqual(v.wait_exit(30), 0)
        self.assertEqual(v.stderr(), b"")
        return out, picture

    def test_random_sessions_give_the_amd64_programs_trace_and_picture(self):
        total = 0
        for seed in range(1, SESSIONS + 1):
            keys = random_session(seed)
            with self.subTest(seed=seed):
                status, model, calls = fake_session([code for _, code in keys])
                self.assertEqual(status, 3)
                trace, picture = self.run_keys(self.arm64(), keys, len(model))
                amd64_trace, amd64_picture = self.run_keys(self.amd64(), keys, len(model))
                self.assertEqual(amd64_trace, model, self.first_difference(amd64_trace, model))
                self.assertEqual(trace, amd64_trace, self.first_difference(trace, amd64_trace))
                self.assertEqual(picture, amd64_picture, picture.differences(amd64_picture))
                self.assertEqual(picture, picture_of_calls(calls))
                total += len(trace)
        note("random key sessions: %d of %d presses, %d trace bytes in all, the same on arm64 "
             "and amd64" % (SESSIONS, PRESSES, total))

    def test_a_session_with_the_dialogue_gives_the_amd64_programs_trace_and_picture(self):
        steps, trace = self.assert_same_sessions(self.arm64(), ANSWERS, self.amd64, ANSWERS)
        note("the session with `g`: %d rotation steps, %d trace bytes, the same on arm64 and "
             "amd64" % (steps, len(trace)))

    def test_closing_the_window_ends_with_status_0_and_the_trace_whole(self):
        v = self.arm64()
        written = v.wait_settled()
        v.close_window()
        self.assertEqual(v.wait_exit(30), 0)
        self.assertEqual(v.stdout(), written)
        self.assertEqual(written, self.start_trace)
        self.assertEqual(v.stderr(), b"")

    def test_failures_end_as_on_amd64(self):
        no_display = dict(os.environ)
        no_display.pop("DISPLAY", None)
        cases = [
            # name, standard input, whether it is closed before the key, the key, environment
            ("bad console input", b"0\n1e39\n", False, "g", None),
            ("end of the console input", b"0.5\n", True, "g", None),
            ("no window to be had", None, False, None, no_display),
        ]
        for name, stdin_data, close_stdin, key, env in cases:
            with self.subTest(name):
                results = []
                for program in (self.launcher, Builds.amd64_cub):
                    v = self.viewer(program, stdin_data=stdin_data, env=env, start=False)
                    if key is None:
                        v.env.pop("DISPLAY", None)
                        v.launch()
                    else:
                        v.start(timeout=60)
                        focus(v)
                        v.wait_settled()
                        if close_stdin:
                            v.proc.stdin.close()
                        v.key(key)
                    results.append((v.wait_exit(60), v.stdout(), v.stderr()))
                arm64, amd64 = results
                self.assertEqual(arm64[0], 1)
                # The failure's message ends what the program writes on standard error.
                lines = arm64[2].split(b"\n")
                self.assertEqual(lines[-1], b"", arm64[2])
                self.assertTrue(len(lines) >= 2 and lines[-2].startswith(b"cub: "), arm64[2])
                self.assertEqual(arm64, amd64)

    def test_the_arm64_fake_and_rasteriser_agree_with_the_amd64_ones(self):
        keys = [code for _, code in random_session(SESSIONS + 1)] + [ord("S")]
        fake = arm64_tool("tests", "e2e", "cub_sessio_falsa")
        for name, args, stdin_data in (("start-up", [], b""),
                                       ("random presses", [str(k) for k in keys], b""),
                                       ("a rotation", ["103", "97@1250", "83"], ANSWERS)):
            with self.subTest(name):
                runs = [subprocess.run(cmd + args, input=stdin_data, stdout=subprocess.PIPE,
                                       stderr=subprocess.PIPE, timeout=120)
                        for cmd in (emulated(fake), [config.fake_session])]
                arm64, amd64 = runs
                self.assertEqual(arm64.returncode, amd64.returncode)
                self.assertEqual(arm64.stdout, amd64.stdout,
                                 self.first_difference(arm64.stdout, amd64.stdout))
                self.assertEqual(arm64.stderr, amd64.stderr)  # every DrawLine call
        calls = "".join("%d %d %d %d %d\n" % c for c in self.start_calls)
        dump = subprocess.run(emulated(arm64_tool("tests", "e2e", "cub_raster_dump")),
                              input=calls.encode(), stdout=subprocess.PIPE, check=True,
                              timeout=120)
        self.assertEqual(parse_ppm(dump.stdout), picture_of_calls(self.start_calls))

    def test_the_long_random_session_writes_the_same_trace_bytes_on_both(self):
        results = {}
        for arch, cmd in (("arm64", emulated(arm64_tool("tests", "viewer",
                                                        "viewer_test_sessio_llarga"))),
                          ("amd64", [linux_tool("tests", "viewer",
                                                "viewer_test_sessio_llarga")])):
            results[arch] = long_session_trace(self.tmp.name, arch, cmd)
        for arch, (size, digest) in results.items():
            note("long session on %s: %d bytes, sha256 %s" % (arch, size, digest))
        self.assertGreater(results["amd64"][0], 0)
        self.assertEqual(results["arm64"], results["amd64"])


def long_session_trace(directory, arch, cmd):
    """Runs the long session test program with its trace copied into a pipe, read here as it
    comes (the whole trace is some hundreds of megabytes). Returns its size and SHA-256."""
    fifo = os.path.join(directory, "llarga-" + arch)
    os.mkfifo(fifo)
    got = {}

    def read():
        h = hashlib.sha256()
        size = 0
        with open(fifo, "rb") as f:
            while True:
                chunk = f.read(1 << 20)
                if not chunk:
                    break
                h.update(chunk)
                size += len(chunk)
        got["result"] = (size, h.hexdigest())

    reader = threading.Thread(target=read, daemon=True)
    reader.start()
    env = dict(os.environ)
    env["CUB_SESSIO_TRACA"] = fifo
    env.pop("CUB_SESSIO_ORDRES", None)  # the whole session
    r = subprocess.run(cmd, env=env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                       timeout=1500)
    if r.returncode != 0:
        # The reader may still wait for a writer that never came.
        with open(fifo, "wb"):
            pass
    reader.join(60)
    assert r.returncode == 0, "the long session failed on %s:\n%s" % (arch, r.stdout.decode())
    return got["result"]


if __name__ == "__main__":
    read_own_options()
    arnes.main()
