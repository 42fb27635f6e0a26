#!/usr/bin/env python3
"""End-to-end: the settings dialog, driven only with the mouse and the keyboard.

The dialog opens from the main dialog's "setup" button; each panel is chosen in its
list. Hotkeys and list keys are pressed into their boxes as a user presses them (the
engine's hook sees them and the panel takes them), and what the panels show is read
back as a user reads the screen. Every panel is kept as a screenshot (work/<test>/).
"""
import os
import re
import shutil
import time

from e2e import GAME_TITLE, KIND_WINDOW, WM_KEYDOWN, WM_KEYUP, Client, Desktop, Failure, check, now_us, run, say
from scenarios import broadcast_setup, settings, stop

SETUP_TITLE = "vantrell setup"
SETUP_BUTTON, COMMAND_LINE = 1006, 1008
LIST, APPLY, OK, CANCEL = 1072, 1070, 1068, 1069
PANELS = ["about", "command editor", "do-not-pass", "general", "keymap editor", "maximizer", "misc", "mouse-map",
          "override settings", "proxy settings", "round-robin", "sound events", "toggles"]
# A control only that panel has, to know it is shown.
MARKS = {"about": 1040, "command editor": 1129, "do-not-pass": 1063, "general": 1010, "keymap editor": 1086,
         "maximizer": 1101, "misc": 1157, "mouse-map": 1095, "override settings": 1141, "proxy settings": 1103,
         "round-robin": 1064, "sound events": 1124, "toggles": 1237}
OVERRIDE_HOTKEY = 1009
MOTD_URL, ABOUT_VERSION = 1304, 1043
RAID_NOTES = "http://raid.example/notes.html"
MM_ADD, MM_KEY, MM_MOUSE = 1001, 1095, 1098
DNP_BOX = 1063
KM_KEY, KM_HOTSTRING, KM_ADD, KM_SAVE, KM_DESCRIPTION = 1076, 1065, 1080, 1084, 1082
MAX_ADD, MAX_RESET, MAX_ENABLE, MAX_NAME, MAX_POSITION, MAX_SIZE, MAX_PREVIEW = 1001, 1101, 1016, 1160, 1172, 1147, 100
CMD_NAME, CMD_PROGRAM, CMD_REGION, CMD_CPU, CMD_ADD = 1075, 1074, 1096, 1129, 1089
CPU_FIRST = 4000
VK_F9 = 0x78
UI_WAIT_S = 60


def setup_shown(d):
    return d.inspect(SETUP_TITLE)


def open_setup(d):
    d.click_control(d.inspect(), SETUP_BUTTON)
    d.wait(lambda: setup_shown(d) is not None, UI_WAIT_S, "the settings dialog to open")
    d.wait(lambda: setup_shown(d)["controls"].get(MARKS["general"], {}).get("visible"), UI_WAIT_S,
           "the general panel to be shown first")
    shown = setup_shown(d)
    d.setup_list = shown["controls"][LIST]["rect"]
    return shown


