/*
 * Checks the key a data byte gives under both transposes, and which tracks find their channel
 * already set up by a lower one.
 */
#include "playback/note_pitch.h"

#include <gtest/gtest.h>

#include "music/event.h"
#include "music/song_document.h"

namespace orv {
namespace {

TEST(NotePitch, PitchRuleWithBothTransposes) {
    struct Case {
        uint8_t data;
        int16_t trackTranspose, globalTranspose;
        // Position 22 is middle C, key 60, and a larger position is a lower note. Results are
        // limited at both ends: 98 + 40 gives 127 and 4 - 5 gives 0. Position 63 stays at 0 even
        // with 24 semitones of transpose.
        int key;
    } cases[] = {
        {22, 0, 0, 60}, {22 | Sharp, 0, 0, 61}, {22 | Flat, 0, 0, 59}, {27, 0, 0, 52},
        {55, 0, 0, 4},  {0, 0, 0, 98},          {1, 0, 0, 96},         {8, 0, 0, 84},
        {22, 2, 3, 65}, {0, 40, 0, 127},        {0, 20, 20, 127},      {55, -5, 0, 0},
        {56, 0, 0, 0},  {63, 12, 12, 0},        {62 | Sharp, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SongDocument song;
        song.trackConfig[5].transpose = c.trackTranspose;
        song.trackConfig[4].transpose = 30; // another track's transpose never counts
        song.GlobalTranspose = c.globalTranspose;
        EXPECT_EQ(NotePitch(song, 5, c.data), c.key) << int(c.data);
    }
}

TEST(NotePitch, ChannelSetUpByALowerTrack) {
    SongDocument song;
    // 16 + 4 keeps its low nibble 4, so track 6 shares a channel with tracks 0 and 2.
    const int16_t channels[8] = {4, 9, 4, 0, 9, 15, 16 + 4, 3};
    for (int t = 0; t < 8; ++t)
        song.trackConfig[t].channel = channels[t];
    const bool earlier[8] = {false, false, true, false, true, false, true, false};
    for (int t = 0; t < 8; ++t)
        EXPECT_EQ(ChannelSetUpEarlier(song, t), earlier[t]) << t;
    EXPECT_EQ(TrackChannel(song, 6), 4);
}

} // namespace
} // namespace orv
