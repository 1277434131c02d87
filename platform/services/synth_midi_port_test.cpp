// The built-in synthesizer holds only the presets the channels select or the
// device was prepared for, so the program changes of a prepared list must
// sound on time; and the SoundFont can be chosen by ORVELA_SOUNDFONT, a wrong
// choice refusing the device.
#include "platform/services/synth_midi_port.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include "platform/services/midi_output.h"
#include "tests/support/wav_peaks.h"

namespace orv::platform {
namespace {

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

// A name of this test run's own. A death test's child runs the test again in
// a new process: it finds the parent's number in the environment and so
// names the same files.
fs::path TempPath(const std::string& name) {
    constexpr const char* RunVariable = "ORVELA_SYNTH_TEST_RUN";
    if (!std::getenv(RunVariable)) setenv(RunVariable, std::to_string(getpid()).c_str(), 1);
    return fs::temp_directory_path() / (name + "_" + std::getenv(RunVariable));
}

// A short message sent `ms` after the start of the list.
struct Timed {
    int ms;
    uint32_t message; // status | data1 << 8 | data2 << 16
};

// Sends the list in time and returns when each message was sent (ms after
// the start): a loaded machine may send late, and the sound follows the
// sending.
std::vector<double> PlayList(MidiHandle device, const std::vector<Timed>& list, int closeAtMs) {
    const auto start = Clock::now();
    std::vector<double> sent;
    for (const Timed& entry : list) {
        std::this_thread::sleep_until(start + std::chrono::milliseconds(entry.ms));
        sent.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        EXPECT_EQ(MidiOutputShortMessage(device, entry.message), MidiResult::Ok);
    }
    std::this_thread::sleep_until(start + std::chrono::milliseconds(closeAtMs));
    return sent;
}

// Every channel starts on the piano. Seven channels and then the first change
// instruments together, as a song's set-up does: read at the changes, the
// eight presets would hold up the note after them by about 100 ms. The
// organ's note still holds when its channel changes to the flute and must go
// on sounding.
const std::vector<Timed> ProgramChanges{
    {0, 0x7F07B0},    // full volume
    {50, 0x28C1},     // violin
    {50, 0x38C2},     // trumpet
    {50, 0x41C3},     // alto sax
    {50, 0x18C4},     // nylon guitar
    {50, 0x21C5},     // electric bass
    {50, 0x30C6},     // strings
    {50, 0x47C7},     // clarinet
    {50, 0x13C0},     // church organ
    {50, 0x6E3C90},   // C4 on
    {450, 0x49C0},    // flute, C4 still held
    {700, 0x003C90},  // C4 off
    {750, 0x6E4390},  // G4 on, with the flute
    {1050, 0x004390}, // G4 off
};

// The loudest sample of each 10 ms of the list played into a WAV file, which
// starts when the device has been prepared for the list; `sent` receives when
// each message was sent, in ms of the file.
std::vector<int> PlayIntoWav(const std::vector<Timed>& list, int closeAtMs,
                             std::vector<double>* sent = nullptr) {
    const fs::path wav = TempPath("orvela_program_change") += ".wav";
    setenv(SynthWavVariable, wav.c_str(), 1);
    MidiHandle device = 0;
    EXPECT_EQ(MidiOutputOpen(0, device), MidiResult::Ok);
    if (device) {
        std::vector<uint32_t> messages;
        for (const Timed& entry : list)
            messages.push_back(entry.message);
        EXPECT_EQ(MidiOutputPrepare(device, messages.data(), messages.size()), MidiResult::Ok);
        const std::vector<double> times = PlayList(device, list, closeAtMs);
        if (sent) *sent = times;
        MidiOutputClose(device);
    }
    unsetenv(SynthWavVariable);
    int rate = 0;
    std::vector<int> peaks = test::PeaksPer10Ms(wav.string(), rate);
    std::error_code ignored;
    fs::remove(wav, ignored);
    EXPECT_EQ(rate, SynthSampleRate);
    return peaks;
}

TEST(SynthMidiPortTest, ProgramChangesSoundTheirFirstNote) {
    if (SynthSoundFontPath().empty())
        GTEST_SKIP() << "no General MIDI SoundFont in /usr/share/sounds/sf2";
    // An organ note still held at a close must not sound at the next open.
    PlayIntoWav({{0, 0x7F07B0}, {0, 0x13C0}, {0, 0x6E3C90}}, 300);
    // The organ and the flute were read by the preparation: their first
    // notes sound on time and the held note goes on through the change. The
    // 10 ms blocks are counted from when the messages were sent (at the
    // list's times, 50 ms for the organ's note-on, unless the machine is
    // busy): the note-ons sound within 20 ms.
    std::vector<double> sent;
    const std::vector<int> peaks = PlayIntoWav(ProgramChanges, 1300, &sent);
    ASSERT_EQ(sent.size(), ProgramChanges.size());
    ASSERT_GE(peaks.size(), size_t(sent.back() / 10));
    const auto before = [](double ms) { return size_t(ms / 10); };           // blocks wholly before
    const auto after = [](double ms) { return size_t(std::ceil(ms / 10)); }; // from the first after
    const double organOn = sent[9], flute = sent[10], organOff = sent[11], fluteOn = sent[12],
                 fluteOff = sent[13];
    EXPECT_LE(test::LoudestIn(peaks, 0, before(organOn)), 30)
        << "sound of the last open before the first note";
    EXPECT_GE(test::SoftestIn(peaks, after(organOn + 20), before(flute)), 1000)
        << "the organ's first note is late";
    EXPECT_GE(test::SoftestIn(peaks, before(flute) + 1, before(organOff) - 1), 1000)
        << "the held note stopped at the change";
    EXPECT_GE(test::SoftestIn(peaks, after(fluteOn + 20), before(fluteOff) - 1), 1000)
        << "the flute's first note is late";
}

// The chosen SoundFont is opened in a process of its own, since the first
// SoundFont loaded is kept for the rest of the process.
int OpenWithSoundFont(const fs::path& soundFont, const fs::path& wav) {
    setenv(SoundFontVariable, soundFont.c_str(), 1);
    setenv(SynthWavVariable, wav.c_str(), 1);
    MidiHandle device = 0;
    if (MidiOutputOpen(0, device) != MidiResult::Ok) return 1;
    MidiOutputShortMessage(device, 0x643C90);
    MidiOutputClose(device);
    return 0;
}

TEST(SynthMidiPortTest, SoundFontVariableChoosesTheFileAndRefusesAWrongOne) {
    // A death test's child inherits the variable that its case set.
    unsetenv(SoundFontVariable);
    const std::string installed = SynthSoundFontPath();
    if (installed.empty()) GTEST_SKIP() << "no General MIDI SoundFont in /usr/share/sounds/sf2";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const fs::path link = TempPath("orvela_link") += ".sf2";
    const fs::path junk = TempPath("orvela_junk") += ".sf2";
    const fs::path wav = TempPath("orvela_chosen") += ".wav";
    std::error_code ignored;
    fs::remove(link, ignored);
    fs::create_symlink(installed, link);
    std::ofstream(junk) << "RIFF, but not a SoundFont\n";

    const struct {
        const char* what;
        fs::path soundFont;
        std::string path; // what SynthSoundFontPath gives
        int exitCode;     // 0 when the device opens
    } cases[] = {
        {"another name for the General MIDI SoundFont", link, link.string(), 0},
        {"a file that is no SoundFont", junk, junk.string(), 1},
        {"a missing file", TempPath("orvela_missing") += ".sf2", "", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        setenv(SoundFontVariable, c.soundFont.c_str(), 1);
        EXPECT_EQ(SynthSoundFontPath(), c.path);
        EXPECT_EXIT(std::exit(OpenWithSoundFont(c.soundFont, wav)),
                    testing::ExitedWithCode(c.exitCode), "");
    }
    unsetenv(SoundFontVariable);
    EXPECT_EQ(SynthSoundFontPath(), installed) << "without the variable, the default";
    for (const fs::path& file : {link, junk, wav})
        fs::remove(file, ignored);
}

} // namespace
} // namespace orv::platform
