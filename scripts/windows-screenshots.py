#!/usr/bin/env python3
"""The screenshots of the window under Wine for the README: kvprog-sim.exe
from the Windows build's bundle on Xvfb, once in English and once in Polish
after choosing Polski from its Language menu.

Usage (after scripts/windows.sh --build-only):
  xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" /usr/bin/python3 scripts/windows-screenshots.py \
    [FOLDER [WINDOWS_BUILD_DIR]]
FOLDER defaults to docs/screenshots, WINDOWS_BUILD_DIR to build/windows. SHOT_WAIT (seconds, default 3) is how
long the window is given to find the simulated device and show it.
"""

import os
import subprocess
import sys
import tempfile
import time

root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(root, "tests", "windows"))
import window_under_wine as wine_cases  # noqa: E402  (found through the path above)


def shoot(folder, name, window):
    time.sleep(float(os.environ.get("SHOT_WAIT", "3")))
    subprocess.run(["import", "-window", window, os.path.join(folder, name + ".png")], timeout=60, check=True)
    print(os.path.join(folder, name + ".png"))


def main():
    folder = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "docs", "screenshots"))
    os.makedirs(folder, exist_ok=True)
    build = os.path.abspath(sys.argv[2] if len(sys.argv) > 2 else os.path.join(root, "build", "windows"))
    bundle = os.path.join(build, "bundle-sim")
    if not os.path.isfile(os.path.join(bundle, "bin", "kvprog-sim.exe")):
        sys.exit(f"no kvprog-sim.exe in {bundle}: run scripts/windows.sh --build-only first")
    with tempfile.TemporaryDirectory(prefix="kvwine-shots-") as work:
        wine = wine_cases.Wine(work)
        try:
            wine_cases.give_wine_arial(wine)
            _, window = wine_cases.start_main_window(wine, bundle)
            shoot(folder, "windows-main-window", window)
            shoot(folder, "windows-main-window-pl", wine_cases.choose_polish(window))
        finally:
            wine.stop_all()


if __name__ == "__main__":
    main()
