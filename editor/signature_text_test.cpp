/*
 * Checks typed time and key signatures against the header characters they leave behind, and the
 * text made back from them. Cases start from a new song's header, whose 4/4 and 0S must survive a
 * refusal. Numbers are stored as '0' plus the value, which is why 12 is expected as '<' and 16 as
 * '@'.
 */
#include "editor/signature_text.h"

#include <gtest/gtest.h>

#include "music/song_header.h"

namespace orv {
namespace {

SongHeader NewHeader() {
    SongHeader header;
    header.SetNewSong();
    return header;
}

// "4" and "3/" both leave the unit at 0, which is refused. The long run of nines stops growing at
// 9999, still far above 16 beats.
TEST(SignatureTextTest, TimeTextsAreTakenOrRefused) {
    struct Case {
        const char* typed;
        bool taken;
        char beats, unit; // stored characters afterwards
    } cases[] = {
        {"3/4", true, '3', '4'},         {"12/8", true, '<', '8'},   {"3/16", true, '3', '@'},
        {"16/2", true, '@', '2'},        {"6/8xyz", true, '6', '8'}, {"2/4/9", true, '2', '4'},
        {"4", false, '4', '4'},          {"5/3", false, '4', '4'},   {"0/4", false, '4', '4'},
        {"17/4", false, '4', '4'},       {"3/", false, '4', '4'},    {"/4", false, '4', '4'},
        {"a3/4", false, '4', '4'},       {"3/32", false, '4', '4'},  {"", false, '4', '4'},
        {"99999999/4", false, '4', '4'},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        SongHeader header = NewHeader();
        EXPECT_EQ(ApplyTimeSignatureText(header, c.typed), c.taken);
        EXPECT_EQ(header.bytes[SongHeader::BeatsAt], uint8_t(c.beats));
        EXPECT_EQ(header.bytes[SongHeader::BeatUnitAt], uint8_t(c.unit));
    }
}

// "2X" has a valid count but must leave 0S, so both characters have to be checked before either is
// stored.
TEST(SignatureTextTest, KeyTextsAreTakenOrRefused) {
    struct Case {
        const char* typed;
        bool taken;
        const char* stored;
    } cases[] = {
        {"2F", true, "2F"},  {"7S", true, "7S"},  {"0F", true, "0F"},
        {"8S", false, "0S"}, {"2X", false, "0S"}, {"S", false, "0S"},
        {"XS", false, "0S"}, {"2f", false, "0S"}, {"", false, "0S"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        SongHeader header = NewHeader();
        EXPECT_EQ(ApplyKeySignatureText(header, c.typed), c.taken);
        EXPECT_EQ(KeyTextOf(header), c.stored);
    }
}

// 16 and 12 are stored as characters that are not digits, so copying the stored characters into
// the text would fail here.
TEST(SignatureTextTest, StoredSignaturesShowAsTyped) {
    SongHeader header = NewHeader();
    EXPECT_EQ(TimeTextOf(header), "4/4");
    ASSERT_TRUE(ApplyTimeSignatureText(header, "3/16"));
    EXPECT_EQ(TimeTextOf(header), "3/16");
    ASSERT_TRUE(ApplyTimeSignatureText(header, "12/8"));
    EXPECT_EQ(TimeTextOf(header), "12/8");
}

} // namespace
} // namespace orv
