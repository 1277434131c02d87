/*
 * Tests the player from start to stop, first under a fake timer and then in real time. PlayerTest
 * ticks the fake timer by hand and compares what a recording MIDI device received with a list the
 * test prepares itself, followed by the 16 all-notes-off messages of the stop. PlayerPlaybackTest
 * runs on the system's timer and measures the times of recorded messages or the peaks of a WAV
 * file from the synthesizer. The notification logs of FakePlayerUi show when a list has ended; the
 * player does not stop by itself then, so a test that started it must stop or destroy it.
 */
#include "playback/player.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "music/event.h"
#include "music/song_document.h"
#include "music/song_tables.h"
#include "music/track_walker.h"
#include "platform/services/recording_midi_device.h"
#include "platform/services/synth_midi_port.h"
#include "platform/services/timer_service.h"
#include "settings/settings.h"
#include "tests/support/scoped_env.h"
#include "tests/support/song_builder.h"
#include "tests/support/wav_peaks.h"
#include "timerlib/fake_timer_service.h"
#include "timerlib/notification_log.h"
#include "timerlib/ritmel.h"

namespace orv {
namespace {

using namespace orv::test;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Note values fall as the pitch rises: D, one step above middle C, is MiddleC - 1, and G, four
// steps above, is MiddleC - 4.
constexpr uint8_t C = MiddleC, D = MiddleC - 1, E = MiddleC - 2, F = MiddleC - 3, G = MiddleC - 4;

struct ShownMessage {
    std::string text, caption;
    MessageIcon icon;
    bool operator==(const ShownMessage&) const = default;
};
std::ostream& operator<<(std::ostream& os, const ShownMessage& m) {
    return os << m.caption << ": " << m.text << (m.icon == MessageIcon::Stop ? " (stop)" : " (!)");
}

struct StatusHint {
    std::string text;
    int context;
    bool operator==(const StatusHint&) const = default;
};

// The windows: messages and hints are kept, notifications go to two logs.
class FakePlayerUi : public PlayerUi {
  public:
    void ShowMessage(const char* text, const char* caption, MessageIcon icon) override {
        messages.push_back({text, caption, icon});
    }
    void ShowStatus(const char* text, int context) override { statuses.push_back({text, context}); }
    platform::WindowHandle SongWindow() override { return songLog.Window(); }
    platform::WindowHandle AllOffWindow() override { return allOffLog.Window(); }

    std::vector<ShownMessage> messages;
    std::vector<StatusHint> statuses;
    NotificationLog songLog;
    NotificationLog allOffLog;
};

// Heap blocks, counted, with failures on demand.
class CountingListMemory : public PlayListMemory {
  public:
    PlayList* Allocate() override {
        if (failAllocate) return nullptr;
        ++allocated;
        return HeapPlayListMemory().Allocate();
    }
    // Fails only after Allocate has handed out and counted a block, so Held() shows whether the
    // player gave that block back.
    bool Lock(PlayList*) override { return !failLock; }
    void Free(PlayList* block) override {
        ++freed;
        HeapPlayListMemory().Free(block);
    }
    int Held() const { return allocated - freed; }

    bool failAllocate = false;
    bool failLock = false;
    int allocated = 0;
    int freed = 0;
};

// Reading the log leaves its contents in place, which PlayToEnd needs: it counts the same log
// again and again and looks for an increase.
int Count(NotificationLog& log, uint32_t message) {
    int count = 0;
    for (const Notification& n : log.Taken())
        count += n.message == message;
    return count;
}

// The messages of the song's list from its current bar, as the device gets them.
std::vector<uint32_t> PreparedWords(SongDocument& song) {
    // Fills a separate list with the same starting velocities that StartPlayback uses, so both
    // lists hold the same messages as long as the song and its current bar are unchanged. The list
    // is on the heap because it has room for more than 65536 entries. The mask keeps the three
    // bytes of a short message: status 0x90, note 60 and velocity 64 give 0x403C90.
    auto list = std::make_unique<PlayList>();
    TrackVelocities velocity;
    velocity.fill(StartVelocity);
    const int count = PrepareBuffer(song, *list, velocity);
    std::vector<uint32_t> words;
    for (int i = 0; i < count; ++i)
        words.push_back(MessageWord(list->entry[i]) & 0xFFFFFF);
    return words;
}

// `words`, then controller 123 on every channel, as the stop sends it.
std::vector<uint32_t> WithAllNotesOff(std::vector<uint32_t> words) {
    // The status byte is lowest and the value byte highest: channel 3 gives 0x7BB3, which is
    // status 0xB3, controller 0x7B (123) and value 0.
    for (uint32_t channel = 0; channel < 16; ++channel)
        words.push_back(0x7BB0 + channel);
    return words;
}

std::vector<uint32_t> SentWords(const platform::RecordingMidiDevice& device) {
    std::vector<uint32_t> words;
    for (const auto& m : device.Messages())
        words.push_back(m.message);
    return words;
}

std::vector<int> NoteOnVelocities(const platform::RecordingMidiDevice& device) {
    std::vector<int> velocities;
    for (uint32_t word : SentWords(device)) {
        // A note-on with velocity 0 is a note-off in MIDI and is skipped. From 0x403C90 this takes
        // 0x40, velocity 64; 0x3C90 has nothing above bit 15 and is left out.
        if ((word & 0xF0) == 0x90 && (word >> 16) != 0) velocities.push_back(int(word >> 16));
    }
    return velocities;
}

// Only makes a path and removes the file at the end; the synthesizer writes it. The process id in
// the name keeps test processes that run at the same time from sharing a file.
class TempFile {
  public:
    explicit TempFile(const std::string& name)
        : path_(std::filesystem::temp_directory_path() / (std::to_string(getpid()) + "_" + name)) {}
    ~TempFile() { std::filesystem::remove(path_); }
    std::string Path() const { return path_.string(); }

