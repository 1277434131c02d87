/*
 * Fills a song from a text description, changing the caller's document in place. ReadSongText
 * passes each line that is neither blank nor a # line to ReadLine, which picks the work by the
 * first word. The helpers check words and convert them to the stored form, and report a bad one by
 * throwing a LineError through Fail. ReadSongText catches it, adds the line number and stops
 * there, so what earlier lines stored stays in the song. Annotation, lyrics and music lines append
 * to what is there, while the other keywords overwrite.
 */
#include "tools/song_text.h"

#include <cstring>
#include <sstream>
#include <string_view>
#include <vector>

#include "music/song_document.h"

namespace orv {

namespace {

constexpr uint8_t RestPosition = 16;  // the middle line of the treble staff
constexpr uint8_t MarkerPosition = 8; // above the treble staff
// One byte of the field is kept for the closing zero.
constexpr int MaxNameLength = NameSize - 1;

// A type of its own, so that ReadSongText catches only errors in the text; a failed allocation,
// for instance, passes through to the caller.
struct LineError {
    std::string message;
};

// Being noreturn, it lets ClefIndex end without a return value.
[[noreturn]] void Fail(const std::string& message) {
    throw LineError{message};
}

// The carriage return is in the set because getline leaves it at the end of a CRLF line.
std::string Trim(std::string_view s) {
    size_t b = s.find_first_not_of(" \t\r");
    if (b == std::string_view::npos) return {};
    size_t e = s.find_last_not_of(" \t\r");
    return std::string(s.substr(b, e - b + 1));
}

std::vector<std::string> Words(const std::string& s) {
    std::istringstream in(s);
    std::vector<std::string> words;
    for (std::string w; in >> w;)
        words.push_back(w);
    return words;
}

// std::stoi throws both on a word without digits and on overflow, and used = 0 stands for either.
// Comparing used with the length rejects trailing characters, as in 12x. The base is fixed at 10,
// so 010 is ten.
int Number(const std::string& word, int low, int high, const char* what) {
    size_t used = 0;
    int value = 0;
    try {
        value = std::stoi(word, &used, 10);
    } catch (...) {
        used = 0;
    }
    if (used == 0 || used != word.size() || value < low || value > high)
        Fail(std::string(what) + " must be a number from " + std::to_string(low) + " to " +
             std::to_string(high) + ": " + word);
    return value;
}

// The limit of two characters keeps the value within a byte. A sign still gets through std::stoi,
// so -1 is turned away by the test for negative values.
int HexByte(const std::string& word) {
    size_t used = 0;
    int value = -1;
    try {
        value = std::stoi(word, &used, 16);
    } catch (...) {
        used = 0;
    }
    if (used == 0 || used != word.size() || word.size() > 2 || value < 0)
        Fail("not a hexadecimal byte: " + word);
    return value;
}

// "NAME = VALUE": the name may hold blanks; both parts are trimmed.
std::pair<std::string, std::string> SplitAtEquals(const std::string& rest) {
    // Splitting at the last sign lets a name contain one: "A=B = 5" gives the name A=B and the
    // value 5.
    size_t eq = rest.rfind('=');
    if (eq == std::string::npos) Fail("expected \"name = value\"");
    std::string name = Trim(std::string_view(rest).substr(0, eq));
    if (name.size() > MaxNameLength)
        Fail("a name holds at most " + std::to_string(MaxNameLength) + " characters: " + name);
    return {name, Trim(std::string_view(rest).substr(eq + 1))};
}

// The text must be at most MaxNameLength long, which SplitAtEquals ensures. Clearing the whole
// field first removes a longer old name and leaves the closing zero.
void SetName(char (&name)[NameSize], const std::string& text) {
    std::memset(name, 0, NameSize);
    std::memcpy(name, text.data(), text.size());
}

// Staff position of a pitch such as C4 (middle C, position 22), F#5 or Bb3.
uint8_t PitchByte(const std::string& word) {
    static constexpr char Letters[] = "CDEFGAB";
    const char* letter = word.empty() ? nullptr : std::strchr(Letters, word[0]);
    // strchr also finds the string's closing zero, so a word starting with a zero byte needs the
    // second test.
    if (!letter || !*letter) Fail("not a pitch: " + word);
    size_t at = 1;
    uint8_t accidental = Natural;
    if (at < word.size() && (word[at] == '#' || word[at] == 'b' || word[at] == 'n')) {
        accidental = word[at] == '#' ? Sharp : word[at] == 'b' ? Flat : Natural;
        ++at;
    }
    // Exactly one octave digit must be left after the letter and the optional accidental.
    if (at + 1 != word.size() || word[at] < '0' || word[at] > '7') Fail("not a pitch: " + word);
    int octave = word[at] - '0';
    // Positions count downwards from high to low, seven to an octave. Bb3 gives 22 + 7 - 6 = 23,
    // one below middle C, and F#5 gives 22 - 7 - 3 = 12; the accidental does not move the
    // position.
    int position = 22 - 7 * (octave - 4) - int(letter - Letters);
    // C0 gives 50 and D7 gives 0, so within octaves 0 to 7 only E7 and higher fail. A position
    // that passes fits in the low six bits, and the accidental is combined with it.
    if (position < 0 || position > 55) Fail("pitch out of range: " + word);
    return static_cast<uint8_t>(position | accidental);
}

// Note value letter, then '.' dotted, '3' triplet, '~' tied to the note before.
uint8_t DurationBits(const std::string& word) {
    static constexpr char Values[] = "whqestx";
    const char* value = word.empty() ? nullptr : std::strchr(Values, word[0]);
    if (!value || !*value) Fail("not a duration: " + word);
    // The letter's place counts from 1, so w is 1, q is 3 and x is 7; reordering Values would
    // change the stored durations.
    uint8_t bits = static_cast<uint8_t>(value - Values + 1);
    for (char c : word.substr(1)) {
        uint8_t flag = c == '.' ? DotFlag : c == '3' ? TripletFlag : c == '~' ? TieFlag : 0;
        // Each flag may appear once, in any order: q.~ equals q~. but q.. is an error.
        if (flag == 0 || (bits & flag)) Fail("not a duration: " + word);
        bits |= flag;
    }
    return bits;
}

// The two bytes InsertEvent takes. For notes, data holds the pitch; for markers it holds a staff
// position or, for tempo= and hex=, the value itself.
struct Event {
    uint8_t code;
    uint8_t data;
};

// A marker token, or false when the word is not one.
bool Marker(const std::string& word, Event& event) {
    // The place in this table is the level stored in the event, so mf becomes 4.
    static constexpr const char* Volumes[] = {"ppp", "pp", "p", "mp", "mf", "f", "ff", "fff"};
    for (int level = 0; level < 8; ++level) {
        if (word == Volumes[level]) {
            event = {uint8_t(VolumeEvent | level), MarkerPosition};
            return true;
        }
    }
    if (word == "8va" || word == "loco") {
        event = {word == "8va" ? OctaveEvent : LocoEvent, MarkerPosition};
        return true;
    }
    size_t eq = word.find('=');
    // A word that is no marker returns false and is then tried as a pitch, whereas a known key
    // with a bad value throws.
    if (eq == std::string::npos) return false;
    std::string key = word.substr(0, eq), value = word.substr(eq + 1);
    if (key == "tempo") {
        int tempo = Number(value, 20, 255, "a tempo");
        // The event stores 4000 / tempo as an integer: 90 becomes 44. The lower bound keeps it
        // within a byte, since 20 gives 200 but 15 would give 266. Close tempos can share a byte,
        // as 240 and 250 both give 16.
        event = {TempoEvent, uint8_t(4000 / tempo)};
    } else if (key == "inst" || key == "ctrl") {
        int entry = Number(value, 1, 16, "a table entry");
        // Entries are numbered from 1 in the text and from 0 in the event, so 16 is stored as 15
        // and fits in four bits.
        event = {uint8_t((key == "inst" ? InstrumentEvent : ControllerEvent) | (entry - 1)),
                 MarkerPosition};
    } else if (key == "hex") {
        event = {HexMarkEvent, uint8_t(HexByte(value))};
    } else {
        return false;
    }
    return true;
}

// The whole line is converted before ReadLine stores any of it, so a bad word keeps the line's
// other events out of the song too.
std::vector<Event> MusicEvents(const std::vector<std::string>& words, size_t from) {
    std::vector<Event> events;
    for (size_t i = from; i < words.size(); ++i) {
        Event marker{};
        if (Marker(words[i], marker)) {
            events.push_back(marker);
            continue;
        }
        if (i + 1 >= words.size()) Fail("a duration must follow " + words[i]);
        const std::string& duration = words[i + 1];
        if (words[i] == "r")
            events.push_back({uint8_t(DurationBits(duration) | RestFlag), RestPosition});
        else
            events.push_back({DurationBits(duration), PitchByte(words[i])});
        // Skips the duration just used; the loop's own step passes the pitch or rest.
        ++i;
    }
    return events;
}

// The index goes straight into the track's Clef, so the order of these names is part of the stored
// format.
int ClefIndex(const std::string& name) {
    static constexpr const char* Clefs[] = {"grand", "treble", "bass", "percussion",
                                            "alto",  "tenor",  "none"};
    for (int i = 0; i < 7; ++i) {
        if (name == Clefs[i]) return i;
    }
    Fail("unknown clef: " + name);
}

void ReadTrack(const std::vector<std::string>& w, SongDocument& song) {
    // The keyword and the track number make two words and each setting adds two, so an odd count
    // means a key without its value. "track 2" alone passes and changes nothing.
    if (w.size() < 2 || w.size() % 2 != 0) Fail("expected: track N key value ...");
    TrackConfig& c = song.trackConfig[Number(w[1], 1, 8, "a track") - 1];
    // Settings are stored as they are read, so those before a bad one remain. Only the channel is
    // shifted: 10 is stored as 9.
    for (size_t i = 2; i < w.size(); i += 2) {
        const std::string& key = w[i];
        const std::string& value = w[i + 1];
        if (key == "clef")
            c.Clef = int16_t(ClefIndex(value));
        else if (key == "channel")
            c.channel = int16_t(Number(value, 1, 16, "a channel") - 1);
        else if (key == "program")
            c.program = int16_t(Number(value, 0, 127, "a program"));
        else if (key == "volume")
            c.volume = int16_t(Number(value, 0, 127, "a volume"));
        else if (key == "pan")
            c.pan = int16_t(Number(value, 0, 127, "a pan"));
        else if (key == "transpose")
            c.transpose = int16_t(Number(value, -127, 127, "a transpose"));
        else
            Fail("unknown track setting: " + key);
    }
}

void ReadTime(const std::vector<std::string>& w, SongDocument& song) {
    // A wrong word count is treated like a missing slash, so both give the same message. An empty
    // side, as in "6/", fails in Number.
    size_t slash = w.size() == 2 ? w[1].find('/') : std::string::npos;
    if (slash == std::string::npos) Fail("expected: time BEATS/UNIT");
    int beats = Number(w[1].substr(0, slash), 1, 16, "the beats");
    int unit = Number(w[1].substr(slash + 1), 1, 16, "the unit");
    if (unit != 1 && unit != 2 && unit != 4 && unit != 8 && unit != 16)
        Fail("the unit must be 1, 2, 4, 8 or 16");
    song.header.SetTime(beats, unit);
}

// The separator goes only between texts, so an empty line added to an empty text leaves it empty.
// The closing zero is copied too: a text of exactly capacity characters puts it at text[capacity],
// so the buffer needs one byte more than capacity.
void AppendText(char* text, size_t capacity, const std::string& line, const char* separator) {
    size_t length = std::strlen(text);
    std::string added = (length > 0 ? separator : "") + line;
    if (length + added.size() > capacity) Fail("text too long");
    std::memcpy(text + length, added.c_str(), added.size() + 1);
}

// The line must hold at least one word, because w[0] is read unchecked; ReadSongText skips the
// blank ones.
void ReadLine(const std::string& line, SongDocument& song) {
    std::vector<std::string> w = Words(line);
    const std::string& keyword = w[0];
    // The rest is cut from the line itself, not joined from the words, so that blanks inside
    // names, annotation and lyrics survive.
    std::string rest = Trim(std::string_view(line).substr(line.find(keyword) + keyword.size()));
    if (keyword == "time") {
        ReadTime(w, song);
    } else if (keyword == "key") {
        if (w.size() != 2) Fail("expected: key N");
        song.header.SetKey(Number(w[1], -7, 7, "a key"));
    } else if (keyword == "tempo") {
        if (w.size() != 2) Fail("expected: tempo N");
        song.SongTempo = int16_t(Number(w[1], 1, 32767, "a tempo"));
    } else if (keyword == "velocities") {
        if (w.size() != 9) Fail("expected eight velocities");
        for (int i = 0; i < 8; ++i)
            song.velocities.level[i] = uint8_t(Number(w[i + 1], 0, 127, "a velocity"));
    } else if (keyword == "track") {
        ReadTrack(w, song);
    } else if (keyword == "instrument" || keyword == "controller") {
        if (w.size() < 2) Fail("expected: " + keyword + " N name = value");
        int k = Number(w[1], 1, 16, "a table entry") - 1;
        // The rest begins with the entry number, so dropping that word's length turns "1 Piano =
        // 0" into "Piano = 0".
        auto [name, value] = SplitAtEquals(Trim(std::string_view(rest).substr(w[1].size())));
        if (keyword == "instrument") {
            SetName(song.instruments.entry[k].name, name);
            song.instruments.entry[k].patch = uint8_t(Number(value, 0, 127, "a program"));
        } else {
            std::vector<std::string> hex = Words(value);
            // Leaves room for the 0xFF that follows the last byte.
            if (hex.size() > 15) Fail("at most 15 message bytes");
            ControllerEntry& entry = song.controllers.entry[k];
            SetName(entry.name, name);
            std::memset(entry.messages, 0, sizeof entry.messages);
            for (size_t i = 0; i < hex.size(); ++i)
                entry.messages[i] = uint8_t(HexByte(hex[i]));
            // B0 40 7F puts it at index 3, an empty value at index 0 and fifteen bytes at index
            // 15.
            entry.messages[hex.size()] = 0xFF;
        }
    } else if (keyword == "annotation") {
        AppendText(song.store.AnnotationText, AnnotationCapacity, rest, "\r\n");
    } else if (keyword == "lyrics") {
        AppendText(song.lyrics.text.get(), LyricsCapacity, rest, " ");
    } else if (keyword == "music") {
        if (w.size() < 2) Fail("expected: music TRACK events ...");
        int track = Number(w[1], 1, 8, "a track") - 1;
        for (Event e : MusicEvents(w, 2)) {
            // The length is asked again for each event, so each goes behind the one before. When
            // the store is full, the events already inserted stay.
            if (!song.store.InsertEvent(track, song.store.TrackLength(track), e.code, e.data))
                Fail("the music is full");
        }
    } else {
        Fail("unknown keyword: " + keyword);
    }
}

} // namespace

bool ReadSongText(std::istream& in, SongDocument& song, std::string& error) {
    int number = 0;
    for (std::string line; std::getline(in, line);) {
        // Skipped lines count too, so the number in an error matches the line in the file.
        ++number;
        std::string trimmed = Trim(line);
        if (trimmed.empty() || trimmed[0] == '#') continue;
        try {
            ReadLine(trimmed, song);
        } catch (const LineError& e) {
            error = "line " + std::to_string(number) + ": " + e.message;
            return false;
        }
    }
    return true;
}

} // namespace orv