def choose(d, panel):
    """Chooses a panel in the dialog's list with the keyboard, as a user may (the
    list's place is taken while the general panel is shown: the sound events panel
    has a list with the same number)."""
    l, t, r, b = d.setup_list
    d.xdotool("mousemove", (l + r) // 2, t + 4, "click", "1")
    d.xdotool("key", "Home")
    for _ in range(PANELS.index(panel)):
        d.xdotool("key", "Down")
    d.wait(lambda: setup_shown(d)["controls"].get(MARKS[panel], {}).get("visible"), UI_WAIT_S,
           f"the {panel} panel to be shown")
    return setup_shown(d)


def rows_of(d):
    """The rows the settings dialog lists now; None while it is not (or no longer) shown,
    so that a wait reports what it saw rather than failing on a missing window."""
    shown = setup_shown(d)
    return shown["rows"] if shown else None


def text_of(d, control):
    return setup_shown(d)["controls"][control]["text"]


def wait_text(d, control, want, what):
    d.wait(lambda: text_of(d, control) == want, UI_WAIT_S, what, seen=lambda: repr(text_of(d, control)))


def press_into(d, control, key):
    """Clicks into a box of the dialog and presses a key there."""
    d.click_control(setup_shown(d), control)
    time.sleep(0.3)
    d.xdotool("key", key)


def type_into(d, control, text):
    """Clicks into a box, selects what it holds and types text over it."""
    d.click_control(setup_shown(d), control)
    time.sleep(0.3)
    d.xdotool("key", "ctrl+a")
    d.xdotool("type", "--delay", "40", text)


def close_setup(d, button):
    d.click_control(setup_shown(d), button)
    d.wait(lambda: setup_shown(d) is None, UI_WAIT_S, "the settings dialog to close")


def ini_value(d, section, key):
    current = None
    with open(d.settings_path, "r", errors="replace") as f:
        for line in f.read().splitlines():
            if line.startswith("["):
                current = line.strip("[]")
            elif current == section and line.startswith(key + "="):
                return line.split("=", 1)[1]
    return None


def wait_ini(d, section, key, want):
    d.wait(lambda: ini_value(d, section, key) == want, UI_WAIT_S, f"{section}/{key}={want} in vantrell.ini",
           seen=lambda: repr(ini_value(d, section, key)))


def file_dialog(d, title, path):
    """Answers Wine's file dialog: the path typed into its name box, then Return."""
    d.find_window(f"^{title}$", timeout=UI_WAIT_S)
    # Wine makes the dialog's X window before it maps it; focus only a mapped one.
    d.wait(lambda: d.xdotool("search", "--onlyvisible", "--name", f"^{title}$", check_rc=False).strip(), UI_WAIT_S,
           f"the {title} dialog shown")
    window = d.xdotool("search", "--onlyvisible", "--name", f"^{title}$").split()[0]
    d.xdotool("windowfocus", "--sync", window)
    time.sleep(0.5)
    d.xdotool("key", "ctrl+a")
    d.xdotool("type", "--delay", "30", path)
    d.xdotool("key", "Return")
    d.wait(lambda: not d.xdotool("search", "--onlyvisible", "--name", f"^{title}$", check_rc=False).strip(),
           UI_WAIT_S, f"the {title} dialog to close")


# ---- scenarios


def setup_panels_and_hotkey():
    """Every panel shows (a screenshot each); a new override hotkey pressed into its
    box and applied mutes broadcasting at once and is in the settings file, with the
    message of the day's address typed into the general panel; the about panel shows
    the program's version; Cancel after edits on several panels leaves the file byte
    for byte as it was."""
    with Desktop("setup_hotkey") as d:
        cs, v = broadcast_setup(d)
        try:
            open_setup(d)
            for panel in PANELS:
                choose(d, panel)
                d.screenshot("panel-" + panel.replace(" ", "-"))
            # The override hotkey: F9, pressed into its box.
            choose(d, "override settings")
            check(text_of(d, OVERRIDE_HOTKEY) == "PAUSE", f"override hotkey shown as {text_of(d, OVERRIDE_HOTKEY)!r}")
            press_into(d, OVERRIDE_HOTKEY, "F9")
            wait_text(d, OVERRIDE_HOTKEY, "F9", "the pressed key in the override hotkey box")
            # The message of the day's page, the group's own, typed into the general panel.
            choose(d, "general")
            check(text_of(d, MOTD_URL) == "", "a message-of-the-day address before one was named")
            type_into(d, MOTD_URL, RAID_NOTES)
            wait_text(d, MOTD_URL, RAID_NOTES, "the typed address")
            d.click_control(setup_shown(d), APPLY)
            wait_ini(d, "override", "hotkey", f"{VK_F9}.0")
            wait_ini(d, "general", "motd_url", RAID_NOTES)
            # The about panel shows the version from the program's version resource.
            choose(d, "about")
            check(re.fullmatch(r"v1\.9x \(version \d+\.\d+\.\d+\)", text_of(d, ABOUT_VERSION)),
                  f"the about panel's version: {text_of(d, ABOUT_VERSION)!r}")
            close_setup(d, OK)
            # Broadcasting again: F9 mutes it, F9 again unmutes it.
            d.click(cs[0])
            since = now_us()
            d.tap("a", "F9", "b", "F9", "c")
            for other in cs[1:]:
                d.wait_keys(other, since, 5)
            d.settle()
            for other in cs[1:]:
                got = [(m.message, m.wparam) for m in other.keys(since) if m.wparam != VK_F9]
                check(all(w != ord("B") for _, w in got), f"client {other.index} got b while muted: {got}")
                check([w for _, w in got] == [ord("A"), ord("A"), ord("C"), ord("C")],
                      f"client {other.index}: {got}")
            # Cancel after edits on several panels: the file is not touched.
            before = open(d.settings_path, "rb").read()
            open_setup(d)
            type_into(d, 1041, "renamed")
            d.click_control(setup_shown(d), 1176)  # send only
            choose(d, "do-not-pass")
            press_into(d, DNP_BOX, "q")
            d.wait(lambda: ["Q"] in (rows_of(d) or []), UI_WAIT_S, "q in the do-not-pass list")
            choose(d, "toggles")
            press_into(d, 1237, "F7")
            wait_text(d, 1237, "F7", "the pressed key in the toggle box")
            close_setup(d, CANCEL)
            time.sleep(1)
            check(open(d.settings_path, "rb").read() == before, "Cancel changed the settings file")
            since = now_us()
            d.click(cs[0])
            d.tap("q")
            d.wait_keys(cs[1], since, 2)
            stop(d, v)
        except Failure:
            d.screenshot("failure")
            dump_modes(d)
            d.dump(cs, v)
            raise


def dump_modes(d):
    """What the main dialog's switches and status line show."""
    shown = d.inspect()
    if shown:
        say("main dialog: " + ", ".join(f"{n}={shown['controls'].get(i, {}).get('checked')}"
                                        for n, i in (("override", 1031), ("dnp", 1036), ("rr", 1042))) +
            f", status {shown['controls'].get(1005, {}).get('text')!r}")
    say("settings file:\n" + open(d.settings_path, errors="replace").read())


def setup_do_not_pass():
    """A key pressed into the do-not-pass box and applied stays in its window."""
    with Desktop("setup_dnp") as d:
        cs, v = broadcast_setup(d)
        try:
            open_setup(d)
            choose(d, "do-not-pass")
            press_into(d, DNP_BOX, "d")
            d.wait(lambda: rows_of(d) == [["D"]], UI_WAIT_S, "d in the do-not-pass list",
                   seen=lambda: rows_of(d))
            d.screenshot("do-not-pass")
            close_setup(d, OK)
            wait_ini(d, "donotpass", "key_00", "68.0")
            d.click(cs[0])
            since = now_us()
            d.tap("d", "e")
            for other in cs[1:]:
                d.wait_keys(other, since, 2)
            d.settle()
            check([m.wparam for m in cs[0].keys(since)].count(ord("D")) == 2, "the typed window lost d")
            for other in cs[1:]:
                codes = [m.wparam for m in other.keys(since)]
                check(codes == [ord("E"), ord("E")], f"client {other.index}: {codes}")
            stop(d, v)
        except Failure:
            d.screenshot("failure")
            d.dump(cs, v)
            raise


def setup_keymap():
    """A keymap made in the keymap editor (keys pressed, hotstrings typed, saved to a
    file through the Save dialog) is used once applied: F1 and 1 both stand for
    "heal", which comes back as 1 in every other window."""
    with Desktop("setup_keymap") as d:
        path = os.path.join(d.work, "made.kcl")
        extra = {"general": {"auto_add_keymap": f"1,'{d.windows_path(path)}'"}}
        cs, v = broadcast_setup(d, extra)
        try:
            open_setup(d)
            choose(d, "keymap editor")
            type_into(d, KM_DESCRIPTION, "healer")
            for key, shown in (("F1", "F1"), ("1", "1")):
                press_into(d, KM_KEY, key)
                wait_text(d, KM_KEY, shown, f"{shown} in the key box")
                type_into(d, KM_HOTSTRING, "heal")
                d.click_control(setup_shown(d), KM_ADD)
                d.wait(lambda: [shown, "heal"] in (rows_of(d) or []), UI_WAIT_S, f"{shown} in the keymap")
            d.click_control(setup_shown(d), KM_SAVE)
            file_dialog(d, "Save As", d.windows_path(path))
            d.wait(lambda: os.path.exists(path), UI_WAIT_S, "the keymap file")
            with open(path, "rb") as f:
                text = f.read().replace(b"\r\n", b"\n")
            check(text == b"healer\nk(49.0.0):hs(heal)\nk(112.0.0):hs(heal)\n", f"keymap file: {text!r}")
            d.screenshot("keymap-editor")
            close_setup(d, OK)
            d.click(cs[0])
            since = now_us()
            d.tap("F1", "z")
            for other in cs[1:]:
                d.wait_keys(other, since, 4)
            d.settle()
            for other in cs[1:]:
                codes = [(m.message, m.wparam) for m in other.keys(since)]
                check([w for _, w in codes] == [ord("1"), ord("1"), ord("Z"), ord("Z")],
                      f"client {other.index}: {codes}")
            stop(d, v)
        except Failure:
            d.screenshot("failure")
            d.dump(cs, v)
            raise


def setup_mouse_map():
    """The middle button clicked into the mouse-map panel's box (the engine's mouse
    hook sees it and the panel takes it when it is let go) and key 1 pressed into the
    other, added and applied: the middle button clicked in a game window then reaches
    the other windows as key 1."""
    with Desktop("setup_mouse_map") as d:
        cs, v = broadcast_setup(d)
        try:
            open_setup(d)
            choose(d, "mouse-map")
            box = setup_shown(d)["controls"][MM_MOUSE]["rect"]
            d.xdotool("mousemove", (box[0] + box[2]) // 2, (box[1] + box[3]) // 2, "click", "1")
            time.sleep(0.3)
            d.xdotool("click", "2")
            wait_text(d, MM_MOUSE, "MBUTTON", "the middle button in its box")
            press_into(d, MM_KEY, "1")
            wait_text(d, MM_KEY, "1", "1 in the key box")
            d.click_control(setup_shown(d), MM_ADD)
            d.wait(lambda: len(rows_of(d) or []) == 1, UI_WAIT_S, "the pair in the list",
                   seen=lambda: rows_of(d))
            d.screenshot("mouse-map")
            close_setup(d, OK)
            wait_ini(d, "mousemap", "mmap_00", "m(4.0.0):k(49.0.0)")
            d.click(cs[0])
            since = now_us()
            d.xdotool("mousemove", "--window", cs[0].xid, 200, 150, "click", "2")
            for other in cs[1:]:
                d.wait(lambda c=other: any(m.message == WM_KEYUP and m.wparam == ord("1") for m in c.keys(since)),
                       UI_WAIT_S, f"the key-up of 1 in client {other.index}")
            d.settle()
            for other in cs[1:]:
                keys = [(m.message, m.wparam) for m in other.keys(since)]
                downs = [k for k in keys if k == (WM_KEYDOWN, ord("1"))]
                check(downs and keys == downs + [(WM_KEYUP, ord("1"))], f"client {other.index}: {keys}")
            stop(d, v)
        except Failure:
            d.screenshot("failure")
            d.dump(cs, v)
            raise


def game_program(d):
    """democlient.exe where a game's program would be."""
    folder = os.path.join(d.work, "game", "World of Warcraft", "_retail_")
    os.makedirs(os.path.join(folder, "wtf"))
    shutil.copy2(os.path.join(d.build, "app", "democlient.exe"), os.path.join(folder, "Wow.exe"))
    with open(os.path.join(folder, "wtf", "config.wtf"), "wb") as f:
        f.write(b'SET gxWindow "0"\r\n')
    return folder


def setup_region_and_command():
    """A region drawn on the maximizer's preview with the mouse, and a launch command
    made in the command editor with two CPU cores and that region, applied and run
    from the main dialog's command line: the client comes up in the region, on those
    cores."""
    with Desktop("setup_launch") as d:
        cs, v = [], None
        try:
            d.install(sounds=False)
            d.write_settings(settings(general={"auto_add": "0,1,''", "maximizer_enabled": "0"}))
            folder = game_program(d)
            log = os.path.join(d.work, "client0.log")
            client = Client(d, 0, f"{GAME_TITLE} (tank)", log, 0, None)
            cs = [client]
            v = d.start_vantrell()
            open_setup(d)
            shown = choose(d, "maximizer")
            d.click_control(shown, MAX_RESET)
            d.click_control(setup_shown(d), MAX_ADD)
            d.wait(lambda: text_of(d, MAX_POSITION) == "50,50", UI_WAIT_S, "the new region's place")
            # Dragged by its middle, on the preview, to the right and down.
            preview = setup_shown(d)["controls"][MAX_PREVIEW]["rect"]
            pw, ph = preview[2] - preview[0], preview[3] - preview[1]
            x0, y0 = preview[0] + pw * 400 // 1280, preview[1] + ph * 300 // 1024
            d.xdotool("mousemove", x0, y0, "mousedown", "1")
            for i in range(1, 11):
                d.xdotool("mousemove", x0 + pw * 320 * i // 10 // 1280, y0 + ph * 256 * i // 10 // 1024)
                time.sleep(0.05)
            d.xdotool("mouseup", "1")
            d.wait(lambda: text_of(d, MAX_POSITION) != "50,50", UI_WAIT_S, "the region to move",
                   seen=lambda: text_of(d, MAX_POSITION))
            x, y = (int(n) for n in text_of(d, MAX_POSITION).split(","))
            w, h = (int(n) for n in text_of(d, MAX_SIZE).split(","))
            say(f"region drawn at {x},{y} size {w}x{h} (snapped to eighths of the screen)")
            check(x > 50 and y > 50 and w > 0 and h > 0, f"region at {x},{y} {w}x{h}")
            type_into(d, MAX_NAME, "tank")
            d.click_control(setup_shown(d), MAX_ENABLE)
            d.screenshot("maximizer")
            # The command: its name, program, region and two CPU cores.
            choose(d, "command editor")
            type_into(d, CMD_NAME, "tank")
            action = f'{d.windows_path(folder)}\\Wow.exe "{GAME_TITLE} (tank)" {d.windows_path(log)}'
            type_into(d, CMD_PROGRAM, action)
            d.click_control(setup_shown(d), CMD_REGION)
            time.sleep(0.5)
            d.xdotool("key", "t", "Return")
            d.wait(lambda: text_of(d, CMD_REGION) == "tank", UI_WAIT_S, "the region chosen")
            d.click_control(setup_shown(d), CMD_CPU)
            d.wait(lambda: d.inspect("CPU Affinity") is not None, UI_WAIT_S, "the CPU core chooser")
            cpus = d.inspect("CPU Affinity")
            check(all(CPU_FIRST + i in cpus["controls"] for i in range(64)), "the chooser's 64 boxes")
            for i in (0, 1):
                d.click_control(cpus, CPU_FIRST + i)
                time.sleep(0.3)
            d.xdotool("key", "Return")
            d.wait(lambda: d.inspect("CPU Affinity") is None, UI_WAIT_S, "the chooser to close")
            wait_text(d, CMD_CPU, "1-2", "the two cores on the button")
            d.click_control(setup_shown(d), CMD_ADD)
            d.wait(lambda: ["tank"] in (rows_of(d) or []), UI_WAIT_S, "the command in the list")
            d.screenshot("command-editor")
            close_setup(d, OK)
            wait_ini(d, "commands", "cpu_00", "0000000000000003")
            check(ini_value(d, "commands", "region_00") == "tank", "the command's region")
            check(ini_value(d, "regions", "region_00") == f"1,{x},{y},{x + w},{y + h},0,0", "the region in the file")
            # Run from the command line, as typed.
            d.click_control(d.inspect(), COMMAND_LINE)
            time.sleep(0.3)
            d.xdotool("type", "--delay", "60", "tank")
            d.xdotool("key", "Return")
            d.wait_kinds(v, {KIND_WINDOW: 1}, timeout=120)
            want = f"window x={x} y={y} w={w} h={h} caption=0 frame=0 topmost=0"
            d.wait(lambda: want in client.lines(), 60, "the client in its region",
                   seen=lambda: [l for l in client.lines() if l.startswith("window ")][-3:])
            first = int([l for l in client.lines() if l.startswith("affinity ")][0].split("=")[1], 16)
            pinned = first & 3 or first
            d.wait(lambda: f"affinity mask={pinned:x}" in client.lines(), 30, f"the client on CPU mask {pinned:x}")
            say(f"client: {want}, affinity {pinned:x}")
            stop(d, v)
        except Failure:
            d.screenshot("failure")
            d.dump(cs, v)
            raise


TESTS = {f.__name__: f for f in (setup_panels_and_hotkey, setup_do_not_pass, setup_keymap, setup_mouse_map,
                                  setup_region_and_command)}

if __name__ == "__main__":
    raise SystemExit(run(TESTS))
