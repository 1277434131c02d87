#!/usr/bin/env python3
"""Reads a MusicXML score-partwise file with Python's own xml module and prints
what it holds, one item a line:
  part ID MEASURES            measures of the part
  bar ID NUMBER TICKS         the ticks the notes of one measure fill
  note ID ONSET KEY TICKS     a sounding note: ties merged, transposition and
                              octave shifts applied (ticks at the file's divisions)
  lyric ID ONSET SYLLABIC TEXT
  title TEXT / author TEXT
A file that is not well-formed ends the script with status 1."""
import sys
import xml.etree.ElementTree as ET

STEPS = {"C": 0, "D": 2, "E": 4, "F": 5, "G": 7, "A": 9, "B": 11}


def key_of(pitch, chromatic):
    step = STEPS[pitch.findtext("step")]
    alter = int(float(pitch.findtext("alter") or 0))
    octave = int(pitch.findtext("octave"))
    return (octave + 1) * 12 + step + alter + chromatic


def read_part(part):
    pid = part.get("id")
    measures = part.findall("measure")
    print("part", pid, len(measures))
    at = 0
    chromatic = 0
    sounding = {}  # key -> index into notes of the note a tie may continue
    notes = []
    for measure in measures:
        filled = 0
        for element in measure:
            if element.tag == "attributes":
                transpose = element.find("transpose")
                if transpose is not None:
                    chromatic = int(transpose.findtext("chromatic"))
            if element.tag == "backup":
                at -= int(element.findtext("duration"))
                filled -= int(element.findtext("duration"))
            if element.tag == "forward":
                at += int(element.findtext("duration"))
                filled += int(element.findtext("duration"))
            if element.tag != "note":
                continue
            ticks = int(element.findtext("duration"))
            pitch = element.find("pitch")
            if pitch is not None:
                key = key_of(pitch, chromatic)
                ties = [t.get("type") for t in element.findall("tie")]
                last = sounding.get(key)
                if "stop" in ties and last is not None \
                        and notes[last][0] + notes[last][2] == at:
                    notes[last][2] += ticks
                else:
                    notes.append([at, key, ticks])
                    sounding[key] = len(notes) - 1
                for lyric in element.findall("lyric"):
                    print("lyric", pid, at, lyric.findtext("syllabic") or "single",
                          lyric.findtext("text"))
            at += ticks
            filled += ticks
        print("bar", pid, measure.get("number"), filled)
    for onset, key, ticks in notes:
        print("note", pid, onset, key, ticks)


def main():
    try:
        root = ET.parse(sys.argv[1]).getroot()
    except ET.ParseError as error:
        print("not well-formed:", error, file=sys.stderr)
        return 1
    title = root.findtext("work/work-title")
    if title:
        print("title", title)
    for creator in root.findall("identification/creator"):
        print("author", creator.text)
    for part in root.findall("part"):
        read_part(part)
    return 0


if __name__ == "__main__":
    sys.exit(main())
