#!/usr/bin/env python3
"""End-to-end scenarios: vantrell.exe broadcasting between real demo windows under
Wine. Each scenario is one CTest test: scenarios.py NAME.

What a demo window that was not typed into must receive, for each key message the
system gave the window typed into: the same message with the same virtual-key code,
and the message parameter the engine rebuilds: repeat count 1, the key's scan code
in bits 16-23, the extended bit for the keys that have one, the Alt context bit,
bit 30 on repeated key-downs and on key-ups, bit 31 on key-ups.
"""
import os
import random
import re
import time

from e2e import (DOWN_MESSAGES, GAME_TITLE, KIND_PEER, KIND_PEER_WINDOW, KIND_WINDOW, WM_KEYDOWN, WM_KEYUP, Desktop,
                 Failure, check, now_us, run, say)

VK_SHIFT, VK_CONTROL, VK_MENU, VK_PAUSE, VK_LEFT = 0x10, 0x11, 0x12, 0x13, 0x25
VK_F1 = 0x70
EXTENDED_CODES = {VK_CONTROL, 45, 46, 111, 165} | set(range(33, 41))

SETTINGS = {
    "general": {
        "version": "1923",
        "auto_add": f"1,1,'{GAME_TITLE}'",
        "multiple_instances": "0",
        "boost_performance": "0",
        # The message of the day at start would stand over the clients for ten seconds.
        "motd_at_start": "0",
    },
}


def settings(**extra):
    """The base settings with more sections or values: extra={section: {key: value}}."""
    out = {k: dict(v) for k, v in SETTINGS.items()}
    for section, values in extra.items():
        out.setdefault(section, {}).update(values)
    return out


def expected_lparam(message, vk, scan, repeat, alt):
    l = (scan << 16) + 1
    if message in DOWN_MESSAGES:
        if repeat:
            l += 0x40000000
    else:
        l = (l - 0x40000000) & 0xFFFFFFFF
    if alt:
        l += 0x20000000
    if vk in EXTENDED_CODES:
        l += 0x1000000
    return l


def broadcast_setup(d, extra=None, clients=3, sounds=True, args=()):
    d.install(sounds=sounds)
    d.write_settings(settings(**(extra or {})))
    cs = d.start_clients(clients)
    v = d.start_vantrell(args=args)
    check(v.running(), "vantrell.exe ended at start:\n" + "\n".join(v.lines()))
    d.wait_clones(v, clients)
    d.click(cs[0])
    return cs, v


def check_same_keys(typed, other, since):
    """Every key message the system gave the typed window reached the other window
    with the same message and code, and with the rebuilt parameter. Where that
    parameter differs from the system's own (left Ctrl is marked extended by the
    engine, as it always was), the difference is printed."""
    got = typed.keys(since)
    seen = other.keys(since)
    say(f"client {typed.index} (typed into): {got}")
    say(f"client {other.index}: {seen}")
    check(len(seen) == len(got),
          f"client {other.index} received {len(seen)} key messages, the typed window {len(got)}")
    previous = None
    for sys_msg, msg in zip(got, seen):
        check(msg.message == sys_msg.message and msg.wparam == sys_msg.wparam,
              f"client {other.index}: {msg} where the system gave {sys_msg}")
        repeat = previous is not None and previous.message == msg.message and previous.wparam == msg.wparam
        want = expected_lparam(msg.message, msg.wparam, sys_msg.scan, repeat, sys_msg.lparam & 0x20000000)
        check(msg.lparam == want, f"client {other.index}: {msg} has l={msg.lparam:08x}, expected {want:08x}")
        if msg.lparam != sys_msg.lparam:
            say(f"note: client {other.index}: {msg.name} vk={msg.wparam:#04x} l={msg.lparam:08x}, "
                f"the system gave l={sys_msg.lparam:08x}")
        previous = msg
    return seen


# ---- scenarios


def broadcast():
    """Plain keys, an extended key, and keys typed with Shift, Ctrl and Alt held
    reach every other window; the window's thread sees the modifier held."""
    with Desktop("broadcast") as d:
        cs, v = broadcast_setup(d)
        since = now_us()
        d.tap("a", "b", "Left")
        d.key_down("Shift_L")
        d.tap("c")
        d.key_up("Shift_L")
        d.key_down("Control_L")
        d.tap("v")
        d.key_up("Control_L")
        d.key_down("Alt_L")
        d.tap("x")
        d.key_up("Alt_L")
        for other in cs[1:]:
            d.wait_keys(other, since, 18)
        d.settle()
        try:
            for other in cs[1:]:
                seen = check_same_keys(cs[0], other, since)
                check(len(seen) == 18, f"client {other.index}: expected 18 key messages, got {len(seen)}")
                for vk, state in ((ord("V"), "ctrl"), (ord("X"), "alt")):
                    with_mod = [m for m in seen if m.wparam == vk and m.is_down]
                    check(with_mod and all(getattr(m, state) for m in with_mod),
                          f"client {other.index}: {state} not seen by the window's thread: {with_mod}")
                c_down = [m for m in seen if m.message == WM_KEYDOWN and m.wparam == ord("C")]
                check(c_down and all(m.shift for m in c_down),
                      f"client {other.index}: Shift not seen by the window's thread with C: {c_down}")
                plain = [m for m in seen if m.wparam == ord("A")]
                check(not any(m.shift for m in plain), f"client {other.index}: Shift seen without Shift: {plain}")
        except Failure:
            d.dump(cs, v)
            raise


