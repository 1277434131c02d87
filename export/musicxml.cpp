/*
 * Turns a song into one MusicXML text in memory and hands the finished bytes to ReplaceFile. The
 * tracks that hold music are picked first, and their list drives both the part list and the part
 * bodies, so the two agree in order and in ids. One layout, computed over all those tracks, is
 * shared by the parts and gives them equal measure counts and the same key and time signature. The
 * notes themselves come from AppendPart; the code here supplies the header, the instrument set-up
 * and the frame.
 */
#include "export/musicxml.h"

#include <algorithm>
#include <vector>

#include "export/musicxml_part.h"
#include "export/musicxml_text.h"
#include "music/event.h"
#include "music/lyrics.h"
#include "music/song_document.h"
#include "music/song_file_io.h"
#include "music/song_tables.h"
#include "music/track_walker.h"
#include "playback/note_pitch.h"

namespace orv {

namespace {

std::vector<int> TracksWithMusic(const SongDocument& song) {
    std::vector<int> tracks;
    uint8_t code, data;
    for (int t = 0; t < TrackCount; ++t) {
        // A track counts as empty when its first event is missing or is already the end mark; one
        // that holds only markers still gets a part.
        if (song.store.GetEvent(t, 0, code, data) && code != TrackEnd) tracks.push_back(t);
    }
    // The list must not stay empty: MusicXmlText calls front() on it.
    if (tracks.empty()) tracks.push_back(0);
    return tracks;
}

// The bar the walker counts with; a time signature it cannot use reads 4/4.
PartLayout LayoutOf(const SongDocument& song, const std::vector<int>& tracks) {
    PartLayout layout;
    layout.barTicks = WalkBarLength(song.header);
    int unit = song.header.BeatUnit();
    if (unit != 1 && unit != 2 && unit != 8 && unit != 16) unit = 4;
    // The header's beats are taken only when they give the bar length the walker uses. Otherwise
    // the printed signature would disagree with the ticks in each measure, so the layout keeps its
    // defaults.
    if (layout.barTicks == TicksPerBarOf(song.header) && song.header.Beats() > 0) {
        layout.beats = song.header.Beats();
        layout.beatType = unit;
    }
    // Key fifths run from seven flats (-7) to seven sharps (7).
    layout.key = std::clamp(KeyFromHeader(song.header), -7, 7);
    long longest = 0;
    for (int t : tracks)
        longest = std::max(longest, TrackMusicTicks(song, t));
    // Rounds up to whole bars: with 192 ticks a bar, 192 ticks give 1 measure and 193 give 2. A
    // length of 0 still gives 1.
    layout.measures = int(std::max(1L, (longest + layout.barTicks - 1) / layout.barTicks));
    return layout;
}

// The name of the track's instrument: the first instrument marker before its
// first note, else the table entry with the track's program, else "Track n".
std::string PartName(const SongDocument& song, int track) {
    uint8_t code, data;
    // Events are two bytes, hence the step of 2. The loop ends at the first note or rest, so later
    // instrument changes don't name the part; a marker for an unused entry is passed over.
    for (uint16_t i = 0; song.store.GetEvent(track, i, code, data) && IsCommand(code); i += 2) {
        if (KindOf(code) == EventKind::Instrument && IsEntryUsed(song.instruments.entry[code & 15]))
            return InstrumentName(song.instruments, code & 15);
    }
    // When several used entries share the program, the lowest one wins.
    for (int k = 0; k < TableEntries; ++k) {
        if (IsEntryUsed(song.instruments.entry[size_t(k)]) &&
            InstrumentPatch(song.instruments, k) == song.trackConfig[size_t(track)].program)
            return InstrumentName(song.instruments, k);
    }
    return "Track " + std::to_string(track + 1);
}

// Empty annotation parts leave out their elements, but the identification block is written for
// every song because it also carries the encoding.
void AppendHeader(std::string& out, const SongDocument& song) {
    AnnotationParts parts = SplitAnnotation(song.store.AnnotationText);
    if (!parts.title.empty()) {
        out += "<work>";
        AppendElement(out, "work-title", parts.title);
        out += "</work>\n";
    }
    out += "<identification>\n";
    if (!parts.author.empty()) {
        out += "<creator type=\"composer\">";
        AppendXmlText(out, parts.author);
        out += "</creator>\n";
    }
    if (!parts.copyright.empty()) AppendElement(out, "rights", parts.copyright);
    out += "<encoding><software>Orvela</software></encoding>\n";
    if (!parts.notes.empty()) {
        out += "<miscellaneous><miscellaneous-field name=\"notes\">";
        AppendXmlText(out, parts.notes);
        out += "</miscellaneous-field></miscellaneous>\n";
    }
    out += "</identification>\n";
}

// The "-I1" suffix must match the one AppendPart's writer adds to the part id, since program
// changes inside the part refer to this instrument by that id.
void AppendScorePart(std::string& out, const SongDocument& song, int track, const std::string& id) {
    const TrackConfig& config = song.trackConfig[size_t(track)];
    std::string name = PartName(song, track);
    out += "<score-part id=\"" + id + "\">\n";
    AppendElement(out, "part-name", name);
    out += "<score-instrument id=\"" + id + "-I1\">";
    AppendElement(out, "instrument-name", name);
    out += "</score-instrument>\n<midi-instrument id=\"" + id + "-I1\">\n";
    // Channel and program count from 0 in the song and from 1 in MusicXML.
    AppendElement(out, "midi-channel", TrackChannel(song, track) + 1);
    AppendElement(out, "midi-program", std::clamp<int>(config.program, 0, 127) + 1);
    // Volume becomes a percentage, rounded down: 127 gives 100, 100 gives 78.
    AppendElement(out, "volume", std::clamp<int>(config.volume, 0, 127) * 100 / 127);
    // Pan becomes degrees around the centre value 64: 0 gives -90, 64 gives 0 and 127 gives 88.
    AppendElement(out, "pan", (std::clamp<int>(config.pan, 0, 127) - 64) * 90 / 64);
    out += "</midi-instrument>\n</score-part>\n";
}

} // namespace

std::string MusicXmlText(const SongDocument& song) {
    std::vector<int> tracks = TracksWithMusic(song);
    PartLayout layout = LayoutOf(song, tracks);
    std::string out;
    // Only an estimate to spare reallocations; the string still grows if the text is longer.
    out.reserve(4096 + size_t(song.store.MusicEnd()) * 160);
    out += "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\n"
           "<!DOCTYPE score-partwise PUBLIC \"-//Recordare//DTD MusicXML 4.0 Partwise//EN\" "
           "\"http://www.musicxml.org/dtds/partwise.dtd\">\n"
           "<score-partwise version=\"4.0\">\n";
    AppendHeader(out, song);
    out += "<part-list>\n";
    for (int t : tracks)
        AppendScorePart(out, song, t, "P" + std::to_string(t + 1));
    out += "</part-list>\n";
    for (int t : tracks) {
        // The starting tempo goes into the first part written, whichever track that is.
        layout.startsTempo = t == tracks.front();
        AppendPart(out, song, t, "P" + std::to_string(t + 1), layout);
    }
    out += "</score-partwise>\n";
    return out;
}

bool WriteMusicXml(const SongDocument& song, const std::string& path) {
    std::string text = MusicXmlText(song);
    return ReplaceFile(path, reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

} // namespace orv
