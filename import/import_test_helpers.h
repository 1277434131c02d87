// Readable forms of imported songs and small inputs built in code, for the
// import tests.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <tuple>
#include <vector>

#include "import/midi_import.h"
#include "import/score.h"
#include "music/event.h"
#include "music/song_document.h"
#include "music/song_header.h"

namespace orv::testing {

// A note or rest as "q." "e3" "~q C#4" "rh"; a marker as "T96" (tempo),
// "V5" (volume level), "I2" (instrument entry), "8va", "loco"; bars split by
// " |".
inline std::string EventText(uint8_t code, uint8_t data) {
    switch (KindOf(code)) {
    case EventKind::Tempo:
        return "T" + std::to_string(data ? 4000 / data : 0);
    case EventKind::Volume:
        return "V" + std::to_string(code & 7);
    case EventKind::Instrument:
        return "I" + std::to_string(code & 15);
    case EventKind::Octave:
        return "8va";
    case EventKind::Loco:
        return "loco";
    case EventKind::Note:
    case EventKind::Rest:
        break;
    default:
        return "?";
    }
    std::string text;
    if (code & TieFlag) text += '~';
    if (code & RestFlag) text += 'r';
    text += "?whqestx"[NoteValueOf(code)];
    if (code & DotFlag) text += '.';
    if (code & TripletFlag) text += '3';
    if (code & RestFlag) return text;
    int natural = NaturalKeyOf(uint8_t(data & StaffPositionMask));
    text += ' ';
    text += "DCBAGFE"[StaffPositionOf(data) % 7];
    if (AccidentalOf(data) == Sharp) text += '#';
    if (AccidentalOf(data) == Flat) text += 'b';
    text += std::to_string(natural / 12 - 1);
    return text;
}

inline std::string TrackText(const SongDocument& song, int track) {
    const int bar = TicksPerBarOf(song.header);
    std::string text;
    long ticks = 0;
    bool barLine = false; // a bar has just been filled
    uint8_t code, data;
    for (uint16_t i = 0; song.store.GetEvent(track, i, code, data) && code != TrackEnd; i += 2) {
        if (!text.empty()) text += barLine ? " | " : " ";
        text += EventText(code, data);
        ticks += EventTicks(code);
        if (EventTicks(code) > 0)
            barLine = ticks % bar == 0;
        else
            barLine = false;
    }
    return text;
}

// A score of one part; 48 units a quarter, so units are ticks.
inline ScoreNote Note(ScoreTime start, ScoreTime length, int key, int voice = 0) {
    ScoreNote n;
    n.start = start;
    n.length = length;
    n.key = key;
    n.voice = voice;
    return n;
}

inline Score OnePart(std::vector<ScoreNote> notes) {
    Score score;
    score.unitsPerQuarter = 48;
    score.parts.emplace_back();
    score.parts.back().notes = std::move(notes);
    return score;
}

// The bytes of a standard MIDI file with the given track chunks.
inline std::vector<uint8_t> MidiFile(const std::vector<std::vector<uint8_t>>& tracks,
                                     int format = 1, int division = 96) {
    std::vector<uint8_t> out = {'M',
                                'T',
                                'h',
                                'd',
                                0,
                                0,
                                0,
                                6,
                                0,
                                uint8_t(format),
                                0,
                                uint8_t(tracks.size()),
                                uint8_t(division >> 8),
                                uint8_t(division)};
    for (const std::vector<uint8_t>& track : tracks) {
        uint32_t n = uint32_t(track.size());
        for (uint8_t b : {uint8_t('M'), uint8_t('T'), uint8_t('r'), uint8_t('k'), uint8_t(n >> 24),
                          uint8_t(n >> 16), uint8_t(n >> 8), uint8_t(n)})
            out.push_back(b);
        out.insert(out.end(), track.begin(), track.end());
    }
    return out;
}

inline std::vector<uint8_t> Bytes(std::initializer_list<int> values) {
    std::vector<uint8_t> out;
    for (int v : values)
        out.push_back(uint8_t(v));
    return out;
}

// A note as a MIDI file sounds it, at 48 ticks a quarter.
struct SoundedNote {
    long start = 0, length = 0;
    int key = 0;
    bool operator<(const SoundedNote& o) const {
        return std::tie(start, key, length) < std::tie(o.start, o.key, o.length);
    }
    bool operator==(const SoundedNote& o) const {
        return start == o.start && key == o.key && length == o.length;
    }
};

// Every note of a MIDI file, whatever its channel, in time order; empty when
// the file cannot be read.
inline std::vector<SoundedNote> SoundedNotes(const std::vector<uint8_t>& midi) {
    Score score;
    std::string error;
    std::vector<SoundedNote> notes;
    if (!ReadMidiScore(midi.data(), midi.size(), score, error)) return notes;
    auto ticks = [&](ScoreTime t) {
        return long(std::llround(double(t) * 48.0 / double(score.unitsPerQuarter)));
    };
    for (const ScorePart& part : score.parts)
        for (const ScoreNote& n : part.notes)
            notes.push_back({ticks(n.start), ticks(n.start + n.length) - ticks(n.start), n.key});
    std::sort(notes.begin(), notes.end());
    return notes;
}

} // namespace orv::testing
