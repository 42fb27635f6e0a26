#!/usr/bin/env python3
"""How long a key takes to reach the other windows, under Wine, against the floor.

The floor is the least any broadcaster can do: a bare low-level hook (barehook.exe)
that posts a marker to every game window from inside itself. It runs beside
vantrell.exe in the same run, so each copy of a key the engine posts is set against
the marker the same window got for the same key: the copy's delay over the floor.
Both times are the window's own time of receipt (one wall clock, its log).

For 2, 5 and 8 game windows (one typed into, the others get copies), while typing
steadily and for the first key after 1.5 s of idle, once with the delivery lanes
(vantrell.exe --key-lanes, the program's own choice with eight processors or more)
and once on the sequential path (--sequential-keys, its choice with fewer): the
median and 99th percentile of the first, middle and last copy to arrive (in order
of arrival per key). Then two PCs over loopback: the second PC's windows against the
window typed into on the first. Figures are printed, never asserted. With
VANTRELL_SERVER_REQUESTS (the wine-server-requests tool) the requests a key makes to
the Wine server come first (server_requests.py; a traced run of its own, not timed).

The bare hook is installed after vantrell.exe's, so the system calls it first: the
floor is the bare hook's alone, and the engine's hook runs after the bare hook's
posts (a few tens of microseconds per window, counted against the engine).
"""
import os
import statistics
import sys
import time

from e2e import (DOWN_MESSAGES, KIND_PEER, KIND_PEER_WINDOW, KIND_WINDOW, Desktop, Failure, check, guard,
                 now_us, say)
from scenarios import start_pc
import keypath
import server_requests

WINDOW_COUNTS = (2, 5, 8)
MODES = (("lanes", ("--key-lanes",)), ("sequential", ("--sequential-keys",)))
STEADY_KEYS = 20
IDLE_KEYS = 6
IDLE_S = 1.5
KEYS = "asdfghjkl"
CLIENT_WIDTH = 130  # eight windows side by side on the virtual display
FLOOR = "WM_APP_FLOOR"
STOPPED = "stopped by signal"  # the time limit or a termination: no further runs


def percentile(values, p):
    ordered = sorted(values)
    return ordered[min(len(ordered) - 1, int(round(p / 100.0 * (len(ordered) - 1))))]


def figure(values):
    if not values:
        return "        -        "
    return f"{statistics.median(values):6.2f} /{percentile(values, 99):6.2f}"


def copies_over_floor(others, since, first_of_idle):
    """Per key event: each other window's copy less its floor marker (ms), sorted
    (first copy to arrive first). first_of_idle: key-downs of each idle tap only."""
    per_window = []
    for c in others:
        msgs = c.messages(since)
        floors = [m for m in msgs if m.name == FLOOR]
        keys = [m for m in msgs if m.is_key]
        check(keys, f"client {c.index}: no copy of any key arrived ({len(floors)} floor markers)")
        # The hook also sees events the engine never copies (Wine's own): each copy
        # goes with the next marker of its key and key message.
        pairs, at = [], 0
        for i, k in enumerate(keys):
            while at < len(floors) and (floors[at].wparam != k.wparam or floors[at].lparam != k.message):
                at += 1
            check(at < len(floors), f"client {c.index}: no floor marker for copy {i} ({k})")
            f = floors[at]
            at += 1
            if first_of_idle and not (k.message in DOWN_MESSAGES and i % 2 == 0):
                continue
            pairs.append((k.time_us - f.time_us) / 1000.0)
        per_window.append(pairs)
    return [sorted(row) for row in zip(*per_window)]


def floor_after_typed(typed, others, since):
    """The floor's own delay: each other window's marker after the typed window's key (ms)."""
    out = []
    for c in others:
        floors = [m for m in c.messages(since) if m.name == FLOOR]
        at = 0
        for k in typed.keys(since):
            while at < len(floors) and (floors[at].wparam != k.wparam or floors[at].lparam != k.message):
                at += 1
            if at < len(floors):
                out.append((floors[at].time_us - k.time_us) / 1000.0)
                at += 1
    return out


