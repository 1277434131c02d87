/*
 * Turns the bytes of a standard MIDI file into a Score. ReadMidiScore makes one MidiReader for the
 * file; it walks the chunks in file order, and each track yields notes, marks and lyrics at
 * absolute times. Struck keys wait in queues until their release or the end of their track. Score
 * parts are built only after the last chunk, because programs, volumes and pans are gathered by
 * channel across all tracks. Broken structure fails the whole read and leaves an empty score,
 * while several kinds of dropped or altered content are counted and reported as reader notes.
 */
#include "import/midi_import.h"

#include <algorithm>
#include <array>
#include <memory>
#include <string_view>

#include "import/score_limits.h"
#include "import/score_text.h"

namespace orv {

namespace {

// Reads big-endian numbers and variable-length quantities, never past end.
class ByteReader {
  public:
    // Covers the bytes from p up to but not including end. They are not copied, so the buffer must
    // outlive the reader.
    ByteReader(const uint8_t* p, const uint8_t* end) : p_(p), end_(end) {}
    size_t Left() const { return size_t(end_ - p_); }
    bool AtEnd() const { return p_ == end_; }
    const uint8_t* Here() const { return p_; }
    bool Byte(uint8_t& b) {
        if (p_ == end_) return false;
        b = *p_++;
        return true;
    }
    void Back() { --p_; } // after a Byte(): reads that byte again
    // Takes all the bytes or none: when too few are left, the position and value stay as they
    // were. The bytes 01 E0 give 480. A value holds at most four bytes.
    bool Number(int bytes, uint32_t& value) {
        if (Left() < size_t(bytes)) return false;
        value = 0;
        for (int i = 0; i < bytes; ++i)
            value = value << 8 | *p_++;
        return true;
    }
    // Seven bits a byte, at most four bytes.
    bool Quantity(uint32_t& value) {
        // The bytes 83 60 give 3 * 128 + 96 = 480. A fourth byte that still has its high bit set
        // is a failure, so the largest result is 0x0FFFFFFF. On failure the bytes read so far stay
        // consumed.
        value = 0;
        for (int i = 0; i < 4; ++i) {
            uint8_t b;
            if (!Byte(b)) return false;
            value = value << 7 | (b & 0x7F);
            if (!(b & 0x80)) return true;
        }
        return false;
    }
    bool Skip(size_t n) {
        if (Left() < n) return false;
        p_ += n;
        return true;
    }

  private:
    const uint8_t* p_;
    const uint8_t* end_;
};

// A struck note waiting for its end. Its channel and key are not kept here, since the index of its
// queue gives them.
struct Held {
    ScoreTime start;
    int velocity;
};

// The notes of one key still sounding, the earliest first.
struct HeldQueue {
    std::vector<Held> notes;
    // Index of the earliest note still waiting; those before it have been popped. Moving it on
    // saves shifting the vector at each release.
    size_t head = 0;
    bool Empty() const { return head == notes.size(); }
    // The queue must not be empty. The note is copied out first, because taking the last one
    // clears the vector, which also keeps it from growing through a long track.
    Held Pop() {
        Held front = notes[head++];
        if (Empty()) Clear();
        return front;
    }
    void Clear() {
        notes.clear();
        head = 0;
    }
};

// The changes of one channel in the order read, from all tracks together. They are in time order
// only once Finish has sorted them.
struct ChannelState {
    std::vector<TimedValue> programs, volumes, pans;
};

// The notes one chunk plays on one channel; each becomes a score part of its own. Until AddPart
// sorts them, they stand in the order they ended.
struct ChunkPart {
    int channel;
    std::vector<ScoreNote> notes;
};

// What one track chunk holds.
struct Chunk {
    std::string name, instrument;
    std::vector<ChunkPart> parts; // by channel, in the order they first sound
    std::vector<std::pair<ScoreTime, std::string>> lyrics;
};

// Holds the state of a single read. Counters and lists are not reset, so each file needs a new
// reader.
class MidiReader {
  public:
    MidiReader(Score& score, std::string& error) : score_(score), error_(error) {}

