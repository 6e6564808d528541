#!/usr/bin/env python3
"""The installer's file lists from the bundle: what to install, and what the
uninstaller removes, which is exactly that (each file by name, then each
folder only once it is empty): a folder the user chose, or a file the user
put beside the program, is never swept away with it.

Usage: file_lists.py BUNDLE INSTALL.nsh UNINSTALL.nsh
"""

import os
import sys


def nsis_text(text):
    # NSIS strings: $ starts a variable, and the quote closes the string.
    return text.replace("$", "$$").replace('"', '$\\"')


def instdir(relative):
    return "$INSTDIR" + ("\\" + nsis_text(relative) if relative else "")


def main():
    bundle, install_list, uninstall_list = sys.argv[1:]
    folders, files = [], []
    for folder, subfolders, names in os.walk(bundle):
        subfolders.sort()
        relative = os.path.relpath(folder, bundle)
        relative = "" if relative == "." else relative.replace("/", "\\")
        folders.append(relative)
        files += [(relative, name, os.path.join(folder, name)) for name in sorted(names)]

    with open(install_list, "w", encoding="utf-8") as f:
        current = None
        for relative, name, path in files:
            if relative != current:
                f.write(f'SetOutPath "{instdir(relative)}"\n')
                current = relative
            f.write(f'File "{nsis_text(path)}"\n')
    with open(uninstall_list, "w", encoding="utf-8") as f:
        for relative, name, _ in files:
            f.write(f'Delete "$INSTDIR\\{nsis_text(os.path.join(relative, name).replace("/", chr(92)))}"\n')
        for relative in sorted((r for r in folders if r), key=lambda r: -r.count("\\")):
            f.write(f'RMDir "$INSTDIR\\{nsis_text(relative)}"\n')


if __name__ == "__main__":
    main()