def held_key():
    """A key held down: the system repeats it (X's auto-repeat, 25 a second after
    660 ms); the repeats that reach the other windows carry bit 30, as the system's
    own repeats do. Repeats closer than 40 ms to the previous key event are not
    broadcast, so the others may get fewer of them than the typed window."""
    with Desktop("held_key") as d:
        cs, v = broadcast_setup(d)
        since = now_us()
        d.xdotool("keydown", "x")
        time.sleep(1.6)
        d.xdotool("keyup", "x")
        for c in cs:
            d.wait(lambda c=c: any(m.message == WM_KEYUP for m in c.keys(since)), 60,
                   f"the key-up in client {c.index}", seen=lambda c=c: c.describe(since))
        d.settle()
        try:
            typed = cs[0].keys(since)
            typed_downs = [m for m in typed if m.message == WM_KEYDOWN]
            check(len(typed_downs) >= 5, f"the system repeated the held key too rarely: {typed}")
            first, repeat_l, up = typed_downs[0], typed_downs[1].lparam, typed[-1]
            say(f"client 0 (typed into): {len(typed_downs)} key-downs, first l={first.lparam:08x}, "
                f"repeats l={repeat_l:08x}, key-up l={up.lparam:08x}")
            for other in cs[1:]:
                seen = other.keys(since)
                downs = [m for m in seen if m.message == WM_KEYDOWN]
                say(f"client {other.index}: {len(downs)} key-downs: {seen}")
                check(downs and downs[0].lparam == first.lparam == expected_lparam(WM_KEYDOWN, ord("X"), first.scan,
                                                                                  False, False),
                      f"client {other.index}: first key-down {downs[:1]}")
                check(len(downs) >= 3, f"client {other.index}: too few repeats broadcast: {downs}")
                check(all(m.lparam == repeat_l == first.lparam | 0x40000000 for m in downs[1:]),
                      f"client {other.index}: repeats without bit 30: {downs}")
                check(len(downs) <= len(typed_downs), f"client {other.index}: more key-downs than were typed")
                check(seen[-1].message == WM_KEYUP and seen[-1].lparam == up.lparam,
                      f"client {other.index}: last message {seen[-1]}, the system's key-up {up}")
        except Failure:
            d.dump(cs, v)
            raise


def override_hotkey():
    """Pause mutes broadcasting, Pause again unmutes it; the typed window always gets
    its keys. The Pause key-down is the hotkey; its key-up, no longer a hotkey, is
    broadcast only when broadcasting is on after the switch."""
    with Desktop("override") as d:
        cs, v = broadcast_setup(d)
        try:
            since = now_us()
            d.tap("a", "Pause", "b", "Pause", "c")
            for other in cs[1:]:
                d.wait_keys(other, since, 5)
            d.settle()
            typed = [(m.message, m.wparam) for m in cs[0].keys(since)]
            check(typed.count((WM_KEYDOWN, ord("B"))) == 1, f"the typed window did not get b while muted: {typed}")
            want = [(WM_KEYDOWN, ord("A")), (WM_KEYUP, ord("A")), (WM_KEYUP, VK_PAUSE), (WM_KEYDOWN, ord("C")),
                    (WM_KEYUP, ord("C"))]
            for other in cs[1:]:
                got = [(m.message, m.wparam) for m in other.keys(since)]
                check(got == want, f"client {other.index}: expected {want}, got {got}")
        except Failure:
            d.dump(cs, v)
            raise


def do_not_pass():
    """A key on the do-not-pass list stays in the window it was typed into."""
    extra = {"donotpass": {"strict": "0", "whitelist": "0", "count": "1", "key_00": "68.0"}}  # D
    with Desktop("do_not_pass") as d:
        cs, v = broadcast_setup(d, extra)
        try:
            since = now_us()
            d.tap("d", "e")
            for other in cs[1:]:
                d.wait_keys(other, since, 2)
            d.settle()
            typed = [m.wparam for m in cs[0].keys(since)]
            check(typed.count(ord("D")) == 2, f"the typed window did not get d: {typed}")
            for other in cs[1:]:
                codes = [m.wparam for m in other.keys(since)]
                check(ord("D") not in codes, f"client {other.index} got the do-not-pass key: {codes}")
                check(codes == [ord("E"), ord("E")], f"client {other.index}: expected e down and up, got {codes}")
        except Failure:
            d.dump(cs, v)
            raise


