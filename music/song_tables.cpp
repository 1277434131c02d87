/*
 * Reads, writes and converts entries of the instrument and controller tables passed in, keeping no
 * state of its own. The table getters and setters check the entry number with IsTableEntry before
 * they index. The row functions cut and parse the dialog's text and then store it through those
 * same setters, while the Format functions turn stored values back into text. A controller's
 * messages are a fixed array in which 0xFF marks the end, and the parser leaves room for that
 * mark.
 */
#include "music/song_tables.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "music/parse_decimal.h"

namespace orv {

namespace {

constexpr uint8_t MessagesEnd = 0xFF;
constexpr int MaxControllerBytes = 15; // room is left for the closing 0xFF
// Longer text is cut, so "1234" is read as 123.
constexpr size_t PatchFieldLength = 3;

// Taking the array by reference keeps its length in the type, so a plain pointer does not compile
// here.
std::string BoundedName(const char (&name)[NameSize]) {
    return std::string(name, strnlen(name, NameSize));
}

// The text must not point into name itself, because the field is cleared before the copy.
void StoreName(char (&name)[NameSize], std::string_view text) {
    // Only the text itself is copied: reading a fixed 16 bytes from a shorter
    // string would read past its end.
    std::memset(name, 0, NameSize);
    // With 16 or more characters the field is full and has no closing NUL, so readers must bound
    // it.
    std::memcpy(name, text.data(), std::min<size_t>(text.size(), NameSize));
}

// Value of one character of a controller byte pair; -1 ends the list.
int HexDigitValue(char c) {
    // Compared as unsigned so that bytes from 0x80 up do not pass for negative values below '0';
    // they reach the -1 instead.
    if (static_cast<unsigned char>(c) < '0') return 0;
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

char Upper(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

} // namespace

bool IsTableEntry(int k) {
    return k >= 0 && k < TableEntries;
}

// Looks at one character only, so the name needs no NUL but must not be null.
bool IsEntryUsed(const char* name) {
    return name[0] != '\0' && name[0] != ' ';
}
bool IsEntryUsed(const InstrumentEntry& entry) {
    return IsEntryUsed(entry.name);
}
bool IsEntryUsed(const ControllerEntry& entry) {
    return IsEntryUsed(entry.name);
}

std::string InstrumentName(const InstrumentTable& table, int k) {
    return IsTableEntry(k) ? BoundedName(table.entry[k].name) : std::string();
}

uint8_t InstrumentPatch(const InstrumentTable& table, int k) {
    return IsTableEntry(k) ? table.entry[k].patch : 255;
}

bool SetInstrumentName(InstrumentTable& table, int k, std::string_view text) {
    if (!IsTableEntry(k)) return false;
    StoreName(table.entry[k].name, text);
    return true;
}

bool SetInstrumentPatch(InstrumentTable& table, int k, uint8_t patch) {
    if (!IsTableEntry(k)) return false;
    table.entry[k].patch = patch;
    return true;
}

std::string ControllerName(const ControllerTable& table, int k) {
    return IsTableEntry(k) ? BoundedName(table.entry[k].name) : std::string();
}

ControllerBytesArray ControllerBytes(const ControllerTable& table, int k) {
    ControllerBytesArray bytes{};
    // An entry number outside the table yields this 0xFF and zeros; a valid one overwrites all 16
    // bytes.
    bytes[0] = MessagesEnd;
    if (IsTableEntry(k)) std::memcpy(bytes.data(), table.entry[k].messages, bytes.size());
    return bytes;
}

bool SetControllerName(ControllerTable& table, int k, std::string_view text) {
    if (!IsTableEntry(k)) return false;
    StoreName(table.entry[k].name, text);
    return true;
}

bool SetControllerBytes(ControllerTable& table, int k, const ControllerBytesArray& bytes) {
    if (!IsTableEntry(k)) return false;
    std::memcpy(table.entry[k].messages, bytes.data(), bytes.size());
    return true;
}

ControllerBytesArray ExpandController(const ControllerTable& table, int k, int channel) {
    ControllerBytesArray bytes = ControllerBytes(table, k);
    for (uint8_t& b : bytes) {
        // The old channel is masked out first: 0xB5 with channel 0 becomes 0xB0, with channel 3
        // 0xB3. Only the low four bits of channel count.
        if (b >= 0x80 && b < 0xF0) b = static_cast<uint8_t>((b & 0xF0) | (channel & 0x0F));
    }
    return bytes;
}

std::string FormatPatchText(uint8_t patch) {
    if (patch >= 128) return std::string();
    char text[8];
    std::snprintf(text, sizeof text, "%d  ", patch);
    return text;
}

uint8_t ParsePatchText(std::string_view text, bool patchesStartAt1) {
    int number = ParseDecimal(text.substr(0, PatchFieldLength));
    // Zero is not lowered, as 0 - 1 would give 255, the unset value. "257" becomes 256, whose low
    // 8 bits are 0.
    if (patchesStartAt1 && (number & 0xFF) != 0) number -= 1;
    return static_cast<uint8_t>(number & 0xFF);
}

void StoreInstrumentRow(InstrumentTable& table, int k, std::string_view name, std::string_view pgm,
                        bool patchesStartAt1) {
    // Fifteen characters leave at least one NUL in the 16-byte field. An entry number outside the
    // table is ignored by both setters.
    SetInstrumentName(table, k, name.substr(0, NameFieldLength));
    SetInstrumentPatch(table, k, ParsePatchText(pgm, patchesStartAt1));
}

std::string FormatControllerText(const ControllerBytesArray& bytes) {
    std::string text;
    for (uint8_t b : bytes) {
        if (b == MessagesEnd) break;
        // Exactly two digits, a space and the NUL.
        char pair[4];
        std::snprintf(pair, sizeof pair, "%02x ", b);
        text += pair;
    }
    if (!text.empty()) text += ' ';
    return text;
}

ControllerBytesArray ParseControllerText(std::string_view text) {
    text = text.substr(0, ControllerTextLength);
    ControllerBytesArray bytes{};
    int count = 0;
    size_t i = 0;
    // Stopping at 15 bytes keeps count a valid index for the 0xFF written after the loop.
    while (i < text.size() && count < MaxControllerBytes) {
        if (text[i] == ' ') {
            ++i;
            continue;
        }
        // A pair cut by the end of the text reads the missing character as
        // the terminating NUL, which counts as 0.
        int high = HexDigitValue(Upper(text[i]));
        int low = HexDigitValue(i + 1 < text.size() ? Upper(text[i + 1]) : '\0');
        // Checked before storing, so a bad pair leaves no half byte behind: "b0 0g 64" gives only
        // 0xB0.
        if (high < 0 || low < 0) break;
        bytes[count++] = static_cast<uint8_t>(high * 16 + low);
        // This may step past the end of the text, which the loop condition catches. In "b007" the
        // next pair starts at the '7' and reads as 0x70.
        i += 3;
    }
    bytes[count] = MessagesEnd;
    return bytes;
}

void StoreControllerRow(ControllerTable& table, int k, std::string_view name,
                        std::string_view value) {
    SetControllerName(table, k, name.substr(0, NameFieldLength));
    SetControllerBytes(table, k, ParseControllerText(value));
}

} // namespace orv