    bool Read(const uint8_t* data, size_t size) {
        ByteReader file(data, data + size);
        uint32_t format = 0, announced = 0;
        if (!Header(file, format, announced)) return false;
        size_t found = 0;
        while (!file.AtEnd()) {
            uint32_t id, length;
            if (!file.Number(4, id) || !file.Number(4, length))
                return Fail("the file is cut short inside a chunk header");
            // Must come before body is made, or its end would lie past the buffer.
            if (length > file.Left()) {
                return Fail("chunk " + std::to_string(found + 1) + " is " + std::to_string(length) +
                            " bytes long, past the end of the file");
            }
            // A track gets a reader of its own, so its events cannot run into the next chunk. The
            // file position moves on at once, and the next header is found wherever the track
            // stops reading.
            ByteReader body(file.Here(), file.Here() + length);
            file.Skip(length);
            if (id != 0x4D54726B) continue; // not "MTrk": a chunk of another kind, skipped
            if (!Track(body, found)) return false;
            ++found;
        }
        if (found == 0) return Fail("the file holds no track");
        // More tracks than announced are accepted and read; only too few count as a file cut
        // short.
        if (found < announced) {
            return Fail("the file is cut short: " + std::to_string(announced) +
                        " tracks announced, " + std::to_string(found) + " found");
        }
        Finish(format);
        return true;
    }

  private:
    bool Fail(const std::string& message) {
        error_ = message;
        return false;
    }

    bool Header(ByteReader& file, uint32_t& format, uint32_t& announced) {
        uint32_t id = 0, length = 0, division = 0;
        if (!file.Number(4, id) || id != 0x4D546864) return Fail("not a standard MIDI file");
        if (!file.Number(4, length) || length < 6 || length > file.Left())
            return Fail("the MIDI file header is cut short");
        // The length was checked to be at least 6, so the three reads below cannot fail. Further
        // bytes of a longer header are passed over.
        ByteReader header(file.Here(), file.Here() + length);
        file.Skip(length);
        header.Number(2, format);
        header.Number(2, announced);
        header.Number(2, division);
        if (format == 2)
            return Fail("MIDI files of format 2 (independent sequences) cannot be imported");
        if (format > 2) return Fail("unknown MIDI file format " + std::to_string(format));
        if (!(division & 0x8000)) {
            if (division == 0) return Fail("the MIDI file gives 0 ticks a quarter note");
            score_.unitsPerQuarter = division;
            return true;
        }
        // SMPTE: frames a second (negative) and ticks a frame. At 120 a quarter
        // lasts half a second; 29.97 frames a second run 1000/1001 slower.
        int fps = 256 - int(division >> 8);
        // For a division of 0xE728, the high byte 231 gives 256 - 231 = 25 frames and the low byte
        // gives 40 ticks a frame.
        int perFrame = int(division & 0xFF);
        if ((fps != 24 && fps != 25 && fps != 29 && fps != 30) || perFrame == 0)
            return Fail("the MIDI file's SMPTE time division is not valid");
        // Counting two units a tick keeps half a second a whole number: 25 frames of 40 ticks make
        // 500 ticks, or 1000 units, a quarter. At 29.97 frames a tick is 2 * 1001 units and a
        // quarter 30000 times the ticks a frame.
        scale_ = fps == 29 ? 2002 : 2;
        score_.unitsPerQuarter = ScoreTime(fps == 29 ? 30000 : fps) * perFrame;
        smpte_ = true;
        return true;
    }