  private:
    std::filesystem::path path_;
};

// Gives each test an idle player on a fake timer and a recording device.
class PlayerTest : public testing::Test {
  protected:
    void SetUp() override {
        platform::SetTimerService(&timer_);
        recorder_ = platform::RegisterRecordingDevice("Player test");
        settings_.MusicDevice = static_cast<int16_t>(recorder_->DeviceNumber());
        // Two bars of quarters, every track on its own channel.
        SetTrack(*song_, 0,
                 {{Note(Quarter), C},
                  {Note(Quarter), D},
                  {Note(Quarter), E},
                  {Note(Quarter), F},
                  {Note(Quarter), G},
                  {Note(Quarter), F},
                  {Note(Quarter), E},
                  {Note(Quarter), D}});
        player_ = std::make_unique<Player>(*song_, settings_, ui_, memory_);
    }
    void TearDown() override {
        // The player goes first because its destructor may still have to stop the timer through
        // the fake service, which the next line takes away.
        player_.reset();
        platform::SetTimerService(nullptr);
    }

    // Ticks the timer until the list has ended (ListEnded posted to `log`).
    void PlayToEnd(NotificationLog& log) {
        // Compares with the count at the start, since the log may still hold the end of an earlier
        // playback. The limit of 2000 ticks turns a list that never ends into a failed assertion
        // instead of a hang. ASSERT_GT leaves only this helper, so the calling test goes on after
        // a failure.
        const int before = Count(log, ListEnded);
        for (int i = 0; i < 2000 && Count(log, ListEnded) == before; ++i)
            timer_.Tick();
        ASSERT_GT(Count(log, ListEnded), before);
    }

    // True when nothing is left over on either side: the player's own flags, handle and list, and
    // also the memory count, the recorder and the fake timer, which would show a resource the
    // player had merely forgotten.
    bool Idle() const {
        return !player_->Running() && !player_->Started() && player_->Device() == 0 &&
               !player_->List() && memory_.Held() == 0 && !recorder_->IsOpen() && !timer_.Running();
    }