def keymap():
    """A keymap given through auto_add_keymap translates: F1 and 1 both stand for
    "heal", and "heal" comes back as 1 in every other window."""
    with Desktop("keymap") as d:
        path = d.write_bytes("heal.kcl", b"healer\nk(112.0.0):hs(heal)\nk(49.0.0):hs(heal)\n")
        extra = {"general": {"auto_add_keymap": f"1,'{d.windows_path(path)}'"}}
        cs, v = broadcast_setup(d, extra)
        try:
            since = now_us()
            d.tap("F1", "z")
            for other in cs[1:]:
                d.wait_keys(other, since, 4)
            d.settle()
            typed = [m.wparam for m in cs[0].keys(since) if m.message == WM_KEYDOWN]
            check(typed == [VK_F1, ord("Z")], f"the typed window: {typed}")
            for other in cs[1:]:
                seen = other.keys(since)
                codes = [(m.message, m.wparam) for m in seen]
                check(codes == [(WM_KEYDOWN, ord("1")), (WM_KEYUP, ord("1")), (WM_KEYDOWN, ord("Z")),
                                (WM_KEYUP, ord("Z"))], f"client {other.index}: {seen}")
                check(seen[0].lparam == expected_lparam(WM_KEYDOWN, ord("1"), 0x02, False, False),
                      f"client {other.index}: translated key with l={seen[0].lparam:08x}")
        except Failure:
            d.dump(cs, v)
            raise


def round_robin():
    """A round-robin key goes to one window after another, in a fixed rotation."""
    extra = {"roundrobin": {"count": "1", "key_00": "50.0"}}  # 2
    with Desktop("round_robin") as d:
        cs, v = broadcast_setup(d, extra)
        try:
            presses = []
            for i in range(6):
                presses.append(now_us())
                d.tap("2")
                # The turn of this press was typed somewhere (the typed window's own
                # turn comes on top of its own press) before the next press starts.
                d.wait(lambda: sum(1 for c in cs for m in c.keys(presses[-1])
                                   if m.wparam == ord("2") and m.message == WM_KEYDOWN) >= 2, 60,
                       f"the turn of press {i + 1}", seen=lambda: "; ".join(c.describe(presses[-1]) for c in cs))
            d.settle()
            ends = presses[1:] + [now_us()]
            receivers = []
            for start, end in zip(presses, ends):
                got = [c.index for c in cs[1:]
                       if any(m.wparam == ord("2") and m.message == WM_KEYDOWN and start <= m.time_us < end
                              for m in c.keys(start))]
                check(len(got) <= 1, f"one press reached several windows: {got}")
                receivers.append(got[0] if got else 0)  # 0: the typed window's own turn
            say("round-robin receivers per press:", receivers)
            for other in cs[1:]:
                n = sum(1 for m in other.keys(presses[0]) if m.message == WM_KEYDOWN)
                check(n == 2, f"client {other.index}: expected 2 round-robin keys, got {n}")
            check(receivers[:3] == receivers[3:] and len(set(receivers[:3])) == 3,
                  f"no fixed rotation over the three windows: {receivers}")
            typed_downs = sum(1 for m in cs[0].keys(presses[0]) if m.message == WM_KEYDOWN)
            check(typed_downs == 8, f"the typed window: expected its 6 own presses and 2 turns, got {typed_downs}")
        except Failure:
            d.dump(cs, v)
            raise


def single_instance():
    """A second vantrell.exe shows "An instance of vantrell is already running." and
    ends once the box is dismissed; the first keeps broadcasting."""
    caption = "vantrell - single instance setting"
    with Desktop("single_instance") as d:
        cs, v = broadcast_setup(d)
        try:
            second = d.start_vantrell("second", wait=False, trace="trace+msgbox")
            box = d.find_window(f"^{caption}$")
            d.wait(lambda: "An instance of vantrell is already running." in d.text_of("second.err"), 10,
                   "the message box text")
            check(v.running(), "the first vantrell.exe ended")
            # The box may come up under the demo window that has the focus: raised
            # first, its click cannot land in that window instead; Return goes once
            # that window is no longer active (the box is).
            d.xdotool("windowraise", box)
            d.xdotool("mousemove", "--window", box, 10, 10, "click", "1")
            d.wait(lambda: not cs[0].has_focus(), 60, "the message box to become active",
                   seen=lambda: "; ".join(c.describe() for c in cs))
            d.xdotool("key", "Return")
            d.wait(lambda: second.proc.poll() is not None, 60, "the second vantrell.exe to end",
                   seen=lambda: f"its output: {second.lines()[-5:]}")
            say("second instance:", second.lines())
            check(v.running(), "the first vantrell.exe ended too")
            d.click(cs[0])
            since = now_us()
            d.tap("q")
            for other in cs[1:]:
                d.wait_keys(other, since, 2)
            d.settle()
            for other in cs[1:]:
                codes = [m.wparam for m in other.keys(since)]
                check(codes == [ord("Q"), ord("Q")], f"client {other.index} after the second start: {codes}")
        except Failure:
            d.dump(cs, v)
            raise


