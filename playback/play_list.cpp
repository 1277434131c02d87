#include "playback/play_list.h"

#include <algorithm>

#include "music/event.h"
#include "music/music_store.h"
#include "music/song_document.h"
#include "music/song_tables.h"
#include "music/track_walker.h"
#include "playback/note_pitch.h"
#include "playback/play_clock.h"

namespace orv {

namespace {

constexpr uint8_t NoteOn = 0x90;
constexpr uint8_t ControlChange = 0xB0;
constexpr uint8_t ProgramChange = 0xC0;
constexpr uint8_t VolumeController = 7;
constexpr uint8_t PanController = 10;

// The most messages one event gives: a controller event, one per byte of its
// table entry.
constexpr int MostMessagesPerEvent = int(std::tuple_size_v<ControllerBytesArray>);
// The list holds the worst case of the store: the channel set-up, then the
// most messages per event for every event that fits beside the track ends.
static_assert(PlayListMaxMessages ==
              3 * TrackCount + MostMessagesPerEvent * (MusicLimit - 2 * TrackCount) / 2);

// Song records loaded from a file may hold any value; a MIDI data byte has 7 bits.
uint8_t DataByte(int value) {
    return static_cast<uint8_t>(std::clamp(value, 0, 127));
}

class PlayListBuilder {
  public:
    PlayListBuilder(SongDocument& song, PlayList& list, TrackVelocities& velocity)
        : song_(song), list_(list), velocity_(velocity) {}

    int Build() {
        SetUpChannels();
        clock_ = PlayClock(song_.SongTempo, LeadIn);
        time_ = clock_.Milliseconds();
        MarkWalk(song_);
        StartWalk(song_, walk_);
        // A step that takes nothing (one track has ended while a longer note
        // of another still sounds) only lets time pass: the walk goes on
        // until the music ends, so that note plays out and is released. A
        // step that neither takes nor sounds could not move on: stop there.
        while (!Full()) {
            int taken = StepWalk(song_, walk_);
            if (taken < 0 || (taken == 0 && walk_.Step == 0)) break;
            while (AbsorbTies(song_, walk_)) {
            }
            ActOnTakenEvents();
            MoveTimeOn(walk_.Step);
            AdvanceWalk(song_, walk_);
            ReleaseEndedNotes();
        }
        list_.entry[count_] = PlayEntry{};
        RestoreWalk(song_);
        return count_;
    }

  private:
    bool Full() const { return count_ >= PlayListMaxMessages; }

    // Appends a message at the current time; null when the list is full,
    // which the store's limit never lets a song reach.
    PlayEntry* Append(uint8_t status, uint8_t data1, uint8_t data2, uint8_t bar = 0) {
        if (Full()) return nullptr;
        PlayEntry& e = list_.entry[count_++];
        e = PlayEntry{time_, status, data1, data2, bar};
        return &e;
    }

    void SetUpChannels() {
        for (int t = 0; t < TrackCount; ++t) {
            if (ChannelSetUpEarlier(song_, t)) continue;
            const TrackConfig& config = song_.trackConfig[t];
            uint8_t c = static_cast<uint8_t>(TrackChannel(song_, t));
            Append(ControlChange | c, VolumeController, DataByte(config.volume));
            Append(ControlChange | c, PanController, DataByte(config.pan));
            Append(ProgramChange | c, DataByte(config.program), 0);
        }
    }

    // Each event gives its messages once, in the step that took it: sending
    // a track's last command again in later steps would only repeat it and
    // fill the list.
    void ActOnTakenEvents() {
        for (int t = 0; t < TrackCount; ++t) {
            uint8_t code = walk_.code[t];
            if (code == 0 || walk_.ready[t] != 0) continue;
            if (IsCommand(code))
                ActOnCommand(t, code, walk_.data[t]);
            else if (IsNote(code))
                StrikeNote(t, walk_.data[t]);
            walk_.ready[t] = 1;
        }
    }