    bool Track(ByteReader& in, size_t index) {
        Chunk chunk;
        ScoreTime time = 0;
        // 0 means no channel message yet; a real status is at least 0x80.
        uint8_t running = 0;
        const std::string where = "track " + std::to_string(index + 1) + ": ";
        while (!in.AtEnd()) {
            uint32_t delta;
            if (!in.Quantity(delta)) return Fail(where + "a delta time is cut short or too long");
            time = AddTime(time, ScoreTime(delta) * scale_);
            uint8_t status;
            if (!in.Byte(status)) return Fail(where + "an event is cut short");
            // Running status: the byte is already the first data byte of a message with the last
            // channel status, so it is put back for ChannelMessage. After 90 3C 40, a delta and
            // then 3C 00 release key 60.
            if (status < 0x80) {
                if (running == 0) return Fail(where + "a data byte stands where a status belongs");
                status = running;
                in.Back();
            }
            if (status == 0xFF) {
                uint8_t type;
                uint32_t length;
                if (!in.Byte(type) || !in.Quantity(length) || length > in.Left())
                    return Fail(where + "a meta event runs past the end of its track");
                std::string_view body(reinterpret_cast<const char*>(in.Here()), length);
                in.Skip(length);
                // Whatever follows the end-of-track event inside the chunk is ignored.
                if (type == 0x2F) break;
                Meta(chunk, type, body, time);
            } else if (status == 0xF0 || status == 0xF7) {
                uint32_t length;
                if (!in.Quantity(length) || !in.Skip(length))
                    return Fail(where + "a system-exclusive event runs past the end of its track");
            } else if (status >= 0xF0) {
                return Fail(where + "a system message that a file cannot hold");
            } else {
                // Only channel messages set this. Meta and system-exclusive events leave it alone,
                // so a data byte after them continues the earlier status.
                running = status;
                if (!ChannelMessage(in, chunk, status, time))
                    return Fail(where + "a channel message is cut short or holds a bad data byte");
            }
        }
        // Must run before the next track, since the queues are shared and a note left over could
        // be ended by another track's release.
        EndHeldNotes(chunk, time);
        // Has to happen before the chunk is moved away. Finish uses both values to choose the
        // title.
        if (index == 0) {
            firstName_ = chunk.name;
            firstHasNotes_ = !chunk.parts.empty();
        }
        // Chunks without notes or lyrics (tempo maps, empty tracks) need no keeping.
        if (!chunk.parts.empty() || !chunk.lyrics.empty()) chunks_.push_back(std::move(chunk));
        return true;
    }

    void Meta(Chunk& chunk, uint8_t type, std::string_view body, ScoreTime time) {
        // Goes through uint8_t because char may be signed, and a byte such as 0xA1 would turn
        // negative.
        auto byte = [&](size_t i) { return static_cast<uint8_t>(body[i]); };
        switch (type) {
        case 0x51: // tempo: microseconds a quarter note
            // The bytes 07 A1 20 are 500,000 microseconds, or 120 a minute. Zero is skipped, as it
            // would divide by zero. With SMPTE time the tempo is fixed, so these events are not
            // kept.
            if (body.size() >= 3 && !smpte_ && score_.tempos.size() < MaxScoreMarks) {
                uint32_t micro = uint32_t(byte(0)) << 16 | uint32_t(byte(1)) << 8 | byte(2);
                if (micro > 0) score_.tempos.push_back({time, 60000000.0 / micro});
            }
            break;
        case 0x58: // time signature: beats, power of two of the unit
            // A body starting 06 03 means 6/8, as 1 << 3 is 8. Zero beats or a unit shorter than a
            // 64th is passed over without failing the file.
            if (body.size() >= 2 && byte(0) > 0 && byte(1) <= 6 &&
                score_.times.size() < MaxScoreMarks)
                score_.times.push_back({time, byte(0), 1 << byte(1)});
            break;
        case 0x59: // key signature: signed sharps
            if (body.size() >= 1 && score_.keys.size() < MaxScoreMarks) {
                // The byte is signed: 0xFE is -2, two flats.
                int fifths = static_cast<int8_t>(byte(0));
                if (fifths >= -7 && fifths <= 7) score_.keys.push_back({time, fifths});
            }
            break;
        // For the texts below the first one that is not empty wins: the rights once for the file,
        // the name and instrument once for each chunk.
        case 0x02:
            if (score_.rights.empty()) score_.rights = CollapseSpaces(TextAsUtf8(body));
            break;
        case 0x03:
            if (chunk.name.empty()) chunk.name = CollapseSpaces(TextAsUtf8(body));
            break;
        case 0x04:
            if (chunk.instrument.empty()) chunk.instrument = CollapseSpaces(TextAsUtf8(body));
            break;
        case 0x05:
            if (chunk.lyrics.size() < MaxScoreMarks)
                chunk.lyrics.emplace_back(time, CollapseSpaces(TextAsUtf8(body)));
            break;
        default:
            break;
        }
    }

