#!/usr/bin/env python3
"""Draws the program's desktop icons as PNG files (the same picture as
resources/desktop/orvela.svg: an eighth note on a staff), supersampled so the
small sizes stay crisp. Run from the top of the tree:

    tools/symbols/make_icons.py resources/desktop
"""
import math
import struct
import sys
import zlib

SS = 4  # samples per pixel side


def shapes():
    """Shapes in the SVG's 64 x 64 units: (kind, colour, parameters)."""
    staff = [("line", (0x20, 0x20, 0x20), (8, y, 56, y, 2)) for y in (18, 26, 34, 42, 50)]
    blue = (0x00, 0x00, 0xC0)
    return ([("roundrect", (0x1A, 0x1A, 0x60), (2, 2, 62, 62, 8)),
             ("roundrect", (0xFF, 0xFF, 0xFF), (3.5, 3.5, 60.5, 60.5, 6.5))] + staff +
            [("ellipse", blue, (26, 46, 7.5, 5.5, -22)),
             ("line", blue, (32.5, 44, 32.5, 10, 3)),
             ("flag", blue, ())])


def inside(kind, p, x, y):
    if kind == "roundrect":
        x0, y0, x1, y1, r = p
        cx = min(max(x, x0 + r), x1 - r)
        cy = min(max(y, y0 + r), y1 - r)
        return x0 <= x <= x1 and y0 <= y <= y1 and (x - cx) ** 2 + (y - cy) ** 2 <= r * r
    if kind == "line":
        x0, y0, x1, y1, w = p
        dx, dy = x1 - x0, y1 - y0
        t = max(0.0, min(1.0, ((x - x0) * dx + (y - y0) * dy) / (dx * dx + dy * dy)))
        return (x - x0 - t * dx) ** 2 + (y - y0 - t * dy) ** 2 <= (w / 2) ** 2
    if kind == "ellipse":
        cx, cy, rx, ry, a = p
        c, s = math.cos(math.radians(a)), math.sin(math.radians(a))
        u, v = (x - cx) * c + (y - cy) * s, -(x - cx) * s + (y - cy) * c
        return (u / rx) ** 2 + (v / ry) ** 2 <= 1
    if kind == "flag":  # a curved flag from the stem's top
        if not (32.5 <= x <= 45 and 10 <= y <= 30):
            return False
        t = (y - 10) / 20
        outer = 32.5 + 12 * math.sin(t * math.pi * 0.9)
        inner = 32.5 + 7 * math.sin(max(0.0, t - 0.3) * math.pi * 1.1)
        return inner <= x <= outer
    return False


def render(size):
    scale = 64 / size
    pixels = []
    for j in range(size):
        row = []
        for i in range(size):
            acc = [0, 0, 0, 0]
            for sj in range(SS):
                for si in range(SS):
                    x = (i + (si + 0.5) / SS) * scale
                    y = (j + (sj + 0.5) / SS) * scale
                    colour = None
                    for kind, c, p in shapes():
                        if inside(kind, p, x, y):
                            colour = c
                    if colour:
                        acc[0] += colour[0]
                        acc[1] += colour[1]
                        acc[2] += colour[2]
                        acc[3] += 1
            n = acc[3]
            row.append((acc[0] // n, acc[1] // n, acc[2] // n, 255 * n // (SS * SS)) if n else (0, 0, 0, 0))
        pixels.append(row)
    return pixels


def write_png(path, pixels):
    h, w = len(pixels), len(pixels[0])
    raw = b"".join(b"\0" + b"".join(struct.pack("4B", *p) for p in row) for row in pixels)

    def chunk(tag, data):
        return struct.pack(">I", len(data)) + tag + data + struct.pack(">I", zlib.crc32(tag + data))

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0)) +
                chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


if __name__ == "__main__":
    out = sys.argv[1] if len(sys.argv) > 1 else "."
    for size in (48, 128):
        write_png(f"{out}/orvela-{size}.png", render(size))
