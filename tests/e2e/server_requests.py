#!/usr/bin/env python3
"""How many requests vantrell.exe makes to the Wine server, per key event and per second idle.

Under Wine every call that touches a window, a message queue, a kernel object or a
thread's input is a round trip to one single-threaded server process, and the game
clients wait in the same line: the count of those requests is the most exact figure
of what a key costs on its way into the game windows, and of what the program costs
while nobody types.

The run starts the prefix's Wine server with its request trace (the
wine-server-requests tool, named by VANTRELL_SERVER_REQUESTS), four game windows,
vantrell.exe and the bare hook (barehook.exe, the floor of latency.py), then counts
the requests by thread: for IDLE_S seconds with nobody typing, then while TAPS keys
are tapped into the first window (each tap two key events; what a thread does at
idle is taken off at its idle rate). vantrell.exe's threads are named by the names
they give themselves. Once with the delivery lanes and once on the sequential path.
Figures are printed, never asserted; latency.py prints them beside the delays when
VANTRELL_SERVER_REQUESTS is set. Tracing slows Wine's server: the delays of a traced
run are not the program's.
"""
import collections
import os
import re
import subprocess
import sys
import time

from e2e import Desktop, Failure, say
import keypath

WINDOWS = 4
TAPS = 10
IDLE_S = 5.0
SETTLE_S = 3.0  # start-up work (the first refreshes, the first auto-add scans) dies down
KEYS = "asdfghjkl"
CLIENT_WIDTH = 200
MODES = (("lanes", ("--key-lanes",)), ("sequential", ("--sequential-keys",)))

COUNT_LINE = re.compile(r"^(\S+)\s+thread ([0-9a-f]+):\s+([0-9.]+)\s*(.*)$")
# A thread naming itself (a priority set through a handle carries an empty name).
NAME_LINE = re.compile(rb'^([0-9a-f]{4}): set_thread_info\( handle=fffffffe, mask=16,.*desc=L"([^"]+)"', re.M)


def tool():
    return os.environ.get("VANTRELL_SERVER_REQUESTS")


class Trace:
    def __init__(self, tool_path, prefix, path):
        self.tool, self.prefix, self.path = tool_path, prefix, path

    def start(self):
        subprocess.run([self.tool, "start", self.prefix, self.path], check=True, stdout=subprocess.DEVNULL,
                       timeout=60)

    def mark(self):
        return os.path.getsize(self.path)

    def count(self, start, end, program):
        """{thread id: (requests, {request: number})} of the program between two marks."""
        r = subprocess.run([self.tool, "count", self.path, str(start), str(end), "--program", program],
                           capture_output=True, text=True, check=True, timeout=300)
        out = {}
        for line in r.stdout.splitlines():
            m = COUNT_LINE.match(line)
            if not m:
                continue
            kinds = {}
            for part in m.group(4).split(", "):
                name, _, n = part.rpartition(" ")
                if name:
                    kinds[name] = float(n)
            out[m.group(2)] = (float(m.group(3)), kinds)
        return out

    def names(self):
        """{thread id: name} from the names the threads gave themselves."""
        with open(self.path, "rb") as f:
            text = f.read()
        return {m.group(1).decode(): m.group(2).decode() for m in NAME_LINE.finditer(text)}


class Counts:
    """One program's requests by thread name: idle (per second) and while typing."""

    def __init__(self, names, idle, idle_s, typing, typing_s):
        self.rows = collections.defaultdict(lambda: {"idle": 0.0, "typing": collections.Counter(),
                                                     "idle_kinds": collections.Counter(), "threads": 0})
        for tid, (n, kinds) in idle.items():
            row = self.rows[names.get(tid, "unnamed")]
            row["idle"] += n / idle_s
            row["idle_kinds"].update({k: v / idle_s for k, v in kinds.items()})
        for tid, (n, kinds) in typing.items():
            row = self.rows[names.get(tid, "unnamed")]
            row["typing"].update(kinds)
            row["typing_total"] = row.get("typing_total", 0.0) + n
        for tid in set(idle) | set(typing):
            self.rows[names.get(tid, "unnamed")]["threads"] += 1
        self.typing_s = typing_s

    def per_key(self, name, events):
        """The thread's requests per key event, its idle rate over the typing time taken off,
        and the five commonest requests."""
        row = self.rows[name]
        total = max(0.0, row.get("typing_total", 0.0) - row["idle"] * self.typing_s) / events
        kinds = collections.Counter({k: max(0.0, v - row["idle_kinds"].get(k, 0) * self.typing_s) / events
                                     for k, v in row["typing"].items()})
        return total, ", ".join(f"{k} {v:.1f}" for k, v in kinds.most_common(5) if v >= 0.05)


def measure(trace_tool, mode, args):
    with Desktop(f"requests_{mode}") as d:
        trace = Trace(trace_tool, d.prefix, os.path.join(d.work, "server.trace"))
        trace.start()
        try:
            keypath.set_up(d, WINDOWS, CLIENT_WIDTH, args)
            time.sleep(SETTLE_S)
            a, t0 = trace.mark(), time.monotonic()
            time.sleep(IDLE_S)
            b, t1 = trace.mark(), time.monotonic()
            for i in range(TAPS):
                d.tap(KEYS[i % len(KEYS)])
            d.settle()
            c, t2 = trace.mark(), time.monotonic()
            names = trace.names()
            return {program: Counts(names, trace.count(a, b, program), t1 - t0, trace.count(b, c, program), t2 - t1)
                    for program in ("vantrell.exe", "barehook.exe")}
        finally:
            # The trace grows by megabytes a second: it goes with the run (the server,
            # ended with the desktop, lets go of the space).
            if os.path.exists(trace.path):
                os.remove(trace.path)


def report(mode, counts):
    events = 2 * TAPS
    say(f"{mode}: requests to the Wine server, {WINDOWS} game windows, {TAPS} taps ({events} key events) into one")
    say(f"  {'vantrell.exe thread':<22} {'per key event':>13} {'idle per s':>10}   commonest per key event")
    ours = counts["vantrell.exe"]
    total_key = total_idle = 0.0
    order = sorted(ours.rows, key=lambda n: -ours.per_key(n, events)[0])
    for name in order:
        per_key, what = ours.per_key(name, events)
        row = ours.rows[name]
        label = name if row["threads"] <= 1 else f"{name} x{row['threads']}"
        say(f"  {label:<22} {per_key:13.1f} {row['idle']:10.1f}   {what}")
        total_key += per_key
        total_idle += row["idle"]
    say(f"  {'all of vantrell.exe':<22} {total_key:13.1f} {total_idle:10.1f}")
    floor = counts["barehook.exe"]
    floor_key = sum(floor.per_key(n, events)[0] for n in floor.rows)
    what = "; ".join(floor.per_key(n, events)[1] for n in floor.rows)
    say(f"  {'the bare hook (floor)':<22} {floor_key:13.1f} {sum(r['idle'] for r in floor.rows.values()):10.1f}"
        f"   {what} (it posts to all {WINDOWS} windows)")


def run():
    trace_tool = tool()
    if not trace_tool:
        say("server requests: no wine-server-requests (VANTRELL_SERVER_REQUESTS), not counted")
        return
    for mode, args in MODES:
        try:
            report(mode, measure(trace_tool, mode, args))
        except Failure as e:
            say(f"server requests, {mode}: measurement incomplete, no figures:", e)


if __name__ == "__main__":
    run()
    sys.exit(0)