    // Program changes and channel pressure carry one data byte, the other channel messages two.
    // The low four bits are the channel and do not matter here.
    static int DataBytes(uint8_t status) {
        uint8_t kind = status & 0xF0;
        return kind == 0xC0 || kind == 0xD0 ? 1 : 2;
    }

    bool ChannelMessage(ByteReader& in, Chunk& chunk, uint8_t status, ScoreTime time) {
        uint8_t value[2] = {0, 0};
        for (int i = 0; i < DataBytes(status); ++i) {
            // Both bytes are checked before anything is recorded. Values below 128 also keep the
            // queue index in Strike and Release within its channel.
            if (!in.Byte(value[i]) || value[i] >= 0x80) return false;
        }
        int channel = status & 0x0F;
        ChannelState& state = channels_[size_t(channel)];
        auto keep = [&](std::vector<TimedValue>& list, int value) {
            if (list.size() < MaxScoreMarks) list.push_back({time, value});
        };
        switch (status & 0xF0) {
        case 0x90:
            if (value[1] > 0) {
                Strike(channel, value[0], value[1], time);
                break;
            }
            // A note-on with velocity 0 is a release.
            [[fallthrough]];
        case 0x80:
            Release(chunk, channel, value[0], time);
            break;
        case 0xC0:
            keep(state.programs, value[0]);
            break;
        case 0xB0:
            if (value[0] == 7)
                keep(state.volumes, value[1]);
            else if (value[0] == 10)
                keep(state.pans, value[1]);
            else
                ++otherMessages_;
            break;
        default: // pitch bends and pressure
            ++otherMessages_;
            break;
        }
        return true;
    }

    // A key struck again before its release sounds twice: the first release
    // ends the earlier note.
    void Strike(int channel, int key, int velocity, ScoreTime time) {
        // One slot for each channel and key: channel 9, key 36 is 9 * 128 + 36 = 1188, which
        // EndHeldNotes splits again by / and %.
        HeldQueue& queue = held_[size_t(channel * 128 + key)];
        // A queue that emptied and is struck again gets listed twice; by the second visit
        // EndHeldNotes has already cleared it.
        if (queue.Empty()) touched_.push_back(uint16_t(channel * 128 + key));
        queue.notes.push_back({time, velocity});
    }

    void Release(Chunk& chunk, int channel, int key, ScoreTime time) {
        HeldQueue& queue = held_[size_t(channel * 128 + key)];
        if (queue.Empty()) return; // a release of a key not struck
        // Strikes at 0 and 10 with releases at 20 and 30 give notes from 0 to 20 and from 10 to
        // 30.
        AddNote(chunk, channel, key, queue.Pop(), time);
    }

    void AddNote(Chunk& chunk, int channel, int key, const Held& held, ScoreTime end) {
        if (end <= held.start) return; // struck and released at once: nothing sounds
        // The limit covers the whole file, not one track. Notes without length were turned away
        // above and do not count towards it.
        if (notes_ >= MaxScoreNotes) {
            ++notesOverLimit_;
            return;
        }
        ++notes_;
        auto part = std::find_if(chunk.parts.begin(), chunk.parts.end(),
                                 [&](const ChunkPart& p) { return p.channel == channel; });
        if (part == chunk.parts.end()) part = chunk.parts.insert(part, ChunkPart{channel, {}});
        ScoreNote note;
        note.start = held.start;
        note.length = end - held.start;
        note.key = key;
        note.velocity = held.velocity;
        part->notes.push_back(note);
    }

