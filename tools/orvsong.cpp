// orvsong: writes a music file from a song described as text.
//
//   orvsong SONG.txt SONG.orv
//
// The description is read line by line. Blank lines and lines starting with
// '#' are skipped; every other line starts with a keyword. Tracks are numbered
// 1-8, table entries 1-16 and channels 1-16, as the program shows them.
//
//   time 6/8                    beats 1-16 / unit 1, 2, 4, 8 or 16
//   key -3                      sharps (1 to 7) or flats (-1 to -7), 0 for none
//   tempo 120                   the song tempo
//   velocities 16 32 48 64 80 96 112 127    ppp .. fff
//   track 2 clef bass channel 10 program 0 volume 96 pan 64 transpose -12
//                               any of the settings, in any order; clefs are
//                               grand, treble, bass, percussion, alto, tenor, none
//   instrument 1 Piano = 0      entry, name (at most 15 characters) = program 0-127
//   controller 1 Sustain On = B0 40 7F
//                               entry, name = up to 15 MIDI bytes in hexadecimal
//   annotation some text        one line of the annotation per keyword
//   lyrics some words           appended to the lyrics with a space between
//   music 1 C4 q  D#4 e.  r h  Bb3 q~  mf  tempo=90
//                               events appended to a track, in order:
//     PITCH DURATION  a note: letter C-B, then # sharp, b flat or n natural,
//                     then the octave 0-7 (C4 is middle C). Accidentals are
//                     stored as written; the key does not add any.
//     r DURATION      a rest
//     DURATION        w h q e s t x (whole to sixty-fourth), then any of
//                     . dotted, 3 triplet, ~ tied from the note before
//     ppp pp p mp mf f ff fff   dynamics
//     tempo=N         a local tempo, 20-255
//     inst=K ctrl=K   instrument or controller table entry K
//     8va loco        octave shift markers
//     hex=XX          a hexadecimal mark with data byte XX
//
// Anything not given keeps the value of a new song.
#include <fstream>
#include <iostream>
#include <memory>

#include "music/song_document.h"
#include "music/song_file.h"
#include "tools/song_text.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: orvsong SONG.txt SONG.orv\n";
        return 2;
    }
    std::ifstream in(argv[1]);
    if (!in) {
        std::cerr << "orvsong: cannot read " << argv[1] << "\n";
        return 1;
    }
    auto song = std::make_unique<orv::SongDocument>();
    std::string error;
    if (!orv::ReadSongText(in, *song, error)) {
        std::cerr << argv[1] << ": " << error << "\n";
        return 1;
    }
    if (!orv::SaveSong(*song, argv[2])) {
        std::cerr << "orvsong: cannot write " << argv[2] << "\n";
        return 1;
    }
    return 0;
}
