/*
 * Prepares play lists from small songs and compares them with the messages and times written out
 * by hand. Prepare runs PrepareBuffer and copies the result into plain Msg values, which compare
 * and print easily. Many tests put all tracks on one channel, so that the set-up is three entries
 * and Music can cut it off, leaving what the events produced. Later tests turn to rounding, key
 * limits, long songs, an exactly full list, the state left behind after preparing, and random
 * songs checked by rules instead of fixed results.
 */
#include "playback/play_list.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "music/song_document.h"
#include "music/song_tables.h"
#include "music/track_walker.h"
#include "playback/note_pitch.h"
#include "tests/support/song_builder.h"

namespace orv {
namespace {

using namespace orv::test;

// One list entry as the tests write it.
struct Msg {
    int32_t time;
    // These are ints, although PlayEntry holds bytes, so that a sum such as 0xB0 + t can stand in
    // braces without a narrowing error.
    int status, data1, data2, bar = 0;
    // Compares all five fields. An expected message written without a bar therefore demands bar 0.
    bool operator==(const Msg&) const = default;
};

// GoogleTest prints a mismatch through this operator; without it a failure would show raw bytes.
std::ostream& operator<<(std::ostream& os, const Msg& m) {
    char text[48];
    std::snprintf(text, sizeof text, "%d: %02X %02X %02X bar %d", m.time, m.status, m.data1,
                  m.data2, m.bar);
    return os << text;
}

// Staff positions of the notes above middle C, and their keys.
constexpr uint8_t C = MiddleC, D = MiddleC - 1, E = MiddleC - 2, F = MiddleC - 3;
// Positions fall by one for each staff step up, while keys rise by the real interval: D to E is
// two semitones, E to F is one.
constexpr int KeyC = 0x3C, KeyD = 0x3E, KeyE = 0x40, KeyF = 0x41;
// These codes are used as they stand. Volume, instrument and controller events carry a table index
// in their low nibble instead, which the tests add with |.
constexpr uint8_t Tempo = TempoEvent, Octave = OctaveEvent, Loco = LocoEvent;

struct Prepared {
    std::vector<Msg> entries; // up to the terminator
    int count = 0;
    TrackVelocities velocity{};
    // On the heap because the list has room for sixteen messages per event of a full music buffer,
    // about 2 MB at 8 bytes an entry. The entries start zero-filled.
    std::unique_ptr<PlayList> list = std::make_unique<PlayList>();
};

Prepared Prepare(SongDocument& song) {
    Prepared p;
    // As the player must do before preparing. Left at zero, the velocities would turn note-ons
    // into releases until a volume marker came.
    p.velocity.fill(StartVelocity);
    p.count = PrepareBuffer(song, *p.list, p.velocity);
    // Copies the messages without the terminator; tests that check it read p.list at index count.
    for (int i = 0; i < p.count; ++i) {
        const PlayEntry& e = p.list->entry[i];
        p.entries.push_back({e.time, e.status, e.data1, e.data2, e.bar});
    }
    return p;
}

// Every track on channel 0, so the set-up is one triple (entries 0-2).
std::unique_ptr<SongDocument> OneChannelSong() {
    auto song = std::make_unique<SongDocument>();
    // In a new song track t plays on channel t, which would give eight set-up triples instead of
    // one.
    for (TrackConfig& config : song->trackConfig)
        config.channel = 0;
    return song;
}
constexpr int SetUpEntries = 3;

// Needs a list whose tracks share one channel. With several channels the rest of the set-up would
// be taken for music, and with fewer than three entries the start iterator would lie past the end.
std::vector<Msg> Music(const Prepared& p) {
    return std::vector<Msg>(p.entries.begin() + SetUpEntries, p.entries.end());
}

TEST(PlayList, FourQuartersEntryByEntry) {
    // Given one track of C D E F in quarters at tempo 100, volume 96, pan 64.
    auto song = OneChannelSong();
    SetTrack(*song, 0,
             {{Note(Quarter), C}, {Note(Quarter), D}, {Note(Quarter), E}, {Note(Quarter), F}});
    // When the list is prepared.
    Prepared p = Prepare(*song);
    // Then a quarter lasts 600 ms after the 50 ms lead-in, the fourth note
    // carries bar 1, and the terminator follows the last note-off.
    std::vector<Msg> expected = {
        {0, 0xB0, 7, 96},          {0, 0xB0, 10, 64},      {0, 0xC0, 0, 0},
        {50, 0x90, KeyC, 64},      {650, 0x90, KeyC, 0},   {650, 0x90, KeyD, 64},
        {1250, 0x90, KeyD, 0},     {1250, 0x90, KeyE, 64}, {1850, 0x90, KeyE, 0},
        {1850, 0x90, KeyF, 64, 1}, {2450, 0x90, KeyF, 0},
    };
    EXPECT_EQ(p.entries, expected);
    // Three set-up messages, four note-ons and four releases.
    EXPECT_EQ(p.count, 11);
    const PlayEntry& end = p.list->entry[p.count];
    EXPECT_TRUE(IsTerminator(end));
    // The builder ends the list with a default entry, so the terminator has time 0 and not the
    // 2450 ms of the last release.
    EXPECT_EQ(end.time, 0);
}

TEST(PlayList, ChannelSetUpOncePerChannelWithTheLowestTrack) {
    struct Case {
        const char* name;
        std::function<void(SongDocument&)> given;
        std::vector<Msg> setUp;
    } cases[] = {
        {"all tracks share channel 2, track 0 sets it up",
         [](SongDocument& s) {
             // Program and volume differ from track to track, so the result shows whose settings
             // were sent: 5 and 100 come from track 0, where track 7 would have given 12 and 93.
             // The values after the first are channel, program, volume and pan.
             for (int t = 0; t < 8; ++t)
                 s.trackConfig[t] = TrackConfig{1, 2, int16_t(5 + t), int16_t(100 - t), 10, 0};
         },
         {{0, 0xB2, 7, 100}, {0, 0xB2, 10, 10}, {0, 0xC2, 5, 0}}},
        {"tracks 0-3 on channel 1, 4-7 on channel 0",
         [](SongDocument& s) {
             // The triples come in the order of the lowest track on a channel, not of the channel
             // numbers, so channel 1 precedes channel 0. Program 4 shows that track 4 set up
             // channel 0.
             for (int t = 0; t < 8; ++t)
                 s.trackConfig[t] = TrackConfig{1, int16_t(t < 4 ? 1 : 0), int16_t(t), 90, 64, 0};
         },
         {{0, 0xB1, 7, 90},
          {0, 0xB1, 10, 64},
          {0, 0xC1, 0, 0},
          {0, 0xB0, 7, 90},
          {0, 0xB0, 10, 64},
          {0, 0xC0, 4, 0}}},
        {"values a file can hold outside 0-127 are limited",
         [](SongDocument& s) {
             // The channel keeps the low nibble of 19, which is 3. Program 300 and pan 128 come
             // down to 127, and volume -4 goes up to 0.
             for (int t = 0; t < 8; ++t)
                 s.trackConfig[t] = TrackConfig{1, 16 + 3, 300, -4, 128, 0};
         },
         {{0, 0xB3, 7, 0}, {0, 0xB3, 10, 127}, {0, 0xC3, 127, 0}}},
    };
    for (const Case& c : cases) {
        SongDocument song;
        c.given(song);
        // These songs hold no events, so the whole list is the set-up and is compared without
        // cutting.
        EXPECT_EQ(Prepare(song).entries, c.setUp) << c.name;
    }

    // The start-up song has channel = track number: eight triples in track order.
    SongDocument song;
    Prepared p = Prepare(song);
    // An assertion, because the loop below reads up to entry 23.
    ASSERT_EQ(p.count, 24);
    for (int t = 0; t < 8; ++t) {
        // Triple t begins at entry 3 * t and holds volume, pan and program in that order.
        EXPECT_EQ(p.entries[3 * t], (Msg{0, 0xB0 + t, 7, 96})) << t;
        EXPECT_EQ(p.entries[3 * t + 2], (Msg{0, 0xC0 + t, 0, 0})) << t;
    }
}

TEST(PlayList, Scenarios) {
    struct Case {
        const char* name;
        std::function<void(SongDocument&)> given;
        // Times are in milliseconds from the start of the list. Music begins at 50, and a quarter
        // at the default tempo takes 600.
        std::vector<Msg> music; // the entries after the set-up triple
    } cases[] = {
        {"an empty song has only the set-up", [](SongDocument&) {}, {}},
        {"a volume marker sets the velocity of the following notes",
         [](SongDocument& s) {
             // Level 4 of the velocity table is 80. The note struck before the marker keeps the
             // starting velocity, and the marker itself sends nothing.
             SetTrack(s, 0, {{Note(Quarter), C}, {VolumeEvent | 4, 10}, {Note(Quarter), D}});
         },
         {{50, 0x90, KeyC, 64},
          {650, 0x90, KeyC, 0},
          {650, 0x90, KeyD, 80},
          {1250, 0x90, KeyD, 0}}},
        {"tempo marker 20 (tempo 200) gives 300 ms quarters",
         [](SongDocument& s) {
             // A quarter lasts 15 * 20 = 300 ms. The marker takes no time of its own, so the note
             // still starts at 50.
             SetTrack(s, 0, {{Tempo, 20}, {Note(Quarter), C}});
         },
         {{50, 0x90, KeyC, 64}, {50 + 300, 0x90, KeyC, 0}}},
        {"tempo marker 40 (tempo 100) keeps 600 ms quarters",
         [](SongDocument& s) {
             SetTrack(s, 0, {{Tempo, 40}, {Note(Quarter), C}});
         },
         {{50, 0x90, KeyC, 64}, {650, 0x90, KeyC, 0}}},
        {"a tempo marker holds for every track from its time on",
         [](SongDocument& s) {
             // The half note of track 1 spans the change: its first 48 ticks take 600 ms and its
             // last 48 take 300, so it ends at 950 together with D. Both releases then come in
             // track order.
             SetTrack(s, 0, {{Note(Quarter), C}, {Tempo, 20}, {Note(Quarter), D}});
             SetTrack(s, 1, {{Note(Half), E}});
         },
         {{50, 0x90, KeyC, 64},
          {50, 0x90, KeyE, 64},
          {650, 0x90, KeyC, 0},
          {650, 0x90, KeyD, 64},
          {650 + 300, 0x90, KeyD, 0},
          {650 + 300, 0x90, KeyE, 0}}},
        {"8va raises the following notes by an octave, loco brings them back",
         [](SongDocument& s) {
             // Position 5 lies above the staff, which gives +12. Loco sets the shift back to 0
             // whatever its data byte.
             SetTrack(s, 0, {{Octave, 5}, {Note(Quarter), C}, {Loco, 5}, {Note(Quarter), C}});
         },
         {{50, 0x90, KeyC + 12, 64},
          {650, 0x90, KeyC + 12, 0},
          {650, 0x90, KeyC, 64},
          {1250, 0x90, KeyC, 0}}},
        {"8va drawn low lowers, drawn in the middle changes nothing",
         [](SongDocument& s) {
             // Position 40 gives -12. Position 20 lies on the staff, so the second marker leaves
             // the shift at -12 and does not reset it to 0.
             SetTrack(s, 0, {{Octave, 40}, {Note(Quarter), C}, {Octave, 20}, {Note(Quarter), C}});
         },
         {{50, 0x90, KeyC - 12, 64},
          {650, 0x90, KeyC - 12, 0},
          {650, 0x90, KeyC - 12, 64},
          {1250, 0x90, KeyC - 12, 0}}},
        {"a tie to the same pitch is one note of 96 ticks",
         [](SongDocument& s) {
             // The flag sits on the second note and joins it to the one before. AbsorbTies runs
             // before the note is struck, so the walk already has the full length when the release
             // falls due.
             SetTrack(s, 0, {{Note(Quarter), C}, {Note(Quarter, TieFlag), C}});
         },
         {{50, 0x90, KeyC, 64}, {1250, 0x90, KeyC, 0}}},
        {"a tie to another pitch is two notes",
         [](SongDocument& s) {
             // Only notes at the same position are joined, so C ends at 650 and D is struck anew.
             SetTrack(s, 0, {{Note(Quarter), C}, {Note(Quarter, TieFlag), D}});
         },
         {{50, 0x90, KeyC, 64},
          {650, 0x90, KeyC, 0},
          {650, 0x90, KeyD, 64},
          {1250, 0x90, KeyD, 0}}},
        {"a tie after a rest at the same position sounds as a new note",
         [](SongDocument& s) {
             // Joining the note to the rest would leave it silent, as nothing is struck for a
             // rest.
             SetTrack(s, 0, {{Rest(Quarter), C}, {Note(Quarter, TieFlag), C}});
         },
         {{650, 0x90, KeyC, 64}, {1250, 0x90, KeyC, 0}}},
        {"a tied rest after a note at the same position is silence",
         [](SongDocument& s) {
             // Joining the rest to the note would hold C until 1250. It is released at 650, and
             // the rest only moves the time on.
             SetTrack(s, 0, {{Note(Quarter), C}, {Rest(Quarter, TieFlag), C}, {Note(Quarter), D}});
         },
         {{50, 0x90, KeyC, 64},
          {650, 0x90, KeyC, 0},
          {1250, 0x90, KeyD, 64},
          {1850, 0x90, KeyD, 0}}},
        {"a repeated key is released before it is struck again; rests send nothing",
         [](SongDocument& s) {
             // The release and the new strike of C both fall at 650, and their order matters: a
             // release sent second would silence the note just struck. ReleaseEndedNotes runs at
             // the end of a step and the strike belongs to the next one.
             SetTrack(
                 s, 0,
                 {{Note(Quarter), C}, {Note(Quarter), C}, {Rest(Quarter), 0}, {Note(Quarter), C}});
         },
         {{50, 0x90, KeyC, 64},
          {650, 0x90, KeyC, 0},
          {650, 0x90, KeyC, 64},
          {1250, 0x90, KeyC, 0},
          {1850, 0x90, KeyC, 64, 1},
          {2450, 0x90, KeyC, 0}}},
        {"a note longer than the other tracks plays to its end",
         [](SongDocument& s) {
             // Track 0 is over at 1250, but the walk goes on with steps that take no event until
             // the 192 ticks of E have passed, 2400 ms after its start.
             SetTrack(s, 0, {{Note(Quarter), C}, {Note(Quarter), D}});
             SetTrack(s, 1, {{Note(Whole), E}});
         },
         {{50, 0x90, KeyC, 64},
          {50, 0x90, KeyE, 64},
          {650, 0x90, KeyC, 0},
          {650, 0x90, KeyD, 64},
          {1250, 0x90, KeyD, 0},
          {2450, 0x90, KeyE, 0}}},
        {"a track's last command is sent once, not in every later step",
         [](SongDocument& s) {
             // At 650 both releases come first, then track 0's program change, then track 1's E.
             // The builder marks the event as done through ready, so it is not sent again at 1250.
             SetInstrumentPatch(s.instruments, 1, 40);
             SetTrack(s, 0, {{Note(Quarter), C}, {InstrumentEvent | 1, 0}});
             SetTrack(s, 1, {{Note(Quarter), D}, {Note(Quarter), E}, {Note(Quarter), F}});
         },
         {{50, 0x90, KeyC, 64},
          {50, 0x90, KeyD, 64},
          {650, 0x90, KeyC, 0},
          {650, 0x90, KeyD, 0},
          {650, 0xC0, 40, 0},
          {650, 0x90, KeyE, 64},
          {1250, 0x90, KeyE, 0},
          {1250, 0x90, KeyF, 64},
          {1850, 0x90, KeyF, 0}}},
        {"commands of one kind per step, in the order of their tracks",
         [](SongDocument& s) {
             SetInstrumentPatch(s.instruments, 0, 7);
             SetControllerBytes(s.controllers, 2, {0xB0, 0x40, 0x7F, 0xFF});
             // The first step takes track 0's instrument and track 1's volume, the second track
             // 0's controller and track 1's instrument, the third both notes. That is why the
             // controller message stands between two equal program changes.
             SetTrack(s, 0,
                      {{InstrumentEvent | 0, 0}, {ControllerEvent | 2, 0}, {Note(Quarter), C}});
             // The volume event adds no message; it shows as velocity 127 on D.
             SetTrack(s, 1, {{VolumeEvent | 7, 0}, {InstrumentEvent | 0, 0}, {Note(Quarter), D}});
         },
         {{50, 0xC0, 7, 0},
          {50, 0xB0, 0x40, 0x7F},
          {50, 0xC0, 7, 0},
          {50, 0x90, KeyC, 64},
          {50, 0x90, KeyD, 127},
          {650, 0x90, KeyC, 0},
          {650, 0x90, KeyD, 0}}},
        {"an unset instrument sends no program change",
         [](SongDocument& s) {
             // Entry 3 was never given a patch. It reads as 255, and patches from 128 up are not
             // sent.
             SetTrack(s, 0, {{InstrumentEvent | 3, 0}, {Note(Quarter), C}});
         },
         {{50, 0x90, KeyC, 64}, {650, 0x90, KeyC, 0}}},
    };
    for (const Case& c : cases) {
        auto song = OneChannelSong();
        c.given(*song);
        // Each case gets a song of its own, so table entries set by one case do not reach the
        // next.
        EXPECT_EQ(Music(Prepare(*song)), c.music) << c.name;
    }
}

TEST(PlayList, ControllerEntriesBecomeMessagesOnTheTracksChannel) {
    struct Case {
        const char* name;
        // The array has 16 bytes and a shorter initializer leaves the rest zero. Zeros would count
        // as data bytes, so a short entry needs its 0xFF or 0xF0 to stop the reading.
        ControllerBytesArray bytes;
        // The low nibble of each status byte becomes the track's channel, so 0xB0 is sent as 0xB3.
        // A fifth value here is a third data byte, which the builder stores in the bar field.
        std::vector<Msg> sent;
    } cases[] = {
        {"two messages",
         {0xB0, 0x07, 0x64, 0xB0, 0x0A, 0x20, 0xFF},
         {{50, 0xB3, 7, 0x64}, {50, 0xB3, 10, 0x20}}},
        {"one data byte", {0xC0, 0x05, 0xFF}, {{50, 0xC3, 5, 0}}},
        {"a third data byte goes into the bar byte, further ones are dropped",
         {0x90, 0x3C, 0x7F, 0x01, 0x02, 0x03, 0xB0, 0x07, 0x10, 0xFF},
         {{50, 0x93, 0x3C, 0x7F, 1}, {50, 0xB3, 7, 0x10}}},
        {"data before the first status byte are dropped",
         {0x07, 0x64, 0xB0, 0x07, 0x64, 0xFF},
         {{50, 0xB3, 7, 0x64}}},
        {"0xF0 ends the run",
         {0xB0, 0x07, 0x64, 0xF0, 0xB0, 0x0A, 0x20, 0xFF},
         {{50, 0xB3, 7, 0x64}}},
        {"two status bytes in a row give two messages",
         {0xB0, 0xC0, 0x05, 0xFF},
         {{50, 0xB3, 0, 0}, {50, 0xC3, 5, 0}}},
        {"an entry without 0xFF stops after its 16 bytes",
         {0xB0, 0x07, 0x01, 0xB0, 0x07, 0x02, 0xB0, 0x07, 0x03, 0xB0, 0x07, 0x04, 0xB0, 0x07, 0x05,
          0xC0},
         {{50, 0xB3, 7, 1},
          {50, 0xB3, 7, 2},
          {50, 0xB3, 7, 3},
          {50, 0xB3, 7, 4},
          {50, 0xB3, 7, 5},
          {50, 0xC3, 0, 0}}},
        {"an empty entry sends nothing", {0xFF}, {}},
    };
    for (const Case& c : cases) {
        SongDocument song;
        // One shared channel keeps the set-up at a single triple, as Music requires, and channel 3
        // shows that the entry's own channel 0 was replaced.
        for (TrackConfig& config : song.trackConfig)
            config.channel = 3;
        SetControllerBytes(song.controllers, 9, c.bytes);
        // The low nibble 9 picks the table entry set above. The rest sends nothing, so whatever
        // follows the set-up comes from the controller event.
        SetTrack(song, 0, {{ControllerEvent | 9, 0}, {Rest(Quarter), 0}});
        EXPECT_EQ(Music(Prepare(song)), c.sent) << c.name;
    }
}

TEST(PlayList, TimesFollowTheStatedTempoWithoutDrift) {
    // Given quarters, or sixteenths, at a song tempo, with tempo markers
    // between the notes: the note-ons fall where 60000 / tempo ms a quarter
    // puts them, rounded once (a marker with data d is tempo 4000 / d).
    struct Case {
        const char* name;
        // Zero and negative values are replaced by the default of 100; any other value is used as
        // it is.
        int16_t songTempo;
        std::vector<EventPair> events;
        // At tempo 92 the fourth note falls at 50 + 3 * 652.17 = 2006.52, rounded to 2007. Adding
        // a rounded 652 three times would give 2006.
        std::vector<int32_t> noteOns;
        // With markers 33 and 50 the second quarter lasts 495 ms and the third 750, so the last
        // release is at 650 + 495 + 750 = 1895.
        int32_t lastOff;
    } cases[] = {
        {"tempo 100", 100, {{Note(Quarter), C}, {Note(Quarter), D}}, {50, 650}, 1250},
        {"tempo 92: 652.17 ms a quarter",
         92,
         {{Note(Quarter), C}, {Note(Quarter), D}, {Note(Quarter), E}, {Note(Quarter), F}},
         {50, 702, 1354, 2007},
         2659},
        {"tempo 190: 315.79 ms a quarter",
         190,
         {{Note(Quarter), C}, {Note(Quarter), D}, {Note(Quarter), E}, {Note(Quarter), F}},
         {50, 366, 682, 997},
         1313},
        {"a marker of tempo 200 after a quarter at 92",
         92,
         {{Note(Quarter), C}, {Tempo, 20}, {Note(Quarter), D}, {Note(Eighth), E}},
         {50, 702, 1002},
         1152},
        {"markers of tempo 121.2 (15 * 33 ms) and 80 (750 ms) in the middle",
         100,
         {{Note(Quarter), C}, {Tempo, 33}, {Note(Quarter), D}, {Tempo, 50}, {Note(Quarter), E}},
         {50, 650, 1145},
         1895},
        {"a marker with data 0 names no tempo", 200, {{Tempo, 0}, {Note(Quarter), C}}, {50}, 350},
        {"the fastest marker, data 1: 15 ms a quarter",
         100,
         {{Tempo, 1}, {Note(Quarter), C}},
         {50},
         65},
        {"the slowest marker, data 255: 3825 ms",
         100,
         {{Tempo, 255}, {Note(Quarter), C}},
         {50},
         3875},
        {"tempo 0 from a file plays at 100", 0, {{Note(Quarter), C}}, {50}, 650},
        {"a negative tempo plays at 100", -7, {{Note(Quarter), C}}, {50}, 650},
        {"tempo 1: a minute a quarter", 1, {{Note(Quarter), C}}, {50}, 60050},
        {"tempo 2000: 30 ms a quarter", 2000, {{Note(Quarter), C}}, {50}, 80},
    };
    for (const Case& c : cases) {
        auto song = OneChannelSong();
        song->SongTempo = c.songTempo;
        for (auto [code, data] : c.events)
            AppendEvent(*song, 0, code, data);
        std::vector<int32_t> noteOns;
        // Stays -1 if no release is found, a time that no case expects.
        int32_t lastOff = -1;
        for (const Msg& m : Music(Prepare(*song))) {
            // Strikes and releases share status 0x90, so the velocity tells them apart. This works
            // because the songs here hold just notes and tempo markers, which send no other
            // messages.
            if (m.data2)
                noteOns.push_back(m.time);
            else
                lastOff = m.time;
        }
        EXPECT_EQ(noteOns, c.noteOns) << c.name;
        EXPECT_EQ(lastOff, c.lastOff) << c.name;
    }

    // A thousand sixteenths at tempo 92 end where one long note would:
    // 1000 * 163.04 ms, not 1000 * 13 * 12 ms or any sum of rounded steps.
    auto song = OneChannelSong();
    song->SongTempo = 92;
    for (int i = 0; i < 1000; ++i)
        AppendEvent(*song, 0, Note(Sixteenth), i % 2 ? C : D);
    // The 12000 ticks last 1250 / 92 ms each, 163043.48 ms together. Notes rounded to 163 ms one
    // by one would end 43 ms too early.
    EXPECT_EQ(Prepare(*song).entries.back().time, 50 + 163043);
}

TEST(PlayList, KeysShiftedOutOfRangeAreLimited) {
    auto song = OneChannelSong();
    song->trackConfig[0].transpose = 25;  // D 98 + 25 = 123, +12 would be 135
    song->trackConfig[1].transpose = -11; // C 24 - 11 - 12 = 1, C 12 - 11 - 12 = -11
    SetTrack(*song, 0, {{Octave, 5}, {Note(Quarter), 0}});
    // This track is shifted down while track 0 is shifted up, so the markers must act on their own
    // track alone. The octave is added after NotePitch has limited the key, and the sum is limited
    // again: 1 - 12 gives 0.
    SetTrack(*song, 1, {{Octave, 40}, {Note(Quarter), C + 21}, {Note(Quarter), C + 28}});
    // The releases carry the limited keys 127, 1 and 0. The builder remembers the key it struck,
    // so a release matches its note even after limiting.
    std::vector<Msg> expected = {{50, 0x90, 127, 64}, {50, 0x90, 1, 64},  {650, 0x90, 127, 0},
                                 {650, 0x90, 1, 0},   {650, 0x90, 0, 64}, {1250, 0x90, 0, 0}};
    EXPECT_EQ(Music(Prepare(*song)), expected);
}

TEST(PlayList, ShortTrackBesideALongOneKeepsEveryNote) {
    // Given a track of one quarter beside a track of 3000 quarters.
    auto song = OneChannelSong();
    SetTrack(*song, 0, {{Note(Quarter), C}});
    for (int i = 0; i < 3000; ++i)
        AppendEvent(*song, 1, Note(Quarter), i % 2 ? D : E);
    // When the list is prepared, then every quarter of the long track is
    // struck and released: nothing is repeated to fill the list.
    Prepared p = Prepare(*song);
    // The set-up, a strike and a release for the short track, and the same pair for each of the
    // 3000 quarters: 6005 messages.
    EXPECT_EQ(p.count, SetUpEntries + 2 + 2 * 3000);
    // The last quarter has the odd index 2999 and is therefore D.
    EXPECT_EQ(p.entries.back(), (Msg{50 + 3000 * 600, 0x90, KeyD, 0}));
}

TEST(PlayList, EveryMessageOfALongSongFitsInTimeOrder) {
    // Given eight tracks of 600 eighths: 9600 notes, more than an old 64 KB
    // list (8190 messages) could hold.
    auto song = OneChannelSong();
    // Each track stays at a position of its own, so the eight notes sounding together on the one
    // channel have different keys.
    for (int t = 0; t < 8; ++t)
        for (int i = 0; i < 600; ++i)
            AppendEvent(*song, t, Note(Eighth), uint8_t(10 + t));
    Prepared p = Prepare(*song);
    // Then every eighth is struck and released, in time order, and the list
    // ends with the note-off of the last track's last eighth.
    ASSERT_EQ(p.count, SetUpEntries + 2 * 8 * 600);
    EXPECT_TRUE(IsTerminator(p.list->entry[size_t(p.count)]));
    // Equal neighbours are allowed, as eight releases and eight strikes share most instants.
    for (int i = 1; i < p.count; ++i)
        ASSERT_LE(p.entries[i - 1].time, p.entries[i].time) << i;
    // An eighth is 300 ms. Releases go by track number, so track 7 with position 17 comes last.
    EXPECT_EQ(p.entries.back(), (Msg{50 + 600 * 300, 0x90, NotePitch(*song, 7, 17), 0}));
}

// The timer library reads the entries as packed little-endian bytes.
static_assert(offsetof(PlayEntry, time) == 0);
// Checked while compiling, so a reordered or padded PlayEntry stops the build instead of sending
// wrong bytes during playback.
static_assert(offsetof(PlayEntry, status) == 4);
static_assert(offsetof(PlayEntry, data1) == 5);
static_assert(offsetof(PlayEntry, data2) == 6);
static_assert(offsetof(PlayEntry, bar) == 7);

TEST(PlayList, BarByteAfterGoToBarWrapsPast255) {
    // Given 302 bars of four quarters, the list prepared from a start bar
    // carries that bar in its first note-on, modulo 256.
    auto song = OneChannelSong();
    // Two bars more than the last start bar used below, so music still follows bar 300.
    for (int i = 0; i < 302 * 4; ++i)
        AppendEvent(*song, 0, Note(Quarter), C);
    // The entry keeps the low eight bits of the bar: 256 becomes 0 and 300 becomes 300 - 256 = 44.
    const std::pair<int, int> cases[] = {{1, 1}, {255, 255}, {256, 0}, {300, 44}};
    for (auto [start, bar] : cases) {
        // Places the track cursors from which the list is prepared. Preparing leaves them as they
        // were, and the next round moves them again.
        ASSERT_TRUE(GoToBar(*song, start)) << start;
        Prepared p = Prepare(*song);
        ASSERT_GT(p.count, SetUpEntries) << start;
        EXPECT_EQ(p.entries[SetUpEntries].bar, bar) << start;
        // The clock starts at the lead-in wherever the music begins, so bar 300 is not 300 bars
        // late.
        EXPECT_EQ(p.entries[SetUpEntries].time, LeadIn) << start;
    }
}

TEST(PlayList, AMusicBufferFullOfTheLargestExpansionsFillsTheListExactly) {
    // Given the worst case of the store: every track on a channel of its own
    // (24 set-up messages) and the buffer filled with controller events whose
    // entry is 16 status bytes, 16 messages each.
    auto song = std::make_unique<SongDocument>();
    ControllerBytesArray sixteen;
    // Each status byte opens a message, so 16 of them give the most messages an entry can. None
    // may be 0xF0 or 0xFF, as those would end the run early.
    for (size_t i = 0; i < sixteen.size(); ++i)
        sixteen[i] = uint8_t(0xB0 + 0x10 * (i % 4)); // B0 C0 D0 E0 ...
    SetControllerBytes(song->controllers, 5, sixteen);
    int events = 0;
    // Fills the tracks in turn until the store refuses another event, so the loop ends when the
    // buffer is full.
    while (song->store.InsertEvent(events % 8, 0, ControllerEvent | 5, 0))
        ++events;
    // An event takes two bytes, and 16 bytes are kept back for the eight track ends.
    ASSERT_EQ(events, (MusicLimit - 16) / 2);

    // Then every message fits: the list is exactly full and ends with the
    // sixteen messages of the event inserted last, on its track's channel.
    Prepared p = Prepare(*song);
    ASSERT_EQ(p.count, 24 + 16 * events);
    EXPECT_EQ(p.count, PlayListMaxMessages);
    EXPECT_TRUE(IsTerminator(p.list->entry[size_t(p.count)]));
    // Events went in round the tracks, so the last one belongs to track (events - 1) % 8, whose
    // channel has the same number in a new song.
    const int channel = (events - 1) % 8;
    // The time is still 50 because controller events let no time pass, and both data bytes are 0
    // because no data followed the status bytes.
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(p.entries[size_t(p.count - 16 + i)],
                  (Msg{50, 0xB0 + 0x10 * (i % 4) + channel, 0, 0}))
            << i;
}

TEST(PlayList, StartsAtTheCurrentBarAndLeavesTheWalkWhereItWas) {
    auto song = OneChannelSong();
    // The first whole note fills bar 0 and the two halves fill bar 1, so a start at bar 1 must
    // begin with D.
    SetTrack(*song, 0, {{Note(Whole), C}, {Note(Half), D}, {Note(Half), E}, {Note(Whole), F}});
    ASSERT_TRUE(GoToBar(*song, 1));
    MusicStore& s = song->store;
    // Read after GoToBar, because this is the position that preparing has to restore.
    const uint16_t cursor = s.TrackCursor[0];
    const uint16_t bar = CurrentBarOf(*song);

    Prepared p;
    p.velocity.fill(StartVelocity);
    std::vector<std::string> status;
    // Calls PrepareBuffer directly, since Prepare passes no status hook.
    p.count = PrepareBuffer(*song, *p.list, p.velocity, [&](const char* text, int context) {
        status.push_back(text + std::to_string(context));
    });

    // The blank text and help context 0 are joined to " 0"; a single element shows that the hook
    // ran once.
    EXPECT_EQ(status, std::vector<std::string>{" 0"});
    // D, E and F give a strike and a release each; the C of bar 0 is left out.
    ASSERT_EQ(p.count, SetUpEntries + 6);
    EXPECT_EQ(p.list->entry[SetUpEntries].data1, KeyD);
    EXPECT_EQ(p.list->entry[SetUpEntries].time, 50);
    EXPECT_EQ(s.TrackCursor[0], cursor);
    EXPECT_EQ(CurrentBarOf(*song), bar);
}

TEST(PlayList, VelocitiesAreLeftForThePlayer) {
    auto song = OneChannelSong();
    SetTrack(*song, 2, {{VolumeEvent | 4, 0}, {Note(Quarter), C}});
    Prepared p = Prepare(*song);
    // PrepareBuffer writes into the caller's array, so level 4's velocity of 80 is still there
    // afterwards. The marker on track 2 leaves track 0 alone.
    EXPECT_EQ(p.velocity[2], 80);
    EXPECT_EQ(p.velocity[0], StartVelocity);
}

TEST(PlayList, ArbitrarySongsGiveWellFormedBalancedLists) {
    // Given songs of random events, tables, tempos and set-ups, as a damaged
    // file could hold them.
    std::mt19937 random(20240611);
    // Takes the low eight bits of the next random number. The generator has a fixed seed, so a
    // failing round comes back when the test is run again.
    auto byte = [&] { return uint8_t(random() & 0xFF); };
    for (int round = 0; round < 60; ++round) {
        auto song = std::make_unique<SongDocument>();
        // Ranges from -500 to 2499, so some songs can have a tempo of 0 or below and fall back to
        // the default.
        song->SongTempo = int16_t(random() % 3000) - 500;
        song->GlobalTranspose = int16_t(random() % 80) - 40;
        // Channels go up to 19 and the byte-sized settings up to 255, so both the masking of the
        // channel and the limiting to 127 are exercised.
        for (TrackConfig& config : song->trackConfig)
            config = TrackConfig{0,
                                 int16_t(random() % 20),
                                 int16_t(byte()),
                                 int16_t(byte()),
                                 int16_t(byte()),
                                 int16_t(int(random() % 100) - 50)};
        for (int k = 0; k < TableEntries; ++k) {
            SetInstrumentPatch(song->instruments, k, byte());
            ControllerBytesArray bytes;
            for (uint8_t& b : bytes) {
                b = byte();
                // Turns 0x93 into 0xB3, for example. The byte remains a status byte, but a note-on
                // from a controller entry would have no release and upset the count below.
                if ((b & 0xF0) == 0x90) b ^= 0x20; // keep notes to the music for the balance
            }
            SetControllerBytes(song->controllers, k, bytes);
        }
        // Every third round may have up to 1499 events a track, the others up to 149. A track can
        // also stay empty.
        const int length = round % 3 == 0 ? 1500 : 150;
        for (int t = 0; t < 8; ++t)
            for (int i = random() % length; i > 0; --i)
                AppendEvent(*song, t, uint8_t(1 + random() % 255), byte());

        // When the list is prepared.
        Prepared p = Prepare(*song);

        // Then it is well formed: in time order, 7-bit data, ended in place.
        ASSERT_LE(p.count, PlayListMaxMessages);
        // Reads the slot right after the last message, so the count must have passed the limit
        // check above.
        ASSERT_TRUE(IsTerminator(p.list->entry[p.count]));
        // Keyed by status byte and key, so the channel is part of it. It counts instead of
        // flagging, as two tracks on one channel may hold the same key at once.
        std::map<std::pair<int, int>, int> sounding;
        for (int i = 0; i < p.count; ++i) {
            const Msg& m = p.entries[i];
            if (i > 0) {
                // Holds because the clock never runs backwards, whatever tempo the random markers
                // state.
                ASSERT_LE(p.entries[i - 1].time, m.time) << round << " " << i;
            }
            // A message must open with a status byte, and the data bytes after it must stay below
            // 0x80.
            ASSERT_GE(m.status, 0x80) << round << " " << i;
            ASSERT_LT(m.data1, 0x80) << round << " " << i;
            ASSERT_LT(m.data2, 0x80) << round << " " << i;
            // A strike adds one and a release with velocity 0 takes one away, so a key both struck
            // and released returns to 0.
            if ((m.status & 0xF0) == 0x90) sounding[{m.status, m.data1}] += m.data2 ? 1 : -1;
        }
        // And nothing is cut: every note struck is released.
        for (auto [key, count] : sounding)
            EXPECT_EQ(count, 0) << round << " status " << key.first << " key " << key.second;
    }
}

} // namespace
} // namespace orv
