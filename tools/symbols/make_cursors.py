#!/usr/bin/env python3
"""Draws the score window's mouse cursors and writes them to resources/cursors/.

Each cursor is a 32 x 32 XPM with three colours: black ink, a white rim around
the ink so the cursor stays visible over staff lines and notes, and "None" for
the transparent rest. The hot spot is written into the XPM's values line
("32 32 3 1 x y"), where the program's cursor loader reads it:

    note cursors   the centre of the note head (the pitch a click enters)
    rest cursors   the middle of the rest
    ARROW_LEFT/ARROW_RIGHT   the arrow's tip
    DRAGCURSOR     the centre of the note head between the two arrows

The note heads and the rests are the score's own symbol pictures from
resources/symbols/ (made by make_symbols.py), so a cursor shows what a click
puts on the page.

    python3 tools/symbols/make_cursors.py
"""

import os
import sys

sys.dont_write_bytecode = True  # keep the source folder clean

HERE = os.path.dirname(os.path.abspath(__file__))
RESOURCES = os.path.normpath(os.path.join(HERE, "..", "..", "resources"))
SYMBOLS = os.path.join(RESOURCES, "symbols")
OUT = os.path.join(RESOURCES, "cursors")
SIZE = 32

NOTE_NAMES = ["NOTE1CURSOR", "NOTE2CURSOR", "NOTE4CURSOR", "NOTE8CURSOR",
              "NOTE16CURSOR", "NOTE32CURSOR", "NOTE64CURSOR"]
REST_NAMES = ["REST1CURSOR", "REST2CURSOR", "REST4CURSOR", "REST8CURSOR",
              "REST16CURSOR", "REST32CURSOR", "REST64CURSOR"]
REST_SYMBOLS = ["REST1", "REST2", "REST4", "REST8", "REST16", "REST32", "REST64"]


def read_pbm(name):
    """The rows of a plain PBM symbol as lists of booleans (True = ink)."""
    with open(os.path.join(SYMBOLS, name + ".pbm")) as f:
        words = []
        for line in f:
            line = line.split("#", 1)[0]
            words.extend(line.split())
    assert words[0] == "P1", name
    width, height = int(words[1]), int(words[2])
    digits = "".join(words[3:])
    assert len(digits) == width * height, name
    return [[digits[y * width + x] == "1" for x in range(width)] for y in range(height)]


class Cursor:
    def __init__(self, hot_x, hot_y):
        self.ink = [[False] * SIZE for _ in range(SIZE)]
        self.hot = (hot_x, hot_y)

    def dot(self, x, y):
        if 0 <= x < SIZE and 0 <= y < SIZE:
            self.ink[y][x] = True

    def paste(self, rows, left, top):
        for j, row in enumerate(rows):
            for i, ink in enumerate(row):
                if ink:
                    self.dot(left + i, top + j)

    def vline(self, x, y0, y1):
        for y in range(y0, y1 + 1):
            self.dot(x, y)

    def hline(self, x0, x1, y):
        for x in range(x0, x1 + 1):
            self.dot(x, y)

    def xpm(self, name, note):
        """The XPM text; the rim is every transparent pixel touching ink."""
        rows = []
        for y in range(SIZE):
            row = ""
            for x in range(SIZE):
                if self.ink[y][x]:
                    row += "#"
                elif any(0 <= x + dx < SIZE and 0 <= y + dy < SIZE and self.ink[y + dy][x + dx]
                         for dx in (-1, 0, 1) for dy in (-1, 0, 1)):
                    row += "o"
                else:
                    row += "."
            rows.append(row)
        hx, hy = self.hot
        assert 0 <= hx < SIZE and 0 <= hy < SIZE, name
        lines = ["/* XPM */",
                 "/* %s: %s; hot spot (%d, %d) */" % (name, note, hx, hy),
                 "static const char *%s[] = {" % name.lower(),
                 '"%d %d 3 1 %d %d",' % (SIZE, SIZE, hx, hy),
                 '". c None",',
                 '"# c #000000",',
                 '"o c #FFFFFF",']
        lines += ['"%s",' % r for r in rows[:-1]] + ['"%s"' % rows[-1], "};"]
        return "\n".join(lines) + "\n"


def note_cursor(value):
    """value 0 (whole) .. 6 (64th): head, stem from the half note on, flags
    from the eighth on. The head's row 3 and column 4 are its centre."""
    hot_x, hot_y = 8, 25
    c = Cursor(hot_x, hot_y)
    head = read_pbm("NOTE_BODY2" if value <= 1 else "NOTE_BODY4")
    c.paste(head, hot_x - 4, hot_y - 3)
    if value >= 1:
        stem_x = hot_x + 3
        c.vline(stem_x, 4, hot_y - 1)
        for k in range(value - 2):  # eighth: one flag ... 64th: four
            top = 4 + 4 * k
            for d in range(5):
                c.dot(stem_x + 1 + d, top + d)
                c.dot(stem_x + 1 + d, top + d + 1)
    return c


def rest_cursor(value):
    rest = read_pbm(REST_SYMBOLS[value])
    width, height = len(rest[0]), len(rest)
    left, top = (SIZE - width) // 2, (SIZE - height) // 2
    c = Cursor(left + width // 2, top + height // 2)
    c.paste(rest, left, top)
    return c


def arrow_cursor(pointing_right):
    """A thick horizontal arrow, its tip on the hot spot."""
    c = Cursor(27 if pointing_right else 4, 15)
    for x in range(4, 28):
        # Shaft rows 13..17 from the tail; the head widens towards the tip's far side.
        from_tip = 27 - x if pointing_right else x - 4
        half = from_tip if from_tip <= 8 else 2
        for y in range(15 - half, 15 + half + 1):
            c.dot(x, y)
    return c


def drag_cursor():
    """A note head between an up and a down arrow: the note follows the pointer
    up or down the staff."""
    c = Cursor(16, 16)
    c.paste(read_pbm("NOTE_BODY4"), 12, 13)
    for tip, step in ((3, 1), (28, -1)):
        c.vline(16, min(tip, tip + 7 * step), max(tip, tip + 7 * step))
        for d in range(1, 5):
            c.hline(16 - d, 16 + d, tip + d * step)
    return c


def main():
    os.makedirs(OUT, exist_ok=True)
    cursors = {}
    for value, name in enumerate(NOTE_NAMES):
        cursors[name] = (note_cursor(value), "note tool, the head's centre on the pitch")
    for value, name in enumerate(REST_NAMES):
        cursors[name] = (rest_cursor(value), "rest tool")
    cursors["ARROW_LEFT"] = (arrow_cursor(False), "back one bar")
    cursors["ARROW_RIGHT"] = (arrow_cursor(True), "forward one bar")
    cursors["DRAGCURSOR"] = (drag_cursor(), "a note dragged to another pitch")
    for name, (cursor, note) in cursors.items():
        with open(os.path.join(OUT, name + ".xpm"), "w") as f:
            f.write(cursor.xpm(name, note))
    print("wrote %d cursors to %s" % (len(cursors), OUT))


if __name__ == "__main__":
    main()