def clone_removed():
    """Closing a demo window removes its clone within about a second (the housekeeping
    tick runs every second); the others keep receiving."""
    with Desktop("clone_removed") as d:
        cs, v = broadcast_setup(d)
        try:
            d.close_window(cs[2])
            d.wait(lambda: cs[2].ended(), 20, "the demo window to close")
            t = time.monotonic()
            d.wait(lambda: len(v.clone_lines("removed")) >= 1, 10, "the clone to be removed")
            say(f"clone removed {time.monotonic() - t:.2f} s after the window closed:", v.clone_lines("removed"))
            check(f"{cs[2].hwnd:x}" in v.clone_lines("removed")[0], "a different clone was removed")
            d.click(cs[0])
            since = now_us()
            d.tap("w")
            d.wait_keys(cs[1], since, 2)
            d.settle()
            codes = [m.wparam for m in cs[1].keys(since)]
            check(codes == [ord("W"), ord("W")], f"client 1 after the removal: {codes}")
        except Failure:
            d.dump(cs, v)
            raise


def window_vanishes():
    """A demo window killed while keys are being delivered: nothing hangs, its clone
    goes, and the remaining window gets every key."""
    with Desktop("window_vanishes") as d:
        cs, v = broadcast_setup(d)
        try:
            since = now_us()
            keys = "qwertyuiop"
            for i, k in enumerate(keys):
                if i == 3:
                    cs[2].proc.kill()
                d.tap(k)
            d.wait_keys(cs[1], since, 2 * len(keys))
            d.settle()
            d.wait(lambda: any(f"hwnd={cs[2].hwnd:x}" in l for l in v.clone_lines("removed")), 10,
                   "the vanished window's clone to be removed")
            check(v.running(), "vantrell.exe ended")
            check_same_keys(cs[0], cs[1], since)
            check(len(cs[1].keys(since)) == 2 * len(keys), f"client 1 missed keys: {cs[1].keys(since)}")
        except Failure:
            d.dump(cs, v)
            raise


def bad_settings():
    """A settings file of random bytes: the program starts on its defaults and ends
    cleanly; random bytes around a readable general section: it adds the windows
    that section names and broadcasts."""
    rng = random.Random(4)
    garbage = bytes(rng.randrange(256) for _ in range(8192))
    with Desktop("bad_settings") as d:
        d.install()
        cs = d.start_clients(3)
        with open(d.settings_path, "wb") as f:
            f.write(garbage)
        v = d.start_vantrell()
        try:
            check(v.running(), "vantrell.exe ended on a file of random bytes")
            stop(d, v)
            # A section name runs to the next "]", even across lines: the garbage
            # around the readable part leaves those two bytes out. It keeps its
            # Ctrl+Z bytes, which end a file read as text on Windows: the settings
            # file is read as bytes, so the section after them still counts.
            noisy = bytes(b for b in garbage if b not in b"[]")
            check(b"\x1a" in noisy, "the noise has a Ctrl+Z byte before the real section")
            readable = f"\r\n[general]\r\nauto_add=1,1,'{GAME_TITLE}'\r\nmotd_at_start=0\r\n".encode()
            with open(d.settings_path, "wb") as f:
                f.write(noisy + readable + noisy[:999])
            v = d.start_vantrell("vantrell-2")
            d.wait_clones(v, 3)
            d.click(cs[0])
            since = now_us()
            d.tap("r")
            for other in cs[1:]:
                d.wait_keys(other, since, 2)
            d.settle()
            for other in cs[1:]:
                codes = [m.wparam for m in other.keys(since)]
                check(codes == [ord("R")] * 2, f"client {other.index}: {codes}")
        except Failure:
            d.dump(cs, v)
            raise


def missing_files():
    """No sounds folder and an auto-add keymap that does not exist: it still broadcasts."""
    extra = {"general": {"auto_add_keymap": "1,'Z:\\nowhere\\missing.kcl'"}}
    with Desktop("missing_files") as d:
        cs, v = broadcast_setup(d, extra, sounds=False)
        try:
            since = now_us()
            d.tap("Pause", "Pause", "m")  # sounds that cannot be found are played on the way
            for other in cs[1:]:
                d.wait(lambda other=other: sum(1 for m in other.keys(since) if m.wparam == ord("M")) >= 2, 60,
                       f"m in client {other.index}", seen=lambda other=other: other.describe(since))
            d.settle()
            for other in cs[1:]:
                codes = [m.wparam for m in other.keys(since) if m.wparam == ord("M")]
                check(codes == [ord("M")] * 2, f"client {other.index}: {other.keys(since)}")
            check(v.running(), "vantrell.exe ended")
        except Failure:
            d.dump(cs, v)
            raise


