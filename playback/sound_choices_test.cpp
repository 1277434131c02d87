#include "playback/sound_choices.h"

#include <gtest/gtest.h>

#include <memory>

#include "music/song_document.h"
#include "music/song_tables.h"
#include "tests/support/song_builder.h"

namespace orv {
namespace {

using namespace orv::test;

// The set-up's program, then a bank select and a program change in the music;
// notes, volumes and other controllers are no choice of sound.
TEST(SoundChoices, TheProgramsAndBankSelectsOfTheListInOrder) {
    auto song = std::make_unique<SongDocument>();
    for (TrackConfig& config : song->trackConfig)
        config.channel = 0;
    song->trackConfig[0].program = 19;
    SetInstrumentPatch(song->instruments, 1, 40);
    SetControllerBytes(song->controllers, 2, {0xB0, 0x00, 0x01, 0xFF});
    SetControllerBytes(song->controllers, 3, {0xB0, 0x40, 0x7F, 0xFF});
    SetTrack(*song, 0,
             {{Note(Quarter), MiddleC},
              {ControllerEvent | 3, 0},
              {ControllerEvent | 2, 0},
              {InstrumentEvent | 1, 0},
              {Note(Quarter), MiddleC}});
    EXPECT_EQ(SoundChoices(*song), (std::vector<uint32_t>{0x13C0, 0x0100B0, 0x28C0}));
}

} // namespace
} // namespace orv