    // Notes still held when their track ends sound to its end.
    void EndHeldNotes(Chunk& chunk, ScoreTime end) {
        // Reads the waiting notes by index from head and clears the queue afterwards, so it is
        // empty for the next track.
        for (uint16_t slot : touched_) {
            HeldQueue& queue = held_[slot];
            for (size_t i = queue.head; i < queue.notes.size(); ++i) {
                ++neverReleased_;
                AddNote(chunk, int(slot / 128), int(slot % 128), queue.notes[i], end);
            }
            queue.Clear();
        }
        touched_.clear();
        std::sort(chunk.parts.begin(), chunk.parts.end(),
                  [](const ChunkPart& a, const ChunkPart& b) { return a.channel < b.channel; });
    }

    // The value in effect at a time: the last change at or before it.
    static int ValueAt(const std::vector<TimedValue>& changes, ScoreTime time) {
        // -1 stands for no change yet. The list must be sorted, as the loop stops at the first
        // later change. With 5 at 0 and 9 at 480, time 479 gives 5 and time 480 gives 9.
        int value = -1;
        for (const TimedValue& c : changes) {
            if (c.time > time) break;
            value = c.value;
        }
        return value;
    }

    void Finish(uint32_t format) {
        // Each track starts again at time 0, so a channel used by several tracks has its changes
        // out of order. The sort must come before AddPart looks values up, and being stable it
        // lets the last of several changes at one time win.
        for (ChannelState& state : channels_) {
            for (auto* list : {&state.programs, &state.volumes, &state.pans})
                std::stable_sort(
                    list->begin(), list->end(),
                    [](const TimedValue& a, const TimedValue& b) { return a.time < b.time; });
        }
        size_t laterControls = 0;
        // From here on chunks_ must not change, because AddPart keeps pointers to its elements.
        for (Chunk& chunk : chunks_) {
            for (ChunkPart& cp : chunk.parts)
                laterControls += AddPart(chunk, cp);
        }
        // Needs every part in place, with its notes sorted and its chunk recorded.
        AttachLyrics();
        // In the other formats, a first track with notes has its name used for its parts, not as
        // the title.
        if (format == 0 || !firstHasNotes_) score_.title = firstName_;
        auto byTime = [](const auto& a, const auto& b) { return a.time < b.time; };
        std::stable_sort(score_.tempos.begin(), score_.tempos.end(), byTime);
        std::stable_sort(score_.keys.begin(), score_.keys.end(), byTime);
        std::stable_sort(score_.times.begin(), score_.times.end(), byTime);
        if (smpte_) {
            score_.tempos = {TempoMark{0, 120}};
            score_.readerNotes.push_back("SMPTE time converted to quarter notes at a tempo of 120");
        }
        // A part holds one volume and one pan, so later changes are reported as left out together
        // with the other controllers.
        otherMessages_ += laterControls;
        if (otherMessages_ > 0) {
            score_.readerNotes.push_back(std::to_string(otherMessages_) +
                                         " controller, pitch bend and pressure messages left out");
        }
        if (neverReleased_ > 0) {
            score_.readerNotes.push_back(std::to_string(neverReleased_) +
                                         " notes never released: ended with their track");
        }
        if (notesOverLimit_ > 0) {
            score_.readerNotes.push_back(std::to_string(notesOverLimit_) +
                                         " notes beyond the most a song could hold left out");
        }
    }