def clean_exit():
    """Ctrl+C and closing the main dialog (Alt+F4) end the program cleanly: the
    system's foreground lock time-out, set to 0 while it runs, is restored, and the
    windows no longer receive copies."""
    desktop_key, value = "HKCU\\Control Panel\\Desktop", "ForegroundLockTimeout"
    with Desktop("clean_exit") as d:
        cs, v = broadcast_setup(d)
        try:
            before = d.registry_value(desktop_key, value)
            say("foreground lock time-out while running:", before)
            stop(d, v)
            after = d.registry_value(desktop_key, value)
            say("after Ctrl+C:", after)
            check(after is not None and int(after, 0) >= 30, f"the time-out was not restored: {after}")

            v = d.start_vantrell("vantrell-2")
            d.wait_clones(v, 3)
            close_dialog(d)
            d.wait(lambda: v.proc.poll() is not None, 30, "vantrell.exe to end when its dialog closes")
            check("ended" in v.lines(), "no clean end after closing the dialog: " + repr(v.lines()[-5:]))
            d.click(cs[0])
            since = now_us()
            d.tap("t")
            d.settle()
            check(not cs[1].keys(since), "keys still broadcast after the end")
        except Failure:
            d.dump(cs, v)
            raise


def start_pc(d, clients, **general):
    """One PC of several: its demo windows and its vantrell.exe with these general
    settings, running and listing its windows."""
    d.install(sounds=False)
    d.write_settings(settings(general=general))
    cs = d.start_clients(clients)
    v = d.start_vantrell()
    check(v.running(), f"{d.name}'s vantrell.exe ended at start")
    d.wait_kinds(v, {KIND_WINDOW: clients})
    return cs, v


def group_key_setting(key):
    """The group key as a user types it into the settings file; nothing for no key."""
    return {"group_key": key} if key else {}


def two_pcs(group_keys=(None, None)):
    """Two PCs, each a Wine prefix of its own on a display of its own with vantrell.exe
    and two demo windows; the second connects to the first over loopback. Each lists
    the other PC and that PC's windows (under the identifiers they have there), and
    keys typed on the first reach its other window and both windows of the second
    once each, with the rebuilt message parameter and the modifier held."""
    with Desktop("two_pcs_1") as pc1, Desktop("two_pcs_2", prefix=os.environ["VANTRELL_PEER_PREFIX"]) as pc2:
        cs1, cs2, v1, v2 = [], [], None, None
        try:
            cs1, v1 = start_pc(pc1, 2, port="1320", name="first", **group_key_setting(group_keys[0]))
            # The port it really bound: the search counts up from 1320 when that one is taken.
            port1 = v1.port()
            cs2, v2 = start_pc(pc2, 2, port="1420", name="second", auto_connect=f"1,'127.0.0.1:{port1}'",
                               **group_key_setting(group_keys[1]))
            say(f"first PC on port {port1}, second on port {v2.port()}")

            everything = {KIND_WINDOW: 2, KIND_PEER: 1, KIND_PEER_WINDOW: 2}
            pc2.wait_kinds(v2, everything)
            pc1.wait_kinds(v1, everything)
            say("first PC's clones:", v1.clones())
            say("second PC's clones:", v2.clones())
            check(v1.clones_of_kind(KIND_PEER_WINDOW) == v2.clones_of_kind(KIND_WINDOW),
                  "the first PC's peer windows are not the second PC's windows")
            check(v2.clones_of_kind(KIND_PEER_WINDOW) == v1.clones_of_kind(KIND_WINDOW),
                  "the second PC's peer windows are not the first PC's windows")

            pc1.click(cs1[0])
            since = now_us()
            pc1.tap("a", "Left")
            pc1.key_down("Shift_L")
            pc1.tap("c")
            pc1.key_up("Shift_L")
            # The copies for the second PC cross the network: wait for the last one.
            for other in [cs1[1]] + cs2:
                pc1.wait(lambda other=other: any(m.message == WM_KEYUP and m.wparam == VK_SHIFT
                                                 for m in other.keys(since)), 20,
                         f"the key-up of Shift in {other.desktop.name}'s window {other.index}")
            pc1.settle()
            for other in [cs1[1]] + cs2:
                say(f"{other.desktop.name}, window {other.index}:")
                seen = check_same_keys(cs1[0], other, since)
                check(len(seen) == 8, f"expected 8 key messages, got {len(seen)}")
                check([m.wparam for m in seen if m.is_down] == [ord("A"), VK_LEFT, VK_SHIFT, ord("C")],
                      f"not each key once: {seen}")
                c_down = [m for m in seen if m.message == WM_KEYDOWN and m.wparam == ord("C")]
                check(all(m.shift for m in c_down), f"Shift not seen by the window's thread with C: {c_down}")
            check(v1.running() and v2.running(), "a vantrell.exe ended")
            for pc, key in zip((pc1, pc2), group_keys):
                check_key_protected(pc, key)
        except Failure:
            pc1.dump(cs1, v1)
            pc2.dump(cs2, v2)
            raise


