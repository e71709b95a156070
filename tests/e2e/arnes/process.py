"""The processes the harness starts: ending one (or its whole process group, for a program
started in a session of its own), and the with block that starts a server and stops it."""

import os
import signal
import subprocess


def _send(proc, sig, group):
    try:
        if group:
            os.killpg(proc.pid, sig)
        else:
            proc.send_signal(sig)
    except ProcessLookupError:
        pass  # it ended between the poll and the signal


def cpu_seconds(pid):
    """The CPU time process pid has used so far, all its threads, user and system, in whole
    clock ticks."""
    with open("/proc/%d/stat" % pid) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def kill(proc, group=False):
    """Ends proc (its process group when group) with SIGKILL, as a crash would, and reaps it;
    nothing when it is None or has ended."""
    if proc is not None and proc.poll() is None:
        _send(proc, signal.SIGKILL, group)
        proc.wait()


def terminate(proc, group=False, grace=5):
    """Asks proc (its process group when group) to end with SIGTERM, and kills it when it has
    not ended after grace seconds; reaps it. Nothing when it is None or has ended."""
    if proc is None or proc.poll() is not None:
        return
    _send(proc, signal.SIGTERM, group)
    try:
        proc.wait(grace)
    except subprocess.TimeoutExpired:
        kill(proc, group)


class Started:
    """A server that a with block starts on entering and stops on leaving: start() and stop()
    are the subclass's."""

    def __enter__(self):
        self.start()
        return self

    def __exit__(self, *exc):
        self.stop()