def measure(count, mode, args):
    with Desktop(f"latency_{count}_{mode}") as d:
        cs, v = keypath.set_up(d, count, CLIENT_WIDTH, args)
        try:
            since = now_us()
            for i in range(STEADY_KEYS):
                d.tap(KEYS[i % len(KEYS)])
            d.settle()
            steady = copies_over_floor(cs[1:], since, False)
            floor = floor_after_typed(cs[0], cs[1:], since)
            since = now_us()
            for i in range(IDLE_KEYS):
                time.sleep(IDLE_S)
                d.tap(KEYS[i % len(KEYS)])
            d.settle()
            idle = copies_over_floor(cs[1:], since, True)
        except Failure:
            d.dump(cs, v)
            raise
    return steady, idle, floor


def ranks(count):
    """The copies reported: first, middle and last to arrive."""
    n = count - 1
    return sorted({0, n // 2, n - 1})


def local_table():
    try:
        with open("/proc/loadavg") as f:
            say(f"load of the machine at the start (1, 5, 15 min): {' '.join(f.read().split()[:3])}; on a machine "
                f"busy with other work every thread waits for a processor, and the figures grow with it")
    except OSError:
        pass
    say(f"copy delay over the bare-hook floor, ms (median / 99th percentile); {STEADY_KEYS} taps while typing, "
        f"{IDLE_KEYS} first keys after {IDLE_S} s idle")
    say(f"{'windows':>7} {'phase':>7} {'copy':>6} | {'sequential':>19} | {'lanes':>19}")
    for count in WINDOW_COUNTS:
        results = {}
        for mode, args in MODES:
            try:
                results[mode] = measure(count, mode, args)
            except Failure as e:
                if STOPPED in str(e):
                    raise
                say(f"{count} windows, {mode}: measurement incomplete, no figures:", e)
                results[mode] = ([], [], [])
        for phase, index in (("typing", 0), ("idle", 1)):
            for r in ranks(count):
                def col(mode):
                    rows = results[mode][index]
                    return figure([row[r] for row in rows if r < len(row)])
                say(f"{count:>7} {phase:>7} {'#' + str(r + 1):>6} | {col('sequential'):>19} | {col('lanes'):>19}")
        for mode, _ in MODES:
            say(f"{count:>7} the floor itself after the typed window's key ({mode} run): {figure(results[mode][2])}")


def cross_pc():
    """Two PCs on loopback, two windows each: keys typed on the first PC's first window;
    the delay of the second PC's windows and of the first PC's other window, each
    against the typed window's own key."""
    peer_prefix = os.environ.get("VANTRELL_PEER_PREFIX")
    if not peer_prefix:
        say("cross-PC: no second prefix (VANTRELL_PEER_PREFIX), skipped")
        return
    with Desktop("latency_pc1") as pc1, Desktop("latency_pc2", prefix=peer_prefix) as pc2:
        cs1, v1 = start_pc(pc1, 2, port="1320", name="first")
        port1 = v1.port()
        cs2, v2 = start_pc(pc2, 2, port="1420", name="second", auto_connect=f"1,'127.0.0.1:{port1}'")
        everything = {KIND_WINDOW: 2, KIND_PEER: 1, KIND_PEER_WINDOW: 2}
        pc2.wait_kinds(v2, everything)
        pc1.wait_kinds(v1, everything)
        pc1.click(cs1[0])
        pc1.settle()
        since = now_us()
        for i in range(STEADY_KEYS):
            pc1.tap(KEYS[i % len(KEYS)])
        pc1.settle()
        pc2.settle()
        typed = cs1[0].keys(since)
        for label, c in (("first PC, other window", cs1[1]), ("second PC, window 1", cs2[0]),
                         ("second PC, window 2", cs2[1])):
            got = c.keys(since)
            check(len(got) == len(typed), f"{label}: {len(got)} keys for {len(typed)}")
            say(f"cross-PC over loopback, {label}, after the typed window's key: "
                f"{figure([(g.time_us - t.time_us) / 1000.0 for g, t in zip(got, typed)])} ms")


def main():
    guard(1500)
    # The requests of a key to the Wine server, when the traced server can be had.
    server_requests.run()
    local_table()
    try:
        cross_pc()
    except Failure as e:
        # A measurement, not a test of behaviour (the e2e scenarios check that every
        # key arrives): an incomplete run prints why and gives no figures.
        say("cross-PC measurement incomplete, no figures:", e)
    return 0


if __name__ == "__main__":
    sys.exit(main())
