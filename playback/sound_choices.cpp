/*
 * Prepares a play list from the song and keeps only the messages that pick a sound.
 */
#include "playback/sound_choices.h"

#include <memory>

#include "playback/play_list.h"

namespace orv {

std::vector<uint32_t> SoundChoices(SongDocument& song) {
    auto list = std::make_unique<PlayList>();
    TrackVelocities velocity;
    velocity.fill(StartVelocity);
    const int count = PrepareBuffer(song, *list, velocity);
    std::vector<uint32_t> choices;
    for (int i = 0; i < count; ++i) {
        const PlayEntry& e = list->entry[i];
        // The masks drop the channel, so all sixteen channels match; controller 0 is bank select.
        const bool bankSelect = (e.status & 0xF0) == 0xB0 && e.data1 == 0;
        if ((e.status & 0xF0) == 0xC0 || bankSelect) choices.push_back(MessageWord(e) & 0xFFFFFF);
    }
    return choices;
}

} // namespace orv