    // Returns the volume and pan changes that come after the part's start.
    size_t AddPart(const Chunk& chunk, ChunkPart& cp) {
        std::stable_sort(cp.notes.begin(), cp.notes.end(),
                         [](const ScoreNote& a, const ScoreNote& b) { return a.start < b.start; });
        ScorePart part;
        part.name = !chunk.name.empty() ? chunk.name : chunk.instrument;
        part.channel = cp.channel;
        const ChannelState& state = channels_[size_t(cp.channel)];
        // A chunk part is created only when a note is about to be added, so front() exists.
        ScoreTime first = cp.notes.front().start;
        part.program = ValueAt(state.programs, first);
        part.volume = ValueAt(state.volumes, first);
        part.pan = ValueAt(state.pans, first);
        // Only real changes after the first note are kept: starting at program 5, later changes to
        // 5, 9 and 9 leave a single change to 9.
        int current = part.program;
        for (const TimedValue& change : state.programs) {
            if (change.time <= first || change.value == current) continue;
            part.programs.push_back(change);
            current = change.value;
        }
        size_t later = 0;
        for (const auto* list : {&state.volumes, &state.pans})
            later += size_t(std::count_if(list->begin(), list->end(),
                                          [&](const TimedValue& v) { return v.time > first; }));
        part.notes = std::move(cp.notes);
        score_.parts.push_back(std::move(part));
        // Grows in step with score_.parts, so the same index finds a part and its chunk.
        partChunk_.push_back(&chunk);
        return later;
    }

    // Each syllable goes on the first note its track strikes at or after it.
    void AttachLyrics() {
        for (const Chunk& chunk : chunks_) {
            if (chunk.lyrics.empty()) continue;
            std::vector<ScoreNote*> notes;
            for (size_t p = 0; p < score_.parts.size(); ++p) {
                // One track can play on several channels and so own several parts; its lyrics are
                // matched against the notes of all of them, merged by start.
                if (partChunk_[p] != &chunk) continue;
                for (ScoreNote& n : score_.parts[p].notes)
                    notes.push_back(&n);
            }
            std::stable_sort(
                notes.begin(), notes.end(),
                [](const ScoreNote* a, const ScoreNote* b) { return a->start < b->start; });
            // Only moves forward, as a track's lyrics are in time order, and no note gets two
            // syllables. Two syllables at 0 with notes at 0 and 480 go to one note each; any left
            // after the last note are dropped.
            size_t next = 0;
            for (const auto& [time, text] : chunk.lyrics) {
                while (next < notes.size() && notes[next]->start < time)
                    ++next;
                if (next == notes.size()) break;
                if (!text.empty()) notes[next++]->syllable = text;
            }
        }
    }

    Score& score_;
    std::string& error_;
    ScoreTime scale_ = 1; // units a tick
    bool smpte_ = false;
    std::vector<Chunk> chunks_;
    std::vector<const Chunk*> partChunk_;
    std::array<ChannelState, 16> channels_;
    std::array<HeldQueue, 16 * 128> held_;
    // Lets the end of a track visit only these instead of all 2048.
    std::vector<uint16_t> touched_; // the queues of held_ in use
    std::string firstName_;
    bool firstHasNotes_ = false;
    size_t notes_ = 0, notesOverLimit_ = 0, neverReleased_ = 0, otherMessages_ = 0;
};

} // namespace

// The score is emptied first, whatever it held. On failure error gets the message; on success it
// is left untouched.
bool ReadMidiScore(const uint8_t* data, size_t size, Score& score, std::string& error) {
    score = Score{};
    if (size > MaxMidiFileSize) {
        error = "the MIDI file is larger than " + std::to_string(MaxMidiFileSize >> 20) + " MiB";
        return false;
    }
    // Kept on the heap because the reader contains 2048 queues, a lot for a stack frame.
    auto reader = std::make_unique<MidiReader>(score, error);
    if (reader->Read(data, size)) return true;
    // Drops the marks and rights that were written to the score before the failure.
    score = Score{};
    return false;
}

} // namespace orv
