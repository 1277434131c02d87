// A MIDI or MusicXML file imported: either refused with a message and the
// song left as it was, or a song whose store and records are all a song may
// hold, that saves and loads back as it is and plays with every note released.
#include <memory>
#include <string>

#include "fuzz/pipeline_checks.h"
#include "import/music_file.h"
#include "music/song_document.h"
#include "music/song_file.h"
#include "music/song_header.h"
#include "music/song_tables.h"

namespace orv::fuzz {

namespace {

// Walks the raw buffer by the track offsets instead of through GetEvent, so the offsets themselves
// are judged before anything relies on them.
std::string CheckStore(const MusicStore& store) {
    if (store.TrackStart[0] != 0) return "the first track does not start the buffer";
    if (store.MusicEnd() > MusicLimit) return "the music runs past the buffer";
    for (int t = 0; t < TrackCount; ++t) {
        const uint16_t start = store.TrackStart[t], end = store.TrackStart[t + 1];
        // Events are pairs of code and data, and even an empty track holds its end event. The sum
        // is done in int, so an end before its start is caught here too. The even length lets the
        // loop below land exactly on end.
        if (end < start + 2 || (end - start) % 2 != 0) return "a track of no whole events";
        for (uint16_t i = start; i < end; i += 2) {
            const uint8_t code = store.Buffer[i], data = store.Buffer[i + 1];
            const bool last = i + 2 == end;
            // Fails both ways: for a track at 0 to 6, TrackEnd must stand at 4 and may not stand
            // at 0 or 2.
            if ((code == TrackEnd) != last) return "a track end that does not end its track";
            switch (KindOf(code)) {
            case EventKind::Note:
                if (StaffPositionOf(data) > 55 || AccidentalOf(data) == NaturalSign)
                    return "a note off the staff";
                // A note must also pass the value test of a rest.
                [[fallthrough]];
            case EventKind::Rest:
                if (NoteValueOf(code) == 0 || EventTicks(code) == 0) return "a note of no value";
                break;
            case EventKind::Tempo:
                if (data == 0) return "a tempo marker of no tempo";
                break;
            case EventKind::Volume:
            case EventKind::Instrument:
            case EventKind::Octave:
            case EventKind::Loco:
            case EventKind::TrackEnd:
                break;
            default:
                return "an event an import never makes";
            }
        }
    }
    return {};
}

// Covers what lies outside the event buffer, plus the one rule that joins the two: an instrument
// marker must point to a filled table entry. CheckImport runs CheckStore first, so the tracks
// walked here are known to end properly.
std::string CheckRecords(const SongDocument& song) {
    if (song.SongTempo <= 0) return "a tempo of 0";
    const int beats = song.header.Beats(), unit = song.header.BeatUnit();
    if (beats < 1 || beats > 16 || (unit != 1 && unit != 2 && unit != 4 && unit != 8 && unit != 16))
        return "a time signature a song cannot hold";
    if (KeyFromHeader(song.header) < -7 || KeyFromHeader(song.header) > 7)
        return "a key beyond seven";
    for (int t = 0; t < TrackCount; ++t) {
        const TrackConfig& c = song.trackConfig[size_t(t)];
        if (c.channel < 0 || c.channel > 15 || c.program < 0 || c.program > 127 || c.volume < 0 ||
            c.volume > 127 || c.pan < 0 || c.pan > 127)
            return "a track set-up out of range";
    }
    for (int t = 0; t < TrackCount; ++t) {
        uint8_t code, data;
        // The low four bits of the code choose one of sixteen instrument entries.
        for (uint16_t i = 0; song.store.GetEvent(t, i, code, data) && code != TrackEnd; i += 2)
            if (KindOf(code) == EventKind::Instrument &&
                !IsEntryUsed(song.instruments.entry[code & 15]))
                return "an instrument marker of an empty table entry";
    }
    return {};
}

std::string CheckImport(const uint8_t* data, size_t size) {
    auto song = std::make_unique<SongDocument>();
    song->SongTempo = 33; // a mark of the song as it was
    ImportReport report;
    std::string error;
    if (!ImportMusicBytes(data, size, {}, *song, report, error)) {
        if (error.empty()) return "import: refused without a message";
        // The mark set above must survive a refusal, and the store must still be 2 * TrackCount
        // bytes long, one two-byte end event for each track.
        if (song->SongTempo != 33 || song->store.MusicEnd() != 2 * TrackCount ||
            !report.lines.empty())
            return "import: a refused file changed the song";
        return {};
    }
    if (report.lines.empty()) return "import: no report";
    if (std::string e = CheckStore(song->store); !e.empty()) return "import: " + e;
    if (std::string e = CheckRecords(*song); !e.empty()) return "import: " + e;
    // Comparing the bytes of two saves covers whatever the file format holds without naming each
    // field.
    std::vector<uint8_t> bytes = SongBytes(*song);
    auto loaded = std::make_unique<SongDocument>();
    if (!LoadSongBytes(*loaded, bytes.data(), bytes.size()))
        return "import: the song does not load";
    if (SongBytes(*loaded) != bytes) return "import: the song loads back otherwise";
    // The play list check loads a song file, so it gets the saved song and not the imported bytes.
    if (std::string e = CheckPlayList(bytes.data(), bytes.size()); !e.empty())
        return "import: " + e;
    return {};
}

} // namespace

// Each target keeps to its own reader: other bytes are passed over.
std::string CheckMidiImport(const uint8_t* data, size_t size) {
    // An empty result counts as a pass, so input of another format ends here without a failure.
    if (DetectMusicFormat(data, size) != MusicFormat::Midi) return {};
    return CheckImport(data, size);
}

std::string CheckMusicXmlImport(const uint8_t* data, size_t size) {
    MusicFormat format = DetectMusicFormat(data, size);
    // Plain and compressed files share one target, as ImportMusicBytes takes the same raw bytes
    // for both.
    if (format != MusicFormat::MusicXml && format != MusicFormat::CompressedMusicXml) return {};
    return CheckImport(data, size);
}

} // namespace orv::fuzz
