"""The end-to-end harness: real vantrell.exe and democlient.exe processes under Wine
on a virtual X display of their own, keys typed with xdotool, and what every demo
window received read back from its log.

One Desktop is one run: its own Xvfb display, a work folder with its own copy of
vantrell.exe (the settings file lives beside the program), and every process it
starts. Leaving the `with` block always ends them all, and the Wine server of the
prefix (the end-to-end prefixes belong to these tests, which run one at a time).
Several Desktops at once, each on a Wine prefix of its own, are several PCs; several
prefixes on one PC are Desktops that share one display.
Every wait has a deadline; nothing waits for ever.

The machines are small and often busy (a game at full load is the normal case):
every step waits for its condition rather than for a fixed time, with bounds far
above what an idle machine needs, and a wait that runs out says what it saw. A
click waits until the window took it and holds the keyboard focus (as its own log
says); each typed key waits until the window typed into got it from the system.
"""
import contextlib
import ctypes
import fcntl
import os
import re
import shutil
import signal
import subprocess
import sys
import time

GAME_TITLE = "World of Warcraft"
# Bounds of the waits: generous, since a loaded machine may be many times slower.
START_WAIT_S = 180   # a Wine process to start, a window to be mapped, the engine to bind its port
CLONES_WAIT_S = 120  # the engine to list the windows
INPUT_WAIT_S = 60    # a click or a key to reach a window, the engine's copies to reach the others
CLIENT_W, CLIENT_H = 400, 300
CLIENT_Y = 40
KEY_GAP_S = 0.12  # between key events: well above the engine's 40 ms key-down thinning

WM_KEYDOWN, WM_KEYUP, WM_SYSKEYDOWN, WM_SYSKEYUP = 0x100, 0x101, 0x104, 0x105
WM_ACTIVATE, WM_SETFOCUS, WM_KILLFOCUS, WM_LBUTTONUP = 0x006, 0x007, 0x008, 0x202
KEY_MESSAGES = (WM_KEYDOWN, WM_KEYUP, WM_SYSKEYDOWN, WM_SYSKEYUP)
DOWN_MESSAGES = (WM_KEYDOWN, WM_SYSKEYDOWN)

# The title once the engine has bound its port: "vantrell v1.9x    ( address : port )".
TITLE_LINE = re.compile(r"^title: vantrell v1\.9x {4}\( [0-9.]+ : (\d+) \)")
CLONE_LINE = re.compile(r"^clone (added|removed): id=(\d+) hwnd=([0-9a-f]+) kind=(\d+)$")
# Clone kinds: a window of this PC, a peer PC, a window of a peer PC, a PC that asks to link.
KIND_WINDOW, KIND_PEER, KIND_PEER_WINDOW, KIND_REQUEST = 1, 2, 4, 8
GRID = 100  # the main dialog's clone list
LOG_LINE = re.compile(
    r"^(\d+) (\w+) msg=([0-9a-f]+) w=([0-9a-f]+) l=([0-9a-f]+) shift=(\d) ctrl=(\d) alt=(\d)$")


TEST_LIMIT_S = 540  # below CTest's limit, so that a stuck test still cleans up after itself


class Failure(Exception):
    pass


class Skipped(Exception):
    """The test cannot run on this machine (it says why); CTest counts it as skipped."""


SKIPPED_EXIT = 77  # the tests' SKIP_RETURN_CODE


def _die_with_parent():
    # Runs in the child before exec: when this test process dies, however it dies,
    # the child is killed too (Xvfb and every Wine process), so nothing outlives it.
    PR_SET_PDEATHSIG = 1
    ctypes.CDLL("libc.so.6", use_errno=True).prctl(PR_SET_PDEATHSIG, signal.SIGKILL)


def check(condition, message):
    if not condition:
        raise Failure(message)


def say(*parts):
    print("[e2e]", *parts, flush=True)


