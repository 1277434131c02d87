/*
 * Tests the table accessors and the text conversions of the two dialogs. Small tables are filled
 * through the setters or row functions and read back through the getters, so most checks cover
 * both directions. The conversion rules are laid out as lists of cases, each pairing an input with
 * the exact bytes or text expected. Controller arrays are compared over all 16 bytes, including
 * those after the 0xFF.
 */
#include "music/song_tables.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "music/song_document.h"

namespace orv {
namespace {

// The bytes after the list stay zero, as in the arrays ParseControllerText returns, so whole
// arrays can be compared. The list must hold at most 16 values, since the copy does not check.
ControllerBytesArray Bytes(std::initializer_list<uint8_t> list) {
    ControllerBytesArray bytes{};
    std::copy(list.begin(), list.end(), bytes.begin());
    return bytes;
}

TEST(SongTables, NewTablesAreUnusedAndUnset) {
    SongDocument song;
    for (int k = 0; k < TableEntries; ++k) {
        EXPECT_FALSE(IsEntryUsed(song.instruments.entry[k]));
        EXPECT_FALSE(IsEntryUsed(song.controllers.entry[k]));
        EXPECT_EQ(InstrumentName(song.instruments, k), "");
        // 255 is the unset patch, not 0, which is a valid patch number.
        EXPECT_EQ(InstrumentPatch(song.instruments, k), 255);
        EXPECT_EQ(ControllerBytes(song.controllers, k)[0], 0xFF);
    }
}

TEST(SongTables, EntryIsUsedByItsFirstNameCharacter) {
    EXPECT_TRUE(IsEntryUsed("Piano"));
    // A leading space makes the entry unused whatever follows it.
    EXPECT_FALSE(IsEntryUsed(" Piano"));
    EXPECT_FALSE(IsEntryUsed(""));
}

TEST(SongTables, NamesAreBoundedAtSixteenCharacters) {
    InstrumentTable table;
    // A name loaded from a file may fill all 16 bytes without a NUL; the
    // patch byte right after it must not leak into the name.
    std::memcpy(table.entry[3].name, "ABCDEFGHIJKLMNOP", 16);
    // A printable value, so a read that ran on into the patch would show as a seventeenth
    // character.
    table.entry[3].patch = 'Q';
    EXPECT_EQ(InstrumentName(table, 3), "ABCDEFGHIJKLMNOP");

    // A longer text is cut at 16; a shorter one clears what the old name left.
    EXPECT_TRUE(SetInstrumentName(table, 3, "Strings"));
    EXPECT_EQ(InstrumentName(table, 3), "Strings");
    // Index 7 would be NUL with a mere terminator. Index 8 held the 'I' of the old name, so this
    // proves that the rest of the field was cleared.
    EXPECT_EQ(table.entry[3].name[8], '\0');
    EXPECT_TRUE(SetInstrumentName(table, 3, "An instrument name too long"));
    EXPECT_EQ(InstrumentName(table, 3), "An instrument na");

    ControllerTable controllers;
    // 15 is the highest valid entry number.
    EXPECT_TRUE(SetControllerName(controllers, 15, "Sustain"));
    EXPECT_EQ(ControllerName(controllers, 15), "Sustain");
}

TEST(SongTables, EntryNumbersOutsideTheTableFailWithoutEffect) {
    SongDocument song;
    InstrumentTable before = song.instruments;
    // The nearest numbers on either side of the valid range 0 to 15.
    for (int k : {-1, 16}) {
        EXPECT_FALSE(SetInstrumentName(song.instruments, k, "X"));
        EXPECT_FALSE(SetInstrumentPatch(song.instruments, k, 5));
        EXPECT_FALSE(SetControllerName(song.controllers, k, "X"));
        EXPECT_FALSE(SetControllerBytes(song.controllers, k, Bytes({0xB0, 0xFF})));
        EXPECT_EQ(InstrumentName(song.instruments, k), "");
        EXPECT_EQ(InstrumentPatch(song.instruments, k), 255);
        EXPECT_EQ(ControllerBytes(song.controllers, k)[0], 0xFF);
    }
    // Comparing the whole table also catches a write that landed in some other entry.
    EXPECT_EQ(std::memcmp(&before, &song.instruments, sizeof before), 0);
}

TEST(SongTables, ExpandControllerPutsTheChannelIntoStatusBytes) {
    // The cases cover a channel put into a status byte, a message starting with 0xF0 that stays as
    // it is, old channels replaced (0xB5 and 0xEF become 0xB0 and 0xE0), and the highest channel,
    // 15.
    struct Case {
        ControllerBytesArray stored;
        int channel;
        ControllerBytesArray expanded;
    } cases[] = {
        {Bytes({0xB0, 0x07, 0x64, 0xFF}), 3, Bytes({0xB3, 0x07, 0x64, 0xFF})},
        {Bytes({0xF0, 0x7E, 0xFF}), 3, Bytes({0xF0, 0x7E, 0xFF})},
        {Bytes({0xB5, 0x40, 0x00, 0xEF, 0x00, 0x40, 0xFF}), 0,
         Bytes({0xB0, 0x40, 0x00, 0xE0, 0x00, 0x40, 0xFF})},
        {Bytes({0x80, 0x90, 0xC0, 0xFF}), 15, Bytes({0x8F, 0x9F, 0xCF, 0xFF})},
    };
    for (const Case& c : cases) {
        ControllerTable table;
        SetControllerBytes(table, 4, c.stored);
        EXPECT_EQ(ExpandController(table, 4, c.channel), c.expanded);
        EXPECT_EQ(ControllerBytes(table, 4), c.stored) << "the stored entry is not changed";
    }
}

TEST(SongTables, PatchTextRoundTrip) {
    // The unusual rows follow from the order of steps: cut to 3 characters, parse, lower by one,
    // keep 8 bits. "256" has low bits 0 and is not lowered, so it gives 0; "257" is lowered to 256
    // and gives 0 as well. "200" is stored as it is but shown as empty, because only patches below
    // 128 have a text.
    struct Case {
        const char* typed;
        bool startAt1;
        uint8_t stored;
        const char* shown;
    } cases[] = {
        {"25", true, 24, "24  "},    {"25", false, 25, "25  "},     {"1", true, 0, "0  "},
        {"0", true, 0, "0  "},       {"", false, 0, "0  "},         {"", true, 0, "0  "},
        {"127", true, 126, "126  "}, {"200", false, 200, ""},       {"256", true, 0, "0  "},
        {"257", true, 0, "0  "},     {"1234", false, 123, "123  "}, {"x5", false, 0, "0  "},
        {"12  ", false, 12, "12  "},
    };
    for (const Case& c : cases) {
        InstrumentTable table;
        StoreInstrumentRow(table, 7, "Flute", c.typed, c.startAt1);
        EXPECT_EQ(InstrumentPatch(table, 7), c.stored) << c.typed << " " << c.startAt1;
        // The shown text comes from the stored patch, so it can differ from what was typed: "25"
        // with numbering from 1 shows "24  ".
        EXPECT_EQ(FormatPatchText(InstrumentPatch(table, 7)), c.shown) << c.typed;
    }
    EXPECT_EQ(FormatPatchText(255), "");
}

TEST(SongTables, DialogRowsCutNamesToFifteenCharacters) {
    InstrumentTable instruments;
    StoreInstrumentRow(instruments, 0, "Acoustic Grand Piano", "1", true);
    // The cut falls right after the second space, which is kept: names are not trimmed.
    EXPECT_EQ(InstrumentName(instruments, 0), "Acoustic Grand ");
    ControllerTable controllers;
    StoreControllerRow(controllers, 9, "Modulation wheel", "b0 01 40");
    EXPECT_EQ(ControllerName(controllers, 9), "Modulation whee");
    EXPECT_EQ(ControllerBytes(controllers, 9), Bytes({0xB0, 0x01, 0x40, 0xFF}));
}

TEST(SongTables, ControllerTextParse) {
    // In the last case the 63 characters are first cut to 47, which still holds 16 pairs: b0 and
    // fifteen times 11. The limit of 15 bytes then drops the last pair, leaving b0, fourteen times
    // 11 and the 0xFF.
    struct Case {
        std::string text;
        ControllerBytesArray bytes;
    } cases[] = {
        {"b0 07 64", Bytes({0xB0, 0x07, 0x64, 0xFF})},
        {"c0 05", Bytes({0xC0, 0x05, 0xFF})},
        {"b0,07,64", Bytes({0xB0, 0x07, 0x64, 0xFF})}, // the separator is not examined
        {"", Bytes({0xFF})},
        {"   B0 07 64  ", Bytes({0xB0, 0x07, 0x64, 0xFF})},
        {"b0 0g 64", Bytes({0xB0, 0xFF})}, // a bad pair ends the list
        {"zz 07", Bytes({0xFF})},
        {"b0 .7", Bytes({0xB0, 0x07, 0xFF})},       // below '0' counts as 0
        {"b", Bytes({0xB0, 0xFF})},                 // a cut pair reads the end as 0
        {"b007", Bytes({0xB0, 0x70, 0xFF})},        // the third character is never read
        {std::string("b0 ") + std::string(60, '1'), // only 15 of the 16 pairs are taken
         Bytes({0xB0, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11,
                0x11, 0xFF})},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseControllerText(c.text), c.bytes) << '"' << c.text << '"';
}

TEST(SongTables, ControllerTextFormat) {
    EXPECT_EQ(FormatControllerText(Bytes({0xB0, 0x07, 0x64, 0xFF})), "b0 07 64  ");
    EXPECT_EQ(FormatControllerText(Bytes({0xFF})), "");
    // Sixteen bytes with no end marker (a file can hold that) all show.
    ControllerBytesArray full;
    full.fill(0x0A);
    // Three characters for each of the 16 bytes and one more space at the end, 49 in all.
    EXPECT_EQ(FormatControllerText(full).size(), 16u * 3 + 1);
    // What is shown reads back as the same bytes.
    ControllerBytesArray bytes = Bytes({0x90, 0x3C, 0x7F, 0x80, 0x3C, 0x00, 0xFF});
    // This holds for up to 15 bytes before the 0xFF: their text is 15 * 3 + 1 = 46 characters,
    // within the 47 that are read.
    EXPECT_EQ(ParseControllerText(FormatControllerText(bytes)), bytes);
}

TEST(SongTables, ControllerDialogRowsLeaveHiddenEntriesAlone) {
    SongDocument song;
    SetControllerName(song.controllers, 12, "From a file");
    SetControllerBytes(song.controllers, 12, Bytes({0xB0, 0x5B, 0x20, 0xFF}));
    // Acts like OK on an unchanged dialog: each visible row is written back from its own text.
    // Entry 12 lies beyond the 10 rows and must come through untouched.
    for (int k = 0; k < ControllerDialogRows; ++k)
        StoreControllerRow(song.controllers, k, ControllerName(song.controllers, k),
                           FormatControllerText(ControllerBytes(song.controllers, k)));
    EXPECT_EQ(ControllerName(song.controllers, 12), "From a file");
    EXPECT_EQ(ControllerBytes(song.controllers, 12), Bytes({0xB0, 0x5B, 0x20, 0xFF}));
}

} // namespace
} // namespace orv
