#!/usr/bin/env python3
"""Draws the tools palette's pictures and writes them to resources/tools/.

Each tool picture fills the 16 x 30 pixels that a palette cell keeps inside its
highlight, so it is drawn once at that size and never scaled. The pictures are
black on white: the palette lays their ink on its gray face. The rests and
accidentals are the score's own symbols; the rest is pixel art and shapes.

    python3 tools/symbols/make_tools.py              # write the resources
    python3 tools/symbols/make_tools.py --preview D  # also enlarged PNGs in D
"""

import argparse
import os
import sys

sys.dont_write_bytecode = True  # keep the source folder clean

import make_symbols as score
from make_symbols import art, blank, paste, mirror
from raster import Raster, bezier, chain

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.normpath(os.path.join(HERE, "..", "..", "resources", "tools"))

WIDTH, HEIGHT = 16, 30
TOOLS = {}  # name -> (rows, note)


def tool(name, note):
    def register(draw):
        rows = draw()
        assert len(rows) == HEIGHT and all(len(r) == WIDTH for r in rows), name
        TOOLS[name] = (rows, note)
        return draw
    return register


def cell():
    return blank(WIDTH, HEIGHT)


def centred(rows, y=None):
    """`rows` in the middle of a cell (or with its top at row `y`)."""
    h, w = len(rows), len(rows[0])
    return paste(cell(), rows, (WIDTH - w) // 2, (HEIGHT - h) // 2 if y is None else y)


def hline(rows, y, x0, x1):
    for x in range(x0, x1 + 1):
        rows[y][x] = True
    return rows


def vline(rows, x, y0, y1):
    for y in range(y0, y1 + 1):
        rows[y][x] = True
    return rows


def erase(rows, x0, y0, x1, y1):
    for y in range(y0, y1 + 1):
        for x in range(x0, x1 + 1):
            rows[y][x] = False
    return rows


def score_symbol(name):
    return score.SYMBOLS[name]["rows"]


# --- notes --------------------------------------------------------------------
# Heads 9 x 7 on rows 21..27 with the stem up their right edge, flags 4 rows
# apart down the stem's right side.

def note_head(hollow):
    r = Raster(9, 7)
    r.ellipse(4.5, 3.5, 4.6, 3.0, -24)
    if hollow:
        r.ellipse(4.5, 3.5, 2.8, 1.2, -38, value=0)
    return r.pixels(0.5)


FLAG = art("""
    #....
    ##...
    .##..
    ..##.
    ...##
    ...##
    ...#.
""")
STEM_X, HEAD_TOP = 10, 21


def note(value):
    rows = cell()
    if value == 1:
        return paste(rows, note_head(True), 3, 12)
    paste(rows, note_head(value == 2), 2, HEAD_TOP)
    vline(rows, STEM_X, 3, HEAD_TOP + 3)
    for k in range(value - 3):
        paste(rows, FLAG, STEM_X + 1, 3 + 4 * k)
    return rows


for _v, _name in enumerate(["whole", "half", "quarter", "eighth", "16th", "32nd", "64th"], 1):
    tool("TB_N%d" % _v, "%s note" % _name)(lambda v=_v: note(v))


# --- rests: the score's pictures, the whole and half rest on a short line -------

def rest(value):
    name = "REST%d" % (1 << (value - 1))
    rows = score_symbol(name)
    if value == 1:   # hangs from the line above it
        out = centred(rows, 13)
        return hline(out, 12, 2, 13)
    if value == 2:   # stands on the line of its bottom row
        out = centred(rows, 10)
        return hline(out, 17, 2, 13)
    return centred(rows)


for _v, _name in enumerate(["whole", "half", "quarter", "eighth", "16th", "32nd", "64th"], 1):
    tool("TB_R%d" % _v, "%s rest" % _name)(lambda v=_v: rest(v))


# --- accidentals and modifiers ----------------------------------------------------

@tool("TB_SHARP", "sharp")
def sharp():
    return centred(score_symbol("SHARP"))


@tool("TB_NATURAL", "natural")
def natural():
    return centred(score_symbol("NATURAL"))


@tool("TB_FLAT", "flat")
def flat():
    return centred(score_symbol("FLAT"))


@tool("TB_TRIPLET", "triplet: three beamed eighths under a bracketed 3")
def triplet():
    rows = cell()
    paste(rows, art("""
        ####.
        ....#
        ....#
        .###.
        ....#
        ....#
        ####.
    """), 6, 2)
    hline(rows, 5, 0, 3)
    hline(rows, 5, 12, 15)
    vline(rows, 0, 5, 8)
    vline(rows, 15, 5, 8)
    head = art("""
        .###
        ####
        ###.
    """)
    for x in (3, 9, 15):
        vline(rows, x, 13, 25)
        paste(rows, head, x - 3, 25)
    hline(rows, 13, 3, 15)
    hline(rows, 14, 3, 15)
    return rows


@tool("TB_DOT", "dot: a dotted quarter note")
def dot():
    rows = cell()
    paste(rows, note_head(False), 0, HEAD_TOP)
    vline(rows, 8, 3, HEAD_TOP + 3)
    paste(rows, art("""
        .#.
        ###
        .#.
    """), 12, HEAD_TOP + 2)
    return rows


@tool("TB_TIE", "tie: two quarter notes joined by a tie under their heads")
def tie():
    rows = cell()
    small = art("""
        .####.
        ######
        ######
        .####.
    """)
    for x in (0, 10):
        paste(rows, small, x, 18)
        vline(rows, x + 5, 6, 19)
    paste(rows, art("""
        #............#
        ##..........##
        .###......###.
        ...########...
    """), 1, 24)
    return rows


@tool("TB_SELECT", "Selector: the mouse arrow")
def select():
    return centred(art("""
        #..........
        ##.........
        ###........
        ####.......
        #####......
        ######.....
        #######....
        ########...
        #########..
        ##########.
        ######.....
        ###.###....
        ##..###....
        #....###...
        .....###...
        ......###..
        ......###..
    """))


# --- marker tools -----------------------------------------------------------------

@tool("TB_VOLUME", "volume: a crescendo hairpin over a forte")
def volume():
    rows = cell()
    r = Raster(WIDTH, 10)
    r.stroke([(1.0, 5.0, 1.2), (15.0, 1.0, 1.2)])
    r.stroke([(1.0, 5.0, 1.2), (15.0, 9.0, 1.2)])
    paste(rows, r.pixels(0.45), 0, 1)
    paste(rows, score_symbol("F"), 1, 12)
    return rows


@tool("TB_TEMPO", "local tempo: a quarter note equals")
def tempo():
    return centred(score_symbol("TEMPO_BITMAP"))


@tool("TB_OCTAVE", "octave: 8 over va")
def octave():
    rows = cell()
    word = score_symbol("OCTAVE")           # "8va", 22 wide: the 8, then v and a
    eight = [r[0:7] for r in word[0:9]]
    va = [r[8:22] for r in word[3:9]]
    paste(rows, eight, 4, 6)
    paste(rows, va, 1, 17)
    return rows


@tool("TB_INSTRUMENT", "instrument: a piano keyboard")
def instrument():
    rows = cell()
    top, bottom = 7, 22
    hline(rows, top, 0, 15)
    hline(rows, bottom, 0, 15)
    for x in (0, 3, 6, 9, 12, 15):
        vline(rows, x, top, bottom)
    for x in (2, 5, 11):   # black keys between C-D, D-E and F-G
        for y in range(top, top + 9):
            for i in range(3):
                rows[y][x + i] = True
    return rows


DIGIT_3 = art("""
    .#####.
    ##...##
    .....##
    ..####.
    .....##
    .....##
    ##...##
    .#####.
""")
DIGIT_4 = art("""
    ....##.
    ...###.
    ..#.##.
    .#..##.
    #######
    ....##.
    ....##.
    ....##.
""")
SMALL_SHARP = art("""
    .#.#.
    .#.#.
    #####
    .#.#.
    .#.#.
    #####
    .#.#.
    .#.#.
""")
STAFF_TOP = 7


def staff():
    rows = cell()
    for k in range(5):
        hline(rows, STAFF_TOP + 4 * k, 0, 15)
    return rows


@tool("TB_KEYSIG", "key signature: two sharps on a staff")
def keysig():
    rows = staff()
    # F sharp high on the staff, C sharp lower and further right, each with a
    # clear margin so the lines do not run into its bars.
    for x, y in ((2, STAFF_TOP - 3), (9, STAFF_TOP + 3)):
        erase(rows, x - 1, y, x + 5, y + 7)
        paste(rows, SMALL_SHARP, x, y)
    return rows


@tool("TB_TIMESIG", "time signature: 3 over 4 on a staff")
def timesig():
    rows = staff()
    erase(rows, 3, STAFF_TOP, 12, STAFF_TOP + 16)
    paste(rows, DIGIT_3, 4, STAFF_TOP)
    paste(rows, DIGIT_4, 4, STAFF_TOP + 9)
    return rows


@tool("TB_PEDAL", "controller: a piano pedal")
def pedal():
    r = Raster(WIDTH, HEIGHT)
    r.rect(1, 4, 15, 9)                          # the housing the pedal comes out of
    r.rect(3, 6, 13, 7, value=0)                 # its slot
    r.rect(7, 7, 9, 16)                          # the rod
    r.polygon([(7, 15), (9, 15), (13.5, 22), (2.5, 22)])
    r.ellipse(8, 24, 6.2, 4.2)                   # the foot pad
    r.ellipse(8, 23.5, 3.4, 1.6, value=0)
    return r.pixels(0.5)


# --- the Tempo dialog's icon -----------------------------------------------------

def tempo_icon():
    """A 32 x 32 metronome in a few colours."""
    size = 32
    layers = []  # (key, raster) painted in order
    body = Raster(size, size)
    body.polygon([(10, 2), (22, 2), (29, 30), (3, 30)])
    face = Raster(size, size)
    face.polygon([(12.5, 5), (19.5, 5), (24.5, 24), (7.5, 24)])
    base = Raster(size, size)
    base.rect(2, 26, 30, 31)
    rod = Raster(size, size)
    rod.stroke([(16, 22, 1.4), (22, 6, 1.4)])
    weight = Raster(size, size)
    weight.rect(18.5, 10, 22.5, 13.5)
    pivot = Raster(size, size)
    pivot.disc(16, 22, 1.6)
    layers = [("b", body), ("w", face), ("d", base), ("k", rod), ("y", weight), ("k", pivot)]
    keys = [["." for _ in range(size)] for _ in range(size)]
    for key, raster in layers:
        for y, row in enumerate(raster.pixels(0.5)):
            for x, ink in enumerate(row):
                if ink:
                    keys[y][x] = key
    # A dark outline round the body.
    outline = [row[:] for row in keys]
    for y in range(size):
        for x in range(size):
            if keys[y][x] == "." and any(
                    0 <= y + dy < size and 0 <= x + dx < size and keys[y + dy][x + dx] in "bd"
                    for dy, dx in ((0, 1), (1, 0), (0, -1), (-1, 0))):
                outline[y][x] = "k"
    # The background is "None", which the dialog leaves transparent.
    palette = {".": "None", "b": "#A0522D", "w": "#FFFFF0", "d": "#603010",
               "k": "#000000", "y": "#D4A017"}
    return ["".join(row) for row in outline], palette


# --- output -------------------------------------------------------------------

def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--preview", metavar="DIR", help="write enlarged PNGs into DIR")
    args = parser.parse_args()
    os.makedirs(OUT, exist_ok=True)
    for name, (rows, note) in TOOLS.items():
        score.write_pbm(os.path.join(OUT, name + ".pbm"), name, rows, note)
    keys, palette = tempo_icon()
    score.write_xpm(os.path.join(OUT, "TEMPO_ICON.xpm"), "TEMPO_ICON", keys, palette,
                    "the icon of the Tempo and Local Tempo dialogs, a metronome")
    if args.preview:
        os.makedirs(args.preview, exist_ok=True)
        for name, (rows, _) in TOOLS.items():
            score.preview(args.preview, name, rows, [], None)


if __name__ == "__main__":
    main()
