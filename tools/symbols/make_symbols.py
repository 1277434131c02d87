#!/usr/bin/env python3
"""Draws the score's symbol pictures and writes them to resources/symbols/.

The pictures are drawn for a staff whose lines are 8 pixels apart; each one is
placed by its top-left corner, so the rows noted below are what the placement
rules rely on. Curved symbols are drawn from shapes, small ones as pixel art.

    python3 tools/symbols/make_symbols.py              # write the resources
    python3 tools/symbols/make_symbols.py --preview D  # also enlarged PNGs in D
"""

import argparse
import os
import subprocess
import sys

sys.dont_write_bytecode = True  # keep the source folder clean

from raster import Raster, bezier, chain

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.normpath(os.path.join(HERE, "..", "..", "resources", "symbols"))

SYMBOLS = {}  # name -> dict(rows, note, guides, colours)


def symbol(name, width, height, note, guides=(), anchor=None):
    """Registers a picture. `guides` are rows that sit on staff lines when the
    symbol is placed; `anchor` is the row that the placement rule puts on its
    reference line."""
    def register(draw):
        rows = draw()
        assert len(rows) == height, (name, len(rows), height)
        assert all(len(r) == width for r in rows), (name, [len(r) for r in rows])
        SYMBOLS[name] = dict(rows=rows, note=note, guides=list(guides), anchor=anchor)
        return draw
    return register


def art(text):
    rows = [line.strip() for line in text.strip().splitlines()]
    return [[c == "#" for c in row] for row in rows]


def blank(width, height):
    return [[False] * width for _ in range(height)]


def paste(dest, src, x, y):
    for j, row in enumerate(src):
        for i, ink in enumerate(row):
            if ink and 0 <= y + j < len(dest) and 0 <= x + i < len(dest[0]):
                dest[y + j][x + i] = True
    return dest


def word(glyphs, gaps, height):
    """Glyphs side by side (each a list of rows of `height`), `gaps` columns apart."""
    width = sum(len(g[0]) for g in glyphs) + sum(gaps)
    out = blank(width, height)
    x = 0
    for k, g in enumerate(glyphs):
        paste(out, g, x, 0)
        x += len(g[0]) + (gaps[k] if k < len(gaps) else 0)
    return out


def shear(rows, factor, baseline):
    """Italic slant: rows above the baseline move right, rows below move left."""
    shifts = [round((baseline - j) * factor) for j in range(len(rows))]
    low = min(shifts)
    width = len(rows[0]) + max(shifts) - low
    out = blank(width, len(rows))
    for j, row in enumerate(rows):
        paste(out, [row], shifts[j] - low, j)
    return out


def mirror(rows):
    return [list(reversed(r)) for r in rows]


# --- note heads ---------------------------------------------------------------
# Row 3 is the middle of the head: on a line, the line runs through row 3; in a
# space, the lines lie just outside rows 0 and 6.

def head(hollow):
    r = Raster(8, 7)
    r.ellipse(4.0, 3.5, 4.25, 2.9, -24)
    if hollow:
        r.ellipse(4.0, 3.5, 2.55, 1.15, -38, value=0)
    return r.pixels(0.5)


@symbol("NOTE_BODY4", 8, 7, "filled note head; row 3 on the note's staff position",
        guides=[3], anchor=3)
def note_body4():
    return head(hollow=False)


@symbol("NOTE_BODY2", 8, 7, "hollow note head (whole, half); row 3 on the note's staff position",
        guides=[3], anchor=3)
def note_body2():
    return head(hollow=True)


# --- flags --------------------------------------------------------------------
# Column 0 is the stem's column. Further flags of a note are drawn 6 rows apart.

FLAG_UP_ROWS = art("""
    #........
    ##.......
    ###......
    ####.....
    .####....
    ..####...
    ...####..
    ....####.
    .....####
    ......###
    ......###
    .......##
    .......##
    .......##
    .......##
    .......##
    .......##
    ......##.
    ......##.
    ......#..
    .....##..
    .....#...
    ....#....
    ....#....
""")


@symbol("FLAG_UP", 9, 24, "flag of an up stem; top row at the stem's top", anchor=0)
def flag_up():
    return FLAG_UP_ROWS


