#include "export/midi_file.h"

#include <algorithm>

#include "music/event.h"
#include "music/song_document.h"
#include "music/song_file_io.h"
#include "music/song_header.h"
#include "music/song_tables.h"
#include "music/tie_rule.h"
#include "playback/note_pitch.h"
#include "playback/play_list.h"

namespace orv {

namespace {

constexpr uint8_t NoteOn = 0x90;
constexpr uint8_t ControlChange = 0xB0;
constexpr uint8_t ProgramChange = 0xC0;
constexpr uint8_t VolumeController = 7;
constexpr uint8_t PanController = 10;
constexpr int DefaultTempo = 100;
constexpr uint32_t LargestDelta = 0x0FFFFFFF; // four bytes of seven bits
constexpr uint32_t LargestTempo = 0xFFFFFF;   // microseconds, three bytes
constexpr int TempoScale = 4000;              // a TempoEvent's data is 4000 / tempo
// The play list stops merging a chain of ties at 16 bits of ticks and sounds
// the rest as a new note; the file does the same, so both sound alike.
constexpr unsigned TieChainLimit = 0xFFFF;

// Song records loaded from a file may hold any value; a MIDI data byte has 7 bits.
uint8_t DataByte(int value) {
    return static_cast<uint8_t>(std::clamp(value, 0, 127));
}

// Microseconds per quarter note; a tempo of 0 or below plays at the default.
uint32_t QuarterMicroseconds(int tempo) {
    if (tempo <= 0) tempo = DefaultTempo;
    return std::min<uint32_t>(60000000u / unsigned(tempo), LargestTempo);
}

// Bytes of one chunk; its length is filled in when it ends.
class ChunkWriter {
  public:
    explicit ChunkWriter(std::vector<uint8_t>& out) : out_(out), start_(out.size()) {
        Bytes({'M', 'T', 'r', 'k', 0, 0, 0, 0});
    }
    // The end-of-track event after the ticks still waited, and the length.
    void End() {
        Delta(pending_);
        Bytes({0xFF, 0x2F, 0x00});
        size_t length = out_.size() - start_ - 8;
        for (int i = 0; i < 4; ++i)
            out_[start_ + 4 + i] = static_cast<uint8_t>(length >> (24 - 8 * i));
    }
    void Wait(uint32_t ticks) { pending_ = std::min(pending_ + ticks, LargestDelta); }
    // An event after the ticks waited since the one before.
    void Event(std::initializer_list<uint8_t> bytes) {
        Delta(pending_);
        pending_ = 0;
        Bytes(bytes);
    }
    void SetTempo(uint32_t microseconds) {
        Event({0xFF, 0x51, 0x03, uint8_t(microseconds >> 16), uint8_t(microseconds >> 8),
               uint8_t(microseconds)});
    }

  private:
    void Bytes(std::initializer_list<uint8_t> bytes) {
        for (uint8_t b : bytes)
            out_.push_back(b);
    }
    // Seven bits a byte, the highest group first, bit 7 set on all but the last.
    void Delta(uint32_t ticks) {
        uint8_t groups[4];
        int n = 0;
        do {
            groups[n++] = ticks & 0x7F;
            ticks >>= 7;
        } while (ticks != 0);
        while (n > 1)
            out_.push_back(groups[--n] | 0x80);
        out_.push_back(groups[0]);
    }

    std::vector<uint8_t>& out_;
    size_t start_;
    uint32_t pending_ = 0;
};

// The power of two of the beat unit; a unit the bar length does not know
// counts as a quarter, as it does there.
uint8_t BeatUnitPower(int unit) {
    switch (unit) {
    case 1:
        return 0;
    case 2:
        return 1;
    case 8:
        return 3;
    case 16:
        return 4;
    default:
        return 2;
    }
}

void WriteTempoTrack(const SongDocument& song, std::vector<uint8_t>& out) {
    ChunkWriter chunk(out);
    chunk.SetTempo(QuarterMicroseconds(song.SongTempo));
    uint8_t beats = static_cast<uint8_t>(std::clamp(song.header.Beats(), 1, 255));
    chunk.Event({0xFF, 0x58, 0x04, beats, BeatUnitPower(song.header.BeatUnit()), 24, 8});
    uint8_t code, data;
    for (uint16_t i = 0; song.store.GetEvent(0, i, code, data) && code != TrackEnd; i += 2) {
        if (IsNoteOrRest(code))
            chunk.Wait(EventTicks(code));
        else if (KindOf(code) == EventKind::Tempo && data != 0)
            chunk.SetTempo(QuarterMicroseconds(TempoScale / data));
    }
    chunk.End();
}

bool HoldsMusic(const SongDocument& song, int track) {
    uint8_t code, data;
    return song.store.GetEvent(track, 0, code, data) && code != TrackEnd;
}

// One track's chunk: its set-up, then its events read in one pass.
class TrackWriter {
  public:
    TrackWriter(const SongDocument& song, int track, std::vector<uint8_t>& out)
        : song_(song), store_(song.store), track_(track),
          channel_(static_cast<uint8_t>(TrackChannel(song, track))), chunk_(out) {}

