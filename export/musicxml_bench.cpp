/*
 * Times MusicXmlText on a song that fills the music buffer. FullSong builds the song once, before
 * the timed loop, so only making and freeing the text is measured. The sizes of the text and of
 * the song's music are reported beside the time.
 */
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "export/musicxml.h"
#include "music/lyrics.h"
#include "music/song_document.h"
#include "music/song_tables.h"
#include "tests/support/song_builder.h"

namespace orv {
namespace {

using namespace orv::test;

// A song that fills the 32 KB buffer: eight tracks of eighths, dotted notes
// and triplets with accidentals, ties (some across bar lines), a dynamic, an
// instrument or a controller marker now and then, and lyrics under track 1.
std::unique_ptr<SongDocument> FullSong() {
    // An event takes two bytes and each track keeps one event's room for its end mark. With a
    // limit of 32768 bytes and eight tracks that is (16384 - 8) / 8 = 2047 events.
    constexpr int EventsPerTrack = (MusicLimit / 2 - TrackCount) / TrackCount;
    auto song = std::make_unique<SongDocument>();
    song->header.SetKey(-3);
    SetInstrumentName(song->instruments, 1, "Strings");
    SetInstrumentPatch(song->instruments, 1, 48);
    SetControllerName(song->controllers, 1, "Sustain");
    SetControllerBytes(song->controllers, 1, {0xB0, 0x40, 0x7F, 0xFF});
    std::string lyrics;
    for (int i = 0; i < 1500; ++i)
        lyrics += "la ";
    ReplaceLyricsFrom(song->lyrics, 0, lyrics);
    constexpr uint8_t Accidentals[3] = {0, Sharp, Flat};
    for (int t = 0; t < TrackCount; ++t) {
        for (int i = 0; i < EventsPerTrack; ++i) {
            // Positions climb through 14 steps and start one higher on each track: 8 to 21 on the
            // first, 15 to 28 on the eighth.
            uint8_t pitch = uint8_t((8 + t + i % 14) | Accidentals[i % 3]);
            // Tested before the multiples of 8, which include these. Event 0 is a controller
            // marker, 32 an instrument marker, 64 a controller again.
            if (i % 32 == 0)
                AppendEvent(*song, t, i % 64 ? InstrumentEvent | 1 : ControllerEvent | 1, 0);
            else if (i % 8 == 0)
                AppendEvent(*song, t, VolumeEvent | (i / 8 % 8), 0);
            else if (i % 16 < 3)
                AppendEvent(*song, t, Note(Eighth, TripletFlag), pitch);
            else if (i % 7 == 0)
                AppendEvent(*song, t, Note(Quarter, DotFlag), pitch);
            else
                AppendEvent(*song, t, Note(Eighth, i % 5 == 0 ? TieFlag : 0), pitch);
        }
    }
    return song;
}

void BM_MusicXmlTextFullSong(benchmark::State& state) {
    auto song = FullSong();
    size_t size = 0;
    for (auto _ : state) {
        std::string text = MusicXmlText(*song);
        size = text.size();
        // Keeps the optimizer from dropping a text nobody reads.
        benchmark::DoNotOptimize(text.data());
    }
    state.counters["fileBytes"] = double(size);
    state.counters["songBytes"] = song->store.MusicEnd();
}
BENCHMARK(BM_MusicXmlTextFullSong)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace orv
