// The sound check must find what a sound server does to music that arrives
// late (silent runs where the stream ran dry, notes shifted after them) and
// let pass what the music does itself (rests, its lead-in, a steady latency).
#include "tools/soundcheck/sound_check.h"

#include <gtest/gtest.h>

#include <cmath>

namespace orv::soundcheck {
namespace {

constexpr double Pi = 3.14159265358979;

size_t Frame(double ms) {
    return size_t(std::llround(ms * Rate / 1000));
}

// Notes of a struck instrument at `notesMs`, each ringing until the next,
// with nothing before the first and after `endMs` (or in the `rest`).
Sound Music(const std::vector<int>& notesMs, int endMs, std::pair<int, int> rest = {0, 0}) {
    Sound s;
    s.samples.resize(Frame(endMs + 500) * 2);
    for (size_t n = 0; n < notesMs.size(); ++n) {
        const size_t from = Frame(notesMs[n]);
        const size_t to = n + 1 < notesMs.size() ? Frame(notesMs[n + 1]) : Frame(endMs);
        for (size_t f = from; f < to; ++f) {
            const double t = double(f - from) / Rate;
            const double level =
                12000 * std::min(1.0, t / 0.004) * (0.3 + 0.7 * std::exp(-t / 0.08));
            const auto v = int16_t(level * std::sin(2 * Pi * (330 + 55 * n) * t));
            s.samples[2 * f] = s.samples[2 * f + 1] = v;
        }
    }
    for (size_t f = Frame(rest.first); f < Frame(rest.second); ++f)
        s.samples[2 * f] = s.samples[2 * f + 1] = 0;
    return s;
}

// `sound` as a recording hears it, `delayMs` after the recording's start.
Sound Delayed(const Sound& sound, int delayMs) {
    Sound s;
    s.samples.assign(Frame(delayMs) * 2, 0);
    s.samples.insert(s.samples.end(), sound.samples.begin(), sound.samples.end());
    return s;
}

void Silence(Sound& s, double fromMs, double ms) {
    for (size_t f = Frame(fromMs); f < Frame(fromMs + ms); ++f)
        s.samples[2 * f] = s.samples[2 * f + 1] = 0;
}

// The part of a note from `fromMs` on comes `ms` later, as after a dropout.
void Late(Sound& s, double fromMs, double ms) {
    const size_t from = Frame(fromMs), by = Frame(ms);
    for (size_t f = s.Frames() - 1; f >= from + by; --f) {
        s.samples[2 * f] = s.samples[2 * f - 2 * by];
        s.samples[2 * f + 1] = s.samples[2 * f + 1 - 2 * by];
    }
    Silence(s, fromMs, ms);
}

TEST(SoundCheck, FirstFrameTimeTakesTheReadThatCameSoonest) {
    // 441 frames are 10 ms; the first frame came at 1 000 000 ns.
    const std::vector<Arrival> arrivals{
        {13'000'000, 441}, {21'000'000, 882}, {45'000'000, 1323}, {41'000'000, 1764}};
    EXPECT_EQ(FirstFrameTime(arrivals), 1'000'000);
}

TEST(SoundCheck, SilentRunsAreZerosAndSingleSteps) {
    Sound s;
    s.samples.assign(Frame(50) * 2, 3000);
    Silence(s, 10, 1); // too short to count
    Silence(s, 20, 2); // counts
    Silence(s, 30, 5); // counts
    for (size_t f = Frame(30); f < Frame(32); ++f)
        s.samples[2 * f] = int16_t(f % 2 ? 1 : -1); // within one step of zero
    EXPECT_EQ(SilentRuns(s, 0, s.Frames(), Frame(2)),
              (std::vector<Span>{{Frame(20), Frame(22) - Frame(20)},
                                 {Frame(30), Frame(35) - Frame(30)}}));
    EXPECT_EQ(SilentRuns(s, Frame(21), Frame(33), Frame(2)),
              (std::vector<Span>{{Frame(30), Frame(33) - Frame(30)}}))
        << "a run is cut at the range";
    EXPECT_EQ(FirstSound(s, Frame(20)), Frame(22));
    EXPECT_EQ(EndOfSound(s), s.Frames());
}

TEST(SoundCheck, CompareFindsDropoutsAndStrayNotesButNotRestsOrLatency) {
    const std::vector<int> notes{50, 650, 1250, 1850, 2450, 3050};
    const Playback played{.playNs = 100'000'000,
                          .begunNs = 110'000'000,
                          .stopNs = 3'900'000'000,
                          .noteMs = notes,
                          .endMs = 3650};
    // The recording started 60 ms before Play and hears the list 25 ms late.
    constexpr int64_t StartNs = 40'000'000;
    constexpr int Delay = 70 + 25;
    const Sound reference = Music(notes, 3650, {2100, 2450});

    struct Case {
        const char* what;
        void (*change)(Sound&);
        size_t dropouts;
        std::vector<Findings::Stray> strays;
    } cases[] = {
        {"as played", [](Sound&) {}, 0, {}},
        {"a dropout in a note", [](Sound& s) { Silence(s, Delay + 800, 3); }, 1, {}},
        {"a short break", [](Sound& s) { Silence(s, Delay + 800, 1); }, 0, {}},
        {"the sound came late from a note on",
         [](Sound& s) { Late(s, Delay + 2900, 15); },
         1,
         {{3050, 15}}},
        {"a note one timer tick late after a dropout",
         [](Sound& s) { Late(s, Delay + 2900, 8); },
         1,
         {}},
        {"silence from 5 ms before a rest", [](Sound& s) { Silence(s, Delay + 2095, 10); }, 0, {}},
        {"silence from 15 ms before a rest", [](Sound& s) { Silence(s, Delay + 2085, 20); }, 1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Sound recorded = Delayed(reference, Delay);
        c.change(recorded);
        const Findings found = Compare(reference, recorded, StartNs, played);
        ASSERT_TRUE(found.sounded);
        EXPECT_EQ(found.dropouts.size(), c.dropouts);
        EXPECT_EQ(found.strays, c.strays);
        EXPECT_EQ(found.onsets, 6);
        EXPECT_NEAR(found.firstSoundMs, 85, 1.0); // 40 + 95 + 50 - 100
        EXPECT_NEAR(found.latencyMs, 25, 1.0);
    }
}

TEST(SoundCheck, StoppedPlaybackEndsTheMusicAtTheStop) {
    const std::vector<int> notes{50, 650, 1250, 1850};
    // Stop at 1000 ms of the recording; the sound ends at `endMs`: after the
    // stop, a moment before its time stamp, or so early that the music broke.
    struct Case {
        double endMs;
        bool dropout;
    } cases[] = {{1007, false}, {997.7, false}, {970, true}};
    for (const Case& c : cases) {
        Sound recorded = Delayed(Music(notes, 2450), 30);
        Silence(recorded, c.endMs, double(recorded.Frames()) * 1000 / Rate - c.endMs);
        const Playback played{.playNs = 0,
                              .begunNs = 0,
                              .stopNs = 1'000'000'000,
                              .stopped = true,
                              .noteMs = notes,
                              .endMs = 2450};
        const Findings found = Compare(Music(notes, 2450), recorded, 0, played);
        EXPECT_EQ(found.dropouts.size(), c.dropout ? 1u : 0u) << c.endMs;
        EXPECT_EQ(found.onsets, 2) << "the notes before the stop";
        EXPECT_NEAR(found.silentAfterStopMs, c.endMs - 1000, 0.1);
        EXPECT_NEAR(found.musicMs, 1000 - 80, 0.1);
    }
}

TEST(SoundCheck, ReadPlaybackTakesWhatOrvplayPrints) {
    Playback p;
    ASSERT_TRUE(ReadPlayback("play 5\nbegun 9\nnote 50 60\nnote 650 62\nend 1250\ntick 8\n"
                             "stop 700\nclosed 720\n",
                             p));
    EXPECT_EQ(p.playNs, 5);
    EXPECT_EQ(p.begunNs, 9);
    EXPECT_EQ(p.noteMs, (std::vector<int>{50, 650}));
    EXPECT_EQ(p.endMs, 1250);
    EXPECT_EQ(p.tickMs, 8);
    EXPECT_TRUE(p.stopped);
    ASSERT_TRUE(ReadPlayback("play 5 begun 9 end 0 finish 30 closed 31", p));
    EXPECT_FALSE(p.stopped);
    EXPECT_FALSE(ReadPlayback("play 5 begun 9 note 50", p)) << "a note without its key";
    EXPECT_FALSE(ReadPlayback("play 5 end 0 finish 30", p)) << "no begun";
}

} // namespace
} // namespace orv::soundcheck
