#!/usr/bin/env python3
"""The Windows icon from the SVG: each size rendered by rsvg-convert and
stored as PNG in one .ico (Windows Vista and later read PNG icon images).

Usage: make_ico.py RSVG_CONVERT ICON.svg OUT.ico SIZE...
"""

import os
import struct
import subprocess
import sys
import tempfile

# An .ico entry stores sizes up to 255 in one byte; 0 stands for 256.
LARGEST_SIZE = 256


def render(rsvg, svg, size, folder):
    png = os.path.join(folder, f"{size}.png")
    subprocess.run([rsvg, "-w", str(size), "-h", str(size), "-o", png, svg], check=True)
    with open(png, "rb") as f:
        return f.read()


def main():
    rsvg, svg, out, *sizes = sys.argv[1:]
    sizes = [int(s) for s in sizes]
    if not sizes or any(s < 1 or s > LARGEST_SIZE for s in sizes):
        sys.exit(f"sizes must be 1 to {LARGEST_SIZE} pixels")
    with tempfile.TemporaryDirectory() as folder:
        images = [render(rsvg, svg, s, folder) for s in sizes]
    header = struct.pack("<HHH", 0, 1, len(sizes))
    offset = len(header) + 16 * len(sizes)
    entries = b""
    for size, image in zip(sizes, images):
        edge = size % LARGEST_SIZE
        entries += struct.pack("<BBBBHHII", edge, edge, 0, 0, 1, 32, len(image), offset)
        offset += len(image)
    with open(out + ".part", "wb") as f:
        f.write(header + entries + b"".join(images))
    os.replace(out + ".part", out)


if __name__ == "__main__":
    main()
