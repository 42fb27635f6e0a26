#!/usr/bin/env python3
"""The Windows packages as a player meets them, under Wine in a prefix made fresh for
this test (a new Windows user's machine), on a virtual display of its own.

The installer runs silently (/S) and installs for this user alone: into the user's
own programs folder, with a Start-menu folder and an entry in the user's list of
installed programs. The installed vantrell.exe starts, opens the setup wizard on its
first start, and Finish writes vantrell.ini beside the program. The silent uninstall
removes the program, its Start-menu folder and its entry, and leaves the settings,
a keymap and a layout in the folder. Installed again over them, the uninstaller's
own page, with "Remove my settings" ticked, takes them too. The installed program
carries the packages' version in its version resource. The portable zip,
unpacked into a folder, runs the same way, and its next start shows no message of
the day (no address is set). Both packages hold the user guide.

The packages are made by the test `packages` (CPack) before this one.
"""
import glob
import os
import re
import struct
import subprocess
import zipfile

from e2e import START_WAIT_S, Desktop, Failure, check, run, say
from scenarios import stop

WIZARD_TITLE = "Vantrell Setup Wizard"
WIZARD_FINISH = 1158
UNINSTALL_TITLE = "Vantrell Uninstall"
MOTD_TITLE = "vantrell: message of the day"
NEXT_BUTTON = 1  # the uninstaller's "Uninstall", later "Close"
UNINSTALL_KEY = r"Software\Microsoft\Windows\CurrentVersion\Uninstall\Vantrell"
INSTALLED = ["vantrell.exe", "democlient.exe", "userguide.html", "uninstall.exe", "sounds/open.wav"]
SHORTCUTS = ["Vantrell.lnk", "Vantrell user guide.lnk", "Uninstall Vantrell.lnk"]
# What a user keeps in the program's folder: the settings, a keymap, a layout.
USER_FILES = ["vantrell.ini", "raid.kcl", "two boxes.max"]
UI_WAIT_S = 60


def package(pattern):
    found = glob.glob(os.path.join(os.environ["VANTRELL_BUILD"], "packages", pattern))
    check(len(found) == 1, f"one package {pattern} in the build's packages folder, found {found}")
    return found[0]


def unix_path(d, windows_path):
    """A C: path of the prefix as a path here."""
    m = re.match(r"^[Cc]:\\(.*)$", windows_path)
    check(m is not None, f"a path on C: {windows_path!r}")
    return os.path.join(d.prefix, "drive_c", *m.group(1).split("\\"))


def uninstall_entry(d, hive):
    return d.registry_value(f"{hive}\\{UNINSTALL_KEY}", "InstallLocation")


def start_menu(d):
    return glob.glob(os.path.join(d.prefix, "drive_c", "users", "*", "AppData", "Roaming", "Microsoft", "Windows",
                                  "Start Menu", "Programs", "Vantrell"))


def check_guide(path):
    """The user guide: one HTML page made from the README's user-facing part."""
    with open(path, errors="replace") as f:
        page = f.read()
    check("<title>Vantrell user guide</title>" in page, f"{path} is not the user guide")
    for heading in ("Install on Windows", "Several PCs", "Troubleshooting"):
        check(f">{heading}</h2>" in page, f"the user guide has no section {heading!r}")
    check("Building and testing" not in page, "the user guide holds the developers' part")


def file_version(path):
    """The file version in a program's version resource (its fixed part), or None."""
    data = open(path, "rb").read()
    # The resource's key, then (aligned) its fixed part with its signature.
    key = data.find("VS_VERSION_INFO".encode("utf-16-le"))
    at = data.find(struct.pack("<I", 0xFEEF04BD), key) if key >= 0 else -1
    if at < 0:
        return None
    ms, ls = struct.unpack_from("<II", data, at + 8)
    return f"{ms >> 16}.{ms & 0xFFFF}.{ls >> 16}"


def package_version(path):
    return re.search(r"Vantrell-(\d+\.\d+\.\d+)-win64", os.path.basename(path)).group(1)


def first_start(d, exe, name):
    """Starts the program at exe with no settings file: the setup wizard opens; Finish
    writes vantrell.ini beside the program (the folder it was not started in)."""
    ini = os.path.join(os.path.dirname(exe), "vantrell.ini")
    check(not os.path.exists(ini), f"no settings file before the first start: {ini}")
    v = d.start_vantrell(name, exe=exe)
    check(v.running(), f"{name}: vantrell.exe ended at start: {v.lines()[-5:]}")
    d.wait(lambda: d.inspect(WIZARD_TITLE) is not None, UI_WAIT_S, f"{name}: the wizard on the first start")
    d.click_control(d.inspect(WIZARD_TITLE), WIZARD_FINISH)
    d.wait(lambda: os.path.exists(ini) and "[general]" in open(ini, errors="replace").read(), UI_WAIT_S,
           f"{name}: vantrell.ini beside the program")
    check(not os.path.exists(os.path.join(d.work, "vantrell.ini")), "the settings went into the starting folder")
    stop(d, v)
    return ini


def gone(path):
    return not os.path.exists(path)


def control_with_text(shown, text):
    for cid, control in shown["controls"].items():
        if control["text"] == text:
            return cid
    raise Failure(f"no control {text!r} on the uninstaller's page: {shown['controls']}")