def check_key_protected(d, key):
    """The group key typed into the settings file in clear is there protected now."""
    if not key:
        return
    with open(d.settings_path, "rb") as f:
        text = f.read().decode("latin-1")
    check(key not in text, f"the group key is still in clear in {d.name}'s settings file")
    stored = re.search(r"^group_key=([0-9a-f]*)\r?$", text, re.M)
    check(stored is not None and len(stored.group(1)) > 2 * len(key),
          f"no protected group key in {d.name}'s settings file: {stored.group(0) if stored else None}")


def two_pcs_keyed():
    """The two PCs with the same group key on both: everything works as without."""
    two_pcs(("our raid group", "our raid group"))


def two_pcs_other_keys():
    """Two PCs whose group keys differ, the second connecting to the first: neither
    lists the other's windows, the first lists no peer at all and its status line
    says the second has another key, and keys typed on either never reach the other."""
    with Desktop("two_pcs_1") as pc1, Desktop("two_pcs_2", prefix=os.environ["VANTRELL_PEER_PREFIX"]) as pc2:
        cs1, cs2, v1, v2 = [], [], None, None
        try:
            cs1, v1 = start_pc(pc1, 2, port="1320", name="first", group_key="our raid group")
            port1 = v1.port()
            cs2, v2 = start_pc(pc2, 2, port="1420", name="second", auto_connect=f"1,'127.0.0.1:{port1}'",
                               group_key="another group")
            refused = "refused: it has another group key"
            pc1.wait(lambda: any(l.startswith("status: ") and refused in l for l in v1.lines()), 60,
                     "the first PC's status line to say the second has another key")
            say("first PC:", [l for l in v1.lines() if refused in l][0])
            for typist, cs, others in ((pc1, cs1, cs2), (pc2, cs2, cs1)):
                typist.click(cs[0])
                since = now_us()
                typist.tap("k")
                typist.wait(lambda: any(m.wparam == ord("K") for m in cs[1].keys(since)), 20,
                            f"the key in {typist.name}'s other window")
                typist.settle(2.0)
                for other in others:
                    check(not other.keys(since), f"{other.desktop.name}'s window {other.index} got a key "
                                                 f"from the PC with another key: {other.keys(since)}")
            say("first PC's clones:", v1.clones())
            say("second PC's clones:", v2.clones())
            check(not v1.clones_of_kind(KIND_PEER) and not v1.clones_of_kind(KIND_PEER_WINDOW),
                  "the first PC lists the PC with another key")
            check(not v2.clones_of_kind(KIND_PEER_WINDOW), "the second PC lists the first PC's windows")
            check(v1.running() and v2.running(), "a vantrell.exe ended")
        except Failure:
            pc1.dump(cs1, v1)
            pc2.dump(cs2, v2)
            raise


