#!/usr/bin/env python3
"""The window on Windows, under Wine on the X display this runs on (Xvfb):

- the window tests themselves (tests/ui, cross-built as window_tests.exe),
  one Wine process per suite: the real windows against the simulated device,
  driven from inside as on Linux (identity, Read, Write, Default settings, the
  .cfg file chooser with a Polish name, the console, flashing, ...);
- GTK's own texts in Polish under a Polish locale (libintl and the catalogues
  of the bundle);
- what only a user's input shows, with real X input (xdotool): kvprog-sim.exe
  started from its bundle, and a language chosen from its menu restarting it
  in Polish;
- the installer: a silent install, the installed programs starting, and a
  silent uninstall that leaves nothing behind.

Usage: window_under_wine.py WINDOWS_BUILD_DIR

Prints one line per case and the closing "N passed, M failed"; exits non-zero
when a case failed. Every wait is for a condition, bounded; the screenshots
under Wine are made by scripts/windows-screenshots.py.
"""

import concurrent.futures
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

from wine_prefix import Failure, check, wine_environment

# Every wait is bounded: a window that never comes fails its case.
SUITE_LIMIT_SECONDS = 300
WINDOW_LIMIT_SECONDS = 60
INSTALL_LIMIT_SECONDS = 120
POLL_SECONDS = 0.25
VERSION = "3.4.3"
ENGLISH_TITLE = f"Korvantis programmer KV512_511 v.{VERSION}"
POLISH_TITLE = f"Programator Korvantis KV512_511 v.{VERSION}"
INSTALL_DIR = r"C:\kvtest\kvprog"
SHORTCUT = r"C:\ProgramData\Microsoft\Windows\Start Menu\Programs\KV512∕KV511 programmer.lnk"
UNINSTALL_KEY = r"HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\kvprog"
# The window tests run under Wine, one process each: what a Windows user
# meets first, and what Windows does differently (paths and file names through
# the chooser, files written and read, the console's log file, the flash and
# the device coming back). Wine takes two to seven seconds a test here (its
# file chooser lists every drive), so the other cases of these suites, which
# test the same windows' logic, stay with the Linux run.
WINDOW_SUITES = (
    # The longest first, as they run side by side.
    # The armed folder reads Windows' file times.
    ("firmware flash through the bootloader, by hand and from a folder",
     "FirmwareWindow.MenuItemFlashesAValidImageAndTheApplicationComesBack:"
     "FirmwareWindow.DeviceFoundInItsBootloaderIsOfferedFlashingAtOnce:"
     "FirmwareWindow.ArmedFolderFlashesANewerImageOnceAfterItHasSettled"),
    (".cfg through the chooser, a Polish name", "CfgPages.SaveThenLoadReproducesEveryField:"
     "CfgPages.PolishFileNameSavedAndLoadedThroughTheChooser"),
    ("identity shown on connect", "Variant/ShellConnect.*:Serial/ShellSerial.*"),
    ("main window and its teardown", "ShellTest.*:WindowSizing.*:"
     "-ShellTest.UnsupportedDeviceEndsTheProgramAfterItsMessage"),  # a death test: GoogleTest's Windows
                                                                     # regular expressions read it otherwise
    ("Read and Write of every field", "Firmware/ConfigTransferByFirmware.*"),
    ("Default settings, a differing read-back", "ConfigTransfer.DefaultsSendNothingAndMarkNothing:"
     "ConfigTransfer.DifferingReadBackStopsTheWrite"),
    ("console: a send, its reply, the log file", "ConsoleTest.ControlSOpensTheConsoleOnce:"
     "ConsoleTest.HandTypedCommandsReachTheDeviceAndTheirRepliesAreLogged:"
     "ConsoleTest.LogToFileWritesWhatCameBeforeAndTurnsRed:"
     "ConsoleTest.DeviceTextReachesTheLogAndTheFileWhileTheConsoleIsClosed"),
)
# GTK's own texts, under a Polish locale.
LOCALE_SUITE = "ToolkitTexts.*"
# The suites drive their windows from inside, so several share the display;
# they mostly wait on Wine (its file chooser, its processes starting), so four
# side by side take little more than the longest.
SUITES_AT_ONCE = 4


