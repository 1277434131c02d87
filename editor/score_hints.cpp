/*
 * Turns the current tool, the pointer's height and the song's name tables into status-line
 * sentences; only a note's hint depends on the height.
 */
#include "editor/score_hints.h"

#include "music/song_document.h"
#include "music/song_tables.h"
#include "notation/staff_geometry.h"

namespace orv {

namespace {

constexpr const char* VolumeNames[8] = {"ppp", "pp", "p", "mp", "mf", "f", "ff", "fff"};

std::string WhatTheToolEnters(const ToolState& tools, const SongDocument& song, int y) {
    const uint8_t code = tools.ToolCode;
    // Notes and rests are sorted out before the code is split into nibbles, because the switch
    // knows marker kinds only.
    if (IsNoteTool(code)) return "a Note at pitch " + PitchText(StaffPositionAt(y));
    if (IsRestTool(code)) return "a Rest";
    const int n = code & 0x0F;
    switch (code & 0xF0) {
    case VolumeTool:
        // The mask keeps the index inside the eight names: a nibble of 12 reads as 4, mf.
        return std::string("Volume ") + VolumeNames[n & 7];
    case TempoTool:
        return "Tempo " + std::to_string(tools.LocalTempo);
    case OctaveTool:
        return "octave marker";
    case LocoTool:
        return "loco marker";
    case InstrumentTool:
        return "Instrument " + InstrumentName(song.instruments, n);
    case ControllerTool:
        return "Controller " + ControllerName(song.controllers, n);
    default:
        return {};
    }
}

} // namespace

std::string PitchText(int position) {
    // A negative remainder would index before the letters, so heights above position 0 read as D0.
    if (position < 0) position = 0;
    return std::string(1, "DCBAGFE"[position % 7]) + std::to_string(position / 7);
}

std::string EntryHint(const ToolState& tools, const SongDocument& song, int y) {
    return "Ready to enter " + WhatTheToolEnters(tools, song, y);
}

std::string MarkingHint(int selectedTrack) {
    return selectedTrack == -1 ? "You must first select a track before marking a block"
                               : "Mark a block by clicking on the first and last notes.";
}

} // namespace orv
