#!/usr/bin/env python3
"""Draws the module window's 35 icons and writes them as inline GdkPixbuf data.

Run from the repository root after changing a drawing:
    python3 src/core/radio/icons/make_ble_icons.py > src/core/radio/icons/ble_icons.cpp
The output is committed beside this program; the build does not run it.

Each icon is simple line art on a transparent background, drawn from shapes
sampled 4 x 4 times per pixel so that edges are smooth at the small sizes.
The data is GdkPixbuf's inline format: RGBA, 8 bits per sample, run-length
encoded.
"""
import math
import struct
import sys

SAMPLES = 4

BLACK = (0, 0, 0)
RED = (220, 0, 0)
BLUE = (0, 70, 220)
GREEN = (40, 160, 60)
ORANGE = (230, 140, 0)
GREY = (70, 70, 70)
WHITE = (255, 255, 255)
ANDROID = (61, 180, 90)
SKIN = (250, 210, 170)
PURPLE = (130, 40, 160)
YELLOW = (240, 200, 0)
NAVY = (20, 40, 110)


# ---- shapes: functions of a sample point that say whether it is inside ----

def seg(x0, y0, x1, y1, w):
    dx, dy = x1 - x0, y1 - y0
    length2 = dx * dx + dy * dy or 1e-9

    def inside(x, y):
        t = max(0.0, min(1.0, ((x - x0) * dx + (y - y0) * dy) / length2))
        px, py = x0 + t * dx - x, y0 + t * dy - y
        return px * px + py * py <= (w / 2) ** 2
    return inside


def polyline(points, w, closed=False):
    pts = list(points) + ([points[0]] if closed else [])
    parts = [seg(*pts[i], *pts[i + 1], w) for i in range(len(pts) - 1)]
    return union(*parts)


def disc(cx, cy, r):
    return lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def ring(cx, cy, r, w):
    return lambda x, y: abs(math.hypot(x - cx, y - cy) - r) <= w / 2


def arc(cx, cy, r, a0, a1, w):
    """Degrees counter-clockwise from the right, y pointing up; a0 to a1."""
    span = (a1 - a0) % 360 or 360

    def inside(x, y):
        if abs(math.hypot(x - cx, y - cy) - r) > w / 2:
            return False
        a = math.degrees(math.atan2(cy - y, x - cx))
        return (a - a0) % 360 <= span
    return inside


def rect(x0, y0, x1, y1):
    return lambda x, y: x0 <= x <= x1 and y0 <= y <= y1


def frame(x0, y0, x1, y1, w):
    return polyline([(x0, y0), (x1, y0), (x1, y1), (x0, y1)], w, closed=True)


def polygon(points):
    def inside(x, y):
        hit = False
        j = len(points) - 1
        for i, (xi, yi) in enumerate(points):
            xj, yj = points[j]
            if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
                hit = not hit
            j = i
        return hit
    return inside


def union(*shapes):
    return lambda x, y: any(s(x, y) for s in shapes)


def minus(shape, cut):
    return lambda x, y: shape(x, y) and not cut(x, y)


# ---- painting ----

def paint(width, height, layers):
    """layers: (shape, colour) from the bottom up; returns RGBA rows."""
    pixels = []
    for py in range(height):
        for px in range(width):
            r = g = b = a = 0.0
            for shape, colour in layers:
                hits = 0
                for sy in range(SAMPLES):
                    for sx in range(SAMPLES):
                        if shape(px + (sx + 0.5) / SAMPLES, py + (sy + 0.5) / SAMPLES):
                            hits += 1
                if not hits:
                    continue
                cover = hits / (SAMPLES * SAMPLES)
                out = cover + a * (1 - cover)
                r = (colour[0] * cover + r * a * (1 - cover)) / out
                g = (colour[1] * cover + g * a * (1 - cover)) / out
                b = (colour[2] * cover + b * a * (1 - cover)) / out
                a = out
            pixels.append((round(r), round(g), round(b), round(a * 255)) if a else (0, 0, 0, 0))
    return pixels


# ---- the device type icons, 33 x 33 ----

