#!/usr/bin/env python3
"""How long a key takes to reach the other windows, under Wine.

The hook runs before the system hands the key to the window typed into, so that
window's time of receipt stands for the moment the hook saw the key; the other
windows' times of receipt are when the engine's posts arrived. Both are read from
the demo windows' logs (one wall clock), so their difference is the delay the
engine adds. Measured while typing steadily and for the first key after 1 s of
idle, with the input thread woken by the hook (the default) and without (it then
finds a key only when its sleep ends). Figures are printed, never asserted.
"""
import statistics
import sys
import time

from e2e import DOWN_MESSAGES, Desktop, Failure, check, guard, now_us, say
from scenarios import settings

STEADY_KEYS = 30
IDLE_KEYS = 12
KEYS = "asdfghjkl"


def percentile(values, p):
    ordered = sorted(values)
    return ordered[min(len(ordered) - 1, int(round(p / 100.0 * (len(ordered) - 1))))]


def delays(cs, since, downs_only_first=False):
    """Per event: the other windows' receipt time less the typed window's (ms)."""
    typed = cs[0].keys(since)
    out = []
    for other in cs[1:]:
        seen = other.keys(since)
        check(len(seen) == len(typed), f"client {other.index}: {len(seen)} key messages for {len(typed)}")
        for i, (sys_msg, msg) in enumerate(zip(typed, seen)):
            if downs_only_first and not (sys_msg.message in DOWN_MESSAGES and i % 2 == 0):
                continue
            out.append((msg.time_us - sys_msg.time_us) / 1000.0)
    return out


def report(label, values):
    if not values:
        say(f"{label}: no samples")
        return
    say(f"{label}: n={len(values)} median={statistics.median(values):.2f} ms "
        f"p99={percentile(values, 99):.2f} ms max={max(values):.2f} ms")


def measure(wake):
    name = "latency_wake" if wake else "latency_nowake"
    with Desktop(name) as d:
        d.install()
        d.write_settings(settings())
        cs = d.start_clients(3)
        v = d.start_vantrell(args=() if wake else ("--no-key-wake",))
        d.wait_clones(v, 3)
        d.click(cs[0])
        try:
            since = now_us()
            for i in range(STEADY_KEYS):
                d.tap(KEYS[i % len(KEYS)])
            d.settle()
            steady = delays(cs, since)
            since = now_us()
            for i in range(IDLE_KEYS):
                time.sleep(1.0)
                d.tap(KEYS[i % len(KEYS)])
            d.settle()
            idle = delays(cs, since, downs_only_first=True)
        except Failure:
            d.dump(cs, v)
            raise
    what = "hook wakes the input thread" if wake else "input thread polls (no wake)"
    report(f"{what}, while typing (key-downs and key-ups, 2 windows)", steady)
    report(f"{what}, first key after 1 s idle (2 windows)", idle)


def main():
    guard(540)
    try:
        measure(wake=False)
        measure(wake=True)
    except Failure as e:
        # A measurement, not a test of behaviour (the e2e scenarios check that every
        # key arrives): an incomplete run prints why and gives no figures.
        say("measurement incomplete, no figures:", e)
    return 0


if __name__ == "__main__":
    sys.exit(main())
