/*
 * Runs the audio export from loading to exit status. The song is loaded, turned into a schedule
 * and handed with the output path to WriteAudioFile, whose result picks the message. Unlike the
 * MIDI and MusicXML exports it does not go through WriteBatchOutput.
 */
#include "app/export_audio_batch.h"

#include <memory>
#include <ostream>

#include "app/batch_files.h"
#include "export/audio_render.h"
#include "music/song_document.h"

namespace orv {

int RunExportAudioCommand(const std::string& output, const std::string& input, std::ostream& err) {
    auto song = std::make_unique<SongDocument>();
    if (!LoadBatchSong(input, *song, err)) return 1;
    // WriteAudioFile is given only the output path, so the comparison with the input has to happen
    // here, before it runs.
    if (IsSameFile(output, input)) {
        err << "worvela: " << output << " is the music file itself; not written\n";
        return 1;
    }
    AudioExportJob job;
    job.schedule = SongAudioSchedule(*song);
    job.path = output;
    std::string detail;
    switch (WriteAudioFile(job, &detail)) {
    case AudioExportResult::Written:
        return 0;
    case AudioExportResult::UnknownType:
        err << "worvela: " << output << ": unknown audio file type; use .wav, .flac or .ogg\n";
        return 1;
    case AudioExportResult::NoSoundFont:
        err << "worvela: no SoundFont for the built-in synthesizer\n";
        return 1;
    // Every result not named above ends here; `detail` adds the reason when there is one.
    default:
        err << "worvela: cannot write " << output;
        if (!detail.empty()) err << ": " << detail;
        err << "\n";
        return 1;
    }
}

} // namespace orv