class Message:
    """One line of a democlient log."""

    def __init__(self, m):
        self.time_us = int(m.group(1))
        self.name = m.group(2)
        self.message = int(m.group(3), 16)
        self.wparam = int(m.group(4), 16)
        self.lparam = int(m.group(5), 16)
        self.shift, self.ctrl, self.alt = (m.group(6) == "1", m.group(7) == "1", m.group(8) == "1")

    @property
    def is_key(self):
        return self.message in KEY_MESSAGES

    @property
    def is_down(self):
        return self.message in DOWN_MESSAGES

    @property
    def scan(self):
        return (self.lparam >> 16) & 0xFF

    def __repr__(self):
        return f"{self.name}(vk={self.wparam:#04x}, l={self.lparam:08x}, shift={int(self.shift)})"


class Client:
    """One democlient.exe window."""

    def __init__(self, desktop, index, title, log, x, proc):
        self.desktop, self.index, self.title, self.log, self.x, self.proc = desktop, index, title, log, x, proc
        self.xid = None  # the X window, found once it is mapped
        self.hwnd = None

    def lines(self):
        try:
            with open(self.log, "r", errors="replace") as f:
                return f.read().splitlines()
        except FileNotFoundError:
            return []

    def messages(self, since_us=0):
        out = []
        for line in self.lines():
            m = LOG_LINE.match(line)
            if m:
                msg = Message(m)
                if msg.time_us >= since_us:
                    out.append(msg)
        return out

    def keys(self, since_us=0):
        return [m for m in self.messages(since_us) if m.is_key]

    def ended(self):
        return "end" in self.lines()

    def running(self):
        return self.proc.poll() is None and not self.ended()

    def has_focus(self):
        """Whether the window is the active window and holds the keyboard focus, by the
        last activation and focus lines of its log."""
        active = focus = False
        for m in self.messages():
            if m.message == WM_ACTIVATE:
                active = m.wparam != 0
            elif m.message in (WM_SETFOCUS, WM_KILLFOCUS):
                focus = m.message == WM_SETFOCUS
        return active and focus

    def took_click(self, since_us):
        return any(m.message == WM_LBUTTONUP for m in self.messages(since_us))

    def client_area(self):
        """(x, y, width, height) of the client area on the screen, from the log's last
        client line; None before there is one."""
        for line in reversed(self.lines()):
            m = re.match(r"client x=(-?\d+) y=(-?\d+) w=(\d+) h=(\d+)$", line)
            if m:
                return tuple(int(v) for v in m.groups())
        return None

    def errors(self):
        """What the client (or Wine starting it) wrote to its standard error."""
        try:
            with open(self.log + ".err", "r", errors="replace") as f:
                return f.read().strip()[-600:]
        except FileNotFoundError:
            return ""

    def describe(self, since_us=0):
        state = "running" if self.running() else f"ended (exit code {self.proc.poll()})"
        errors = f", its errors: {self.errors()!r}" if self.errors() else ""
        return (f"client {self.index}: {state}, focus={'yes' if self.has_focus() else 'no'}, "
                f"{len(self.keys(since_us))} key messages since, last lines {self.lines()[-4:]}{errors}")


class Vantrell:
    """One vantrell.exe with its standard output kept in a file."""

    def __init__(self, proc, out_path):
        self.proc, self.out_path = proc, out_path

    def lines(self):
        try:
            with open(self.out_path, "r", errors="replace") as f:
                return f.read().splitlines()
        except FileNotFoundError:
            return []

    def clone_lines(self, kind):
        return [l for l in self.lines() if l.startswith(f"clone {kind}:")]

    def running(self):
        return self.proc.poll() is None

    def port(self):
        """The UDP port the engine bound, from its title; None before that."""
        for line in self.lines():
            m = TITLE_LINE.match(line)
            if m:
                return int(m.group(1))
        return None

    def clones(self):
        """The clones in the engine's list now: {id: kind}, from the added and removed lines."""
        out = {}
        for line in self.lines():
            m = CLONE_LINE.match(line)
            if not m:
                continue
            if m.group(1) == "added":
                out[int(m.group(2))] = int(m.group(4))
            else:
                out.pop(int(m.group(2)), None)
        return out

    def clones_of_kind(self, kind):
        return sorted(i for i, k in self.clones().items() if k == kind)