@symbol("FLAG_DOWN", 9, 23, "flag of a down stem; row 20 at the stem's bottom; the stem "
        "piece in column 0 joins flags drawn 6 rows apart", anchor=20)
def flag_down():
    rows = blank(9, 23)
    for k in range(21):
        rows[20 - k] = list(FLAG_UP_ROWS[k])
    for j in range(14, 21):
        rows[j][0] = True
    return rows


# --- ties ---------------------------------------------------------------------

TIE_RIGHT_ROWS = art("""
    .........#
    ........#.
    ......##..
    ....###...
    #####.....
    ####......
""")


@symbol("TIE_LEFT", 10, 6, "left half of a tie (under the heads)")
def tie_left():
    return mirror(TIE_RIGHT_ROWS)


@symbol("TIE_RIGHT", 10, 6, "right half of a tie; drawn 13 left of and 8 below the head's "
        "top-left, ending under the head's left edge")
def tie_right():
    return TIE_RIGHT_ROWS


# --- small marks --------------------------------------------------------------

@symbol("DOT", 2, 2, "augmentation dot; row 0 on the head's middle row", anchor=0)
def dot():
    return art("""
        ##
        ##
    """)


@symbol("TRIPLET", 4, 7, "triplet figure; bottom row 3 above the head's top", anchor=6)
def triplet():
    return art("""
        ###.
        ...#
        ...#
        .##.
        ...#
        ...#
        ###.
    """)


# --- accidentals ----------------------------------------------------------------

@symbol("FLAT", 6, 17, "flat; row 11 on the note's staff position", guides=[3, 11], anchor=11)
def flat():
    return art("""
        #.....
        #.....
        #.....
        #.....
        #.....
        #.....
        #.....
        #.....
        #.##..
        ##..#.
        #...##
        #...##
        #..##.
        #.##..
        ###...
        ##....
        #.....
    """)


@symbol("SHARP", 6, 19, "sharp; row 9 on the note's staff position", guides=[1, 9, 17], anchor=9)
def sharp():
    return art("""
        ....#.
        .#..#.
        .#..#.
        .#..#.
        .#..##
        .#####
        #####.
        ##..#.
        .#..#.
        .#..#.
        .#..#.
        .#..#.
        .#..##
        .#####
        #####.
        ##..#.
        .#..#.
        .#..#.
        .#....
    """)


@symbol("NATURAL", 5, 19, "natural; row 9 on the note's staff position", guides=[1, 9, 17],
        anchor=9)
def natural():
    return art("""
        #....
        #....
        #....
        #....
        #..##
        #####
        ###.#
        #...#
        #...#
        #...#
        #...#
        #...#
        #..##
        #####
        ###.#
        ....#
        ....#
        ....#
        ....#
    """)


# --- rests --------------------------------------------------------------------
# A rest is placed by its bottom edge; the bottom row falls on a line or in the
# middle of a space.

@symbol("REST1", 8, 4, "whole rest, hanging from the line above it", guides=[-1], anchor=3)
def rest1():
    return art("""
        ########
        .######.
        .######.
        .######.
    """)


@symbol("REST2", 8, 8, "half rest, standing on the line of its bottom row", guides=[7],
        anchor=7)
def rest2():
    return art("""
        ........
        ........
        ........
        ........
        .######.
        .######.
        .######.
        ########
    """)


@symbol("REST4", 8, 23, "quarter rest", guides=[6, 14, 22], anchor=22)
def rest4():
    return art("""
        ..#.....
        ..##....
        ...##...
        ...###..
        ....###.
        ....###.
        ...###..
        ..###...
        .###....
        .##.....
        ..##....
        ..###...
        ...###..
        ...####.
        ..###...
        .###....
        ###.....
        ##......
        ##......
        .##.....
        ..##....
        ...###..
        ....##..
    """)


def short_rest(height, flags, bottom_x):
    """Eighth and shorter rests: a stem slanting from the top right down to
    `bottom_x`, with a hook on its left every 6 rows."""
    rows = blank(5, height)

    def stem_x(j):
        return round(4 - (4 - bottom_x) * (j - 1) / (height - 2))

    for j in range(1, height):
        rows[j][stem_x(j)] = True
    for k in range(flags):
        t = 6 * k
        s = stem_x(t + 1)
        for x in (s - 3, s - 2):
            rows[t][max(x, 0)] = True
        for x in (s - 4, s - 3, s - 2):
            if x >= 0:
                rows[t + 1][x] = True
        # the arm: from under the blob up into the stem
        for x in range(s - 3 if s >= 4 else s - 2, s):
            rows[t + 2][x] = True
    return rows