    FakeTimerService timer_;
    std::shared_ptr<platform::RecordingMidiDevice> recorder_;
    std::unique_ptr<SongDocument> song_ = std::make_unique<SongDocument>();
    Settings settings_;
    FakePlayerUi ui_;
    CountingListMemory memory_;
    std::unique_ptr<Player> player_;
};

TEST_F(PlayerTest, PlaysTheSongFromTheCurrentBarUntilStopped) {
    // Given the song positioned at its second bar.
    ASSERT_TRUE(GoToBar(*song_, 1));
    const std::vector<uint32_t> expected = PreparedWords(*song_);

    // When it plays to its end and is stopped.
    ASSERT_TRUE(player_->StartPlayback());
    EXPECT_TRUE(player_->Running());
    EXPECT_TRUE(player_->Started());
    EXPECT_TRUE(recorder_->IsOpen());
    EXPECT_EQ(timer_.timerDelay, settings_.TimerResolution);
    PlayToEnd(ui_.songLog);
    // The end of the list alone changes nothing: the window stops the player.
    EXPECT_TRUE(player_->Running());
    EXPECT_TRUE(player_->Started());
    player_->StopPlayback();

    // Then the list of that bar went out, then all notes off; everything is
    // closed and freed, and the song is still at its bar.
    EXPECT_EQ(SentWords(*recorder_), WithAllNotesOff(expected));
    EXPECT_TRUE(Idle());
    EXPECT_EQ(memory_.allocated, 1);
    EXPECT_EQ(CurrentBarOf(*song_), 1);
    EXPECT_TRUE(ui_.messages.empty());
    ASSERT_FALSE(ui_.statuses.empty());
    EXPECT_EQ(ui_.statuses.front(), (StatusHint{" ", 0}));
    EXPECT_TRUE(ui_.allOffLog.Taken().empty());
}

TEST_F(PlayerTest, AFullMusicBufferPlaysToItsLastNote) {
    // Given the music buffer filled with notes and controller markers of 16
    // messages each: some 150000 messages, more than a 16-bit index counts.
    ControllerBytesArray sixteen;
    sixteen.fill(0xB0);
    SetControllerBytes(song_->controllers, 0, sixteen);
    SetTrack(*song_, 0, {});
    int notes = 0;
    for (int i = 0;; ++i) {
        // Goes round the eight tracks, one round of notes and one of markers in turn: i = 3 adds a
        // note to track 3, i = 9 a marker to track 1. The loop has no end of its own and leaves
        // when InsertEvent refuses, so notes counts only what was stored.
        const bool note = i / 8 % 2 == 0;
        if (!song_->store.InsertEvent(i % 8, song_->store.TrackLength(i % 8),
                                      note ? Note(Quarter) : uint8_t(ControllerEvent), C))
            break;
        notes += note;
    }
    const std::vector<uint32_t> expected = PreparedWords(*song_);
    ASSERT_GT(expected.size(), 0x10000u);

    // When it plays to the end of its list, a minute a tick.
    settings_.TimerResolution = 60000;
    ASSERT_TRUE(player_->StartPlayback());
    PlayToEnd(ui_.songLog);
    player_->StopPlayback();

    // Then the device got the whole list, every note of the song in it.
    const std::vector<uint32_t> sent = SentWords(*recorder_);
    EXPECT_EQ(sent.size(), expected.size() + 16);
    EXPECT_TRUE(sent == WithAllNotesOff(expected));
    EXPECT_EQ(int(NoteOnVelocities(*recorder_).size()), notes);
}

TEST_F(PlayerTest, PlayingAgainReopensTheDeviceAndStartsAtVelocity64) {
    // A note, fff, a note: the first note of every playback is at 64.
    SetTrack(*song_, 0, {{Note(Quarter), C}, {VolumeEvent | 7, 0}, {Note(Quarter), D}});
    std::vector<std::vector<int>> velocities;
    for (int round = 0; round < 2; ++round) {
        // Drops the messages of the round before but not the open count, which must reach 2 at the
        // end.
        recorder_->Clear();
        ASSERT_TRUE(player_->StartPlayback()) << "round " << round;
        PlayToEnd(ui_.songLog);
        player_->StopPlayback();
        velocities.push_back(NoteOnVelocities(*recorder_));
    }
    EXPECT_EQ(recorder_->OpenCount(), 2);
    EXPECT_EQ(velocities[0], (std::vector<int>{64, 127}));
    // Holds because StartPlayback refills the track velocities each time; otherwise the 127 left
    // by the first round's fff could reach the first note of the second.
    EXPECT_EQ(velocities[1], velocities[0]);
    EXPECT_TRUE(Idle());
}

TEST_F(PlayerTest, DeviceThatCannotOpenIsReportedAndLeavesThePlayerIdle) {
    struct Case {
        const char* name;
        int16_t device; // 0: the recorder
        bool refuse = false;
        bool alreadyOpen = false;
    } cases[] = {
        {"File", FileDevice},
        {"no such device", 900},
        {"device that cannot play", 0, true},
        {"device in use", 0, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ui_.messages.clear();
        // A device of 0 in the table stands for the recorder, whose number is known only at run
        // time; FileDevice and 900 are used as they are.
        settings_.MusicDevice = c.device ? c.device : int16_t(recorder_->DeviceNumber());
        recorder_->RefuseOpens(c.refuse);
        platform::MidiHandle other = 0;
        if (c.alreadyOpen) {
            ASSERT_EQ(platform::MidiOutputOpen(uint16_t(recorder_->DeviceNumber()), other),
                      platform::MidiResult::Ok);
        }

        EXPECT_FALSE(player_->StartPlayback());
        EXPECT_EQ(ui_.messages,
                  (std::vector<ShownMessage>{{NoDeviceMessage, "Play Error", MessageIcon::Stop}}));
        // Idle() cannot serve here: in the last case the test itself still has the recorder open,
        // so the player's parts are checked one by one.
        EXPECT_EQ(player_->Device(), 0);
        EXPECT_FALSE(player_->Running() || player_->Started() || player_->List());
        EXPECT_EQ(memory_.Held(), 0);
        EXPECT_FALSE(timer_.Running());
        if (other) platform::MidiOutputClose(other);
        recorder_->RefuseOpens(false);
    }
    EXPECT_TRUE(SentWords(*recorder_).empty());
}

TEST_F(PlayerTest, MapperOpensTheBuiltInSynthesizer) {
    if (platform::SynthSoundFontPath().empty())
        GTEST_SKIP() << "no General MIDI SoundFont in /usr/share/sounds/sf2";
    const TempFile wav("orvela_player_mapper.wav");
    ScopedEnv synthToFile(platform::SynthWavVariable, wav.Path());
    settings_.MusicDevice = MidiMapperDevice;

    ASSERT_TRUE(player_->StartPlayback()) << (ui_.messages.empty() ? "" : ui_.messages[0].text);
    // Device 0 is the one held now.
    platform::MidiHandle other = 0;
    // The open fails with Allocated only if the player's mapper choice ended at device 0, and the
    // same call succeeds once the player has stopped; together they prove which device it held.
    EXPECT_EQ(platform::MidiOutputOpen(0, other), platform::MidiResult::Allocated);
    player_->StopPlayback();
    EXPECT_EQ(platform::MidiOutputOpen(0, other), platform::MidiResult::Ok);
    platform::MidiOutputClose(other);
}

TEST_F(PlayerTest, TimerThatCannotStartClosesTheDeviceForTheNextStart) {
    // Makes the timer library's start fail after the device has been opened. The open count of 1
    // below proves that the device was really opened, so Idle() tests that StartTimer closed it
    // again.
    timer_.limitsAvailable = false;
    EXPECT_FALSE(player_->StartPlayback());
    EXPECT_EQ(ui_.messages, (std::vector<ShownMessage>{
                                {NoTimerMessage, "Play Error", MessageIcon::Exclamation}}));
    EXPECT_TRUE(Idle());
    EXPECT_EQ(recorder_->OpenCount(), 1);

    timer_.limitsAvailable = true;
    ASSERT_TRUE(player_->StartPlayback());
    EXPECT_TRUE(recorder_->IsOpen());
    player_->StopPlayback();
    EXPECT_EQ(ui_.messages.size(), 1u);
}

TEST_F(PlayerTest, MemoryThatCannotBeHadIsReportedBeforeAnythingOpens) {
    struct Case {
        bool failAllocate, failLock;
        const char* message;
    } cases[] = {{true, false, NoMemoryMessage}, {false, true, NoLockMessage}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        ui_.messages.clear();
        ui_.statuses.clear();
        memory_.failAllocate = c.failAllocate;
        memory_.failLock = c.failLock;
        EXPECT_FALSE(player_->StartPlayback());
        EXPECT_EQ(ui_.messages,
                  (std::vector<ShownMessage>{{c.message, "Play Error", MessageIcon::Stop}}));
        EXPECT_TRUE(ui_.statuses.empty()) << "the list was prepared";
        // In the lock case one block was allocated, so Held() is 0 only if AllocateList freed it:
        // 1 - 1. In the allocation case nothing was counted at all.
        EXPECT_TRUE(Idle());
    }
    EXPECT_EQ(recorder_->OpenCount(), 0);
}

TEST_F(PlayerTest, SecondStartWhilePlayingChangesNothing) {
    ASSERT_TRUE(player_->StartPlayback());
    const PlayList* list = player_->List();
    const platform::MidiHandle device = player_->Device();
    PlayEntry other[1] = {};

    EXPECT_FALSE(player_->StartPlayback());
    EXPECT_FALSE(player_->StartTimer(other, ui_.songLog.Window()));
    EXPECT_FALSE(AllNotesOff(*player_, [] { ADD_FAILURE() << "all-off dialog shown"; }));

    EXPECT_TRUE(ui_.messages.empty());
    EXPECT_EQ(player_->List(), list);
    EXPECT_EQ(player_->Device(), device);
    EXPECT_TRUE(player_->Running() && player_->Started());
    EXPECT_EQ(memory_.allocated, 1);
    EXPECT_EQ(recorder_->OpenCount(), 1);
    // The song still plays: its list was not touched.
    const std::vector<uint32_t> expected = PreparedWords(*song_);
    PlayToEnd(ui_.songLog);
    player_->StopPlayback();
    EXPECT_EQ(SentWords(*recorder_), WithAllNotesOff(expected));
}

TEST_F(PlayerTest, StopPlaybackLeavesAListItDidNotStartPlaying) {
    // Each entry is time, status, two data bytes and bar; the empty entry ends the list. 60 is
    // 0x3C and 64 is 0x40, hence the words 0x403C90 and 0x3C90 expected below. The player does not
    // own this list, so it has to live until StopTimer returns.
    const std::vector<PlayEntry> list{{0, 0x90, 60, 64, 0}, {40, 0x90, 60, 0, 0}, {}};
    ASSERT_TRUE(player_->StartTimer(list.data(), ui_.allOffLog.Window()));
    // started_ is false for a list given straight to StartTimer, so this returns without touching
    // the timer.
    player_->StopPlayback();
    EXPECT_TRUE(player_->Running());
    EXPECT_TRUE(recorder_->IsOpen());
    PlayToEnd(ui_.allOffLog);
    player_->StopTimer();
    EXPECT_EQ(SentWords(*recorder_), WithAllNotesOff({0x403C90, 0x3C90}));
    EXPECT_TRUE(Idle());
}

TEST_F(PlayerTest, ShutDownSilencesAndClosesOnlyOnce) {
    ASSERT_TRUE(player_->StartPlayback());
    timer_.Tick(80); // into the music
    player_->ShutDown();
    const std::vector<uint32_t> sent = SentWords(*recorder_);
    ASSERT_GT(sent.size(), 16u);
    EXPECT_EQ(std::vector<uint32_t>(sent.end() - 16, sent.end()), WithAllNotesOff({}));
    EXPECT_TRUE(Idle());

    // Later calls do nothing, even while something plays again.
    ASSERT_TRUE(player_->StartPlayback());
    // shutDownDone_ was set by the first call and a new start does not clear it, so this call
    // returns at once and the song plays on.
    player_->ShutDown();
    EXPECT_TRUE(player_->Running() && player_->Started());
    EXPECT_TRUE(recorder_->IsOpen());
    player_->StopPlayback();
    EXPECT_TRUE(Idle());
}

TEST_F(PlayerTest, DestroyingAPlayingPlayerStopsTheTimerBeforeTheListGoes) {
    for (bool shutDownBefore : {false, true}) {
        SCOPED_TRACE(shutDownBefore);
        player_ = std::make_unique<Player>(*song_, settings_, ui_, memory_);
        // With an earlier ShutDown the destructor's own call returns at once, and its separate
        // checks of running_ and list_ must stop the timer and free the block. Without it ShutDown
        // does both.
        if (shutDownBefore) player_->ShutDown();
        ASSERT_TRUE(player_->StartPlayback());
        player_.reset();
        EXPECT_FALSE(timer_.Running());
        EXPECT_EQ(memory_.Held(), 0);
        EXPECT_FALSE(recorder_->IsOpen());
    }
}

TEST_F(PlayerTest, AllNotesOffPlaysItsListToTheAllOffWindow) {
    bool dialogRan = false;
    // AllNotesOff runs the function while its list plays. running_ is set but started_ is not,
    // because the fixed list needs no block from the player's memory and does not go through
    // StartPlayback.
    ASSERT_TRUE(AllNotesOff(*player_, [&] {
        dialogRan = true;
        EXPECT_TRUE(player_->Running());
        EXPECT_FALSE(player_->Started());
        PlayToEnd(ui_.allOffLog);
        player_->StopTimer(); // what the dialog does at the end of the list
    }));
    EXPECT_TRUE(dialogRan);
    EXPECT_TRUE(ui_.songLog.Taken().empty());

    // The whole list, then one all-notes-off: the second stop sends nothing.
    std::vector<uint32_t> expected;
    for (const PlayEntry& e : TheAllOffList().entry) {
        if (!IsTerminator(e)) expected.push_back(MessageWord(e) & 0xFFFFFF);
    }
    EXPECT_EQ(SentWords(*recorder_), WithAllNotesOff(expected));
    EXPECT_TRUE(Idle());

    // The device can be opened again at once for the song.
    ASSERT_TRUE(player_->StartPlayback());
    EXPECT_EQ(recorder_->OpenCount(), 2);
    player_->StopPlayback();
}

TEST_F(PlayerTest, AllNotesOffWithADeviceThatCannotOpenShowsNoDialog) {
    settings_.MusicDevice = FileDevice;
    EXPECT_FALSE(AllNotesOff(*player_, [] { ADD_FAILURE() << "all-off dialog shown"; }));
    EXPECT_EQ(ui_.messages,
              (std::vector<ShownMessage>{{NoDeviceMessage, "Play Error", MessageIcon::Stop}}));
    EXPECT_TRUE(Idle());
}

// The player with everything real: libritmel, the system's timer thread and a
// recording device, or the built-in synthesizer writing a WAV file.
class PlayerPlaybackTest : public testing::Test {
  protected:
    void SetUp() override {
        platform::SetTimerService(nullptr);
        song_->SongTempo = 200; // 300 ms a quarter
        // The fourth note completes the first bar and carries bar 1.
        SetTrack(*song_, 0,
                 {{Note(Quarter), C},
                  {Note(Quarter), D},
                  {Note(Quarter), E},
                  {Note(Quarter), F},
                  {Note(Quarter), G}});
        player_ = std::make_unique<Player>(*song_, settings_, ui_);
    }

    std::unique_ptr<SongDocument> song_ = std::make_unique<SongDocument>();
    Settings settings_;
    FakePlayerUi ui_;
    std::unique_ptr<Player> player_;
};

TEST_F(PlayerPlaybackTest, TheSongArrivesInOrderAndOnTime) {
    auto recorder = platform::RegisterRecordingDevice("Player playback");
    recorder->Reserve(1 << 12);
    settings_.MusicDevice = static_cast<int16_t>(recorder->DeviceNumber());
    auto list = std::make_unique<PlayList>();
    TrackVelocities velocity;
    velocity.fill(StartVelocity);
    const int count = PrepareBuffer(*song_, *list, velocity);

    // Taken before the start, so it is never later than the library's own zero: no message may
    // arrive before start plus its entry's time, while the time spent preparing the list counts as
    // lateness.
    const auto start = Clock::now();
    ASSERT_TRUE(player_->StartPlayback());
    ASSERT_TRUE(ui_.songLog.WaitFor(ListEnded, 10s));
    player_->StopPlayback();
    const auto messages = recorder->Messages();
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(recorder->Messages().size(), messages.size()) << "sent after the stop";
    EXPECT_FALSE(recorder->IsOpen());

    std::vector<uint32_t> expected;
    for (int i = 0; i < count; ++i)
        expected.push_back(MessageWord(list->entry[i]) & 0xFFFFFF);
    EXPECT_EQ(SentWords(*recorder), WithAllNotesOff(expected));
    ASSERT_EQ(messages.size(), expected.size() + 16);

    // Entries go out on timer ticks, so one may wait up to a full period past its time; the
    // further 100 ms allow for start-up and a busy machine. Message i belongs to entry i, as the
    // comparison of the words above checks.
    const auto period = std::chrono::milliseconds(settings_.TimerResolution);
    for (int i = 0; i < count; ++i) {
        const auto due = start + std::chrono::milliseconds(list->entry[i].time);
        EXPECT_GE(messages[i].time, due) << "entry " << i << " went early";
        EXPECT_LT(messages[i].time - due, period + 100ms) << "entry " << i << " late";
    }
    // Bar 1 is reported once its first note-on has gone, and before the end.
    const auto notes = ui_.songLog.Taken();
    auto bar1 = std::find(notes.begin(), notes.end(), Notification{BarReached, 1, {}});
    ASSERT_NE(bar1, notes.end());
    auto ended = std::find(notes.begin(), notes.end(), Notification{ListEnded, 0, {}});
    EXPECT_LT(bar1, ended);
    int firstOfBar1 = 0;
    // Has no bound of its own: bar 1 must be in the list, and the assertion above has shown that
    // it was reported.
    while (list->entry[firstOfBar1].bar != 1)
        ++firstOfBar1;
    EXPECT_GE(bar1->time, messages[firstOfBar1].time);
    EXPECT_GE(ended->time, messages[count - 1].time);
}

TEST_F(PlayerPlaybackTest, TheSynthesizerSoundsTheNotesAndFallsSilentAfterTheEnd) {
    if (platform::SynthSoundFontPath().empty())
        GTEST_SKIP() << "no General MIDI SoundFont in /usr/share/sounds/sf2";
    const TempFile wav("orvela_player_playback.wav");
    ScopedEnv synthToFile(platform::SynthWavVariable, wav.Path());
    settings_.MusicDevice = 0;
    // An organ, which sounds for as long as a note is held: a quarter, a
    // quarter rest, a quarter, at tempo 100 (600 ms a quarter). At velocity
    // 64 a held note peaks at about -32 dB.
    song_->SongTempo = 100;
    song_->trackConfig[0].program = 16;
    song_->trackConfig[0].volume = 127;
    SetTrack(*song_, 0, {{Note(Quarter), C}, {Rest(Quarter), 0}, {Note(Quarter), E}});

    ASSERT_TRUE(player_->StartPlayback());
    const auto started = Clock::now();
    ASSERT_TRUE(ui_.songLog.WaitFor(ListEnded, 10s));
    const auto ended = Clock::now();
    // A window that takes its time over the end: the device stays open and
    // records what follows the last note-off.
    std::this_thread::sleep_until(ended + 1000ms);
    player_->StopPlayback();
    const auto stopped = Clock::now();

    int rate = 0;
    const std::vector<int> peaks = PeaksPer10Ms(wav.Path(), rate);
    ASSERT_EQ(rate, platform::SynthSampleRate);
    // Turns a moment into an index of 10 ms steps from the start: 1250 ms gives 125. The file
    // begins when the device opens, slightly before started, hence the margins of 5 and 10 steps
    // in the checks.
    auto at = [&](Clock::time_point t) {
        return size_t(std::chrono::duration_cast<std::chrono::milliseconds>(t - started).count() /
                      10);
    };
    // The device closed at the stop, and with it the file.
    ASSERT_GE(peaks.size(), at(stopped) - 5) << "the file ends before the stop";
    EXPECT_LE(peaks.size(), at(stopped) + 10) << "the device stayed open after the stop";
    EXPECT_LE(test::LoudestIn(peaks, 0, 4), 2) << "sound before the first note";
    // Steps 10 to 60 are 0.1 to 0.6 s, still inside the first quarter; the second note begins 1.2
    // s after the first, so 1.3 to 1.8 s lies inside it. 300 of 32767 is about -41 dB, well under
    // the -32 dB of a held note; the 30 allowed after the end is about -61 dB.
    EXPECT_GE(test::SoftestIn(peaks, 10, 60), 300) << "the first note is missing";
    EXPECT_GE(test::SoftestIn(peaks, 130, 180), 300) << "the second note is missing";
    // The release and the reverberation fade below -60 dB within 0.8 s.
    EXPECT_LE(test::LoudestIn(peaks, at(ended) + 80, at(stopped) - 5), 30) << "sound after the end";
}

TEST_F(PlayerPlaybackTest, TheLastNotesRingOutAtTheEndOfTheListButNotAtAStop) {
    if (platform::SynthSoundFontPath().empty())
        GTEST_SKIP() << "no General MIDI SoundFont in /usr/share/sounds/sf2";
    const TempFile wav("orvela_player_ring_out.wav");
    ScopedEnv synthToFile(platform::SynthWavVariable, wav.Path());
    settings_.MusicDevice = 0;
    // A piano chord of a quarter: its release and reverberation outlast the
    // note-offs at the end of the list.
    song_->SongTempo = 100;
    SetTrack(*song_, 0, {{Note(Quarter), C}});
    AppendEvent(*song_, 1, Note(Quarter), E);
    AppendEvent(*song_, 2, Note(Quarter), G);
    const auto ringOut = std::chrono::milliseconds(platform::SynthRingOutMs);

    for (bool finish : {true, false}) {
        SCOPED_TRACE(finish ? "end of the list" : "stop");
        FakePlayerUi ui;
        Player player(*song_, settings_, ui);
        ASSERT_TRUE(player.StartPlayback());
        const auto started = Clock::now();
        ASSERT_TRUE(ui.songLog.WaitFor(ListEnded, 10s));
        const auto ended = Clock::now();
        if (finish)
            player.FinishPlayback();
        else
            player.StopPlayback();
        EXPECT_FALSE(player.Running() || player.Started());
        // Waits past the ring-out in both rounds, so an output that stayed open after a plain stop
        // would show as a longer file.
        std::this_thread::sleep_for(ringOut + 500ms);

        int rate = 0;
        const std::vector<int> peaks = PeaksPer10Ms(wav.Path(), rate);
        const size_t end = size_t(
            std::chrono::duration_cast<std::chrono::milliseconds>(ended - started).count() / 10);
        // The sizes count steps of 10 ms: a ring-out of 2000 ms would ask for between 180 and 230
        // steps after the end. A plain stop may add at most 15, or 150 ms.
        if (finish) {
            // The output stays open about two seconds after the end...
            EXPECT_GE(peaks.size(), end + size_t(ringOut.count() / 10) - 20);
            EXPECT_LE(peaks.size(), end + size_t(ringOut.count() / 10) + 30);
            // ... and what it holds after the last note-off is heard.
            EXPECT_GE(test::LoudestIn(peaks, end + 2, end + 20), 100) << "no release";
        } else {
            EXPECT_LE(peaks.size(), end + 15) << "the output stayed open after the stop";
        }
    }

    // The next Play does not wait for the ringing: it cuts it and plays.
    FakePlayerUi ui;
    Player player(*song_, settings_, ui);
    ASSERT_TRUE(player.StartPlayback());
    ASSERT_TRUE(ui.songLog.WaitFor(ListEnded, 10s));
    player.FinishPlayback();
    // The second start opens device 0 while the notes of the first still ring, so it succeeds only
    // if the closed output gives the device up at once.
    ASSERT_TRUE(player.StartPlayback()) << (ui.messages.empty() ? "" : ui.messages[0].text);
    EXPECT_TRUE(ui.messages.empty());
    player.StopPlayback();
}

TEST_F(PlayerPlaybackTest, AMelodyIsClearlyHeardAndAFullChordDoesNotClip) {
    if (platform::SynthSoundFontPath().empty())
        GTEST_SKIP() << "no General MIDI SoundFont in /usr/share/sounds/sf2";
    const TempFile wav("orvela_player_level.wav");
    ScopedEnv synthToFile(platform::SynthWavVariable, wav.Path());
    settings_.MusicDevice = 0;
    // Sample values on a scale where 32767 is 0 dB: 20 * log10(23197 / 32767) is -3.0, and 5834
    // gives -15.0.
    constexpr int MinusFifteenDb = 5834, MinusThreeDb = 23197, FullScale = 32767;
    struct Case {
        const char* name;
        std::function<void(SongDocument&)> given;
        int lowest, highest; // of the loudest 10 ms
    } cases[] = {
        {"a piano melody at the default volume and velocity",
         [](SongDocument& s) {
             SetTrack(s, 0,
                      {{Note(Quarter), C},
                       {Note(Quarter), D},
                       {Note(Quarter), E},
                       {Note(Quarter), F},
                       {Note(Quarter), G},
                       {Note(Quarter), F},
                       {Note(Half), E}});
         },
         MinusFifteenDb, MinusThreeDb},
        {"eight tracks at full volume striking fff chords",
         [](SongDocument& s) {
             SetTrack(s, 0, {});
             // Track t holds one line of the chord: t = 0 lies at C - 12 and t = 7 at C + 9,
             // neighbours three steps apart, all struck together three times over.
             for (int t = 0; t < 8; ++t) {
                 s.trackConfig[t].volume = 127;
                 s.trackConfig[t].program = int16_t(t % 2 ? 48 : 0); // strings and piano
                 AppendEvent(s, t, VolumeEvent | 7, 0);
                 for (int i = 0; i < 3; ++i)
                     AppendEvent(s, t, Note(Quarter), uint8_t(C + 3 * t - 12));
             }
         },
         0, FullScale - 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto song = std::make_unique<SongDocument>();
        song->SongTempo = 160;
        c.given(*song);
        FakePlayerUi ui;
        Player player(*song, settings_, ui);
        ASSERT_TRUE(player.StartPlayback());
        ASSERT_TRUE(ui.songLog.WaitFor(ListEnded, 10s));
        std::this_thread::sleep_for(300ms); // the release of the last notes
        player.StopPlayback();
        int rate = 0;
        const std::vector<int> peaks = PeaksPer10Ms(wav.Path(), rate);
        const int loudest = test::LoudestIn(peaks, 0, peaks.size());
        std::printf("[ level    ] %s: peak %d (%.1f dBFS)\n", c.name, loudest,
                    20 * std::log10(std::max(loudest, 1) / double(FullScale)));
        // The chord case has a lowest of 0, so only its upper bound counts: FullScale - 1 means
        // that no peak may reach 32767, where clipping would hold it.
        EXPECT_GE(loudest, c.lowest);
        EXPECT_LE(loudest, c.highest);
    }
}

} // namespace
} // namespace orv

// FluidSynth loads its SoundFont with OpenMP, whose own synchronisation
// ThreadSanitizer cannot see: what libgomp does is left out of its reports.
#if defined(__SANITIZE_THREAD__)
extern "C" const char* __tsan_default_suppressions() {
    // The sanitizer's runtime calls this function by its C name, so the name and the linkage must
    // stay. Each suppression is one line of the returned text.
    return "called_from_lib:libgomp.so.1\n";
}
#endif
