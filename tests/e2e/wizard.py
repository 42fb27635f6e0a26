#!/usr/bin/env python3
"""End-to-end: the setup wizard on a first start, driven only with the mouse and the keyboard.

vantrell.exe starts with no settings file and opens the wizard by itself. The user
clicks through its six pages: the game's program comes from the registry (where the
test installed democlient.exe as the game), two accounts are added, the layout page
has picked "pip" for them on the one monitor, and Finish writes two launch commands,
two regions and the start-up line into vantrell.ini and launches the set-up: two
demo windows come up in their regions. Every page is kept as a screenshot
(work/wizard_first_start/).
"""
import glob
import os
import subprocess
import time

from e2e import KIND_WINDOW, Desktop, Failure, check, run, say
from scenarios import stop
from setup import game_program, ini_value, wait_ini

WIZARD_TITLE = "Vantrell Setup Wizard"
PREVIOUS, NEXT, FINISH, COUNTER = 1168, 1171, 1158, 1102
WOW, PROGRAM, NICKNAME = 1213, 1216, 1217
EMAIL, ACCOUNT, ADD, ACCOUNTS = 1234, 1232, 1001, 1072
MONITOR, PIP, MAXIMIZER = 1218, 1210, 1016
WASD, ARROWS, NUMLOCK = 1020, 1027, 1030
LAUNCH = 1220
# A control only that page has, to know it is shown.
PAGES = [("welcome", None), ("game", PROGRAM), ("accounts", EMAIL), ("layout", MONITOR), ("movement", WASD),
         ("done", LAUNCH)]
GAME_KEY = r"HKLM\SOFTWARE\Blizzard Entertainment\World of Warcraft"
UI_WAIT_S = 60


def wizard_shown(d):
    return d.inspect(WIZARD_TITLE)


def control(d, shown, cid):
    return shown["controls"].get(cid, {})


def wait_page(d, index):
    name, mark = PAGES[index]
    d.wait(lambda: (s := wizard_shown(d)) is not None and (mark is None or control(d, s, mark).get("visible")),
           UI_WAIT_S, f"the wizard's {name} page")
    shown = wizard_shown(d)
    want = f"{index} of 5" if 0 < index < 5 else ""
    check(control(d, shown, COUNTER).get("text") == want, f"page counter {control(d, shown, COUNTER)} on {name}")
    d.screenshot(f"wizard-{index}-{name}")
    return shown


def next_page(d, index):
    d.click_control(wizard_shown(d), NEXT)
    return wait_page(d, index + 1)


def reg(d, *args):
    """reg.exe in this desktop's Wine session."""
    return subprocess.run(["wine", "reg"] + list(args), env=d.env, capture_output=True, text=True, timeout=120,
                          stdin=subprocess.DEVNULL)


def region_rect(d, index):
    """A region of vantrell.ini as the file holds it ("enabled,left,top,right,bottom,...")."""
    value = ini_value(d, "regions", f"region_{index:02d}")
    check(value is not None, f"region {index} in vantrell.ini")
    return value


