#!/usr/bin/env python3
"""Writes the description of a song that nearly fills the 32 KB music buffer:
eight tracks of 2000 notes each, for orvsong to turn into a fuzzing seed."""
import random

random.seed(7)
print("time 3/4\nkey 2\ntempo 120")
for t in range(1, 9):
    clef = "treble" if t < 5 else "bass"
    print(f"track {t} clef {clef} channel {t} program {t * 5} volume 100 pan 64")
notes = ["C4", "D4", "E4", "F#4", "G4", "A4", "B4", "C5"]
values = ["q", "e", "s", "h", "q.", "e"]
for t in range(1, 9):
    for _ in range(100):
        items = [random.choice(notes) + " " + random.choice(values) for _ in range(20)]
        print(f"music {t} " + " ".join(items))