def uninstall_removing_settings(d, folder):
    """The uninstaller's own page, as a user clicks through it: "Remove my settings"
    ticked, then Uninstall, then Close."""
    d._wine([os.path.join(folder, "uninstall.exe")], stdout=subprocess.DEVNULL)
    d.wait(lambda: d.inspect(UNINSTALL_TITLE) is not None, START_WAIT_S, "the uninstaller's window")
    shown = d.inspect(UNINSTALL_TITLE)
    box = control_with_text(shown, "Remove my settings")
    check(not shown["controls"][box]["checked"], "the settings would go unless asked")
    d.click_control(shown, box)
    d.wait(lambda: d.inspect(UNINSTALL_TITLE)["controls"][box]["checked"], UI_WAIT_S, "the box ticked")
    d.screenshot("uninstall-remove-settings")
    d.click_control(d.inspect(UNINSTALL_TITLE), NEXT_BUTTON)
    d.wait(lambda: gone(folder), UI_WAIT_S, "the program's folder to go, settings and all",
           seen=lambda: os.listdir(folder) if os.path.isdir(folder) else "gone")
    d.wait(lambda: (d.inspect(UNINSTALL_TITLE) or {"controls": {}})["controls"].get(NEXT_BUTTON, {}).get("text")
           == "&Close", UI_WAIT_S, "the uninstaller to finish")
    d.click_control(d.inspect(UNINSTALL_TITLE), NEXT_BUTTON)
    d.wait(lambda: d.inspect(UNINSTALL_TITLE) is None, UI_WAIT_S, "the uninstaller's window to close")


def installer():
    setup = package("Vantrell-*-win64-setup.exe")
    with Desktop("installer") as d:
        try:
            r = subprocess.run(["wine", setup, "/S"], env=d.env, cwd=d.work, timeout=START_WAIT_S,
                               stdin=subprocess.DEVNULL, capture_output=True)
            check(r.returncode == 0, f"the silent install ended with {r.returncode}")
            location = uninstall_entry(d, "HKCU")
            check(location is not None, "no entry in the user's list of installed programs")
            check(uninstall_entry(d, "HKLM") is None, "an entry for every user: the install was not per user")
            folder = unix_path(d, location)
            say("installed into", location)
            check("AppData\\Local\\Programs\\Vantrell" in location, f"not the user's programs folder: {location}")
            for name in INSTALLED:
                check(os.path.isfile(os.path.join(folder, name)), f"{name} not installed")
            check_guide(os.path.join(folder, "userguide.html"))
            version = file_version(os.path.join(folder, "vantrell.exe"))
            check(version == package_version(setup), f"the installed program's version resource says {version}")
            menus = start_menu(d)
            check(len(menus) == 1 and sorted(os.listdir(menus[0])) == sorted(SHORTCUTS),
                  f"the Start-menu folder: {[os.listdir(m) for m in menus]}")

            ini = first_start(d, os.path.join(folder, "vantrell.exe"), "installed")
            for name in USER_FILES[1:]:
                with open(os.path.join(folder, name), "w") as f:
                    f.write("kept by the user\n")
            settings = open(ini, "rb").read()

            subprocess.run(["wine", os.path.join(folder, "uninstall.exe"), "/S"], env=d.env, cwd=d.work,
                           timeout=START_WAIT_S, stdin=subprocess.DEVNULL, capture_output=True)
            # The uninstaller goes on from a copy of itself: wait for what it does.
            d.wait(lambda: all(gone(os.path.join(folder, n)) for n in INSTALLED) and not start_menu(d),
                   START_WAIT_S, "the silent uninstall to remove the program and its Start-menu folder",
                   seen=lambda: f"{os.listdir(folder)}, {start_menu(d)}")
            d.wait(lambda: uninstall_entry(d, "HKCU") is None, UI_WAIT_S, "the list of programs without it")
            check(sorted(os.listdir(folder)) == sorted(USER_FILES),
                  f"the folder after uninstalling holds {os.listdir(folder)}, not just the user's files")
            check(open(ini, "rb").read() == settings, "the settings changed")

            # Installed again, the kept settings are the program's settings.
            r = subprocess.run(["wine", setup, "/S"], env=d.env, cwd=d.work, timeout=START_WAIT_S,
                               stdin=subprocess.DEVNULL, capture_output=True)
            check(r.returncode == 0 and os.path.isfile(os.path.join(folder, "vantrell.exe")), "the second install")
            check(open(ini, "rb").read() == settings, "the second install changed the settings")
            uninstall_removing_settings(d, folder)
            check(uninstall_entry(d, "HKCU") is None and not start_menu(d), "the uninstall left its entries")
        except Failure:
            d.screenshot("failure")
            raise


def portable_zip():
    archive = package("Vantrell-*-win64.zip")
    with Desktop("portable_zip") as d:
        try:
            unpacked = os.path.join(d.work, "games", "tools")
            with zipfile.ZipFile(archive) as z:
                z.extractall(unpacked)
            folders = os.listdir(unpacked)
            check(len(folders) == 1, f"the zip holds one folder: {folders}")
            folder = os.path.join(unpacked, folders[0])
            for name in INSTALLED:
                if name != "uninstall.exe":
                    check(os.path.isfile(os.path.join(folder, name)), f"{name} not in the zip")
            check(not os.path.exists(os.path.join(folder, "uninstall.exe")), "an uninstaller in the zip")
            check_guide(os.path.join(folder, "userguide.html"))
            exe = os.path.join(folder, "vantrell.exe")
            first_start(d, exe, "portable")
            # The next start shows no message of the day: no address is set until the user names one.
            v = d.start_vantrell("portable-again", exe=exe)
            d.wait(lambda: (d.inspect() or {}).get("window", {}).get("visible"), UI_WAIT_S, "the main window")
            check(d.inspect(MOTD_TITLE) is None, "a message of the day at start without an address")
            stop(d, v)
        except Failure:
            d.screenshot("failure")
            raise


TESTS = {f.__name__: f for f in (installer, portable_zip)}

if __name__ == "__main__":
    raise SystemExit(run(TESTS))
