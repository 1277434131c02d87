#!/usr/bin/python3
"""Prints the channel messages of a standard MIDI file as mido reads them, one
a line: the time in milliseconds from the start through the file's tempo map,
then the status and two data bytes (0 for a message with one)."""
import sys

import mido

now = 0.0
for message in mido.MidiFile(sys.argv[1]):  # all tracks merged, times in seconds
    now += message.time
    if message.is_meta:
        continue
    data = message.bytes() + [0]
    print(f"{now * 1000:.3f} {data[0]} {data[1]} {data[2]}")