def android():
    head = minus(disc(16.5, 13, 8.5), rect(0, 13, 33, 33))
    body = rect(8, 14.5, 25, 26)
    eyes = union(disc(13.3, 9.8, 1.2), disc(19.7, 9.8, 1.2))
    return [(union(head, body, seg(12, 3, 13.8, 6, 1.3), seg(21, 3, 19.2, 6, 1.3),
                   seg(5, 16, 5, 23, 3), seg(28, 16, 28, 23, 3),
                   seg(13, 26, 13, 30.5, 3), seg(20, 26, 20, 30.5, 3)), ANDROID),
            (eyes, WHITE)]


def apple():
    body = union(disc(12.5, 19.5, 8), disc(20.5, 19.5, 8), disc(16.5, 24, 6))
    bitten = minus(body, union(disc(28.5, 16, 4.5), disc(16.5, 11, 1.8)))
    leaf = polygon([(16.5, 10), (18, 5.5), (22.5, 2.5), (21, 7.5)])
    return [(union(bitten, leaf), GREY)]


def joker():
    hat = polygon([(7, 17), (4, 5), (12, 11), (16.5, 2.5), (21, 11), (29, 5), (26, 17)])
    return [(hat, PURPLE),
            (union(disc(4, 5, 2), disc(16.5, 2.8, 2), disc(29, 5, 2)), YELLOW),
            (disc(16.5, 23, 8), SKIN),
            (union(ring(16.5, 23, 8, 1.2), disc(13.5, 21, 1.1), disc(19.5, 21, 1.1),
                   arc(16.5, 23, 4.5, 200, 340, 1.3)), BLACK),
            (rect(7, 15.5, 26, 17.5), YELLOW)]


def remote():
    body = polyline([(11, 4), (22, 4), (24, 6), (24, 29), (22, 31), (11, 31), (9, 29), (9, 6)], 2, closed=True)
    keys = union(*[disc(13.5 + 6 * c, 14 + 5 * r, 1.7) for r in range(3) for c in range(2)])
    return [(union(body, keys, ring(16.5, 8.5, 2.2, 1.4)), GREY)]


def speaker():
    cone = polygon([(4, 12), (10, 12), (18, 5), (18, 28), (10, 21), (4, 21)])
    waves = union(arc(18, 16.5, 6, -50, 50, 2), arc(18, 16.5, 11, -50, 50, 2))
    return [(union(cone, waves), BLACK)]


def unknown():
    hook = arc(16.5, 11, 6.5, -90, 180, 3.6)
    return [(union(hook, seg(16.5, 17.5, 16.5, 21.5, 3.6), disc(16.5, 27.5, 2.4)), RED)]


# ---- battery, 53 x 25 ----

def battery(level):
    layers = [(union(frame(3, 3.5, 46, 21.5, 2), rect(46, 8.5, 50, 16.5)), BLACK)]
    colour = RED if level == 1 else ORANGE if level == 2 else GREEN
    for i in range(level):
        x = 6.5 + i * 7.9
        layers.append((rect(x, 6.5, x + 6, 18.5), colour))
    return layers


# ---- signal, 58 x 33 ----

def signal(level):
    cx, cy = 29, 9
    mast = union(disc(cx, cy, 2.3), seg(cx, cy, cx, 31, 2), seg(cx, 16, 23, 31, 1.6), seg(cx, 16, 35, 31, 1.6))
    waves = [union(arc(cx, cy, 5 + 5 * i, -40, 40, 2), arc(cx, cy, 5 + 5 * i, 140, 220, 2)) for i in range(level)]
    return [(union(mast, *waves), NAVY)]


# ---- buttons, 33 x 33, drawn in the colour of their state ----

def padlock(open_):
    body = frame(7.5, 15.5, 25.5, 29.5, 2.4)
    keyhole = union(disc(16.5, 21, 1.8), seg(16.5, 21, 16.5, 25.5, 1.6))
    if open_:
        shackle = union(arc(16.5, 9, 6, 0, 180, 2.4), seg(10.5, 9, 10.5, 15.5, 2.4), seg(22.5, 9, 22.5, 11, 2.4))
    else:
        shackle = union(arc(16.5, 10.5, 6, 0, 180, 2.4), seg(10.5, 10.5, 10.5, 15.5, 2.4),
                        seg(22.5, 10.5, 22.5, 15.5, 2.4))
    return union(body, keyhole, shackle)