def two_prefixes():
    """Games in two Wine prefixes on one screen, as Lutris or Proton give each game a
    prefix: one vantrell.exe in each prefix (each reaches only its own prefix's
    windows), the second started minimised to the tray and linked to the first on
    127.0.0.1. While the second starts, the game window typed into keeps the focus
    and the second's main window stays hidden. A key typed into the first prefix's
    window reaches the second prefix's window once, and one typed there comes back
    once. The second prefix's own tray icon brings its main window back."""
    with Desktop("prefix_1") as p1, \
            Desktop("prefix_2", prefix=os.environ["VANTRELL_PEER_PREFIX"], screen_of=p1) as p2:
        cs1, cs2, v1, v2 = [], [], None, None
        try:
            cs1, v1 = start_pc(p1, 1, port="1320", name="first")
            p2.install(sounds=False)
            p2.write_settings(settings(general={"port": "1420", "name": "second",
                                                "auto_connect": f"1,'127.0.0.1:{v1.port()}'"}))
            cs2 = p2.start_clients(1)
            # The player is in the second prefix's game while its vantrell.exe starts.
            p2.click(cs2[0])
            v2 = p2.start_vantrell(args=["--minimized"])
            check(v2.running(), "the second vantrell.exe ended at start")
            linked = {KIND_WINDOW: 1, KIND_PEER: 1, KIND_PEER_WINDOW: 1}
            p2.wait_kinds(v2, linked)
            p1.wait_kinds(v1, linked)
            hidden = p2.inspect()
            check(hidden is not None and not hidden["window"]["visible"],
                  f"the second prefix's main window shows: {hidden and hidden['window']}")
            check(cs2[0].has_focus(), "the second vantrell.exe took the focus from the game window")
            say(f"first prefix on port {v1.port()}, second on port {v2.port()}, minimised")

            for typist, typed, other, key in ((p1, cs1[0], cs2[0], "k"), (p2, cs2[0], cs1[0], "j")):
                typist.click(typed)
                since = now_us()
                typist.tap(key)
                typist.wait(lambda other=other, since=since: len(other.keys(since)) >= 2, 20,
                            f"the key from {typist.name} in the other prefix's window")
                p1.settle()
                p2.settle()
                check(len(typed.keys(since)) == 2, f"{typist.name}'s window got its key back: {typed.keys(since)}")
                seen = check_same_keys(typed, other, since)
                check([m.wparam for m in seen] == [ord(key.upper())] * 2, f"not the key once: {seen}")
            hidden = p2.inspect()
            check(not hidden["window"]["visible"], "the second prefix's main window came up")
            # Its own tray brings it back.
            bring_back_from_tray(p2)
            check(v1.running() and v2.running(), "a vantrell.exe ended")
        except Failure:
            p1.screenshot("failure")
            p1.dump(cs1, v1)
            p2.dump(cs2, v2)
            raise


OVERRIDE_BUTTON, COMMAND_LINE, STATUS_LINE = 1031, 1008, 1005
OVERLAY_TITLE = "^vantrell overlay$"


def close_dialog(d):
    """Closes the main dialog as a user does: click into it, Alt+F4."""
    shown = d.inspect()
    check(shown is not None, "no main dialog")
    d.click_control(shown, STATUS_LINE)
    time.sleep(0.3)
    d.xdotool("key", "alt+F4")


def dialog_rows(d):
    shown = d.inspect()
    return shown["rows"] if shown else None


def dialog_visible(d):
    shown = d.inspect()
    return bool(shown and shown["window"]["visible"])


def overlay_visible(d):
    return bool(d.xdotool("search", "--onlyvisible", "--name", OVERLAY_TITLE, check_rc=False).strip())


def main_dialog():
    """The main dialog as a user meets it: it lists the three windows live (a closed
    window leaves the list); its override switch mutes broadcasting and shows the
    overlay, and switches both off again; the override hotkey shows the overlay while
    the game has the focus, and the game keeps it; minimised, the dialog comes back
    from the tray's popup; closing it ends the program cleanly."""
    extra = {"override": {"enable_overlays": "1", "message": "MUTE"}}
    with Desktop("main_dialog") as d:
        cs, v = broadcast_setup(d, extra)
        try:
            d.wait(lambda: len(dialog_rows(d) or []) == 3, 30, "three rows in the main dialog")
            shown = d.inspect()
            check(shown["columns"] == ["title", "status"], f"columns: {shown['columns']}")
            check(all(r[0] == GAME_TITLE for r in shown["rows"]), f"rows: {shown['rows']}")
            d.screenshot("dialog")

            # The override switch: nothing passes, the typed window still gets its keys.
            d.click_control(shown, OVERRIDE_BUTTON)
            d.wait(lambda: overlay_visible(d), 20, "the overlay to appear")
            check(d.inspect()["controls"][OVERRIDE_BUTTON]["checked"], "override not shown as on")
            d.click(cs[0])
            since = now_us()
            d.tap("k")
            d.settle()
            check([m.wparam for m in cs[0].keys(since)] == [ord("K")] * 2, "the typed window missed its key")
            for other in cs[1:]:
                check(not other.keys(since), f"client {other.index} got keys while muted: {other.keys(since)}")
            d.screenshot("overlay")
            d.click_control(d.inspect(), OVERRIDE_BUTTON)
            d.wait(lambda: not overlay_visible(d), 20, "the overlay to go")
            d.click(cs[0])
            since = now_us()
            d.tap("j")
            d.settle()
            for other in cs[1:]:
                check([m.wparam for m in other.keys(since)] == [ord("J")] * 2, f"client {other.index} after unmuting")

            # The hotkey while the game has the focus: the overlay comes, the game keeps the keyboard.
            since = now_us()
            d.tap("Pause")
            d.wait(lambda: overlay_visible(d), 20, "the overlay to appear on the hotkey")
            time.sleep(0.6)  # a few of the overlay's repaints
            d.tap("m")
            d.settle()
            check(ord("M") in [m.wparam for m in cs[0].keys(since)], "the game lost the keyboard to the overlay")
            check(d.inspect()["controls"][OVERRIDE_BUTTON]["checked"], "the switch does not follow the hotkey")
            d.tap("Pause")
            d.wait(lambda: not overlay_visible(d), 20, "the overlay to go on the hotkey")

            # A closed window leaves the list.
            d.close_window(cs[2])
            d.wait(lambda: len(dialog_rows(d) or []) == 2, 20, "the closed window's row to go")

            # Minimised into the tray, back through the tray's popup.
            # Without a window manager there is no title bar: the system menu's Minimize.
            d.click_control(d.inspect(), STATUS_LINE)
            time.sleep(0.3)
            d.xdotool("key", "alt+space")
            time.sleep(0.5)
            d.xdotool("key", "n")
            d.wait(lambda: not dialog_visible(d), 20, "the dialog to hide")
            check(v.running(), "vantrell.exe ended on minimising")
            bring_back_from_tray(d)
            d.screenshot("dialog-back")

            close_dialog(d)
            d.wait(lambda: v.proc.poll() is not None, 30, "vantrell.exe to end when its dialog closes")
            check("ended" in v.lines() and v.proc.returncode == 0, "no clean end: " + repr(v.lines()[-5:]))
        except Failure:
            d.screenshot("failure")
            d.dump(cs, v)
            raise


