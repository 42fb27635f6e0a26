#!/usr/bin/env python3
"""End-to-end: the mouse, with real xdotool mouse actions on demo windows.

- focus follows the mouse between two game windows, and not while a button is held;
- a mouse button mapped to a key reaches the game windows as that key;
- two PCs: with click passing on, the pointer moving over a game window of the
  first PC shows a fake cursor at the same relative place of each game window of
  the second PC, and a click there clicks each of them at that place.
"""
import os
import re

from e2e import (INPUT_WAIT_S, KIND_PEER, KIND_PEER_WINDOW, KIND_WINDOW, WM_KEYDOWN, WM_KEYUP, WM_LBUTTONUP, Desktop,
                 Failure, check, now_us, run, say)
from scenarios import settings, stop

WM_MOUSEMOVE, WM_LBUTTONDOWN = 0x200, 0x201
VK_1, VK_F9 = 0x31, 0x78


def point_of(lparam):
    x, y = lparam & 0xFFFF, (lparam >> 16) & 0xFFFF
    return (x - 0x10000 if x & 0x8000 else x, y - 0x10000 if y & 0x8000 else y)


def start(d, clients, general, extra=None, sizes=None):
    d.install(sounds=False)
    # The main dialog below the demo windows: a pointer over them is over them alone
    # (keys go to the window under the pointer on a display without a window manager).
    d.write_settings(settings(general={"last_position": "10,780,0", **general}, **(extra or {})))
    cs = d.start_clients(clients, sizes=sizes)
    v = d.start_vantrell()
    check(v.running(), f"{d.name}'s vantrell.exe ended at start:\n" + "\n".join(v.lines()))
    d.wait_kinds(v, {KIND_WINDOW: clients})
    return cs, v


def focus_follows_mouse():
    with Desktop("focus_follows_mouse") as d:
        cs, v = [], None
        try:
            cs, v = start(d, 2, {"mousefocus": "1"})
            d.click(cs[0])
            since = now_us()
            # The pointer over the second window, no click: it comes forward.
            d.xdotool("mousemove", "--window", cs[1].xid, 200, 150)
            d.wait(lambda: cs[1].has_focus(), INPUT_WAIT_S, "the second window to get the focus",
                   seen=lambda: "; ".join(c.describe(since) for c in cs))
            check(not cs[1].took_click(since), "the second window was clicked")
            d.xdotool("mousemove", "--window", cs[0].xid, 150, 150)
            d.wait(lambda: cs[0].has_focus(), INPUT_WAIT_S, "the first window to get the focus back",
                   seen=lambda: "; ".join(c.describe(since) for c in cs))
            # A drag from the first window over the second leaves the focus where it is.
            d.xdotool("mousedown", "1")
            d.xdotool("mousemove", "--window", cs[1].xid, 200, 160)
            d.xdotool("mousemove", "--window", cs[1].xid, 220, 170)
            d.settle()
            check(cs[0].has_focus() and not cs[1].has_focus(), "the focus followed a drag with the button held")
            d.xdotool("mouseup", "1")
            # The engine takes pointer moves 20 ms apart at most: the next one comes later, as a hand's would.
            d.settle()
            d.xdotool("mousemove", "--window", cs[1].xid, 230, 170)
            d.wait(lambda: cs[1].has_focus(), INPUT_WAIT_S, "the second window to get the focus after the release")
            stop(d, v)
        except Failure:
            d.dump(cs, v)
            raise


def mouse_map():
    with Desktop("mouse_map") as d:
        cs, v = [], None
        try:
            # The middle button stands for key 1.
            cs, v = start(d, 3, {}, {"mousemap": {"count": "1", "mmap_00": "m(4.0.0):k(49.0.0)"}})
            d.click(cs[0])
            since = now_us()
            d.xdotool("mousemove", "--window", cs[0].xid, 200, 150, "click", "2")
            for c in cs[1:]:
                d.wait(lambda c=c: any(m.message == WM_KEYUP and m.wparam == VK_1 for m in c.keys(since)),
                       INPUT_WAIT_S, f"the key-up of 1 in client {c.index}")
            d.settle()
            for c in cs:
                keys = [(m.message, m.wparam) for m in c.keys(since)]
                say(f"client {c.index}: {keys}")
                downs = [k for k in keys if k == (WM_KEYDOWN, VK_1)]
                check(downs and keys == downs + [(WM_KEYUP, VK_1)],
                      f"client {c.index}: expected key-downs of 1 and one key-up, got {keys}")
            stop(d, v)
        except Failure:
            d.dump(cs, v)
            raise


def fake_cursors(d):
    """The visible fake cursor windows of the desktop: [(x, y, width, height)]."""
    out = []
    for xid in d.xdotool("search", "--onlyvisible", "--name", "^FakeMouse$", check_rc=False).split():
        geo = d.xdotool("getwindowgeometry", xid, check_rc=False)
        p = re.search(r"Position: (-?\d+),(-?\d+)", geo)
        g = re.search(r"Geometry: (\d+)x(\d+)", geo)
        if p and g:
            out.append((int(p.group(1)), int(p.group(2)), int(g.group(1)), int(g.group(2))))
    return sorted(out)


