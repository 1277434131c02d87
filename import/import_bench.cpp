// Import times of files of a size people bring: a MIDI file of 5,000 notes
// and a MusicXML document of about a megabyte, read and converted.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "import/midi_import.h"
#include "import/music_file.h"
#include "import/musicxml_import.h"
#include "music/song_document.h"

namespace orv {
namespace {

// Four channels of eighth notes in one chunk each, 5,000 notes in all, with
// a velocity change now and then, at 480 ticks a quarter.
std::vector<uint8_t> MidiOf5000Notes() {
    // The last six bytes say format 1, five tracks and 0x01E0 = 480 ticks a quarter. The count
    // covers the tempo chunk and the four note chunks below; the reader rejects a file that holds
    // fewer tracks than it announces.
    std::vector<uint8_t> file = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1, 0, 5, 0x01, 0xE0};
    // Appends one track chunk and takes its big-endian length from the size of the events, so an
    // event list can change without a length to keep in step.
    auto chunk = [&](const std::vector<uint8_t>& events) {
        uint32_t n = uint32_t(events.size());
        file.insert(file.end(), {'M', 'T', 'r', 'k', uint8_t(n >> 24), uint8_t(n >> 16),
                                 uint8_t(n >> 8), uint8_t(n)});
        file.insert(file.end(), events.begin(), events.end());
    };
    // Tempo 0x07A120 = 500,000 microseconds a quarter, or 120 a minute, then 4/4 and the end of
    // the track. It has no notes, so it adds no part to the score.
    chunk({0, 0xFF, 0x51, 3, 0x07, 0xA1, 0x20, 0, 0xFF, 0x58, 4, 4, 2, 24, 8, 0, 0xFF, 0x2F, 0});
    for (int c = 0; c < 4; ++c) {
        std::vector<uint8_t> events = {0, uint8_t(0xC0 | c), uint8_t(c * 8)};
        for (int i = 0; i < 1250; ++i) {
            // Since 7 and 12 share no factor, twelve notes in a row take twelve different keys.
            // Over the four channels the keys run from 48 to 83.
            uint8_t key = uint8_t(48 + 12 * (c % 3) + (i * 7) % 12);
            // Goes up by one every 16 notes, from 60 to 99, and then starts over.
            uint8_t velocity = uint8_t(60 + (i / 16) % 40);
            // The delta 0x83 0x60 is 3 * 128 + 96 = 480 ticks. The release after it has no status
            // byte: it reuses the note-on status with velocity 0, so the reader's running status
            // is used too.
            events.insert(events.end(), {0, uint8_t(0x90 | c), key, velocity, 0x83, 0x60, key, 0});
        }
        events.insert(events.end(), {0, 0xFF, 0x2F, 0});
        chunk(events);
    }
    return file;
}

// Two parts of quarter notes, the first with lyrics and dynamics, the second
// in two voices, until the document holds about a megabyte.
std::string MusicXmlOfAMegabyte() {
    std::string doc =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<score-partwise version=\"4.0\">\n"
        "<part-list><score-part id=\"P1\"><part-name>Voice</part-name></score-part>"
        "<score-part id=\"P2\"><part-name>Piano</part-name></score-part></part-list>\n";
    const int measures = 600;
    const char* steps = "CDEFGAB";
    for (int p = 1; p <= 2; ++p) {
        doc += "<part id=\"P" + std::to_string(p) + "\">\n";
        for (int m = 1; m <= measures; ++m) {
            doc += "<measure number=\"" + std::to_string(m) + "\">\n";
            if (m == 1)
                doc += "<attributes><divisions>480</divisions><key><fifths>-2</fifths></"
                       "key><time><beats>4</beats>"
                       "<beat-type>4</beat-type></time></attributes>\n";
            if (m % 8 == 1)
                doc += "<direction "
                       "placement=\"below\"><direction-type><dynamics><mf/></dynamics></"
                       "direction-type>"
                       "<sound dynamics=\"89\"/></direction>\n";
            for (int voice = 1; voice <= p; ++voice) {
                // The first voice has moved the position on by four notes of 480, so going back
                // 1920 puts the second voice at the start of the same bar.
                if (voice == 2) doc += "<backup><duration>1920</duration></backup>\n";
                for (int q = 0; q < 4; ++q) {
                    // Varies the pitch by rule, so each run reads the same text. The last note of
                    // bar 1 in voice 1 has k = 4 + 3 + 3 = 10: 10 % 7 = 3 picks F, and 10 % 5 = 0
                    // makes it flat.
                    int k = m * 4 + q + voice * 3;
                    doc += "<note>\n<pitch><step>";
                    doc += steps[k % 7];
                    doc += "</step>";
                    if (k % 5 == 0) doc += "<alter>-1</alter>";
                    doc += "<octave>" + std::to_string(voice == 2 ? 3 : 4) +
                           "</octave></pitch>\n"
                           "<duration>480</duration>\n<voice>" +
                           std::to_string(voice) +
                           "</voice>\n<type>quarter</type>\n<stem>up</stem>\n";
                    if (p == 1)
                        doc += "<lyric "
                               "number=\"1\"><syllabic>single</syllabic><text>la</text></lyric>\n";
                    doc += "</note>\n";
                }
            }
            doc += "</measure>\n";
        }
        doc += "</part>\n";
    }
    return doc + "</score-partwise>\n";
}

void ImportMidi5000Notes(benchmark::State& state) {
    // Built before the loop, so making the file is not part of the measured time. The new song
    // document and report of each pass are.
    const std::vector<uint8_t> bytes = MidiOf5000Notes();
    for (auto _ : state) {
        auto song = std::make_unique<SongDocument>();
        ImportReport report;
        std::string error;
        if (!ImportMusicBytes(bytes.data(), bytes.size(), {}, *song, report, error))
            state.SkipWithError(error.c_str());
        benchmark::DoNotOptimize(song->store.MusicEnd());
    }
    state.counters["bytes"] = double(bytes.size());
}
BENCHMARK(ImportMidi5000Notes)->Unit(benchmark::kMillisecond);

// Times the reader alone on the same bytes as ImportMidi5000Notes, without filling a song
// document.
void ReadMidi5000Notes(benchmark::State& state) {
    const std::vector<uint8_t> bytes = MidiOf5000Notes();
    for (auto _ : state) {
        Score score;
        std::string error;
        benchmark::DoNotOptimize(ReadMidiScore(bytes.data(), bytes.size(), score, error));
    }
}
BENCHMARK(ReadMidi5000Notes)->Unit(benchmark::kMillisecond);

void ImportMusicXmlMegabyte(benchmark::State& state) {
    const std::string text = MusicXmlOfAMegabyte();
    // Points into text, which must stay alive and unchanged while the loop runs.
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    for (auto _ : state) {
        auto song = std::make_unique<SongDocument>();
        ImportReport report;
        std::string error;
        if (!ImportMusicBytes(bytes, text.size(), {}, *song, report, error))
            state.SkipWithError(error.c_str());
        benchmark::DoNotOptimize(song->store.MusicEnd());
    }
    state.counters["bytes"] = double(text.size());
}
BENCHMARK(ImportMusicXmlMegabyte)->Unit(benchmark::kMillisecond);

void ReadMusicXmlMegabyte(benchmark::State& state) {
    const std::string text = MusicXmlOfAMegabyte();
    for (auto _ : state) {
        Score score;
        std::string error;
        benchmark::DoNotOptimize(ReadMusicXmlScore(reinterpret_cast<const uint8_t*>(text.data()),
                                                   text.size(), score, error));
    }
}
BENCHMARK(ReadMusicXmlMegabyte)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace orv
