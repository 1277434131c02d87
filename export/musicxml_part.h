// One track as a MusicXML <part>: its measures follow the song's bar lines, a
// note across a bar line becomes tied notes, the markers become directions.
#pragma once

#include <string>

namespace orv {

struct SongDocument;

struct PartLayout {
    int barTicks = 192;
    int measures = 1; // every part has as many; shorter tracks end in rests
    int beats = 4;
    int beatType = 4;
    int key = 0;              // +sharps, -flats
    bool startsTempo = false; // the first part carries the song's tempo
};

// The ticks of a track's music.
long TrackMusicTicks(const SongDocument& song, int track);

// Appends <part id="partId">...</part>.
void AppendPart(std::string& out, const SongDocument& song, int track, const std::string& partId,
                const PartLayout& layout);

} // namespace orv
