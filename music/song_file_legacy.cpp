/*
 * Converts the records of older music files into the controller and instrument tables. Controller
 * records keep their MIDI bytes as hexadecimal text in two fields, which are joined, put in upper
 * case and parsed into a run ended by 0xFF. Instrument records hold a decimal patch counted from
 * 1, which becomes a byte counted from 0.
 */
#include "music/song_file_legacy.h"

#include <cstring>

#include "music/parse_decimal.h"
#include "music/song_header.h"
#include "music/song_records.h"

namespace orv {

namespace {

constexpr int EvntRecordSize = 56;
constexpr int EvntRecords = 4;
constexpr int EvntNameLength = 8;
constexpr int MaxMessageBytes = 15;
constexpr int LegacyNameLength = 7;

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    // 'A' is 65 and '7' is 55, so 'A' gives 10 and 'F' gives 15.
    if (c >= 'A' && c <= 'F') return c - '7';
    return -1;
}

// Copies at most length characters of a name that may lack its NUL.
void CopyName(char (&name)[NameSize], const uint8_t* from, int length) {
    // The lengths copied, 8 and 7, are below NameSize, so the zeros leave an end after the name.
    std::memset(name, 0, NameSize);
    for (int i = 0; i < length && from[i] != 0; ++i)
        name[i] = static_cast<char>(from[i]);
}

} // namespace

void ParseHexMessages(std::string_view text, uint8_t (&messages)[16]) {
    std::memset(messages, 0, sizeof messages);
    int count = 0;
    size_t i = 0;
    while (count < MaxMessageBytes && i < text.size()) {
        if (text[i] == ' ') {
            ++i;
            continue;
        }
        int high = HexValue(text[i]);
        // A lone last digit gives -1 here and ends the text like a bad character.
        int low = i + 1 < text.size() ? HexValue(text[i + 1]) : -1;
        if (high < 0 || low < 0) break;
        messages[count++] = static_cast<uint8_t>(high << 4 | low);
        i += 2;
    }
    // count is at most 15, so the end mark fits in the 16 bytes.
    messages[count] = 0xFF;
}

void ConvertEvntRecords(const uint8_t* records, ControllerTable& table) {
    for (int r = 0; r < EvntRecords; ++r) {
        const uint8_t* record = records + r * EvntRecordSize;
        ControllerEntry& entry = table.entry[r];
        CopyName(entry.name, record, EvntNameLength);
        // The messages are split over bytes 11-24 and 26-53.
        char hex[42];
        std::memcpy(hex, record + 11, 14);
        std::memcpy(hex + 14, record + 26, 28);
        for (char& c : hex) {
            if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        }
        ParseHexMessages(std::string_view(hex, sizeof hex), entry.messages);
    }
}

void ConvertHeaderInstruments(const SongHeader& header, InstrumentTable& table) {
    for (int k = 0; k < TableEntries; ++k) {
        const uint8_t* record = header.bytes.data() + SongHeader::LegacyInstrumentsAt +
                                k * SongHeader::LegacyInstrumentSize;
        InstrumentEntry& entry = table.entry[k];
        CopyName(entry.name, record + 4, LegacyNameLength);
        int number = ParseDecimal(std::string_view(reinterpret_cast<const char*>(record), 4));
        // "128" becomes 127, while "0", an empty text or "256" fall back to patch 0.
        entry.patch = number >= 1 && number <= 255 ? static_cast<uint8_t>(number - 1) : 0;
    }
}

} // namespace orv
