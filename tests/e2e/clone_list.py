#!/usr/bin/env python3
"""End-to-end: the main window's clone list, used with the mouse and the keyboard.

A right click on a row while none is selected asks the user to select one. The user
drags the "title" header behind "status": every row then shows its name
under "title" and its status under "status", and keeps doing so while the list is
refreshed every 50 ms. Names typed into the moved name cells rename the clones.
A click on the "title" header sorts the list by name, a second click the other way.
The sorted list after the column move is kept as work/clone_list/clone-list-sorted.png.
"""
import time

from e2e import GAME_TITLE, Desktop, Failure, check, run, say
from scenarios import broadcast_setup, stop

LIST_WAIT_S = 30
STATUS_LINE = 1005
NAMES = ["zeta", "alpha", "mid"]


def middle(rect):
    l, t, r, b = rect
    return (l + r) // 2, (t + b) // 2


def shown(d):
    out = d.inspect()
    check(out is not None, "no main dialog")
    return out


def column_texts(out, title):
    """What each row shows under the column titled so, from the top."""
    index = out["columns"].index(title)
    return [row[index] for row in out["rows"]]


def drag_header(d, out, title, past):
    """Drags the header of title to just right of the middle of the header of past."""
    x0, y = middle(out["headers"][out["columns"].index(title)])
    l, t, r, b = out["headers"][out["columns"].index(past)]
    x1 = r - 8
    d.xdotool("mousemove", x0, y, "mousedown", "1")
    for i in range(1, 9):
        d.xdotool("mousemove", x0 + (x1 - x0) * i // 8, y)
        time.sleep(0.05)
    d.xdotool("mouseup", "1")


def rename(d, row, name):
    """Clicks the row's name cell, types the name and Enter."""
    out = shown(d)
    x, _ = middle(out["headers"][out["columns"].index("title")])
    _, y = middle(out["row_rects"][row])
    d.xdotool("mousemove", x, y, "click", "1")
    # The box opens over the cell with its text selected: typing replaces it.
    time.sleep(0.4)
    d.xdotool("type", "--delay", "60", name)
    d.xdotool("key", "Return")
    d.wait(lambda: column_texts(shown(d), "title")[row] == name, LIST_WAIT_S,
           f"row {row} to show the name {name!r}", seen=lambda: shown(d)["rows"])


def click_header(d, title):
    out = shown(d)
    x, y = middle(out["headers"][out["columns"].index(title)])
    d.xdotool("mousemove", x, y, "click", "1")


def clone_list():
    with Desktop("clone_list") as d:
        cs, v = broadcast_setup(d, clients=3)
        try:
            d.wait(lambda: len(shown(d)["rows"]) == 3, LIST_WAIT_S, "three rows in the main dialog")
            # Nothing selected yet: the right button selects nothing and the menu is not offered.
            x, y = middle(shown(d)["row_rects"][1])
            d.xdotool("mousemove", x, y, "click", "3")
            d.wait(lambda: shown(d)["controls"][STATUS_LINE]["text"] == "please select an item", LIST_WAIT_S,
                   "the request to select an item", seen=lambda: shown(d)["controls"][STATUS_LINE])
            drag_header(d, shown(d), "title", "status")
            d.wait(lambda: shown(d)["columns"] == ["status", "title"], LIST_WAIT_S, "the title column moved",
                   seen=lambda: shown(d)["columns"])
            # Several refreshes later the texts are still under their own columns.
            time.sleep(0.3)
            out = shown(d)
            check(column_texts(out, "title") == [GAME_TITLE] * 3, f"names after the move: {out['rows']}")
            check(all(len(s) >= 4 and GAME_TITLE not in s for s in column_texts(out, "status")),
                  f"statuses after the move: {out['rows']}")

            # The moved name cells still take names: the clones are renamed, and the
            # refresh shows the clones' new names.
            for row, name in enumerate(NAMES):
                rename(d, row, name)
            time.sleep(0.3)
            check(column_texts(shown(d), "title") == NAMES, f"names after renaming: {shown(d)['rows']}")

            click_header(d, "title")
            d.wait(lambda: column_texts(shown(d), "title") == sorted(NAMES), LIST_WAIT_S,
                   "the list sorted by name", seen=lambda: shown(d)["rows"])
            d.screenshot("clone-list-sorted")
            click_header(d, "title")
            d.wait(lambda: column_texts(shown(d), "title") == sorted(NAMES, reverse=True), LIST_WAIT_S,
                   "the list sorted by name the other way", seen=lambda: shown(d)["rows"])
            say("kept", d.screenshot("clone-list-sorted-down"))
            stop(d, v)
        except Failure:
            d.screenshot("failure")
            d.dump(cs, v)
            raise


TESTS = {"clone_list": clone_list}

if __name__ == "__main__":
    raise SystemExit(run(TESTS))
