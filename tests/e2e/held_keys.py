#!/usr/bin/env python3
"""End-to-end: never a stuck key, and a keyboard hook that cannot silently die.

override_held_key: a key held in one demo window while override is switched on; once
it is let go, every other window's log shows its key-down followed by a key-up (the
engine typed the key-up itself when override came on) and nothing after.

hook_lost: the keyboard hook is taken away behind the engine's back (vantrell.exe
--drop-hook-on=FILE, as the system takes away a hook that was too slow); keys typed
then reach only the window typed into, until the engine notices, installs the hook
again and says so in the status line; from then on keys reach the others again.

two_pcs_lossy: two PCs linked through a relay that loses a tenth of the datagrams
each way (lossy_relay.py); taps, a held W and Shift+E typed on the first reach the
second PC's windows, and none of them is left down there.
"""
import collections
import os
import time

from e2e import (DOWN_MESSAGES, INPUT_WAIT_S, KIND_PEER, KIND_PEER_WINDOW, KIND_WINDOW, Desktop, Failure, check,
                 now_us, run, say)
from lossy_relay import LossyRelay
from scenarios import broadcast_setup, start_pc

VK_PAUSE = 0x13
# The engine looks at its hook once a second and decides on the next look: a few
# seconds on an idle machine; the bound is far above that for a busy one.
HOOK_BACK_WAIT_S = 60


def balanced(client, since, vk):
    """The key messages of vk the window received since then: key-downs (repeats
    allowed) each followed by a key-up, no key-up without a key-down, and none left down."""
    down = False
    for m in client.keys(since):
        if m.wparam != vk:
            continue
        if m.is_down:
            down = True
        else:
            check(down, f"client {client.index}: a key-up of {vk:#04x} without its key-down: {client.keys(since)}")
            down = False
    check(not down, f"client {client.index}: {vk:#04x} left down: {client.keys(since)}")


def override_held_key():
    with Desktop("override_held_key") as d:
        cs, v = broadcast_setup(d)
        try:
            since = now_us()
            d.key_down("w")
            for other in cs[1:]:
                d.wait(lambda o=other: any(m.wparam == ord("W") and m.is_down for m in o.keys(since)),
                       INPUT_WAIT_S, f"client {other.index} to get the key-down of w",
                       seen=lambda o=other: o.describe(since))
            d.tap("Pause")  # override on, while w is still held
            for other in cs[1:]:
                d.wait(lambda o=other: any(m.wparam == ord("W") and not m.is_down for m in o.keys(since)),
                       INPUT_WAIT_S, f"client {other.index} to get the key-up of w from the engine",
                       seen=lambda o=other: o.describe(since))
            d.key_up("w")
            d.settle()
            for other in cs[1:]:
                say(f"client {other.index}: {other.keys(since)}")
                balanced(other, since, ord("W"))
                check(not any(m.wparam == VK_PAUSE for m in other.keys(since)),
                      f"client {other.index} got the override hotkey: {other.keys(since)}")
            typed = [m for m in cs[0].keys(since) if m.wparam == ord("W")]
            check(typed and not typed[-1].is_down, f"the window typed into: {typed}")
        except Failure:
            d.dump(cs, v)
            raise


def status_lines(v):
    return [l for l in v.lines() if l.startswith("status: ")]


def hook_lost():
    with Desktop("hook_lost") as d:
        trigger = os.path.join(d.work, "drop-hook")
        cs, v = broadcast_setup(d, args=[f"--drop-hook-on={Desktop.windows_path(trigger)}"])
        try:
            since = now_us()
            d.tap("a")
            for other in cs[1:]:
                d.wait_keys(other, since, 2)

            with open(trigger, "w"):
                pass
            d.wait(lambda: "test: the keyboard hook was taken away" in v.lines(), INPUT_WAIT_S,
                   "vantrell.exe to take its hook away", seen=lambda: v.lines()[-5:])
            lost, dropped_at = now_us(), time.monotonic()
            d.tap("b")  # reaches the window typed into, and no other
            d.settle()
            for other in cs[1:]:
                check(not any(m.wparam == ord("B") for m in other.keys(lost)),
                      f"client {other.index} got b while the hook was gone: {other.keys(lost)}")

            # Keys flow again once the engine has put its hook back: type until they do.
            deadline = time.monotonic() + HOOK_BACK_WAIT_S
            back = None
            while back is None:
                check(time.monotonic() < deadline, f"keys did not flow again within {HOOK_BACK_WAIT_S} s; "
                      f"status lines: {status_lines(v)}")
                attempt = now_us()
                d.tap("c")
                d.settle(quiet_s=0.3)
                if all(any(m.wparam == ord("C") for m in o.keys(attempt)) for o in cs[1:]):
                    back = time.monotonic()
            say(f"keys flowed again {back - dropped_at:.1f} s after the hook was taken away")
            check("status: keyboard hook lost: installed again (1)" in v.lines(),
                  f"the status line did not say so: {status_lines(v)}")
            for other in cs[1:]:
                got = [m for m in other.keys(lost) if m.wparam == ord("C")]
                check(len(got) == 2 and got[0].is_down and not got[1].is_down,
                      f"client {other.index}: the first c that came back: {got}")
            check(v.running(), "vantrell.exe ended")
        except Failure:
            d.dump(cs, v)
            raise