def bring_back_from_tray(d):
    """The tray icon's popup, "Bring to front": the main dialog comes back."""
    d.xdotool("mousemove", "--window", d.tray_window(), 10, 10, "click", "3")
    popup = d.find_window("^Vantrell$")
    geometry = d.xdotool("getwindowgeometry", popup)
    height = int(re.search(r"Geometry: \d+x(\d+)", geometry).group(1))
    row = (height - 48) // 6 + 8
    d.xdotool("mousemove", "--window", popup, 20, row * 2 + row // 2, "click", "1")  # "Bring to front"
    d.wait(lambda: dialog_visible(d), 20, "the dialog to come back from the tray")


def typed_connect():
    """A peer address typed into the command line of the second PC connects it to the
    first: each then lists the other PC and its window, the address is kept in the
    command line's history, and keys typed on the second PC reach the first."""
    with Desktop("typed_1") as pc1, Desktop("typed_2", prefix=os.environ["VANTRELL_PEER_PREFIX"]) as pc2:
        cs1, cs2, v1, v2 = [], [], None, None
        try:
            cs1, v1 = start_pc(pc1, 1, port="1320", name="first")
            cs2, v2 = start_pc(pc2, 1, port="1420", name="second")
            shown = pc2.inspect()
            pc2.click_control(shown, COMMAND_LINE)
            time.sleep(0.3)
            address = f"127.0.0.1:{v1.port()}"
            pc2.xdotool("type", "--delay", "60", address)
            pc2.xdotool("key", "Return")
            everything = {KIND_WINDOW: 1, KIND_PEER: 1, KIND_PEER_WINDOW: 1}
            pc2.wait_kinds(v2, everything)
            pc1.wait_kinds(v1, everything)
            pc2.wait(lambda: len(dialog_rows(pc2) or []) == 3, 20, "the peer and its window in the second dialog")
            pc1.wait(lambda: len(dialog_rows(pc1) or []) == 3, 20, "the peer and its window in the first dialog")
            pc2.screenshot("connected")
            # The command line keeps what was typed in its history.
            shown = pc2.inspect()
            check(address in shown["items"].get(COMMAND_LINE, []),
                  f"the address is not in the command line's history: {shown['items']}")
            # And the link carries keys: typed into the second PC's window, they reach the first's.
            pc2.click(cs2[0])
            since = now_us()
            pc2.tap("q")
            pc1.wait(lambda: [m.wparam for m in cs1[0].keys(since)] == [ord("Q")] * 2, 20,
                     "the key typed on the second PC in the first PC's window")
        except Failure:
            pc1.dump(cs1, v1)
            pc2.dump(cs2, v2)
            raise


def stop(d, v):
    """Ctrl+C; the program must end by itself, cleanly and with exit code 0."""
    d.interrupt(v.proc)
    d.wait(lambda: v.proc.poll() is not None, 30, "vantrell.exe to end on Ctrl+C")
    check("ended" in v.lines(), "no clean end after Ctrl+C: " + repr(v.lines()[-5:]))
    check(v.proc.returncode == 0, f"exit code {v.proc.returncode}")


TESTS = {f.__name__: f for f in (broadcast, held_key, override_hotkey, do_not_pass, keymap, round_robin,
                                 single_instance, clone_removed, window_vanishes, bad_settings, missing_files,
                                 clean_exit, main_dialog, two_pcs, two_pcs_keyed, two_pcs_other_keys,
                                 two_prefixes, typed_connect)}

if __name__ == "__main__":
    raise SystemExit(run(TESTS))
