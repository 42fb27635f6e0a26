"""A poor link between two PCs of an end-to-end test: a UDP socket of its own that
passes every datagram from the second PC to the first (given by its port on
127.0.0.1) and back, dropping a seeded share of them each way, each datagram lost
or not on its own draw, as a lossy wireless link does. The second PC connects to the
relay's port in place of the first's.

It receives on every local address (the first PC answers to the address it knows
this host by) and sends only to 127.0.0.1.
"""
import random
import socket
import threading

FIRST_PORT = 1600  # the relay's port is the first free one from here up


class LossyRelay:
    def __init__(self, first_port, loss=0.0, seed=26):
        self.first = ("127.0.0.1", first_port)
        self.second = None  # learnt from the first datagram that is not the first PC's
        self.loss = [loss, loss]  # towards the first PC, towards the second
        self.draws = [random.Random(seed), random.Random(seed + 1)]
        self.counts = [[0, 0], [0, 0]]  # [way][dropped]
        self.lock = threading.Lock()
        self.sock = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        self.port = None
        for p in range(FIRST_PORT, FIRST_PORT + 100):
            try:
                self.sock.bind(("", p))
                self.port = p
                break
            except OSError:
                continue
        if self.port is None:
            raise OSError("no free port for the relay")
        self.sock.settimeout(0.05)
        self.stopping = False
        self.thread = threading.Thread(target=self._run, daemon=True)
        self.thread.start()

    def set_loss(self, share):
        with self.lock:
            self.loss = [share, share]

    def dropped(self):
        with self.lock:
            return self.counts[0][1] + self.counts[1][1]

    def passed(self):
        with self.lock:
            return self.counts[0][0] + self.counts[1][0]

    def close(self):
        self.stopping = True
        self.thread.join(timeout=5)
        self.sock.close()

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()

    def _run(self):
        while not self.stopping:
            try:
                data, (_, port) = self.sock.recvfrom(65536)
            except socket.timeout:
                continue
            except OSError:
                return
            if port == self.first[1]:
                way, to = 1, self.second
            else:
                self.second = ("127.0.0.1", port)
                way, to = 0, self.first
            with self.lock:
                lost = self.draws[way].random() < self.loss[way]
                self.counts[way][1 if lost else 0] += 1
            if not lost and to is not None:
                self.sock.sendto(data, to)