    void Write() {
        int key = std::clamp(KeyFromHeader(song_.header), -7, 7);
        chunk_.Event({0xFF, 0x59, 0x02, static_cast<uint8_t>(key), 0x00});
        if (FirstWithMusicOnChannel()) SetUpChannel();
        uint8_t code, data;
        for (uint16_t i = 0; store_.GetEvent(track_, i, code, data) && code != TrackEnd;) {
            if (IsNoteOrRest(code))
                i = Sound(i, code, data);
            else
                Command(code, data);
            i += 2;
        }
        chunk_.End();
    }

  private:
    // A channel is set up once, in the chunk of its first track with music.
    bool FirstWithMusicOnChannel() const {
        for (int t = 0; t < track_; ++t) {
            if (TrackChannel(song_, t) == channel_ && HoldsMusic(song_, t)) return false;
        }
        return true;
    }

    // With the values of the channel's lowest track, as playback sends them,
    // even when that track itself holds no music.
    void SetUpChannel() {
        int lowest = 0;
        while (TrackChannel(song_, lowest) != channel_)
            ++lowest;
        const TrackConfig& config = song_.trackConfig[lowest];
        chunk_.Event(
            {uint8_t(ControlChange | channel_), VolumeController, DataByte(config.volume)});
        chunk_.Event({uint8_t(ControlChange | channel_), PanController, DataByte(config.pan)});
        chunk_.Event({uint8_t(ProgramChange | channel_), DataByte(config.program)});
    }

    // A note or rest, a note with the tied notes that continue it; returns
    // the index of the last event it took.
    uint16_t Sound(uint16_t i, uint8_t code, uint8_t data) {
        unsigned ticks = EventTicks(code);
        uint8_t nextCode, nextData;
        while (store_.GetEvent(track_, uint16_t(i + 2), nextCode, nextData) &&
               ContinuesTie(code, data, nextCode, nextData) &&
               ticks + EventTicks(nextCode) < TieChainLimit) {
            ticks += EventTicks(nextCode);
            i = uint16_t(i + 2);
        }
        if (IsRest(code)) {
            chunk_.Wait(ticks);
            return i;
        }
        int pitch = NotePitch(song_, track_, data) + octaveShift_;
        uint8_t key = static_cast<uint8_t>(std::clamp(pitch, 0, 127));
        chunk_.Event({uint8_t(NoteOn | channel_), key, velocity_});
        chunk_.Wait(ticks);
        chunk_.Event({uint8_t(NoteOn | channel_), key, 0});
        return i;
    }

    void Command(uint8_t code, uint8_t data) {
        int entry = code & 0x0F;
        switch (KindOf(code)) {
        case EventKind::Volume: // 0xE0-0xE7 only: the other codes name no level
            velocity_ = DataByte(song_.velocities.level[entry]);
            break;
        case EventKind::Instrument: {
            // An unset entry (255) has no program to send.
            uint8_t patch = InstrumentPatch(song_.instruments, entry);
            if (patch < 128) chunk_.Event({uint8_t(ProgramChange | channel_), patch});
            break;
        }
        case EventKind::Controller:
            Controller(entry);
            break;
        case EventKind::Octave:
            OctaveMark(data);
            break;
        case EventKind::Loco:
            octaveShift_ = 0;
            break;
        default: // tempo changes belong to the tempo track; hex marks are not played
            break;
        }
    }

    void OctaveMark(uint8_t data) { octaveShift_ = OctaveMarkerShift(data, octaveShift_); }

    // Each status byte begins a message. A channel message gets exactly the
    // data bytes its status calls for: missing ones are 0 (as the play list
    // sends them), further ones are dropped. System bytes, which a track
    // chunk cannot carry as they stand, are dropped with their data. The
    // entry ends at 0xFF or 0xF0, or after its 16 bytes.
    void Controller(int entry) {
        ControllerBytesArray bytes = ExpandController(song_.controllers, entry, channel_);
        size_t i = 0;
        while (i < bytes.size() && bytes[i] != 0xFF && bytes[i] != 0xF0) {
            uint8_t status = bytes[i++];
            uint8_t value[2] = {0, 0};
            int got = 0;
            for (; i < bytes.size() && bytes[i] < 0x80; ++i) {
                if (got < 2) value[got++] = bytes[i];
            }
            if (status < 0x80 || status >= 0xF0) continue; // data before any status, or system
            uint8_t kind = status & 0xF0;
            if (kind == ProgramChange || kind == 0xD0)
                chunk_.Event({status, value[0]});
            else
                chunk_.Event({status, value[0], value[1]});
        }
    }

    const SongDocument& song_;
    const MusicStore& store_;
    int track_;
    uint8_t channel_;
    ChunkWriter chunk_;
    int octaveShift_ = 0;
    uint8_t velocity_ = StartVelocity;
};

} // namespace

std::vector<uint8_t> MidiFileBytes(const SongDocument& song) {
    int chunks = 1;
    for (int t = 0; t < TrackCount; ++t)
        chunks += HoldsMusic(song, t);
    std::vector<uint8_t> out = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1, 0, uint8_t(chunks), 0, 48};
    // About five bytes of file for each byte of music.
    out.reserve(64 + size_t(song.store.MusicEnd()) * 5);
    WriteTempoTrack(song, out);
    for (int t = 0; t < TrackCount; ++t) {
        if (HoldsMusic(song, t)) TrackWriter(song, t, out).Write();
    }
    return out;
}

bool WriteMidiFile(const SongDocument& song, const std::string& path) {
    std::vector<uint8_t> bytes = MidiFileBytes(song);
    return ReplaceFile(path, bytes.data(), bytes.size());
}

} // namespace orv
