/*
 * Exercises the MIDI output service through its public functions: listing, opening, sending and
 * closing. Some tests register a recording device and compare what reached it with what was sent;
 * the fixture's tests open device 0, the synthesizer, and are skipped without a SoundFont. Open
 * devices are kept in one table for the whole process, so a test that opens a device closes it
 * again before it ends.
 */
#include "platform/services/midi_output.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "platform/services/recording_midi_device.h"
#include "platform/services/synth_midi_port.h"

namespace orv::platform {
namespace {

TEST(MidiOutputTest, ListsTheSynthesizerFirstAndNamesFitIn31Characters) {
    const int count = MidiOutputCount();
    ASSERT_GE(count, 1);
    EXPECT_EQ(MidiOutputName(0), SynthDeviceName);
    for (int i = 0; i < count; ++i)
        EXPECT_LE(MidiOutputName(i).size(), 31u) << "device " << i;
    // The numbers just outside 0 .. count - 1 on either side give an empty name.
    EXPECT_EQ(MidiOutputName(-1), "");
    EXPECT_EQ(MidiOutputName(count), "");
}

TEST(MidiOutputTest, ListingPrintsNothing) {
    // The capture works on the file descriptors, so output printed by the C libraries underneath
    // is caught too. Device 1 need not exist; asking for it still lists the ports.
    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();
    MidiOutputCount();
    MidiOutputName(1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST(MidiOutputTest, RefusesDeviceNumbersThatNameNoDevice) {
    // 0xFFFE lies just below the mapper's number and must not be taken for it; the count is the
    // first number past the end of the list.
    for (uint16_t device : {uint16_t(0xFFFE), uint16_t(MidiOutputCount())}) {
        // Starts nonzero, so the check below shows that a refused open writes 0.
        MidiHandle handle = 77;
        EXPECT_EQ(MidiOutputOpen(device, handle), MidiResult::BadDeviceId) << device;
        EXPECT_EQ(handle, 0);
    }
}

TEST(MidiOutputTest, RecordingDeviceIsListedWhileHeld) {
    auto recorder = RegisterRecordingDevice("Test recorder");
    const int number = recorder->DeviceNumber();
    // Recording devices come last in the list, so the newest has the highest number.
    ASSERT_EQ(number, MidiOutputCount() - 1);
    EXPECT_EQ(MidiOutputName(number), "Test recorder");
    // The list is built anew at each call, so releasing the recorder takes its name away at once.
    recorder.reset();
    EXPECT_NE(MidiOutputName(number), "Test recorder");
}

TEST(MidiOutputTest, SendsTheBytesTheStatusCallsFor) {
    auto recorder = RegisterRecordingDevice();
    MidiHandle handle = 0;
    ASSERT_EQ(MidiOutputOpen(uint16_t(recorder->DeviceNumber()), handle), MidiResult::Ok);
    ASSERT_NE(handle, 0);
    // The status is the low byte of both words. For 0x00FF05C1 it is C1, which calls for two
    // bytes: C1 and 05 are sent, FF is dropped, and the recorder holds 0x05C1.
    struct Case {
        uint32_t word;
        MidiResult result;
        uint32_t recorded;
    } cases[] = {
        {0x05403C90, MidiResult::Ok, 0x403C90}, // a bar byte is never sent
        {0x00400AB3, MidiResult::Ok, 0x400AB3},
        {0x00FF05C1, MidiResult::Ok, 0x05C1},        // program change: one data byte
        {0x000000FE, MidiResult::Ok, 0xFE},          // active sensing: status only
        {0x00403C40, MidiResult::InvalidMessage, 0}, // no status byte
        {0x000000F0, MidiResult::InvalidMessage, 0}, // system exclusive
    };
    std::vector<uint32_t> expected;
    for (const Case& c : cases) {
        EXPECT_EQ(MidiOutputShortMessage(handle, c.word), c.result) << std::hex << c.word;
        if (c.result == MidiResult::Ok) expected.push_back(c.recorded);
    }
    std::vector<uint32_t> recorded;
    for (const RecordedMidiMessage& m : recorder->Messages())
        recorded.push_back(m.message);
    // Comparing the whole list also checks the order, and that the refused words left nothing
    // behind.
    EXPECT_EQ(recorded, expected);
    EXPECT_EQ(MidiOutputClose(handle), MidiResult::Ok);
}

TEST(MidiOutputTest, OpenCloseLifecycle) {
    auto recorder = RegisterRecordingDevice();
    const uint16_t number = uint16_t(recorder->DeviceNumber());
    MidiHandle first = 0, second = 0;
    ASSERT_EQ(MidiOutputOpen(number, first), MidiResult::Ok);
    EXPECT_TRUE(recorder->IsOpen());
    // The key of the open device is found in the table, so the second open is refused before the
    // port is touched.
    EXPECT_EQ(MidiOutputOpen(number, second), MidiResult::Allocated);
    EXPECT_EQ(second, 0);

    ASSERT_EQ(MidiOutputClose(first), MidiResult::Ok);
    EXPECT_FALSE(recorder->IsOpen());
    EXPECT_EQ(MidiOutputShortMessage(first, 0x403C90), MidiResult::InvalidHandle);
    EXPECT_EQ(MidiOutputClose(first), MidiResult::InvalidHandle);
    EXPECT_EQ(MidiOutputClose(0), MidiResult::InvalidHandle);
    // The send on the closed handle was refused before it could reach the device.
    EXPECT_TRUE(recorder->Messages().empty());

    ASSERT_EQ(MidiOutputOpen(number, second), MidiResult::Ok);
    // Handles count up, so the reopened device gets a later number although the first one is free
    // again.
    EXPECT_NE(second, first) << "a stale handle must not reach the new open";
    EXPECT_EQ(recorder->OpenCount(), 2);
    EXPECT_EQ(MidiOutputClose(second), MidiResult::Ok);
}

TEST(MidiOutputTest, DeviceThatCannotPlayIsRefused) {
    auto recorder = RegisterRecordingDevice();
    // The device stays listed but its port yields nothing on opening, which tells
    // DeviceUnavailable apart from BadDeviceId.
    recorder->RefuseOpens(true);
    MidiHandle handle = 5;
    EXPECT_EQ(MidiOutputOpen(uint16_t(recorder->DeviceNumber()), handle),
              MidiResult::DeviceUnavailable);
    EXPECT_EQ(handle, 0);
    EXPECT_FALSE(recorder->IsOpen());
}

// The values sit at the edges of the ranges: 0x7F is the last data byte and 0x80 the first status,
// while 0xC0 and 0xDF bound the two-byte channel messages. From 0xF0 up the length depends on the
// whole byte, not on its high half.
TEST(MidiOutputTest, ShortMessageLengths) {
    struct Case {
        uint8_t status;
        int length;
    } cases[] = {{0x00, 0}, {0x7F, 0}, {0x80, 3}, {0x9F, 3}, {0xA0, 3}, {0xB5, 3},
                 {0xC0, 2}, {0xDF, 2}, {0xE0, 3}, {0xF0, 0}, {0xF1, 2}, {0xF2, 3},
                 {0xF3, 2}, {0xF6, 1}, {0xF7, 0}, {0xF8, 1}, {0xFF, 1}};
    for (const Case& c : cases)
        EXPECT_EQ(ShortMessageLength(c.status), c.length) << std::hex << int(c.status);
}

class SynthOutputTest : public testing::Test {
  protected:
    void SetUp() override {
        if (SynthSoundFontPath().empty())
            GTEST_SKIP() << "no General MIDI SoundFont in /usr/share/sounds/sf2";
        // The process number keeps test runs going on side by side from sharing a file.
        wav_ = std::filesystem::temp_directory_path() /
               ("orvela_synth_" + std::to_string(getpid()) + ".wav");
    }
    // Runs after a skipped SetUp as well; the path is empty then, and the error code absorbs any
    // failure to remove it. Unsetting the variable keeps later tests from opening the synthesizer
    // into this file.
    void TearDown() override {
        unsetenv(SynthWavVariable);
        std::error_code ignored;
        std::filesystem::remove(wav_, ignored);
    }
    std::filesystem::path wav_;
};

TEST_F(SynthOutputTest, MapperOpensTheSynthesizerIntoTheWavFile) {
    setenv(SynthWavVariable, wav_.c_str(), 1);
    MidiHandle handle = 0, again = 0;
    ASSERT_EQ(MidiOutputOpen(MidiMapper, handle), MidiResult::Ok);
    // Checked before any message is sent: the open itself creates the file.
    EXPECT_TRUE(std::filesystem::exists(wav_));
    EXPECT_EQ(MidiOutputOpen(0, again), MidiResult::Allocated) << "the mapper is device 0";
    EXPECT_EQ(MidiOutputShortMessage(handle, 0x643C90), MidiResult::Ok);
    EXPECT_EQ(MidiOutputClose(handle), MidiResult::Ok);
    // Measured after the close, when writing is over. A plain PCM WAV header takes 44 bytes, so
    // this checks for a header's worth of data, not for sound.
    EXPECT_GE(std::filesystem::file_size(wav_), 44u);
}

TEST_F(SynthOutputTest, SoundOutputOpensOrIsRefusedQuietly) {
    unsetenv(SynthWavVariable);
    testing::internal::CaptureStderr();
    MidiHandle handle = 0;
    // Either result passes, since the machine may have no sound output; what must hold is that the
    // attempt prints nothing.
    const MidiResult result = MidiOutputOpen(0, handle);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    if (result == MidiResult::Ok)
        EXPECT_EQ(MidiOutputClose(handle), MidiResult::Ok);
    else
        EXPECT_EQ(result, MidiResult::DeviceUnavailable) << "no sound server and no ALSA output";
}

TEST_F(SynthOutputTest, WavFileThatCannotBeWrittenRefusesTheOpen) {
    // The directory does not exist, so the file cannot be created, and the open must fail rather
    // than fall back to sound output.
    setenv(SynthWavVariable, "/nonexistent-directory/out.wav", 1);
    MidiHandle handle = 0;
    EXPECT_EQ(MidiOutputOpen(0, handle), MidiResult::DeviceUnavailable);
    EXPECT_EQ(handle, 0);
}

} // namespace
} // namespace orv::platform

namespace orv::platform {
namespace {

// A preload running while the device opens: the open waits for it and then
// plays; a second preload changes nothing.
TEST_F(SynthOutputTest, OpenDuringThePreloadWaitsAndPlays) {
    setenv(SynthWavVariable, wav_.c_str(), 1);
    PreloadSynthesizer();
    MidiHandle handle = 0;
    ASSERT_EQ(MidiOutputOpen(0, handle), MidiResult::Ok);
    // Called while the device is open; the send that follows shows that the handle still works.
    PreloadSynthesizer();
    EXPECT_EQ(MidiOutputShortMessage(handle, 0x643C90), MidiResult::Ok);
    EXPECT_EQ(MidiOutputClose(handle), MidiResult::Ok);
}

} // namespace
} // namespace orv::platform