class Wine:
    """A private Wine prefix on the current X display, and the programs run in it."""

    def __init__(self, work):
        self.work = work
        self.env = wine_environment(work)
        self.processes = []

    def environment(self, language=None):
        env = dict(self.env)
        if language:
            env["LANG"] = env["LC_ALL"] = language
        return env

    def run(self, *command, language=None, limit=SUITE_LIMIT_SECONDS):
        # Into files, not pipes: Wine's desktop process, started by the first
        # window, inherits the output and keeps a pipe open until the last
        # window anywhere in the prefix is gone, so a suite beside another
        # would seem to run until that one ends.
        with tempfile.TemporaryFile() as out, tempfile.TemporaryFile() as err:
            status = subprocess.run(["wine", *command], cwd=self.work, env=self.environment(language),
                                    stdout=out, stderr=err, timeout=limit, stdin=subprocess.DEVNULL).returncode
            return status, self._text(out), self._text(err)

    @staticmethod
    def _text(file):
        file.seek(0)
        return file.read().decode("utf-8", "replace")

    def start(self, *command, language=None):
        process = subprocess.Popen(["wine", *command], cwd=self.work, env=self.environment(language),
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, stdin=subprocess.DEVNULL)
        self.processes.append(process)
        return process

    def unix_path(self, windows_path):
        drive, rest = windows_path.split(":", 1)
        check(drive.upper() == "C", f"{windows_path}: only drive C is mapped")
        return os.path.join(self.env["WINEPREFIX"], "drive_c", *rest.strip("\\").split("\\"))

    def profile(self):
        users = os.path.join(self.env["WINEPREFIX"], "drive_c", "users")
        return os.path.join(users, os.environ.get("USER", "root"))

    def stop_all(self):
        subprocess.run(["wineserver", "-k"], env=self.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                       timeout=60)
        for process in self.processes:
            try:
                process.wait(timeout=10)
            except subprocess.TimeoutExpired:
                process.kill()


# Wine brings no Arial, the program's font (Windows does): Liberation Sans,
# made with Arial's metrics, goes into the prefix under Arial's name.
ARIAL_FILES = (("LiberationSans-Regular.ttf", "arial.ttf", "Arial", "Arial (TrueType)"),
               ("LiberationSans-Bold.ttf", "arialbd.ttf", "Arial Bold", "Arial Bold (TrueType)"))
LIBERATION = "/usr/share/fonts/truetype/liberation"
FONTS_KEY = r"HKLM\Software\Microsoft\Windows NT\CurrentVersion\Fonts"


def give_wine_arial(wine):
    from fontTools.ttLib import TTFont  # Debian's python3-fonttools
    folder = os.path.join(wine.env["WINEPREFIX"], "drive_c", "windows", "Fonts")
    os.makedirs(folder, exist_ok=True)
    for source, target, full_name, entry in ARIAL_FILES:
        font = TTFont(os.path.join(LIBERATION, source))
        for record in font["name"].names:
            if record.nameID in (1, 16):
                record.string = "Arial"
            elif record.nameID in (4, 6):
                record.string = full_name
        font.save(os.path.join(folder, target))
        status, _, err = wine.run("reg", "add", FONTS_KEY, "/v", entry, "/t", "REG_SZ", "/d", target, "/f", limit=120)
        check(status == 0, f"registering {target}: {err[-500:]}")
    return "Liberation Sans as Arial"


def xdotool(*args):
    done = subprocess.run(["xdotool", *args], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, timeout=30)
    return done.returncode, done.stdout.decode("utf-8", "replace").split()


def wait_for(condition, limit, what):
    # Wine's programs run on the real clock, outside the tests' virtual time:
    # the condition is looked at every quarter second, up to the limit.
    deadline = time.monotonic() + limit
    while time.monotonic() < deadline:
        result = condition()
        if result:
            return result
        time.sleep(POLL_SECONDS)
    raise Failure(f"no {what} after {limit} s")


def window_named(title):
    # A visible window whose whole name is the title (not a substring of another).
    status, ids = xdotool("search", "--onlyvisible", "--name", "^" + re.escape(title) + "$")
    return ids[0] if status == 0 and ids else None


def wait_for_window(title):
    return wait_for(lambda: window_named(title), WINDOW_LIMIT_SECONDS, f"window '{title}'")


def visible_windows():
    _, ids = xdotool("search", "--onlyvisible", "--name", "")
    return set(ids)


def wait_for_new_window(known, what):
    def new_window():
        fresh = visible_windows() - known
        return next(iter(fresh), None)
    return wait_for(new_window, WINDOW_LIMIT_SECONDS, what)


