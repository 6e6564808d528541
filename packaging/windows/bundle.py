#!/usr/bin/env python3
"""Gathers a Windows bundle: the given programs in bin/ with every DLL they
need (followed through the DLLs' own imports), GTK's MS-Windows engine, its
themes, the Polish, German and Russian catalogues of GTK and GLib, and the
licence texts of everything inside. The layout is the one GTK looks for
beside its DLL: bin/, etc/, lib/gtk-2.0/, share/.

Usage: bundle.py --prefix GTK_PREFIX --sysroot MINGW_SYSROOT --tools TOOL_PREFIX
                 --out FOLDER [--licence FILE] PROGRAM.exe...
"""

import argparse
import glob
import os
import re
import shutil
import subprocess
import sys

# The languages of the program's own catalogue besides English.
LANGUAGES = ("pl", "de", "ru")
CATALOGUES = ("gtk20.mo", "glib20.mo")
ENGINES = "lib/gtk-2.0/2.10.0/engines"
ENGINE_FILES = ("libwimp.dll",)
# Runtime licence texts of the compiler and of zlib, as Debian ships them.
TOOLCHAIN_COPYRIGHTS = ("gcc-mingw-w64-base", "mingw-w64-common", "libz-mingw-w64")


def imports(tools, path):
    out = subprocess.run([tools + "objdump", "-p", path], check=True, capture_output=True, text=True).stdout
    return re.findall(r"^\s*DLL Name: (\S+)", out, re.MULTILINE)


def dll_folders(prefix, sysroot):
    gcc = sorted(glob.glob("/usr/lib/gcc/x86_64-w64-mingw32/*-posix"))
    return [os.path.join(prefix, "bin"), os.path.join(sysroot, "lib"), os.path.join(sysroot, "bin")] + gcc[-1:]


def find_dll(name, folders):
    for folder in folders:
        path = os.path.join(folder, name)
        if os.path.isfile(path):
            return path
    return None  # one of Windows' own


def copy_stripped(tools, source, target):
    os.makedirs(os.path.dirname(target), exist_ok=True)
    subprocess.run([tools + "strip", "--strip-unneeded", "-o", target, source], check=True)


def gather_dlls(tools, binaries, folders, bin_folder):
    todo = list(binaries)
    seen = set()
    while todo:
        for name in imports(tools, todo.pop()):
            key = name.lower()
            if key in seen:
                continue
            seen.add(key)
            path = find_dll(name, folders)
            if path:
                copy_stripped(tools, path, os.path.join(bin_folder, name))
                todo.append(path)


def copy_tree(source, target):
    if os.path.isdir(source):
        shutil.copytree(source, target, dirs_exist_ok=True)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--prefix", required=True)
    parser.add_argument("--sysroot", required=True)
    parser.add_argument("--tools", required=True)
    parser.add_argument("--out", required=True)
    parser.add_argument("--licence", action="append", default=[])
    parser.add_argument("programs", nargs="+")
    args = parser.parse_args()

    out = args.out
    if os.path.isdir(out):
        shutil.rmtree(out)
    bin_folder = os.path.join(out, "bin")
    for program in args.programs:
        copy_stripped(args.tools, program, os.path.join(bin_folder, os.path.basename(program)))

    engines = []
    for name in ENGINE_FILES:
        source = os.path.join(args.prefix, ENGINES, name)
        if not os.path.isfile(source):
            sys.exit(f"{source} is missing from the GTK stack")
        copy_stripped(args.tools, source, os.path.join(out, ENGINES, name))
        engines.append(source)
    gather_dlls(args.tools, args.programs + engines, dll_folders(args.prefix, args.sysroot), bin_folder)

    copy_tree(os.path.join(args.prefix, "etc", "gtk-2.0"), os.path.join(out, "etc", "gtk-2.0"))
    copy_tree(os.path.join(args.prefix, "share", "themes"), os.path.join(out, "share", "themes"))
    for language in LANGUAGES:
        for catalogue in CATALOGUES:
            relative = os.path.join("share", "locale", language, "LC_MESSAGES", catalogue)
            source = os.path.join(args.prefix, relative)
            if not os.path.isfile(source):
                sys.exit(f"{source} is missing from the GTK stack")
            os.makedirs(os.path.dirname(os.path.join(out, relative)), exist_ok=True)
            shutil.copy(source, os.path.join(out, relative))

    licences = os.path.join(out, "share", "licenses")
    copy_tree(os.path.join(args.prefix, "share", "licenses"), licences)
    for package in TOOLCHAIN_COPYRIGHTS:
        source = f"/usr/share/doc/{package}/copyright"
        if os.path.isfile(source):
            os.makedirs(os.path.join(licences, package), exist_ok=True)
            shutil.copy(source, os.path.join(licences, package, "copyright"))
    for licence in args.licence:
        os.makedirs(os.path.join(licences, "kvprog"), exist_ok=True)
        shutil.copy(licence, os.path.join(licences, "kvprog", os.path.basename(licence)))


if __name__ == "__main__":
    main()
