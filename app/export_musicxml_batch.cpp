/*
 * Loads the song, builds the complete MusicXML text in memory and passes it to WriteBatchOutput.
 */
#include "app/export_musicxml_batch.h"

#include <memory>

#include "app/batch_files.h"
#include "export/musicxml.h"
#include "music/song_document.h"

namespace orv {

int RunMusicXmlExport(const std::string& output, const std::string& input, std::ostream& err) {
    auto song = std::make_unique<SongDocument>();
    if (!LoadBatchSong(input, *song, err)) return 1;
    std::string text = MusicXmlText(*song);
    // WriteBatchOutput takes bytes, so the text is copied over one char to one byte, with nothing
    // re-encoded.
    std::vector<uint8_t> bytes(text.begin(), text.end());
    return WriteBatchOutput(output, input, bytes, err) ? 0 : 1;
}

} // namespace orv