    void ActOnCommand(int t, uint8_t code, uint8_t data) {
        uint8_t c = static_cast<uint8_t>(TrackChannel(song_, t));
        int entry = code & 0x0F;
        switch (code & 0xF0) {
        case VolumeEvent:
            // 0xE8-0xEF name no dynamic level and would index past the table.
            if (KindOf(code) == EventKind::Volume)
                velocity_[t] = DataByte(song_.velocities.level[entry]);
            break;
        case InstrumentEvent: {
            // An unset entry (255) has no program to send.
            uint8_t patch = InstrumentPatch(song_.instruments, entry);
            if (patch < 128) Append(ProgramChange | c, patch, 0);
            break;
        }
        case TempoEvent:
            clock_.SetMarkerTempo(data);
            break;
        case ControllerEvent:
            SendController(entry, c);
            break;
        case OctaveEvent:
            octaveShift_[t] = OctaveMarkerShift(data, octaveShift_[t]);
            break;
        case LocoEvent:
            octaveShift_[t] = 0;
            break;
        default: // hex marks and unknown codes are not played
            break;
        }
    }

    // Each status byte begins a message; up to three data bytes follow it
    // (the third goes into the bar byte), further ones are dropped. The run
    // ends at 0xFF or 0xF0, or after the 16 bytes of an entry without them.
    void SendController(int entry, uint8_t channel) {
        ControllerBytesArray bytes = ExpandController(song_.controllers, entry, channel);
        PlayEntry* message = nullptr;
        int stored = 0;
        for (uint8_t b : bytes) {
            if (b == 0xFF || b == 0xF0) break;
            if (b >= 0x80) {
                message = Append(b, 0, 0);
                if (!message) break;
                stored = 0;
                continue;
            }
            if (!message || stored == 3) continue;
            uint8_t* slot[3] = {&message->data1, &message->data2, &message->bar};
            *slot[stored++] = b;
        }
    }

    void StrikeNote(int t, uint8_t data) {
        int key = std::clamp(NotePitch(song_, t, data) + octaveShift_[t], 0, 127);
        uint8_t c = static_cast<uint8_t>(TrackChannel(song_, t));
        // Bars from 256 on wrap in the one byte the entry has for them.
        uint8_t bar = static_cast<uint8_t>(CurrentBarOf(song_) & 0xFF);
        if (!Append(NoteOn | c, static_cast<uint8_t>(key), velocity_[t], bar)) return;
        sounding_[t] = true;
        soundingKey_[t] = static_cast<uint8_t>(key);
    }

    // A note-on with velocity 0 ends a note, once, when its time is up.
    void ReleaseEndedNotes() {
        for (int t = 0; t < TrackCount; ++t) {
            if (!sounding_[t] || walk_.remaining[t] != 0) continue;
            uint8_t c = static_cast<uint8_t>(TrackChannel(song_, t));
            if (!Append(NoteOn | c, soundingKey_[t], 0)) return;
            sounding_[t] = false;
        }
    }

    // The clock keeps the exact time; each entry gets it rounded.
    void MoveTimeOn(uint16_t step) {
        clock_.Advance(step);
        time_ = clock_.Milliseconds();
    }

    SongDocument& song_;
    PlayList& list_;
    TrackVelocities& velocity_;
    WalkState walk_;
    PlayClock clock_{DefaultSongTempo, 0};
    int32_t time_ = 0;
    int count_ = 0;
    int octaveShift_[TrackCount] = {};
    bool sounding_[TrackCount] = {};
    uint8_t soundingKey_[TrackCount] = {};
};

} // namespace

int PrepareBuffer(SongDocument& song, PlayList& list, TrackVelocities& trackVelocity,
                  const StatusHook& showStatus) {
    if (showStatus) showStatus(" ", 0);
    return PlayListBuilder(song, list, trackVelocity).Build();
}

} // namespace orv