class Namespace(contextlib.AbstractContextManager):
    """A network namespace the test makes itself, joined to this machine by a veth
    pair: a PC whose processes run in it (Desktop's netns) is a PC of another machine,
    at ns_address, and reaches this machine's PCs at host_address. Both are link-local
    addresses of a /30 of their own, so nothing leaves the pair. Needs root (CI runs
    the tests as root); otherwise the test is skipped."""

    def __init__(self):
        n = os.getpid()
        self.name = f"vantrell-e2e-{n}"
        self.host_if, self.ns_if = f"vth{n % 100000}", f"vtn{n % 100000}"
        base = f"169.254.{200 + n % 50}"
        self.host_address, self.ns_address = f"{base}.1", f"{base}.2"
        self.made = False

    def _ip(self, *args, inside=False):
        cmd = ["ip", "netns", "exec", self.name, "ip"] if inside else ["ip"]
        r = subprocess.run(cmd + list(args), capture_output=True, text=True, timeout=30)
        check(r.returncode == 0, f"ip {' '.join(args)} failed: {r.stderr.strip()}")

    def __enter__(self):
        if os.geteuid() != 0:
            raise Skipped("a network namespace needs root")
        if shutil.which("ip") is None:
            raise Failure("no ip command (iproute2) to make a network namespace with")
        try:
            self._ip("netns", "add", self.name)
            self.made = True
            self._ip("link", "add", self.host_if, "type", "veth", "peer", "name", self.ns_if)
            self._ip("link", "set", self.ns_if, "netns", self.name)
            self._ip("addr", "add", f"{self.host_address}/30", "dev", self.host_if)
            self._ip("link", "set", self.host_if, "up")
            self._ip("addr", "add", f"{self.ns_address}/30", "dev", self.ns_if, inside=True)
            self._ip("link", "set", self.ns_if, "up", inside=True)
            self._ip("link", "set", "lo", "up", inside=True)
        except BaseException:
            self.__exit__(None, None, None)
            raise
        return self

    def __exit__(self, *exc):
        # The namespace's end of the pair goes with it, and the pair with its end.
        subprocess.run(["ip", "link", "del", self.host_if], capture_output=True, timeout=30)
        if self.made:
            subprocess.run(["ip", "netns", "del", self.name], capture_output=True, timeout=30)
        return False