def wizard_first_start():
    with Desktop("wizard_first_start") as d:
        v = None
        try:
            d.install(sounds=False)
            check(not os.path.exists(d.settings_path), "no settings file before the first start")
            folder = game_program(d)
            install_path = d.windows_path(folder) + "\\"
            r = reg(d, "add", GAME_KEY, "/v", "InstallPath", "/t", "REG_SZ", "/d", install_path, "/f")
            check(r.returncode == 0, f"the game's install path in the registry: {r.stdout} {r.stderr}")
            v = d.start_vantrell()
            shown = wait_page(d, 0)
            check(control(d, shown, NEXT), "the wizard's Next button")

            shown = next_page(d, 0)
            program = control(d, shown, PROGRAM).get("text", "")
            check(program.lower() == (install_path + "wow.exe").lower(), f"the game's program from the registry: {program!r}")
            check(control(d, shown, WOW).get("checked"), "World of Warcraft chosen")
            check(control(d, shown, NICKNAME).get("text") == "wow", "the nickname")

            next_page(d, 1)
            for account in ("WoW1", "WoW2"):
                type_into_wizard(d, EMAIL, "me@example.com")
                type_into_wizard(d, ACCOUNT, account)
                d.click_control(wizard_shown(d), ADD)
                want = f"me@example.com  {account}"
                d.wait(lambda: want in wizard_shown(d)["items"].get(ACCOUNTS, []), UI_WAIT_S, f"{want!r} listed",
                       seen=lambda: wizard_shown(d)["items"].get(ACCOUNTS))
            d.screenshot("wizard-2-accounts-filled")

            shown = next_page(d, 2)
            check(control(d, shown, PIP).get("checked"), "two accounts on one monitor pick picture in picture")
            check(control(d, shown, MAXIMIZER).get("checked"), "the window arranger on")

            shown = next_page(d, 3)
            check(control(d, shown, WASD).get("checked") and control(d, shown, NUMLOCK).get("checked") and
                  not control(d, shown, ARROWS).get("checked"), "WASD and NUMLOCK, no arrows")

            shown = next_page(d, 4)
            check(control(d, shown, LAUNCH).get("checked"), "launch on")
            d.click_control(shown, FINISH)
            d.wait(lambda: wizard_shown(d) is None, UI_WAIT_S, "the wizard to close")

            wait_ini(d, "general", "startup_cmd", "wow1;wow2")
            check(ini_value(d, "commands", "count") == "2", "two launch commands")
            for i, name in enumerate(("wow1", "wow2")):
                check(ini_value(d, "commands", f"command_{i:02d}") == name, f"command {name}")
                check(ini_value(d, "commands", f"region_{i:02d}") == f"region1.{i + 1}", f"{name}'s region")
                check(ini_value(d, "commands", f"uname_{i:02d}") == f"1.'me@example.com WoW{i + 1}'", f"{name}'s account")
            check(ini_value(d, "regions", "count") == "2", "two regions")
            for i in range(2):
                check(ini_value(d, "regions", f"region_name_{i:02d}") == f"'region1.{i + 1}'", f"region {i}'s name")
            regions = [region_rect(d, i) for i in range(2)]
            check(regions[1].endswith(",0,1"), f"the small window stays on top: {regions[1]}")
            say(f"regions: {regions}")
            # The start-up line ran: two demo windows, each in its region.
            d.wait_kinds(v, {KIND_WINDOW: 2}, timeout=240)
            wants = []
            for value in regions:
                parts = value.split(",")
                l, t, r_, b = (int(p) for p in parts[1:5])
                wants.append(f"window x={l} y={t} w={r_ - l} h={b - t} caption=0 frame=0")

            def placed():
                logs = glob.glob(os.path.join(folder, "democlient-*.log"))
                lines = [open(p, errors="replace").read().splitlines() for p in logs]
                last = [[l for l in ls if l.startswith("window ")][-1:] for ls in lines]
                return len(logs) == 2 and all(any(w and w[0].startswith(want) for w in last) for want in wants)

            d.wait(placed, 90, "both demo windows in their regions", seen=lambda: [
                [l for l in open(p, errors="replace").read().splitlines() if l.startswith("window ")][-1:]
                for p in glob.glob(os.path.join(folder, "democlient-*.log"))])
            d.screenshot("wizard-launched")
            say("two demo windows launched into", wants)
            stop(d, v)
        except Failure:
            d.screenshot("failure")
            d.dump([], v)
            raise
        finally:
            reg(d, "delete", GAME_KEY, "/f")


def type_into_wizard(d, cid, text):
    """Clicks into a box of the wizard, selects what it holds and types text over it."""
    d.click_control(wizard_shown(d), cid)
    time.sleep(0.3)
    d.xdotool("key", "ctrl+a")
    d.xdotool("type", "--delay", "40", text)


TESTS = {f.__name__: f for f in (wizard_first_start,)}

if __name__ == "__main__":
    raise SystemExit(run(TESTS))