@symbol("REST8", 5, 14, "eighth rest", guides=[5, 13], anchor=13)
def rest8():
    return short_rest(14, 1, 0)


@symbol("REST16", 5, 18, "sixteenth rest", guides=[1, 9, 17], anchor=17)
def rest16():
    return short_rest(18, 2, 1)


@symbol("REST32", 5, 24, "thirty-second rest", guides=[7, 15, 23], anchor=23)
def rest32():
    return short_rest(24, 3, 1)


@symbol("REST64", 5, 30, "sixty-fourth rest", guides=[5, 13, 21, 29], anchor=29)
def rest64():
    return short_rest(30, 4, 2)


# --- clefs --------------------------------------------------------------------

@symbol("TREBLE", 20, 51, "treble clef; row 31 on the G line", guides=[7, 15, 23, 31, 39],
        anchor=31)
def treble():
    r = Raster(20, 51)
    # One stroke (x, y, width): from the spiral's inner end beside the stem,
    # round the eye that holds the G line, up across the stem into the top
    # loop, which turns into the stem.
    body = chain(
        bezier((12.5, 30.5, 1.0), (12.5, 25.5, 1.2), (5.0, 24.5, 1.6), (3.8, 30.0, 2.6)),
        bezier((3.8, 30.0, 2.6), (3.0, 36.5, 2.8), (8.0, 40.0, 1.8), (12.5, 39.3, 1.4)),
        bezier((12.5, 39.3, 1.4), (17.5, 38.0, 1.8), (19.0, 31.0, 2.2), (16.0, 26.5, 2.2)),
        bezier((16.0, 26.5, 2.2), (13.5, 23.0, 2.4), (9.5, 20.5, 2.6), (8.0, 16.0, 2.6)),
        bezier((8.0, 16.0, 2.6), (5.8, 10.0, 2.2), (9.0, 4.0, 1.6), (13.0, 0.8, 1.1)),
    )
    stem = chain(
        bezier((13.0, 0.8, 1.1), (14.2, 5.0, 1.4), (11.2, 22.0, 1.5), (11.2, 44.0, 1.5)),
        bezier((11.2, 44.0, 1.5), (11.4, 48.5, 1.4), (8.0, 50.5, 1.2), (6.2, 48.2, 1.2)),
    )
    r.stroke(body)
    r.stroke(stem)
    r.disc(6.5, 47.2, 2.1)
    return r.pixels(0.5)


@symbol("BASS", 21, 23, "bass clef; row 7 on the F line", guides=[-1, 7, 15, 23], anchor=7)
def bass():
    r = Raster(21, 23)
    r.disc(3.6, 7.5, 2.9)
    arc = chain(
        bezier((2.2, 5.0, 1.6), (2.5, 1.0, 1.8), (8.0, -0.2, 2.0), (11.5, 1.2, 2.4)),
        bezier((11.5, 1.2, 2.4), (15.5, 3.0, 3.4), (15.8, 8.5, 3.6), (13.8, 12.0, 3.0)),
        bezier((13.8, 12.0, 3.0), (11.0, 16.5, 2.0), (6.0, 20.0, 1.2), (1.0, 22.5, 0.9)),
    )
    r.stroke(arc)
    r.disc(18.8, 3.5, 1.45)
    r.disc(18.8, 11.5, 1.45)
    return r.pixels(0.5)


# --- dynamics -----------------------------------------------------------------
# Bold italic letters. In the 13-row set (p, pp, ppp, mp) the baseline is row 8
# and p's descender reaches row 12; in the 17-row set (f, ff, fff, mf) the
# baseline is row 12, so that f's hook and tail fit above and below.

P_UPRIGHT = art("""
    .......
    ##.###.
    ###..##
    ##...##
    ##...##
    ##...##
    ##...##
    ###..##
    ##.###.
    ##.....
    ##.....
    ##.....
    ####...
""")

