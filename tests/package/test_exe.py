"""cub.exe as a Windows user meets it. Its resources, read back from the file with wrestool and
icotool: the icon group with every size from 16 to 256 pixels, the version information
(product, version, copyright, licence) and the manifest (Windows 10 and 11, per-monitor DPI
awareness). And, under Wine on a terminal of the test's own, its console: as the only process
of its console (a double-click's case) a failure's message stays until Enter is pressed and a
normal end closes at once; started from a shell on that console, a failure ends at once.

    python3 test_exe.py --cub cub.exe --wine WINE_SH --wine-prefix DIR
"""

import argparse
import os
import pty
import re
import select
import shutil
import signal
import struct
import subprocess
import tempfile
import time
import unittest
import xml.etree.ElementTree as ET

from paquet_comu import run_tests, start_xvfb


class Config:
    cub = None
    wine = None
    prefix = None


config = Config()
VERSION = None  # the project's, from the top CMakeLists.txt


def resource(type_, name="1"):
    """The raw bytes of one resource of cub.exe."""
    return subprocess.run(["wrestool", "-x", "--raw", f"--type={type_}", f"--name={name}",
                           config.cub], capture_output=True, check=True).stdout


def version_info(data):
    """VS_VERSIONINFO: the fixed part's file and product versions, and every string value."""
    strings = {}
    fixed = {}

    def block(off, depth):
        length, value_length, kind = struct.unpack_from("<HHH", data, off)
        end = off + length
        key_end = off + 6
        while data[key_end:key_end + 2] != b"\0\0":
            key_end += 2
        key = data[off + 6:key_end].decode("utf-16-le")
        pos = (key_end + 2 + 3) & ~3
        if depth == 0:
            sig, _, fms, fls, pms, pls = struct.unpack_from("<6I", data, pos)
            fixed.update(signature=sig, file=(fms >> 16, fms & 0xFFFF, fls >> 16, fls & 0xFFFF),
                         product=(pms >> 16, pms & 0xFFFF, pls >> 16, pls & 0xFFFF))
        elif kind == 1 and value_length:
            strings[key] = data[pos:pos + 2 * value_length].decode("utf-16-le").rstrip("\0")
        pos += value_length * (2 if kind == 1 else 1)
        pos = (pos + 3) & ~3
        while depth < 3 and pos < end:
            pos = (block(pos, depth + 1) + 3) & ~3
        return end

    block(0, 0)
    return fixed, strings


class Resources(unittest.TestCase):
    def test_icon_group_holds_every_size_from_16_to_256(self):
        with tempfile.TemporaryDirectory() as d:
            ico = os.path.join(d, "cub.ico")
            # The group (type 14) with its icons, as an .ico file.
            with open(ico, "wb") as f:
                f.write(subprocess.run(["wrestool", "-x", "--type=14", "--name=1", config.cub],
                                       capture_output=True, check=True).stdout)
            listing = subprocess.run(["icotool", "-l", ico], capture_output=True, text=True,
                                     check=True).stdout
        sizes = sorted({int(w) for w, h in re.findall(r"--width=(\d+) --height=(\d+)", listing)
                        if w == h})
        self.assertEqual(sizes, [16, 24, 32, 48, 64, 128, 256], listing)
        self.assertNotIn("--bit-depth=8 ", listing)  # full colour with alpha, not a palette

    def test_version_information_names_product_version_copyright_and_licence(self):
        fixed, strings = version_info(resource(16))
        self.assertEqual(fixed["signature"], 0xFEEF04BD)
        parts = tuple(int(p) for p in VERSION.split(".")) + (0, 0, 0)
        self.assertEqual(fixed["file"], parts[:4])
        self.assertEqual(fixed["product"], parts[:4])
        cases = [("ProductName", "cub"), ("ProductVersion", VERSION), ("FileVersion", VERSION),
                 ("OriginalFilename", "cub.exe"),
                 ("LegalCopyright", "Copyright (c) 2026 the cub developers")]
        for key, value in cases:
            with self.subTest(key):
                self.assertEqual(strings.get(key), value)
        self.assertIn("MIT licence", strings.get("Comments", ""))

    def test_manifest_names_windows_10_and_11_and_per_monitor_awareness(self):
        root = ET.fromstring(resource(24))
        ns = {"c": "urn:schemas-microsoft-com:compatibility.v1",
              "a3": "urn:schemas-microsoft-com:asm.v3",
              "w16": "http://schemas.microsoft.com/SMI/2016/WindowsSettings",
              "w05": "http://schemas.microsoft.com/SMI/2005/WindowsSettings"}
        oses = [e.get("Id") for e in root.iterfind(".//c:supportedOS", ns)]
        self.assertEqual(oses, ["{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"])
        self.assertEqual(root.findtext(".//w16:dpiAwareness", namespaces=ns), "PerMonitorV2")
        self.assertEqual(root.findtext(".//w05:dpiAware", namespaces=ns), "true/pm")
        level = root.find(".//a3:requestedExecutionLevel", ns)
        self.assertEqual(level.get("level"), "asInvoker")


