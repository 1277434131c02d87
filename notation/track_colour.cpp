#include "notation/track_colour.h"

#include <cstdint>

#include "music/song_document.h"
#include "notation/page_layout.h"

namespace orv {

platform::Colour TrackColour(const PageLayout& layout, int track) {
    if (layout.selectedTrack != -1 && layout.selectedTrack != track) {
        uint8_t g = static_cast<uint8_t>(layout.noteGrayShade);
        return {g, g, g};
    }
    const MusicStore& store = layout.song->store;
    // Unsigned: an unset end (0xFFFF) lets the block run to the track's end,
    // an unset start holds nothing.
    auto index = static_cast<uint16_t>(layout.Column().eventIndex[track]);
    if (store.BlockStart <= index && index <= store.BlockEnd) return BlockRed;
    return platform::Black;
}

} // namespace orv
