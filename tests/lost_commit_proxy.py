"""A proxy on a Unix socket between the program and the throw-away server that loses the reply
to a commit: it forwards everything, except that for the first calls of zelvora.record_event
it lets the server run and commit the call, then closes the program's connection before the
reply reaches it, as a network that fails right after COMMIT would. It can also go silent
(stall), forwarding nothing and closing nothing, until it resumes."""

import os
import socket
import struct
import tempfile
import threading


class LostCommitProxy:
    def __init__(self, server_socket_folder, port, losses=1):
        self.folder = tempfile.mkdtemp(prefix="zelvora-proxy-")
        self.path = os.path.join(self.folder, f".s.PGSQL.{port}")
        self.target = os.path.join(server_socket_folder, f".s.PGSQL.{port}")
        self.losses = losses
        self.lost = 0
        # Cleared while the network is silent: nothing goes through, nothing is closed.
        self.flowing = threading.Event()
        self.flowing.set()
        self.lock = threading.Lock()
        self.listener = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        self.listener.bind(self.path)
        self.listener.listen(8)
        threading.Thread(target=self._accept, daemon=True).start()

    def _accept(self):
        while True:
            try:
                client, _ = self.listener.accept()
            except OSError:
                return
            server = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
            server.connect(self.target)
            Connection(self, client, server).start()

    def take_loss(self):
        with self.lock:
            if self.lost >= self.losses:
                return False
            self.lost += 1
            return True

    def stall(self):
        """From now on forwards nothing either way and closes nothing, as a network that goes
        silent without a reset."""
        self.flowing.clear()

    def resume(self):
        self.flowing.set()

    def close(self):
        self.flowing.set()
        self.listener.close()


def read_exactly(sock, count):
    data = b""
    while len(data) < count:
        chunk = sock.recv(count - len(data))
        if not chunk:
            raise ConnectionError
        data += chunk
    return data


class Connection:
    def __init__(self, proxy, client, server):
        self.proxy = proxy
        self.client = client
        self.server = server
        self.statements = set()
        self.losing = threading.Event()

    def start(self):
        threading.Thread(target=self._from_client, daemon=True).start()
        threading.Thread(target=self._from_server, daemon=True).start()

    def _close(self):
        for sock in (self.client, self.server):
            try:
                sock.shutdown(socket.SHUT_RDWR)
            except OSError:
                pass
            sock.close()

    def _from_client(self):
        try:
            # The start-up message has no type byte.
            length = read_exactly(self.client, 4)
            startup = length + read_exactly(self.client, struct.unpack("!I", length)[0] - 4)
            self.proxy.flowing.wait()
            self.server.sendall(startup)
            while True:
                kind = read_exactly(self.client, 1)
                length = read_exactly(self.client, 4)
                body = read_exactly(self.client, struct.unpack("!I", length)[0] - 4)
                if self._is_record_call(kind, body) and self.proxy.take_loss():
                    self.losing.set()
                self.proxy.flowing.wait()
                self.server.sendall(kind + length + body)
        except (ConnectionError, OSError):
            self._close()

    def _is_record_call(self, kind, body):
        if kind not in (b"Q", b"P", b"B"):
            return False
        text = body.decode("utf-8", "replace")
        if "record_event" in text:
            # A statement prepared by name: its EXECUTE is the call.
            words = text.split()
            if len(words) > 1 and words[0].upper() == "PREPARE":
                self.statements.add(words[1])
                return False
            return kind != b"P"
        words = text.split()
        return len(words) > 1 and words[0].upper() == "EXECUTE" and words[1] in self.statements

    def _from_server(self):
        try:
            while True:
                kind = read_exactly(self.server, 1)
                length = read_exactly(self.server, 4)
                body = read_exactly(self.server, struct.unpack("!I", length)[0] - 4)
                if self.losing.is_set():
                    # The call has run and committed once the server is ready again: the
                    # reply is dropped with the connection.
                    if kind == b"Z":
                        self._close()
                        return
                    continue
                self.proxy.flowing.wait()
                self.client.sendall(kind + length + body)
        except (ConnectionError, OSError):
            self._close()
