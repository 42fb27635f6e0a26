#!/usr/bin/env python3
"""End-to-end: game clients launched by named commands into screen regions.

democlient.exe, copied where the game's program would be (".../World of
Warcraft/_retail_/Wow.exe", with its wtf/config.wtf beside it), stands in for the
game. The start-up command runs two named commands; each client must appear as a
clone without caption and frame at exactly its region's rectangle, on the CPUs of
its command (as the client reports its own affinity mask), with its config.wtf
edited as the command and region say; keys typed into one reach the other; and the
PiP hotkey of the right region, typed into the left client, makes the two trade
places (the engine hands the swap to the main window, which runs it).
"""
import os
import shutil

from e2e import KIND_WINDOW, Client, Desktop, Failure, check, now_us, run, say
from scenarios import check_same_keys, settings, stop

OLD_CONFIG = ('SET gxResolution "1920x1080"\r\nSET gxWindow "0"\r\nSET accountName "old@example.com"\r\n'
              'SET maxFPS "100"\r\n\r\nSET realmName "Stormrage"\r\n')

# (command, region, CPU mask, region rectangle x y w h, the configuration expected after:
# the new lines end in a line feed, the kept ones as they did)
CLIENTS = (
    ("wow1", "left", 1, (0, 0, 640, 480),
     'SET gxResolution "1024x768"\nSET gxWindow "1"\nSET accountName "me@example.com"\n'
     'SET accountList "!WoW1|WoW2|"\nSET maxFPS "30"\nSET maxFPSBk "10"\nSET realmName "Stormrage"\r\n'),
    # A one-to-one region: the game keeps its own resolution, but runs in a window.
    ("wow2", "right", 2, (640, 0, 640, 480),
     'SET gxWindow "1"\nSET accountName "me@example.com"\n'
     'SET accountList "WoW1|!WoW2|"\nSET maxFPS "30"\nSET maxFPSBk "10"\nSET realmName "Stormrage"\r\n'),
)


def game_folder(d, index):
    return os.path.join(d.work, f"game{index}", "World of Warcraft", "_retail_")


def prepare(d):
    """The game folders, the clients' logs and the settings with commands and regions."""
    exe = os.path.join(d.build, "app", "democlient.exe")
    commands = {"count": str(len(CLIENTS))}
    clients = []
    for i, (name, region, cpu, _, _) in enumerate(CLIENTS):
        folder = game_folder(d, i)
        os.makedirs(os.path.join(folder, "wtf"))
        shutil.copy2(exe, os.path.join(folder, "Wow.exe"))
        with open(os.path.join(folder, "wtf", "config.wtf"), "wb") as f:
            f.write(OLD_CONFIG.encode())
        log = os.path.join(d.work, f"client{i}.log")
        # Unquoted, as users write it: the program's path holds blanks, the arguments a backslash.
        action = f'{d.windows_path(folder)}\\Wow.exe "World of Warcraft" {d.windows_path(log)}'
        n = f"{i:02d}"
        commands.update({f"command_{n}": name, f"action_{n}": action, f"region_{n}": region,
                         f"cpu_{n}": f"{cpu:016x}", f"maxfps_{n}": "30.10",
                         f"uname_{n}": f"1.'me@example.com WoW{i + 1}'", f"keymap_{n}": ""})
        clients.append(Client(d, i, f"World of Warcraft ({name})", log, CLIENTS[i][3][0], None))
    regions = {"count": "2",
               "region_name_00": "'left'", "region_00": "1,0,0,640,480,0,0", "region_res_00": "1024,768,0",
               "region_name_01": "'right'", "region_01": "1,640,0,1280,480,0,0", "region_res_01": "-1,-1,1",
               "region_pip_01": "1,(122.0.0)"}
    d.write_settings(settings(general={"auto_add": "0,1,''", "maximizer_enabled": "1", "has_startup_cmd": "1",
                                       "startup_cmd": "wow1;wow2", "startup_cmd_delay": "0"},
                              commands=commands, regions=regions))
    return clients


def state_line(client, prefix):
    lines = [l for l in client.lines() if l.startswith(prefix)]
    return lines[-1] if lines else None


