"""Display servers that take the connection and then never answer: a Unix socket that accepts
and reads nothing, or a proxy to a real X server that passes on the set-up reply and nothing
after it (or closes the connection there); and the same socket answering at once with given
bytes, or closing. Each runs on daemon threads until stopped."""

import os
import socket
import struct
import threading


class StallingServer:
    """Listens on the Unix socket path. With forward_to (another server's socket path) each
    connection is passed on to it, and the server's answer only up to the end of its set-up
    reply; without, nothing is ever answered."""

    def __init__(self, path=None, forward_to=None, close_after_setup=False, answer=None):
        """path None: an X display's socket, on the first number from 600 that none holds
        (self.display names it once started). close_after_setup: the proxy closes the
        connection once the set-up reply is passed on, as a server lost during the start.
        answer: bytes sent on each connection as soon as the client has written anything, then
        closed; b"" closes it at once."""
        self.path = path
        self.answer = answer
        self.display = None
        self.forward_to = forward_to
        self.close_after_setup = close_after_setup
        self.held = []
        self.sock = None

    def __enter__(self):
        return self.start()

    def __exit__(self, *exc):
        self.stop()

    def start(self):
        self.sock = socket.socket(socket.AF_UNIX)
        if self.path is not None:
            self.sock.bind(self.path)
        else:
            os.makedirs("/tmp/.X11-unix", exist_ok=True)
            for n in range(600, 700):
                # A bound path is never taken over: another run's server may hold it.
                try:
                    self.sock.bind("/tmp/.X11-unix/X%d" % n)
                except OSError:
                    continue
                self.path, self.display = "/tmp/.X11-unix/X%d" % n, ":%d" % n
                break
            else:
                raise RuntimeError("no free X display number in 600..699")
        self.sock.listen(16)
        threading.Thread(target=self._accept, daemon=True).start()
        return self

    def stop(self):
        for s in self.held:
            s.close()
        self.held = []
        if self.sock is not None:
            self.sock.close()
            self.sock = None
            os.unlink(self.path)

    def _accept(self):
        while True:
            try:
                c, _ = self.sock.accept()
            except OSError:
                return
            if self.answer == b"":
                c.close()
                continue
            self.held.append(c)
            if self.answer is not None:
                threading.Thread(target=self._answer, args=(c,), daemon=True).start()
            elif self.forward_to is not None:
                s = socket.socket(socket.AF_UNIX)
                s.connect(self.forward_to)
                self.held.append(s)
                threading.Thread(target=self._pass, args=(c, s), daemon=True).start()
                threading.Thread(target=self._set_up_only, args=(s, c), daemon=True).start()

    def _answer(self, c):
        try:
            c.recv(65536)
            c.sendall(self.answer)
            c.shutdown(socket.SHUT_RDWR)
        except OSError:
            return

    @staticmethod
    def _pass(src, dst):
        try:
            while True:
                data = src.recv(65536)
                if not data:
                    return
                dst.sendall(data)
        except OSError:
            return

    @staticmethod
    def _read(src, n):
        data = b""
        while len(data) < n:
            chunk = src.recv(n - len(data))
            if not chunk:
                raise OSError("closed")
            data += chunk
        return data

    def _set_up_only(self, src, dst):
        # The set-up reply: 8 bytes, the last two of them the length of the rest in 4-byte
        # units. What comes after is read and dropped.
        try:
            head = self._read(src, 8)
            (words,) = struct.unpack("=H", head[6:8])
            dst.sendall(head + self._read(src, 4 * words))
            if self.close_after_setup:
                dst.shutdown(socket.SHUT_RDWR)
                return
            while src.recv(65536):
                pass
        except OSError:
            return