M_UPRIGHT = art("""
    ##.##.##..
    ###.###.##
    ##..##..##
    ##..##..##
    ##..##..##
    ##..##..##
    ##..##..##
    ##..##..##
""")

F_UPRIGHT = art("""
    ....####.
    ...##..##
    ...##....
    ...##....
    ...##....
    .######..
    ...##....
    ...##....
    ...##....
    ...##....
    ...##....
    ...##....
    ...##....
    ...##....
    ...##....
    ##.##....
    .###.....
""")


def p_word(count_or_glyphs, gaps):
    return shear(word(count_or_glyphs, gaps, 13), 0.3, 8)


def m_rows(top, height):
    out = blank(len(M_UPRIGHT[0]), height)
    return paste(out, M_UPRIGHT, 0, top)


def f_word(glyphs, gaps):
    return shear(word(glyphs, gaps, 17), 0.3, 12)


@symbol("PPP", 28, 13, "dynamic ppp; row 8 on the marker's staff position", anchor=8)
def ppp():
    return p_word([P_UPRIGHT] * 3, [2, 2])


@symbol("PP", 20, 13, "dynamic pp; row 8 on the marker's staff position", anchor=8)
def pp():
    return p_word([P_UPRIGHT] * 2, [3])


@symbol("P", 10, 13, "dynamic p; row 8 on the marker's staff position", anchor=8)
def p():
    return p_word([P_UPRIGHT], [])


@symbol("MP", 21, 13, "dynamic mp; row 8 on the marker's staff position", anchor=8)
def mp():
    return p_word([m_rows(1, 13), P_UPRIGHT], [1])


@symbol("MF", 24, 17, "dynamic mf; row 8 on the marker's staff position", anchor=8)
def mf():
    return f_word([m_rows(5, 17), F_UPRIGHT], [0])


@symbol("F", 14, 17, "dynamic f; row 8 on the marker's staff position", anchor=8)
def f():
    return f_word([F_UPRIGHT], [])


@symbol("FF", 22, 17, "dynamic ff; row 8 on the marker's staff position", anchor=8)
def ff():
    return f_word([F_UPRIGHT] * 2, [-1])


@symbol("FFF", 28, 17, "dynamic fff; row 8 on the marker's staff position", anchor=8)
def fff():
    return f_word([F_UPRIGHT] * 3, [-2, -2])


# --- octave marks -------------------------------------------------------------

@symbol("OCTAVE", 22, 11, "\"8va\"; baseline row 8 on the marker's staff position", anchor=8)
def octave():
    eight = art("""
        .#####.
        ##...##
        ##...##
        .##.##.
        ..###..
        .##.##.
        ##...##
        ##...##
        .#####.
        .......
        .......
    """)
    v = paste(blank(6, 11), art("""
        ##..##
        ##..##
        ##..##
        .####.
        .####.
        ..##..
    """), 0, 3)
    a = paste(blank(7, 11), art("""
        .#####.
        .....##
        .######
        ##...##
        ##...##
        .######
    """), 0, 3)
    return word([eight, v, a], [1, 1], 11)


@symbol("LOCO", 27, 11, "\"loco\"; baseline row 8 on the marker's staff position", anchor=8)
def loco():
    l = paste(blank(3, 11), art("""
        ##.
        ##.
        ##.
        ##.
        ##.
        ##.
        ##.
        ##.
        .##
    """), 0, 0)
    o = paste(blank(6, 11), art("""
        .####.
        ##..##
        ##..##
        ##..##
        ##..##
        .####.
    """), 0, 3)
    c = paste(blank(6, 11), art("""
        .####.
        ##..##
        ##....
        ##....
        ##..##
        .####.
    """), 0, 3)
    return word([l, o, c, o], [2, 2, 2], 11)


# --- outside the set ----------------------------------------------------------

@symbol("TEMPO_BITMAP", 11, 17, "tempo mark: a quarter note and '='; the number follows "
        "at column 12, row 4", anchor=None)
def tempo():
    return art("""
        .....#.....
        .....#.....
        .....#.....
        .....#.....
        .....#.....
        .....#.....
        .....#.....
        .....#.....
        .....#.....
        .....#..###
        .....#.....
        .....#.....
        ..####..###
        .######....
        ######.....
        #####......
        .###.......
    """)