def bell():
    return union(arc(16.5, 12.5, 6, 0, 180, 2.2), seg(10.5, 12.5, 8.5, 23.5, 2.2), seg(22.5, 12.5, 24.5, 23.5, 2.2),
                 seg(5.5, 24, 27.5, 24, 2.2), disc(16.5, 27.5, 2.2), disc(16.5, 5.5, 1.6))


def car_boot():
    body = polyline([(3, 24), (3, 18), (9, 16.5), (13, 10), (21, 10), (24, 16.5), (30, 18), (30, 24), (3, 24)], 2)
    lid = seg(24, 16.5, 30.5, 8, 2)
    return union(body, lid, ring(9.5, 24.5, 3, 2), ring(23.5, 24.5, 3, 2))


def slanted_bars():
    return union(seg(7, 27, 12, 6, 2.8), seg(14, 27, 19, 6, 2.8), seg(21, 27, 26, 6, 2.8))


def power():
    return union(arc(16.5, 18, 10, -60, 240, 2.6), seg(16.5, 4, 16.5, 17, 2.6))


STATES = [BLACK, RED, BLUE]
BUTTONS = [("Unlock", lambda: padlock(True)), ("Lock", lambda: padlock(False)), ("Bell", bell),
           ("Boot", car_boot), ("Bars", slanted_bars)]


def icons():
    """(name, width, height, layers) in the order of BleIcon."""
    out = [(n, 33, 33, f()) for n, f in [("Android", android), ("Apple", apple), ("Joker", joker),
                                         ("Remote", remote), ("Speaker", speaker), ("Unknown", unknown)]]
    out += [("Battery%d" % i, 53, 25, battery(i)) for i in range(6)]
    out += [("Signal%d" % i, 58, 33, signal(i)) for i in range(5)]
    for name, shape in BUTTONS:
        out += [("%s%d" % (name, s), 33, 33, [(shape(), colour)]) for s, colour in enumerate(STATES)]
    out += [("Power%d" % s, 33, 33, [(power(), colour)]) for s, colour in enumerate(STATES)]
    return out


# ---- GdkPixbuf inline data ----

PIXDATA_MAGIC = 0x47646B50          # "GdkP"
PIXDATA_HEADER = 24
RGBA_8_RLE = 0x02 | (0x01 << 16) | (0x02 << 24)
MAX_RUN = 127


def rle(pixels):
    out = bytearray()
    i = 0
    while i < len(pixels):
        run = 1
        while i + run < len(pixels) and run < MAX_RUN and pixels[i + run] == pixels[i]:
            run += 1
        if run > 1:
            out.append(0x80 | run)
            out += bytes(pixels[i])
            i += run
            continue
        start = i
        while i < len(pixels) and i - start < MAX_RUN and (i + 1 >= len(pixels) or pixels[i + 1] != pixels[i]):
            i += 1
        out.append(i - start)
        for p in pixels[start:i]:
            out += bytes(p)
    return bytes(out)


def inline_data(width, height, pixels):
    body = rle(pixels)
    return struct.pack(">IIIIII", PIXDATA_MAGIC, PIXDATA_HEADER + len(body), RGBA_8_RLE, width * 4, width,
                       height) + body


def main():
    w = sys.stdout.write
    w("// Generated by src/core/radio/icons/make_ble_icons.py; edit the drawings there, not here.\n")
    w('#include "core/radio/icons/ble_icons.h"\n\nnamespace {\n\n')
    entries = []
    for name, width, height, layers in icons():
        data = inline_data(width, height, paint(width, height, layers))
        w("const uint8_t k%s[] = {\n" % name)
        for i in range(0, len(data), 16):
            w("    " + ", ".join("0x%02X" % b for b in data[i:i + 16]) + ",\n")
        w("};\n\n")
        entries.append("    {k%s, sizeof k%s, %d, %d, \"%s\"}," % (name, name, width, height, name))
    w("const InlineIcon kIcons[] = {\n" + "\n".join(entries) + "\n};\n")
    w("static_assert(sizeof kIcons / sizeof kIcons[0] == kBleIconCount, \"one drawing per icon\");\n\n")
    w("}  // namespace\n\nconst InlineIcon& inlineIcon(BleIcon icon)\n{\n")
    w("    return kIcons[static_cast<int>(icon)];\n}\n")


if __name__ == "__main__":
    main()