def launch_regions():
    with Desktop("launch_regions") as d:
        cs, v = [], None
        try:
            d.install(sounds=False)
            cs = prepare(d)
            v = d.start_vantrell()
            check(v.running(), "vantrell.exe ended at start:\n" + "\n".join(v.lines()))
            d.wait_kinds(v, {KIND_WINDOW: 2}, timeout=90)
            for c, (name, region, cpu, (x, y, w, h), config) in zip(cs, CLIENTS):
                want = f"window x={x} y={y} w={w} h={h} caption=0 frame=0 topmost=0"
                d.wait(lambda c=c, want=want: state_line(c, "window ") == want, 20,
                       f"{name}'s window to fill region {region} without caption and frame")
                # Pinned to the CPUs the command and the process have in common.
                first = int([l for l in c.lines() if l.startswith("affinity ")][0].split("=")[1], 16)
                pinned = first & cpu or first
                d.wait(lambda c=c, pinned=pinned: state_line(c, "affinity ") == f"affinity mask={pinned:x}", 20,
                       f"{name} on CPU mask {pinned:x} (it started on {first:x})")
                with open(os.path.join(game_folder(d, cs.index(c)), "wtf", "config.wtf"), "rb") as f:
                    got = f.read().decode()
                check(got == config, f"{name}'s config.wtf:\n{got!r}\nexpected\n{config!r}")
                say(f"{name}: {want}, affinity {pinned:x}, config.wtf edited")

            # Keys typed into the client in the left region reach the one in the right.
            d.xdotool("mousemove", 320, 240, "click", "1")
            d.settle(0.5)
            since = now_us()
            d.tap("a", "b", "Left")
            d.settle()
            seen = check_same_keys(cs[0], cs[1], since)
            check(len(seen) == 6, f"the right client received {len(seen)} key messages, expected 6")

            # F11, the right region's PiP hotkey, typed into the left client: the two trade places.
            d.tap("F11")
            for c, other in ((cs[0], CLIENTS[1]), (cs[1], CLIENTS[0])):
                x, y, w, h = other[3]
                want = f"window x={x} y={y} w={w} h={h} caption=0 frame=0 topmost=0"
                d.wait(lambda c=c, want=want: state_line(c, "window ") == want, 20,
                       f"client {c.index} to move into region {other[1]}",
                       seen=lambda c=c: state_line(c, "window "))
            say("F11 swapped the two clients' regions")
            stop(d, v)
        except Failure:
            d.dump(cs, v)
            raise


def clone_menu(d, keys):
    """Picks from the context menu of the main dialog's first row with keys."""
    d.row_menu(0, keys)


def region_menu():
    """The clone list's context menu offers the free regions under "maximizer...":
    choosing one puts the game window there without its frame; the menu then offers
    "un-maximize (left)", which gives the window its frame back."""
    with Desktop("region_menu") as d:
        cs, v = [], None
        try:
            d.install(sounds=False)
            regions = {"count": "2", "region_name_00": "'left'", "region_00": "1,0,0,640,480,0,0",
                       "region_name_01": "'right'", "region_01": "1,640,0,1280,480,0,0"}
            d.write_settings(settings(general={"maximizer_enabled": "1", "last_position": "10,780,0"},
                                      regions=regions))
            cs = d.start_clients(2)
            v = d.start_vantrell()
            d.wait_kinds(v, {KIND_WINDOW: 2})
            before = {c.index: state_line(c, "window ") for c in cs}
            # Seven items down (the separator is skipped) is "maximizer..."; its first region is "left".
            clone_menu(d, ["Down"] * 7 + ["Right", "Return"])
            left = "window x=0 y=0 w=640 h=480 caption=0 frame=0 topmost=0"
            d.wait(lambda: any(state_line(c, "window ") == left for c in cs), 20,
                   "a client to fill region left without its frame",
                   seen=lambda: [state_line(c, "window ") for c in cs])
            moved = next(c for c in cs if state_line(c, "window ") == left)
            other = next(c for c in cs if c is not moved)
            check(state_line(other, "window ") == before[other.index], "the other client moved too")
            say(f"client {moved.index} went into region left")
            clone_menu(d, ["Down"] * 7 + ["Return"])  # "un-maximize (left)"
            d.wait(lambda: "caption=1 frame=1" in (state_line(moved, "window ") or ""), 20,
                   f"client {moved.index} to get its frame back", seen=lambda: state_line(moved, "window "))
            say(f"client {moved.index} un-maximized: {state_line(moved, 'window ')}")
            stop(d, v)
        except Failure:
            d.screenshot("failure")
            d.dump(cs, v)
            raise


if __name__ == "__main__":
    raise SystemExit(run({"launch_regions": launch_regions, "region_menu": region_menu}))