# Wine's console draws with these; it moves the cursor right for blanks.
ESCAPE = re.compile(rb"\x1b\[[0-9;?]*[A-Za-z]")
RIGHT = re.compile(rb"\x1b\[(\d*)C")


class OwnConsole(unittest.TestCase):
    """cub.exe under Wine on a pseudo-terminal: Wine gives it a console that it alone is on, as
    Explorer's double-click does; through `cmd /c` the shell is on it too."""

    @classmethod
    def setUpClass(cls):
        cls.xvfb = None
        if not shutil.which("Xvfb") or not shutil.which("xdotool"):
            raise unittest.SkipTest("needs Xvfb and xdotool")
        cls.xvfb, cls.display = start_xvfb()
        # Wine's desktop process takes the display it is started with for the server's life.
        cls.env = dict(os.environ, WINEPREFIX=config.prefix, WINEDEBUG="-all",
                       DISPLAY=cls.display)
        subprocess.run(["/usr/lib/wine/wineserver", "-k"], env=cls.env,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        subprocess.run([config.wine, "wineboot"], env=cls.env, stdin=subprocess.DEVNULL,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True,
                       timeout=180)

    @classmethod
    def tearDownClass(cls):
        subprocess.run(["/usr/lib/wine/wineserver", "-k"], env=cls.env,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        if cls.xvfb:
            cls.xvfb.kill()
            cls.xvfb.wait()

    def start(self, args, full_stdout=False, stdout_path=None):
        """Starts args under Wine on a new terminal, standard output on it too, or on
        /dev/full (the trace cannot be written: a failure with its message), or on the file
        stdout_path."""
        env = self.env
        pid, fd = pty.fork()
        if pid == 0:
            if full_stdout:
                os.dup2(os.open("/dev/full", os.O_WRONLY), 1)
            if stdout_path:
                os.dup2(os.open(stdout_path, os.O_WRONLY | os.O_CREAT | os.O_TRUNC, 0o644), 1)
            os.execve(config.wine, [config.wine] + args, env)
        self.addCleanup(self.end, pid, fd)
        self.out = b""
        return pid, fd

    def end(self, pid, fd):
        try:
            os.kill(pid, signal.SIGKILL)
            os.waitpid(pid, 0)
        except (ProcessLookupError, ChildProcessError):
            pass
        os.close(fd)

    def pump(self, fd, seconds, until=None):
        """Reads the terminal for the seconds given, or until until(text) holds."""
        end = time.monotonic() + seconds
        while time.monotonic() < end:
            if until and until(self.text()):
                return True
            r, _, _ = select.select([fd], [], [], 0.05)
            if r:
                try:
                    self.out += os.read(fd, 4096)
                except OSError:
                    break
        return bool(until and until(self.text()))

    def text(self):
        text = RIGHT.sub(lambda m: b" " * int(m.group(1) or 1), self.out)
        return ESCAPE.sub(b"", text).decode(errors="replace")

    def wait_exit(self, pid, fd, seconds):
        """The exit status, or None if the process still runs after the seconds given."""
        end = time.monotonic() + seconds
        while time.monotonic() < end:
            done, status = os.waitpid(pid, os.WNOHANG)
            if done:
                return os.waitstatus_to_exitcode(status)
            self.pump(fd, 0.05)
        return None

    def test_a_failure_on_its_own_console_waits_for_enter(self):
        pid, fd = self.start([config.cub], full_stdout=True)
        self.assertTrue(self.pump(fd, 60, lambda t: "Press Enter" in t), self.text())
        self.assertIn("cub: cannot write the console output", self.text())
        self.assertIsNone(self.wait_exit(pid, fd, 2), "ended without waiting: " + self.text())
        os.write(fd, b"\r")
        self.assertEqual(self.wait_exit(pid, fd, 10), 1, self.text())

    def test_a_failure_from_a_shell_on_the_console_ends_at_once(self):
        pid, fd = self.start(["cmd", "/c", config.cub], full_stdout=True)
        status = self.wait_exit(pid, fd, 60)
        self.assertEqual(status, 1, self.text())
        self.assertIn("cub: cannot write the console output", self.text())
        self.assertNotIn("Press Enter", self.text())

    def window(self, fd):
        """Waits for the program's window and gives it the focus."""
        env = dict(os.environ, DISPLAY=self.display)
        deadline = time.monotonic() + 60
        wid = None
        while wid is None and time.monotonic() < deadline:
            ids = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^cub$"],
                                 env=env, capture_output=True, text=True).stdout.split()
            wid = ids[0] if ids else None
            self.pump(fd, 0.1)
        self.assertIsNotNone(wid, self.text())
        subprocess.run(["xdotool", "windowfocus", "--sync", wid], env=env, check=True)
        return env

    def test_a_normal_end_on_its_own_console_closes_at_once(self):
        pid, fd = self.start([config.cub])
        env = self.window(fd)
        subprocess.run(["xdotool", "key", "S"], env=env, check=True)
        self.assertEqual(self.wait_exit(pid, fd, 10), 0, self.text())
        self.assertNotIn("Press Enter", self.text())

    def test_with_the_trace_in_a_file_the_prompts_show_on_the_console(self):
        # A zero direction: the dialogue and its refusal, and no step.
        trace = os.path.join(config.prefix, "..", "trace-prompts.txt")
        pid, fd = self.start([config.cub], stdout_path=trace)
        env = self.window(fd)
        subprocess.run(["xdotool", "key", "g"], env=env, check=True)
        self.assertTrue(self.pump(fd, 30, lambda t: "Introdueix les x's:" in t), self.text())
        os.write(fd, b"0.5 0.5 0.5 0 0 0 0.6\r")
        refusal = "El vector de rotacio no pot ser zero: el cub no gira"
        self.assertTrue(self.pump(fd, 30, lambda t: refusal in t), self.text())
        subprocess.run(["xdotool", "key", "S"], env=env, check=True)
        self.assertEqual(self.wait_exit(pid, fd, 10), 0, self.text())
        for prompt in ("Rotacio cub:Introdueix el punt de rotacio del cub:",
                       "Introdueix el vector de rotacio del cub:", "Intrkodueix les x's:",
                       "Introdueix angle rotacio"):
            self.assertIn(prompt, self.text())
        self.assertNotIn("CHIVATO", self.text())  # the trace stays in the file
        with open(trace, "rb") as f:
            out = f.read()
        self.assertIn(b"CHIVATO", out)
        self.assertTrue(out.endswith(refusal.encode() + b"\n"), out[-120:])

    def test_slash_question_mark_is_help(self):
        pid, fd = self.start([config.cub, "/?"])
        self.assertEqual(self.wait_exit(pid, fd, 60), 0, self.text())
        self.assertIn("usage: cub", self.text())
        self.assertIn("README.txt", self.text())


if __name__ == "__main__":
    p = argparse.ArgumentParser(add_help=False)
    p.add_argument("--cub", required=True)
    p.add_argument("--wine", required=True)
    p.add_argument("--wine-prefix", required=True)
    known, rest = p.parse_known_args()
    config.cub = os.path.abspath(known.cub)
    config.wine = os.path.abspath(known.wine)
    config.prefix = os.path.abspath(known.wine_prefix)
    top = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "CMakeLists.txt")
    with open(top) as f:
        VERSION = re.search(r"project\(cub VERSION (\S+)", f.read()).group(1)
    run_tests(rest)
