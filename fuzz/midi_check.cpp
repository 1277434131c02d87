// The standard MIDI file of the song reads back as a well-formed file of
// format 1 with 48 ticks to the quarter note.
#include <string>

#include "export/midi_file.h"
#include "fuzz/fuzz_song.h"
#include "fuzz/midi_reader.h"
#include "fuzz/pipeline_checks.h"

namespace orv::fuzz {

std::string CheckMidiExport(const uint8_t* data, size_t size) {
    auto song = LoadFuzzSong(data, size);
    if (!song) return {};
    KeepNotesToTheMusic(*song);
    MidiFile file;
    std::string error;
    if (!ReadMidiFile(MidiFileBytes(*song), file, error)) return "MIDI file: " + error;
    if (file.format != 1 || file.division != 48) return "MIDI file: another format or division";
    if (file.tracks.empty()) return "MIDI file: no tempo track";
    return {};
}

std::string CheckPipeline(const uint8_t* data, size_t size) {
    for (auto check : {CheckWalk, CheckPages, CheckPlayList, CheckMidiExport, CheckMusicXmlExport,
                       CheckAudioSchedule}) {
        if (std::string e = check(data, size); !e.empty()) return e;
    }
    return {};
}

} // namespace orv::fuzz
