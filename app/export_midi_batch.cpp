/*
 * Loads the song, builds the whole MIDI file in memory and only then lets WriteBatchOutput touch
 * the output, so a failed load leaves it alone.
 */
#include "app/export_midi_batch.h"

#include <memory>

#include "app/batch_files.h"
#include "export/midi_file.h"
#include "music/song_document.h"

namespace orv {

int RunExportMidiCommand(const std::string& output, const std::string& input, std::ostream& err) {
    auto song = std::make_unique<SongDocument>();
    if (!LoadBatchSong(input, *song, err)) return 1;
    return WriteBatchOutput(output, input, MidiFileBytes(*song), err) ? 0 : 1;
}

} // namespace orv