class Desktop(contextlib.AbstractContextManager):
    def __init__(self, name, prefix=None, screen_of=None, netns=None):
        """prefix: the Wine prefix of this desktop's processes (WINEPREFIX when not given);
        a second PC needs a prefix of its own, with its own Wine server. screen_of:
        another Desktop whose display this one shares (games in several prefixes on one
        screen); its windows then go beside the other's. netns: the network namespace
        its processes run in (their Wine server too, which owns their sockets)."""
        self.name = name
        self.netns = netns
        self.build = os.environ["VANTRELL_BUILD"]
        self.prefix = prefix or os.environ["WINEPREFIX"]
        self.work = os.path.join(self.build, "tests", "e2e", "work", name)
        self.bin = os.path.join(self.work, "bin")
        self.procs = []
        self.clients = []
        self.typed = None  # the demo window keys go to: the one clicked last
        self.xvfb = None
        self.display = None
        self.screen_of = screen_of
        # Where the next demo window goes on the screen, shared by the desktops on it.
        self.screen = screen_of.screen if screen_of else {"next_x": 10}
        self.lock = None
        self.env = None

    # ---- set-up and clean-up

    def __enter__(self):
        try:
            self._take_prefix()
            shutil.rmtree(self.work, ignore_errors=True)
            os.makedirs(self.bin)
            if self.screen_of:
                self.display = self.screen_of.display
            else:
                self._start_display()
            self.env = dict(os.environ, DISPLAY=self.display, WINEPREFIX=self.prefix, WINEDEBUG="-all",
                            WINEDLLOVERRIDES="mscoree,mshtml=")
            self._wine_server_down()
        except BaseException:
            # No __exit__ follows a failed __enter__: release what was taken here.
            self.__exit__(None, None, None)
            raise
        return self

    def __exit__(self, *exc):
        for p in self.procs:
            if p.poll() is None:
                with contextlib.suppress(ProcessLookupError):
                    p.kill()
        for p in self.procs:
            with contextlib.suppress(subprocess.TimeoutExpired):
                p.wait(timeout=10)
        if self.lock:
            self._wine_server_down()
        if self.xvfb and self.xvfb.poll() is None:
            self.xvfb.terminate()
            with contextlib.suppress(subprocess.TimeoutExpired):
                self.xvfb.wait(timeout=10)
        if self.lock:
            self.lock.close()
            self.lock = None
        return False

    def _take_prefix(self):
        # The prefix is shared by every end-to-end test: one at a time, also across
        # several CTest runs on the same build tree.
        lock = open(self.prefix + ".e2e-lock", "w")
        deadline = time.monotonic() + 900
        while True:
            try:
                fcntl.flock(lock, fcntl.LOCK_EX | fcntl.LOCK_NB)
                self.lock = lock  # only a holder of the lock touches the prefix's Wine server
                return
            except BlockingIOError:
                if time.monotonic() >= deadline:
                    lock.close()
                    raise Failure("the end-to-end prefix stayed busy")
                time.sleep(0.5)

    def _wine_server_down(self):
        env = dict(os.environ, WINEPREFIX=self.prefix)
        subprocess.run(["wineserver", "-k"], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                       timeout=30)
        subprocess.run(["wineserver", "-w"], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                       timeout=30)

    def _start_display(self):
        for n in range(140, 240):
            if os.path.exists(f"/tmp/.X{n}-lock") or os.path.exists(f"/tmp/.X11-unix/X{n}"):
                continue
            xvfb = subprocess.Popen(["Xvfb", f":{n}", "-screen", "0", "1280x1024x24", "-nolisten", "tcp"],
                                    stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                    preexec_fn=_die_with_parent)
            deadline = time.monotonic() + 10
            while time.monotonic() < deadline and xvfb.poll() is None:
                if os.path.exists(f"/tmp/.X11-unix/X{n}"):
                    self.xvfb, self.display = xvfb, f":{n}"
                    time.sleep(0.3)
                    return
                time.sleep(0.1)
            if xvfb.poll() is None:
                xvfb.kill()
                xvfb.wait()
        raise Failure("no free X display for Xvfb")

    # ---- files

    def install(self, sounds=True):
        """Copies vantrell.exe (and the sounds folder) into this run's own folder."""
        shutil.copy2(os.path.join(self.build, "app", "vantrell.exe"), self.bin)
        if sounds:
            shutil.copytree(os.path.join(self.build, "app", "sounds"), os.path.join(self.bin, "sounds"))

    @property
    def settings_path(self):
        return os.path.join(self.bin, "vantrell.ini")

    def write_settings(self, sections):
        """sections: {section: {key: value}} written as the settings file."""
        with open(self.settings_path, "w", newline="\r\n") as f:
            for section, values in sections.items():
                f.write(f"[{section}]\n")
                for k, v in values.items():
                    f.write(f"{k}={v}\n")

    def write_bytes(self, name, data):
        path = os.path.join(self.work, name)
        with open(path, "wb") as f:
            f.write(data)
        return path

    @staticmethod
    def windows_path(path):
        return "Z:" + path.replace("/", "\\")

    # ---- processes

    def _in_netns(self, cmd):
        return (["ip", "netns", "exec", self.netns] if self.netns else []) + cmd

    def _wine(self, args, stdout, stderr=subprocess.DEVNULL, env=None):
        p = subprocess.Popen(self._in_netns(["wine"] + args), env=env or self.env, stdout=stdout, stderr=stderr,
                             stdin=subprocess.DEVNULL, cwd=self.work, start_new_session=True,
                             preexec_fn=_die_with_parent)
        self.procs.append(p)
        return p

    def start_clients(self, count, title=GAME_TITLE, sizes=None):
        """count demo windows side by side; sizes: their (width, height), each
        CLIENT_W x CLIENT_H when not given."""
        clients = []
        exe = os.path.join(self.build, "app", "democlient.exe")
        sizes = sizes or [(CLIENT_W, CLIENT_H)] * count
        x = self.screen["next_x"]
        # One after the other: under Wine, two windows of different processes that
        # take the foreground at the same moment can both be told they are active,
        # and the one that is not then never takes the foreground on a click (its
        # thread thinks it has it), so the engine sees keys typed "into" another window.
        for i in range(count):
            w, h = sizes[i]
            log = os.path.join(self.work, f"client{i}.log")
            with open(log + ".err", "w") as err:
                p = self._wine([exe, title, self.windows_path(log), str(x), str(CLIENT_Y), str(w), str(h)],
                               stdout=subprocess.DEVNULL, stderr=err, env=dict(self.env, WINEDEBUG="-all,err+all"))
            c = Client(self, i, title, log, x, p)
            clients.append(c)
            x += w + 20
            self.screen["next_x"] = x
            # A client that ended never starts: say why at once instead of at the time-out.
            self.wait(lambda c=c: any(l.startswith("start ") for l in c.lines()) or c.proc.poll() is not None,
                      START_WAIT_S, f"client {c.index} to start", seen=lambda c=c: c.describe())
            check(any(l.startswith("start ") for l in c.lines()), f"client {c.index} did not start: {c.describe()}")
        for c in clients:
            start = next(l for l in c.lines() if l.startswith("start "))
            c.hwnd = int(re.search(r"hwnd=([0-9a-f]+)", start).group(1), 16)
        self._find_client_windows(clients)
        self.clients.extend(clients)
        return clients

    def _find_client_windows(self, clients):
        def found():
            ids = self.xdotool("search", "--name", f"^{re.escape(clients[0].title)}$", check_rc=False).split()
            for xid in ids:
                geo = self.xdotool("getwindowgeometry", xid, check_rc=False)
                m = re.search(r"Position: (-?\d+),(-?\d+)", geo)
                if not m:
                    continue
                for c in clients:
                    if c.x <= int(m.group(1)) <= c.x + 20:
                        c.xid = xid
            return all(c.xid for c in clients)

        self.wait(found, START_WAIT_S, "the demo windows to be mapped",
                  seen=lambda: "; ".join(f"client {c.index}: X window {c.xid}" for c in clients))

    def start_vantrell(self, name="vantrell", wait=True, args=(), trace=None, exe=None):
        """Starts vantrell.exe from this run's folder (or the program at exe, such as an
        installed one); with wait, until its title shows the bound port (or it ended).
        trace: Wine debug channels whose output goes to <name>.err (how a test reads
        the text of a message box)."""
        out_path = os.path.join(self.work, f"{name}.out")
        env = dict(self.env, WINEDEBUG=f"-all,{trace}") if trace else self.env
        with open(out_path, "w") as out, open(os.path.join(self.work, f"{name}.err"), "w") as err:
            # The delivery lanes, as on a machine with processors to spare (this one may
            # have two), unless args choose otherwise.
            p = self._wine([exe or os.path.join(self.bin, "vantrell.exe"), "--key-lanes"] + list(args), stdout=out,
                           stderr=err, env=env)
        v = Vantrell(p, out_path)
        if wait:
            self.wait(lambda: any(TITLE_LINE.match(l) for l in v.lines()) or not v.running(), START_WAIT_S,
                      "vantrell.exe to start", seen=lambda: f"its output: {v.lines()[-5:]}")
        return v

    def start_bare_hook(self, windows):
        """barehook.exe (built with the benchmarks): a bare low-level hook that posts a
        marker to every game window from inside itself, the floor of the key-path
        measurements; waits until it found the windows."""
        out = os.path.join(self.work, "barehook.out")
        self._wine([os.path.join(self.build, "tests", "bench", "barehook.exe"), GAME_TITLE], stdout=open(out, "w"))
        self.wait(lambda: any(l.startswith("ready") for l in open(out)), START_WAIT_S, "the bare hook to start")
        line = next(l for l in open(out) if l.startswith("ready"))
        check(line.strip() == f"ready windows={windows}", f"the bare hook found: {line.strip()}")

    def text_of(self, name):
        with open(os.path.join(self.work, name), "r", errors="replace") as f:
            return f.read()

    def find_window(self, pattern, timeout=START_WAIT_S):
        """The first X window whose title matches the (extended) regular expression."""
        self.wait(lambda: self.xdotool("search", "--name", pattern, check_rc=False).strip(), timeout,
                  f"a window titled {pattern!r}")
        return self.xdotool("search", "--name", pattern).split()[0]

    def tray_window(self):
        """The X window of this prefix's "Wine System Tray" (Wine shows one per prefix
        where the display has no tray of its own), told apart by its process's prefix."""
        def ours():
            for xid in self.xdotool("search", "--name", "^Wine System Tray$", check_rc=False).split():
                pid = self.xdotool("getwindowpid", xid, check_rc=False).strip()
                try:
                    with open(f"/proc/{pid}/environ", "rb") as f:
                        env = f.read().split(b"\0")
                except (OSError, ValueError):
                    continue
                if f"WINEPREFIX={self.prefix}".encode() in env:
                    return xid
            return None

        self.wait(ours, START_WAIT_S, f"{self.name}'s Wine System Tray window")
        return ours()

    def registry_value(self, key, value):
        """A value of the prefix's registry as reg.exe shows it, or None."""
        r = subprocess.run(self._in_netns(["wine", "reg", "query", key, "/v", value]), env=self.env, capture_output=True,
                           text=True, timeout=60, stdin=subprocess.DEVNULL)
        for line in r.stdout.splitlines():
            parts = line.split()
            if parts and parts[0] == value:
                return parts[-1] if len(parts) >= 3 else ""
        return None

    def wait_clones(self, v, count, timeout=CLONES_WAIT_S):
        self.wait(lambda: len(v.clone_lines("added")) - len(v.clone_lines("removed")) >= count, timeout,
                  f"{count} clones in vantrell", seen=lambda: f"vantrell's clone lines: {v.clone_lines('')}")

    def wait_kinds(self, v, counts, timeout=START_WAIT_S):
        """Waits until the engine's list holds exactly counts = {kind: number} clones of those kinds."""
        def have():
            kinds = list(v.clones().values())
            return all(kinds.count(kind) == n for kind, n in counts.items())

        self.wait(have, timeout, f"the clones {counts} (kind: number) in {self.name}'s vantrell",
                  seen=lambda: f"its clones: {v.clones()}")

    # ---- what the main dialog shows

    def inspect(self, title_prefix="vantrell v1.9x"):
        """What the window whose title starts with title_prefix shows, read by
        inspect.exe in the same Wine session: {"window": {...}, "controls": {id: {...}},
        "columns": [...], "headers": [rect, ...], "rows": [[cell, ...], ...], "row_rects": [rect, ...],
        "items": {combo id: [text, ...]}} (rectangles (l, t, r, b) on the screen); None when there
        is no such window."""
        exe = os.path.join(self.build, "tests", "e2e", "inspect.exe")
        # inspect.exe says 0 (found) or 1 (no such window); anything else is Wine failing
        # to run it at all, which says nothing about the window: it is asked again.
        for _ in range(3):
            r = subprocess.run(self._in_netns(["wine", exe, title_prefix]), env=self.env, capture_output=True, text=True, timeout=60,
                               stdin=subprocess.DEVNULL, cwd=self.work)
            if r.returncode in (0, 1):
                break
            say(f"inspect.exe ended with {r.returncode}: {r.stderr.strip()[-300:]!r}")
        if r.returncode != 0:
            return None
        out = {"window": None, "controls": {}, "columns": [], "headers": [], "rows": [], "row_rects": [], "items": {}}
        for line in r.stdout.splitlines():
            kind, _, rest = line.partition(" ")
            if kind == "window":
                m = re.match(r"(\S+) visible=(\d) rect=(-?\d+),(-?\d+),(-?\d+),(-?\d+) title=(.*)$", rest)
                out["window"] = {"visible": m.group(2) == "1", "rect": tuple(int(m.group(i)) for i in range(3, 7)),
                                 "title": m.group(7)}
            elif kind == "control":
                m = re.match(r"(-?\d+) (\S+) visible=(\d) checked=(\d) rect=(-?\d+),(-?\d+),(-?\d+),(-?\d+) text=(.*)$",
                             rest)
                if not m:
                    continue  # a control that went while it was read (its dialog closing)
                control = {
                    "class": m.group(2), "visible": m.group(3) == "1", "checked": m.group(4) == "1",
                    "rect": tuple(int(m.group(i)) for i in range(5, 9)), "text": m.group(9)}
                # Pages of one dialog reuse numbers: the control on the page shown wins.
                shown_before = out["controls"].get(int(m.group(1)), {}).get("visible")
                if not (shown_before and not control["visible"]):
                    out["controls"][int(m.group(1))] = control
            elif kind == "column":
                out["columns"].append(rest.partition(" ")[2])
            elif kind == "row":
                out["rows"].append(rest.partition(" ")[2].split("|"))
            elif kind in ("header", "rowrect"):
                rect = tuple(int(v) for v in rest.partition(" ")[2].split(","))
                out["headers" if kind == "header" else "row_rects"].append(rect)
            elif kind == "item":
                control, _, rest = rest.partition(" ")
                out["items"].setdefault(int(control), []).append(rest.partition(" ")[2])
        return out

    def click_control(self, shown, control_id, button=1):
        """Clicks the middle of a control of the main dialog, as a user does."""
        l, t, r, b = shown["controls"][control_id]["rect"]
        self.xdotool("mousemove", (l + r) // 2, (t + b) // 2, "click", button)

    def row_menu(self, row, keys):
        """Right-clicks row number row of the main dialog's clone list (selecting it
        first) and picks from its context menu with keys, as a user does from the
        keyboard."""
        l, t, r, b = self.inspect()["controls"][GRID]["rect"]
        # The status column (the title column opens its editor on a click); 16 pixels a row.
        x, y = l + 250, t + 30 + 16 * row
        self.xdotool("mousemove", x, y, "click", "1")
        self.settle(0.3)
        self.xdotool("mousemove", x, y, "click", "3")
        time.sleep(0.5)
        for k in keys:
            self.xdotool("key", k)
            time.sleep(0.15)

    def screenshot(self, name):
        """The whole virtual screen as work/<name>.png, kept as a test artefact."""
        path = os.path.join(self.work, name + ".png")
        subprocess.run(["import", "-window", "root", path], env=self.env, timeout=60, check=False,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        return path

    def interrupt(self, p):
        """Ctrl+C, as a console user would stop the program."""
        os.kill(p.pid, signal.SIGINT)

    # ---- X input

    def xdotool(self, *args, check_rc=True):
        r = subprocess.run(["xdotool"] + [str(a) for a in args], env=self.env, capture_output=True, text=True,
                           timeout=30)
        if check_rc:
            check(r.returncode == 0, f"xdotool {' '.join(map(str, args))} failed: {r.stderr.strip()}")
        return r.stdout

    def click(self, client, x=200, y=150):
        """Gives the window the focus the way a user does without a window manager,
        and waits until it has it: the window's thread took the click (the system
        activates a window while handing it the click) and the window is active and
        holds the focus. Keys typed before that may go to the window that had the
        focus, or be seen by the engine as typed there."""
        since = now_us()
        self.xdotool("mousemove", "--window", client.xid, x, y, "click", "1")
        self.wait(lambda: client.took_click(since) and client.has_focus(), INPUT_WAIT_S,
                  f"client {client.index} to take the click and the focus",
                  seen=lambda: "; ".join(c.describe(since) for c in self.clients))
        self.typed = client

    def close_window(self, client):
        """Clicks the demo window's own Close button."""
        self.xdotool("mousemove", "--window", client.xid, 40, 16, "click", "1")

    def _key(self, action, key):
        """One key event; then waits until the window clicked last got it from the
        system (keys are never swallowed), so that the next event reaches the
        engine's hook no sooner than KEY_GAP_S after this one however busy the
        machine is, and the engine never thins it as a fast repeat."""
        typed = self.typed if self.typed is not None and self.typed.running() else None
        since = now_us()
        self.xdotool(action, key)
        if typed is not None:
            self.wait(lambda: typed.keys(since), INPUT_WAIT_S,
                      f"client {typed.index} to get the {action} of {key} from the system",
                      seen=lambda: "; ".join(c.describe(since) for c in self.clients))
        time.sleep(KEY_GAP_S)

    def key_down(self, key):
        self._key("keydown", key)

    def key_up(self, key):
        self._key("keyup", key)

    def tap(self, *keys):
        for k in keys:
            self.key_down(k)
            self.key_up(k)

    # ---- waiting

    @staticmethod
    def wait(predicate, timeout, what, seen=None):
        """Waits until predicate holds; after timeout s fails, saying what seen() reports."""
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            if predicate():
                return
            time.sleep(0.05)
        detail = f"; seen: {seen()}" if seen else ""
        raise Failure(f"timed out after {timeout} s waiting for {what}{detail}")

    def wait_keys(self, client, since, count, timeout=INPUT_WAIT_S):
        """Waits until the window got at least count key messages since then (the
        engine's copies trail the typed window's own keys on a busy machine)."""
        self.wait(lambda: len(client.keys(since)) >= count, timeout,
                  f"{count} key messages in {client.desktop.name}'s client {client.index}",
                  seen=lambda: f"{client.keys(since)}; " + "; ".join(c.describe(since) for c in self.clients))

    def settle(self, quiet_s=0.6, timeout=INPUT_WAIT_S):
        """Waits until no demo window's log has changed for quiet_s: what was still on
        its way has arrived, and anything more that comes would be a fault."""
        def sizes():
            return [len(c.lines()) for c in self.clients]
        last, since = sizes(), time.monotonic()
        deadline = since + timeout
        while time.monotonic() < deadline:
            time.sleep(0.05)
            now = sizes()
            if now != last:
                last, since = now, time.monotonic()
            elif time.monotonic() - since >= quiet_s:
                return
        raise Failure(f"the demo windows never went quiet within {timeout} s")

    def dump(self, clients, v=None):
        for c in clients:
            say(f"--- client {c.index} ({c.log})")
            for line in c.lines()[-40:]:
                say("   ", line)
        if v:
            say(f"--- vantrell ({v.out_path})")
            for line in v.lines()[-40:]:
                say("   ", line)


def now_us():
    return time.time_ns() // 1000


def _give_up(signum, frame):
    raise Failure(f"stopped by signal {signum} (time limit or termination)")


def guard(limit_s=TEST_LIMIT_S):
    """From now on, running longer than limit_s or a termination signal raises Failure."""
    signal.signal(signal.SIGALRM, _give_up)
    signal.signal(signal.SIGTERM, _give_up)
    signal.alarm(limit_s)


def run(tests):
    """Runs the test named on the command line; exit 0 on success, 1 on failure.
    A test that runs too long, or is terminated, fails and still cleans up."""
    name = sys.argv[1] if len(sys.argv) > 1 else ""
    if name not in tests:
        print(f"usage: {sys.argv[0]} {{{'|'.join(sorted(tests))}}}")
        return 2
    guard()
    try:
        tests[name]()
    except Skipped as e:
        say("skipped:", e)
        return SKIPPED_EXIT
    except Failure as e:
        say("FAILED:", e)
        return 1
    finally:
        signal.alarm(0)
    say("passed:", name)
    return 0