COLOUR_PICTURES = {}  # name -> (rows of colour keys, palette, note)
MP_PREVIEW = []


def colour_picture(name, note):
    def register(draw):
        COLOUR_PICTURES[name] = (*draw(), note)
        return draw
    return register


@colour_picture("MP", "dynamic mp, kept in its own colours; row 8 on the marker's staff position")
def mp_colour():
    rows = SYMBOLS.pop("MP")["rows"]
    MP_PREVIEW.extend(rows)
    keys = ["".join("#" if ink else "." for ink in row) for row in rows]
    return keys, {".": "#FFFFFF", "#": "#000000"}


@colour_picture("PART_BOX", "a track box of the Parts window; the number goes at (11, 7)")
def part_box():
    size = 30
    keys = []
    for y in range(size):
        row = ""
        for x in range(size):
            if x in (0, size - 1) or y in (0, size - 1):
                row += "."          # outline
            elif x <= 2 and y < size - 1 - x or y <= 2 and x < size - 1 - y:
                row += "w"          # lit edges, top and left
            elif x >= size - 3 or y >= size - 3:
                row += "d"          # shaded edges, bottom and right
            else:
                row += "g"          # face
        keys.append(row)
    return keys, {".": "#000000", "w": "#FFFFFF", "g": "#C0C0C0", "d": "#808080"}


# --- output -------------------------------------------------------------------

def write_pbm(path, name, rows, note):
    with open(path, "w") as out:
        out.write("P1\n# %s: %s\n%d %d\n" % (name, note, len(rows[0]), len(rows)))
        for row in rows:
            out.write("".join("1" if ink else "0" for ink in row) + "\n")


def write_xpm(path, name, keys, palette, note):
    ident = name.lower()
    with open(path, "w") as out:
        out.write("/* XPM */\n/* %s: %s */\n" % (name, note))
        out.write("static const char *%s[] = {\n" % ident)
        out.write('"%d %d %d 1",\n' % (len(keys[0]), len(keys), len(palette)))
        for key, colour in palette.items():
            out.write('"%s c %s",\n' % (key, colour))
        out.write(",\n".join('"%s"' % row for row in keys) + "\n};\n")


def preview(directory, name, rows, guides, anchor, scale=8):
    """An enlarged PNG with the staff lines (blue) and anchor row (red) marked."""
    h, w = len(rows), len(rows[0])
    pix = []
    for j in range(h * scale):
        row = []
        for i in range(w * scale):
            y, x = j // scale, i // scale
            ink = rows[y][x]
            grid = i % scale == 0 or j % scale == 0
            if ink:
                c = (0, 0, 0)
            elif y in guides:
                c = (170, 200, 255)
            else:
                c = (255, 255, 255)
            if grid and not ink:
                c = tuple(max(0, v - 30) for v in c)
            if anchor is not None and y == anchor and (i < 3 or i >= w * scale - 3):
                c = (255, 0, 0)
            row.append(c)
        pix.append(row)
    ppm = os.path.join(directory, name + ".ppm")
    with open(ppm, "wb") as out:
        out.write(b"P6\n%d %d\n255\n" % (w * scale, h * scale))
        for row in pix:
            out.write(bytes(v for c in row for v in c))
    subprocess.run(["convert", ppm, os.path.join(directory, name + ".png")], check=True)
    os.remove(ppm)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--preview", metavar="DIR", help="write enlarged PNGs into DIR")
    args = parser.parse_args()
    os.makedirs(OUT, exist_ok=True)
    for name, s in SYMBOLS.items():
        write_pbm(os.path.join(OUT, name + ".pbm"), name, s["rows"], s["note"])
    for name, (keys, palette, note) in COLOUR_PICTURES.items():
        write_xpm(os.path.join(OUT, name + ".xpm"), name, keys, palette, note)
    if args.preview:
        os.makedirs(args.preview, exist_ok=True)
        for name, s in SYMBOLS.items():
            preview(args.preview, name, s["rows"], s["guides"], s["anchor"])
        preview(args.preview, "MP", MP_PREVIEW, [], 8)


if __name__ == "__main__":
    main()
