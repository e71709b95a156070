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

    def __init__(self, path=None, forward_to=None, answer=None, close_after_setup=False):
        """path None: an X display's sockets, on the first number from 600 whose socket file and
        abstract socket none holds (self.display names it once started). Xlib tries the
        abstract one first, and abstract sockets belong to the network namespace, not the file
        system: a number whose abstract socket another server holds (from outside a chroot,
        say) would reach that server instead. answer: bytes sent on each connection as soon as
        the client has written anything, then closed; b"" closes it at once.
        close_after_setup: the proxy closes the connection once the set-up reply is passed on,
        as a server lost during the start."""
        self.path = path
        self.answer = answer
        self.display = None
        self.forward_to = forward_to
        self.close_after_setup = close_after_setup
        self.held = []
        self.sock = None
        self.abstract = None

    def __enter__(self):
        return self.start()

    def __exit__(self, *exc):
        self.stop()

    def start(self):
        if self.path is not None:
            self.sock = socket.socket(socket.AF_UNIX)
            self.sock.bind(self.path)
        else:
            os.makedirs("/tmp/.X11-unix", exist_ok=True)
            for n in range(600, 700):
                # A bound name is never taken over: another run's server may hold it.
                path = "/tmp/.X11-unix/X%d" % n
                abstract = socket.socket(socket.AF_UNIX)
                try:
                    abstract.bind("\0" + path)
                except OSError:
                    abstract.close()
                    continue
                sock = socket.socket(socket.AF_UNIX)
                try:
                    sock.bind(path)
                except OSError:
                    sock.close()
                    abstract.close()
                    continue
                self.sock, self.abstract = sock, abstract
                self.path, self.display = path, ":%d" % n
                break
            else:
                raise RuntimeError("no free X display number in 600..699")
        for s in (self.sock, self.abstract):
            if s is not None:
                s.listen(16)
                threading.Thread(target=self._accept, args=(s,), daemon=True).start()
        return self

    def stop(self):
        for s in self.held:
            s.close()
        self.held = []
        if self.abstract is not None:
            self.abstract.close()
            self.abstract = None
        if self.sock is not None:
            self.sock.close()
            self.sock = None
            os.unlink(self.path)

    def _accept(self, listening):
        while True:
            try:
                c, _ = listening.accept()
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