def keys_down(client, since):
    """The keys the window holds down now, by what it received since then."""
    down = set()
    for m in client.keys(since):
        if m.is_down:
            down.add(m.wparam)
        else:
            down.discard(m.wparam)
    return down


def presses(client, since):
    """How many times each key went down in the window (a repeat is no new press)."""
    out, down = collections.Counter(), set()
    for m in client.keys(since):
        if m.is_down and m.wparam not in down:
            out[m.wparam] += 1
        if m.is_down:
            down.add(m.wparam)
        else:
            down.discard(m.wparam)
    return out


LOSS = 0.10
LOSSY_TAPS = "qwertasdfgzxcvb12345yuiophjklnm"
VK_SHIFT = 0x10


def two_pcs_lossy():
    with Desktop("lossy_1") as pc1, Desktop("lossy_2", prefix=os.environ["VANTRELL_PEER_PREFIX"]) as pc2:
        cs1, cs2, v1, v2 = [], [], None, None
        try:
            cs1, v1 = start_pc(pc1, 1, port="1320", name="first")
            with LossyRelay(v1.port()) as relay:
                cs2, v2 = start_pc(pc2, 2, port="1420", name="second", auto_connect=f"1,'127.0.0.1:{relay.port}'")
                # The link comes up whole; then it turns poor.
                pc2.wait_kinds(v2, {KIND_WINDOW: 2, KIND_PEER: 1, KIND_PEER_WINDOW: 1})
                pc1.wait_kinds(v1, {KIND_WINDOW: 1, KIND_PEER: 1, KIND_PEER_WINDOW: 2})
                relay.set_loss(LOSS)
                pc1.click(cs1[0])
                since = now_us()
                typed = collections.Counter()
                for key in LOSSY_TAPS:
                    pc1.tap(key)
                    typed[ord(key.upper())] += 1
                pc1.key_down("w")
                time.sleep(1.5)
                pc1.key_up("w")
                typed[ord("W")] += 1
                for _ in range(2):
                    pc1.key_down("Shift_L")
                    pc1.tap("e")
                    pc1.key_up("Shift_L")
                typed[ord("E")] += 2
                typed[VK_SHIFT] += 2
                for c in cs2:
                    pc2.wait(lambda c=c: not keys_down(c, since) and c.keys(since), INPUT_WAIT_S,
                             f"every key up in the second PC's window {c.index}",
                             seen=lambda c=c: f"down: {sorted(keys_down(c, since))}; {c.describe(since)}")
                pc2.settle()
                say(f"the relay passed {relay.passed()} datagrams and dropped {relay.dropped()}")
            for c in cs2:
                check(not keys_down(c, since), f"window {c.index}: left down: {sorted(keys_down(c, since))}")
                got = presses(c, since)
                missing = sum(max(0, n - got[vk]) for vk, n in typed.items())
                twice = {vk: got[vk] for vk in got if got[vk] > typed[vk]}
                say(f"window {c.index}: {sum(typed.values()) - missing} of {sum(typed.values())} presses arrived")
                check(not twice, f"window {c.index}: keys typed more often than pressed: {twice}")
                check(missing <= 2, f"window {c.index}: {missing} presses missing")
            check(v1.running() and v2.running(), "a vantrell.exe ended")
        except Failure:
            pc1.dump(cs1, v1)
            pc2.dump(cs2, v2)
            raise


TESTS = {f.__name__: f for f in (override_held_key, hook_lost, two_pcs_lossy)}

if __name__ == "__main__":
    raise SystemExit(run(TESTS))
