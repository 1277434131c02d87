#!/usr/bin/env python3
"""Draws the tape window's button pictures and writes them to resources/tape/.

Each button is 30 x 30 pixels: a raised face (white light at the top and left,
dark gray shadow at the bottom and right, black outline) with a tape-deck
symbol. The _SHADE form of a button is the same face with its symbol grayed
and embossed, for a button that does nothing in the state shown. The window
draws its bar counter over the middle of GOTO and PAUSE (rows 9 to 24), so
their symbols stay in the rows above it.

    python3 tools/symbols/make_tape.py
"""

import os
import sys

sys.dont_write_bytecode = True  # keep the source folder clean

from raster import Raster

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.normpath(os.path.join(HERE, "..", "..", "resources", "tape"))

SIZE = 30
PALETTE = {".": "#000000", "w": "#FFFFFF", "g": "#C0C0C0", "d": "#808080",
           "k": "#000000", "r": "#800000"}


def face():
    """The raised button without a symbol, as rows of palette keys."""
    rows = [["g"] * SIZE for _ in range(SIZE)]
    for i in range(SIZE):
        rows[0][i] = rows[SIZE - 1][i] = rows[i][0] = rows[i][SIZE - 1] = "."
    for i in range(1, SIZE - 1):
        rows[1][i] = rows[i][1] = "w"  # light
        rows[SIZE - 2][i] = rows[i][SIZE - 2] = "d"  # shadow
    for i in range(2, SIZE - 2):
        rows[2][i] = rows[i][2] = "w"
        rows[SIZE - 3][i] = rows[i][SIZE - 3] = "d"
    return rows


def draw(shapes):
    """The ink of a list of shapes: ('poly', points), ('rect', x0, y0, x1, y1)."""
    r = Raster(SIZE, SIZE)
    for shape in shapes:
        if shape[0] == "poly":
            r.polygon(shape[1])
        else:
            r.rect(*shape[1:])
    return r.pixels()


def triangle_right(x0, x1, top, bottom):
    return ("poly", [(x0, top), (x1, (top + bottom) / 2), (x0, bottom)])


def triangle_left(x0, x1, top, bottom):
    return ("poly", [(x1, top), (x0, (top + bottom) / 2), (x1, bottom)])


SYMBOLS = {
    # Back to the start: a bar and two triangles pointing left.
    "REVERSE": [("rect", 7, 9, 9, 21), triangle_left(9, 15, 9, 21),
                triangle_left(15, 21, 9, 21)],
    "PLAY": [triangle_right(10, 21, 8, 22)],
    "STOP": [("rect", 9, 9, 21, 21)],
    # On to the end: two triangles pointing right and a bar.
    "FORWARD": [triangle_right(9, 15, 9, 21), triangle_right(15, 21, 9, 21),
                ("rect", 21, 9, 23, 21)],
    # A small arrow onto a bar line, above the counter.
    "GOTO": [("rect", 9, 5, 17, 7), triangle_right(17, 21, 3.5, 8.5),
             ("rect", 21, 3, 22, 9)],
    # Two small bars above the counter.
    "PAUSE": [("rect", 11, 3, 14, 9), ("rect", 16, 3, 19, 9)],
    # A loudspeaker, crossed out.
    "ALL_OFF": [("rect", 6, 12, 10, 18), ("poly", [(10, 12), (15, 7), (15, 23), (10, 18)]),
                ("poly", [(17, 11), (18.5, 11), (24, 19), (22.5, 19)]),
                ("poly", [(22.5, 11), (24, 11), (18.5, 19), (17, 19)])],
}

NOTES = {
    "REVERSE": "go to the start of music",
    "PLAY": "play music",
    "STOP": "stop music and return to starting point",
    "FORWARD": "go to the end of music",
    "GOTO": "go to a bar; the counter is drawn over rows 9 to 24",
    "PAUSE": "stop music play at this point; the counter is drawn over rows 9 to 24",
    "ALL_OFF": "turn off all notes",
}


def button(name, shaded):
    rows = face()
    ink = draw(SYMBOLS[name])
    for y in range(SIZE):
        for x in range(SIZE):
            if not ink[y][x]:
                continue
            if shaded:
                rows[y][x] = "d"
                # Embossed: light where the symbol casts no shadow.
                if y + 1 < SIZE - 3 and x + 1 < SIZE - 3 and not ink[y + 1][x + 1]:
                    rows[y + 1][x + 1] = "w"
            else:
                rows[y][x] = "r" if name == "ALL_OFF" and _is_cross(x, y) else "k"
    return rows


def _is_cross(x, y):
    return x >= 17 and 11 <= y < 19


def write_xpm(path, name, rows, note):
    keys = sorted({k for row in rows for k in row})
    ident = name.lower()
    with open(path, "w") as out:
        out.write("/* XPM */\n/* %s: %s */\n" % (name, note))
        out.write("static const char *%s[] = {\n" % ident)
        out.write('"%d %d %d 1",\n' % (SIZE, SIZE, len(keys)))
        for k in keys:
            out.write('"%s c %s",\n' % (k, PALETTE[k]))
        lines = ['"%s"' % "".join(row) for row in rows]
        out.write(",\n".join(lines) + "\n};\n")


def main():
    os.makedirs(OUT, exist_ok=True)
    for name in SYMBOLS:
        for shaded in (False, True):
            full = name + ("_SHADE" if shaded else "")
            note = NOTES[name] + (" (grayed: does nothing now)" if shaded else "")
            write_xpm(os.path.join(OUT, full + ".xpm"), full, button(name, shaded), note)


if __name__ == "__main__":
    main()