def click(window, x, y):
    xdotool("mousemove", "--window", window, str(x), str(y))
    xdotool("click", "1")


def run_suite(wine, tests, selection, language=None):
    status, out, err = wine.run(tests, f"--gtest_filter={selection}", "--gtest_brief=1", language=language)
    passed = re.search(r"\[  PASSED  \] (\d+) test", out)
    skipped = re.search(r"\[  SKIPPED \] (\d+) test", out)
    check(status == 0 and passed is not None, f"exited {status}\n{out[-4000:]}\n{err[-2000:]}")
    check(skipped is None, f"{skipped.group(1) if skipped else 0} test(s) skipped\n{out[-2000:]}")
    return f"{passed.group(1)} tests"


def settings_language(wine):
    path = os.path.join(wine.profile(), ".kv512rc")
    if not os.path.isfile(path):
        return None
    with open(path, "rb") as f:
        data = f.read()
    return data[1:].split(b"\0", 1)[0].decode("ascii", "replace")


def settings_without_update_check(wine):
    # The start-up update check would answer with a message box that holds
    # the window: the flag byte off, every text empty.
    os.makedirs(wine.profile(), exist_ok=True)
    with open(os.path.join(wine.profile(), ".kv512rc"), "wb") as f:
        f.write(b"\0" * 6)


def stop_program(wine, image, process):
    # As the user closes it: WM_CLOSE to its window; forced only if it stays.
    wine.run("taskkill", "/IM", image, limit=60)
    try:
        process.wait(timeout=WINDOW_LIMIT_SECONDS)
    except subprocess.TimeoutExpired:
        wine.run("taskkill", "/F", "/IM", image, limit=60)
        raise Failure(f"{image} did not end when asked")


def start_main_window(wine, bundle):
    """kvprog-sim.exe from the bundle, and its window once shown."""
    settings_without_update_check(wine)
    process = wine.start(os.path.join(bundle, "bin", "kvprog-sim.exe"))
    return process, wait_for_window(ENGLISH_TITLE)


def choose_polish(window):
    """Polski from the Language menu, as a user chooses it; the window of the
    restarted program."""
    # A click on "Tools" opens the menu bar; the arrow keys move to "Language"
    # and down its items: English, Polski, ... Each key waits for the menu it
    # is meant for (a window of its own under Wine).
    shown = visible_windows()
    click(window, 30, 14)
    tools = wait_for_new_window(shown, "the Tools menu")
    xdotool("key", "Right")
    wait_for_new_window(shown | {tools}, "the Language menu")
    xdotool("key", "Down", "Down", "Return")
    return wait_for_window(POLISH_TITLE)


def language_switch_restarts_in_polish(wine, bundle):
    english, window = start_main_window(wine, bundle)
    choose_polish(window)
    status = english.wait(timeout=WINDOW_LIMIT_SECONDS)
    check(status == 0, f"the English instance ended with status {status}")
    check(window_named(ENGLISH_TITLE) is None, "the English window is gone")
    check(settings_language(wine) == "pl", f"settings hold {settings_language(wine)!r}, not 'pl'")
    wine.run("taskkill", "/IM", "kvprog-sim.exe", limit=60)
    wait_for(lambda: window_named(POLISH_TITLE) is None, WINDOW_LIMIT_SECONDS, "end of the Polish instance")
    return "Polish window after the restart, .kv512rc says pl"


def registry_has(wine, key):
    status, _, _ = wine.run("reg", "query", key, limit=60)
    return status == 0