def near(a, b, slack=2):
    return all(abs(p - q) <= slack for p, q in zip(a, b))


def two_pcs_click_passing():
    with Desktop("mouse_pc_1") as pc1, Desktop("mouse_pc_2", prefix=os.environ["VANTRELL_PEER_PREFIX"]) as pc2:
        cs1, cs2, v1, v2 = [], [], None, None
        try:
            cs1, v1 = start(pc1, 1, {"port": "1320", "name": "first", "pass_clicks_hotkey": f"{VK_F9}.0"})
            port1 = v1.port()
            cs2, v2 = start(pc2, 2, {"port": "1420", "name": "second", "auto_connect": f"1,'127.0.0.1:{port1}'"},
                            sizes=[(400, 300), (640, 480)])
            everything = {KIND_WINDOW: 1, KIND_PEER: 1, KIND_PEER_WINDOW: 2}
            pc1.wait_kinds(v1, everything)
            pc2.wait_kinds(v2, {KIND_WINDOW: 2, KIND_PEER: 1, KIND_PEER_WINDOW: 1})

            # Click passing on with its hotkey on the first PC; the second switches along.
            pc1.click(cs1[0])
            pc1.tap("F9")
            for pc, v in ((pc1, v1), (pc2, v2)):
                pc.wait(lambda v=v: "status: mouse-click-passing: ON" in v.lines(), INPUT_WAIT_S,
                        f"click passing on {pc.name}", seen=lambda v=v: v.lines()[-5:])

            # The pointer over the first PC's window: a fake cursor at the same place of each of the second's.
            since = now_us()
            pc1.xdotool("mousemove", "--window", cs1[0].xid, 160, 120)
            pc1.wait(lambda: any(m.message == WM_MOUSEMOVE for m in cs1[0].messages(since)), INPUT_WAIT_S,
                     "the move in the first PC's window")
            source = point_of([m for m in cs1[0].messages(since) if m.message == WM_MOUSEMOVE][-1].lparam)
            _, _, sw, sh = cs1[0].client_area()
            expected = []
            for c in cs2:
                cx, cy, cw, ch = c.client_area()
                expected.append((source[0] * cw // sw, source[1] * ch // sh, cx, cy))
            want = sorted((cx + tx, cy + ty) for tx, ty, cx, cy in expected)
            say(f"pointer at {source} of {sw}x{sh}; fake cursors expected at {want}")
            # One look at the cursors per try: a cursor still being made shows for a
            # moment at the size every new window has, before it goes to its place.
            def cursors_in_place():
                shown = fake_cursors(pc2)
                return len(shown) == len(want) and all(near(w, c[:2]) for w, c in zip(want, shown))

            pc2.wait(cursors_in_place, INPUT_WAIT_S, "a fake cursor over each of the second PC's windows",
                     seen=lambda: f"cursors {fake_cursors(pc2)}")
            check(all(c[2:] == (10, 10) for c in fake_cursors(pc2)), f"cursors of 10 x 10: {fake_cursors(pc2)}")
            pc2.screenshot("fake_cursors")

            # A click there clicks each window of the second PC at the same relative place.
            since = now_us()
            pc1.xdotool("click", "1")
            for c in cs2:
                pc2.wait(lambda c=c: c.took_click(since), INPUT_WAIT_S, f"the click in the second PC's window {c.index}",
                         seen=lambda: "; ".join(c.describe(since) for c in cs2))
            pc2.settle()
            for c, (tx, ty, _, _) in zip(cs2, expected):
                clicks = [m for m in c.messages(since) if m.message in (WM_LBUTTONDOWN, WM_LBUTTONUP)]
                say(f"second PC's window {c.index}: {[(hex(m.message), point_of(m.lparam)) for m in clicks]}")
                check([m.message for m in clicks] == [WM_LBUTTONDOWN, WM_LBUTTONUP],
                      f"window {c.index}: one click expected, got {clicks}")
                check(all(near(point_of(m.lparam), (tx, ty)) for m in clicks),
                      f"window {c.index}: clicked at {[point_of(m.lparam) for m in clicks]}, expected {(tx, ty)}")
            check(len([m for m in cs1[0].messages(since) if m.message == WM_LBUTTONUP]) == 1,
                  "the first PC's window took its own click once, and nothing came back")
            check(v1.running() and v2.running(), "a vantrell.exe ended")
        except Failure:
            pc1.dump(cs1, v1)
            pc2.dump(cs2, v2)
            raise


if __name__ == "__main__":
    raise SystemExit(run({"focus_follows_mouse": focus_follows_mouse, "mouse_map": mouse_map,
                          "two_pcs_click_passing": two_pcs_click_passing}))