def installer_installs_starts_and_uninstalls(wine, build):
    installer = os.path.join(build, f"kvprog-{VERSION}-setup.exe")
    check(os.path.isfile(installer), f"{installer} is missing")
    status, _, err = wine.run(installer, "/S", "/D=" + INSTALL_DIR, limit=INSTALL_LIMIT_SECONDS)
    check(status == 0, f"the installer exited {status}: {err[-2000:]}")
    folder = wine.unix_path(INSTALL_DIR)
    for part in ("bin/kvprog.exe", "bin/kvprog-cli.exe", "bin/libgtk-win32-2.0-0.dll",
                 "lib/gtk-2.0/2.10.0/engines/libwimp.dll", "share/themes/MS-Windows/gtk-2.0/gtkrc",
                 "share/locale/pl/LC_MESSAGES/gtk20.mo", "share/licenses/versions.txt", "uninstall.exe"):
        check(os.path.isfile(os.path.join(folder, part)), f"{part} is not installed")
    check(not os.path.exists(os.path.join(folder, "bin", "kvprog-sim.exe")), "kvprog-sim.exe is installed")
    check(os.path.isfile(wine.unix_path(SHORTCUT)), "no Start menu entry")
    check(registry_has(wine, UNINSTALL_KEY), "no uninstall entry in the registry")

    # The installed kvprog.exe loads every DLL it needs from the installation.
    status, out, err = wine.run(INSTALL_DIR + r"\bin\kvprog.exe", "--version", limit=60)
    check(status == 0 and out.strip() == f"kvprog {VERSION}", f"--version: {status} {out!r} {err[-500:]!r}")
    # Its window needs hidapi's Windows backend, whose start Wine 8 cannot give
    # (its cfgmgr32 lacks CM_Get_Device_Interface_PropertyW, which Windows has
    # since Windows 8): the same window on the simulated device, put beside
    # it for the moment, opens from the installed DLLs, engine, themes and
    # catalogues.
    trial = os.path.join(folder, "bin", "kvprog-sim.exe")
    shutil.copy(os.path.join(build, "kvprog-sim.exe"), trial)
    settings_without_update_check(wine)
    program = wine.start(INSTALL_DIR + r"\bin\kvprog-sim.exe")
    wait_for_window(ENGLISH_TITLE)
    stop_program(wine, "kvprog-sim.exe", program)
    os.remove(trial)

    # NSIS's uninstaller copies itself to the temporary folder and returns at
    # once: the removal is done when the folder is gone.
    status, _, err = wine.run(INSTALL_DIR + r"\uninstall.exe", "/S", limit=INSTALL_LIMIT_SECONDS)
    check(status == 0, f"the uninstaller exited {status}: {err[-2000:]}")
    wait_for(lambda: not os.path.exists(folder), INSTALL_LIMIT_SECONDS, "removal of the installation folder")
    check(not os.path.exists(wine.unix_path(SHORTCUT)), "the Start menu entry is left")
    check(not registry_has(wine, UNINSTALL_KEY), "the uninstall entry is left in the registry")
    return "installed, started, removed whole"


def main():
    build = os.path.abspath(sys.argv[1])
    bundle = os.path.join(build, "bundle-sim")
    tests = os.path.join(bundle, "bin", "window_tests.exe")
    shutil.copy(os.path.join(build, "tests", "windows", "window_tests.exe"), tests)
    results = []
    with tempfile.TemporaryDirectory(prefix="kvwine-window-") as work:
        wine = Wine(work)

        def attempt(function):
            started = time.monotonic()
            try:
                return True, f"{function()} ({time.monotonic() - started:.1f} s)"
            except (Failure, subprocess.TimeoutExpired, OSError) as failure:
                return False, str(failure)

        def report(name, outcome):
            passed, detail = outcome
            results.append(passed)
            print(f"{'ok  ' if passed else 'FAIL'}  {name}: {detail}", flush=True)
            if not passed:
                # Nothing a failed case started may stay to meet the next one.
                wine.stop_all()

        def case(name, function):
            report(name, attempt(function))

        def suites_side_by_side(suites):
            with concurrent.futures.ThreadPoolExecutor(max_workers=SUITES_AT_ONCE) as pool:
                running = [(name, pool.submit(attempt, function)) for name, function in suites]
                outcomes = [(name, future.result()) for name, future in running]
            for name, outcome in outcomes:
                report(name, outcome)

        try:
            case("Wine prefix with Arial", lambda: give_wine_arial(wine))
            suites_side_by_side(
                [(f"window tests: {name}", lambda s=selection: run_suite(wine, tests, s))
                 for name, selection in WINDOW_SUITES] +
                [("toolkit texts in Polish",
                  lambda: run_suite(wine, tests, LOCALE_SUITE, language="pl_PL.UTF-8"))])
            case("language menu restarts in Polish (real input)",
                 lambda: language_switch_restarts_in_polish(wine, bundle))
            case("installer: silent install, start, silent uninstall",
                 lambda: installer_installs_starts_and_uninstalls(wine, build))
        finally:
            wine.stop_all()
    print(f"{results.count(True)} passed, {results.count(False)} failed")
    return 0 if all(results) else 1


if __name__ == "__main__":
    sys.exit(main())
