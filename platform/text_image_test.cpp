/*
 * Feeds short literal pictures to the parsers and compares the pixels, or a fragment of the
 * message when the input is bad. Tables of cases pair each malformed text with the failure it
 * should hit first. Further tests cut good pictures short at successive lengths, go through a real
 * file, and access a bitmap beyond its edges.
 */
#include "platform/text_image.h"

#include <cstdio>
#include <fstream>

#include <gtest/gtest.h>

namespace orv::platform {
namespace {

constexpr Colour Red{255, 0, 0};

// The smallest picture that uses the main features: comments between the strings, a space as a
// colour key, None, and both 3-digit and 6-digit colours.
const char* const SmallXpm = R"(/* XPM */
static const char *small[] = {
/* columns rows colours chars-per-pixel */
"3 2 3 1",
"  c None",
". c #000000",
"r c #F00",
/* pixels */
". r",
"r .",
};
)";

// Draws the ink as text, with a line for each row, so that a failed comparison shows both
// pictures.
std::string Rows(const Bitmap& b) {
    std::string out;
    for (int y = 0; y < b.Height(); ++y) {
        for (int x = 0; x < b.Width(); ++x)
            out += b.Ink(x, y) ? '#' : '.';
        out += '\n';
    }
    return out;
}

TEST(TextImageTest, PlainPbmWithCommentsAndFreeWhitespace) {
    std::string error;
    // The sides stand on separate lines with comments around them, and the third row is split over
    // two lines; only the order of the digits counts.
    auto b = ParsePbm("P1\n# a note head\n4 # width\n3\n0110\n1 1 1 1\n01\n10\n", &error);
    ASSERT_TRUE(b) << error;
    EXPECT_TRUE(b->IsMono());
    EXPECT_EQ(Rows(*b), ".##.\n####\n.##.\n");
}

TEST(TextImageTest, PbmRowsNeedNoSeparators) {
    // Digits 1001 at a width of 2 fall into the rows 10 and 01.
    auto b = ParsePbm("P1 2 2 1001");
    ASSERT_TRUE(b);
    EXPECT_EQ(Rows(*b), "#.\n.#\n");
}

TEST(TextImageTest, BadPbmFailsWithAMessage) {
    struct Case {
        const char* text;
        const char* message;
    };
    // Each text is sound up to the fault it is meant to show, since parsing stops at the first
    // one. The 20-digit width would overflow an integer if the reader did not cap it.
    const Case cases[] = {
        {"", "does not start"},
        {"P4\n2 2\n\x03\x00", "raw PBM"},
        {"P12 2 0000", "does not start"},
        {"P1\n", "no width"},
        {"P1\n2\n", "no height"},
        {"P1\n2x 2\n0000", "bad width"},
        {"P1\n0 2\n", "no pixels"},
        {"P1\n5000 1\n0", "larger than"},
        {"P1\n99999999999999999999 1\n0", "larger than"},
        {"P1\n2 2\n010", "truncated after 3 of 4"},
        {"P1\n2 2\n01201", "unexpected '2'"},
        {"P1\n2 2\n01 # c\n01", "unexpected '#'"},
        {"P1\n2 2\n0101 1", "more than 4"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(ParsePbm(c.text, &error)) << c.text;
        // Only a fragment is compared, and the full message is printed when it is missing.
        EXPECT_NE(error.find(c.message), std::string::npos) << c.text << " gave: " << error;
    }
}

TEST(TextImageTest, XpmColourTableAndPixels) {
    std::string error;
    auto b = ParseXpm(SmallXpm, &error);
    ASSERT_TRUE(b) << error;
    EXPECT_FALSE(b->IsMono());
    ASSERT_EQ(b->Width(), 3);
    ASSERT_EQ(b->Height(), 2);
    // The first row is ". r", so the middle pixel is the space key, which stands for None.
    EXPECT_EQ(b->Pixel(0, 0), Black);
    EXPECT_EQ(b->Pixel(1, 0), White); // None reads as paper
    EXPECT_EQ(b->Pixel(2, 0), Red);
    EXPECT_EQ(b->Pixel(0, 1), Red);
    EXPECT_EQ(b->Pixel(2, 1), Black);
}

TEST(TextImageTest, XpmColourForms) {
    struct Case {
        const char* colour;
        Colour expected;
    };
    // The expected values follow the scaling to 8 bits: in #f80 the digit 8 becomes 8 * 17 = 136,
    // and 8000 out of FFFF becomes 128. The last case checks that a symbolic name ahead of the
    // colour is passed over.
    const Case cases[] = {
        {"c #808080", {128, 128, 128}},
        {"c #f80", {255, 136, 0}},
        {"c #FFFF00008000", {255, 0, 128}},
        {"c Gray", {190, 190, 190}},
        {"m black", Black}, // only a mono visual given
        {"s ink c #0000FF", {0, 0, 255}},
    };
    for (const Case& c : cases) {
        // Wraps the colour in a picture of one pixel with the key x, so that pixel shows the
        // parsed colour.
        std::string text = std::string("/* XPM */\n{\"1 1 1 1\",\"x ") + c.colour + "\",\"x\"};";
        std::string error;
        auto b = ParseXpm(text, &error);
        ASSERT_TRUE(b) << c.colour << ": " << error;
        EXPECT_EQ(b->Pixel(0, 0), c.expected) << c.colour;
    }
}

TEST(TextImageTest, XpmWithTwoCharactersPerPixel) {
    auto b = ParseXpm("/* XPM */ {\"2 1 2 2\", \"aa c black\", \"ab c white\", \"abaa\"};");
    ASSERT_TRUE(b);
    // The row "abaa" starts with ab, the second key of the table, so the first pixel is white.
    // Splitting the row at the wrong width would find no such keys.
    EXPECT_EQ(b->Pixel(0, 0), White);
    EXPECT_EQ(b->Pixel(1, 0), Black);
}

TEST(TextImageTest, BadXpmFailsWithAMessage) {
    struct Case {
        const char* text;
        const char* message;
    };
    // The cases roughly follow the order of the parser's checks, so a fault must not be masked by
    // an earlier one. In the case of 3 strings out of 4, for example, the values string is valid
    // and only a row is absent.
    const Case cases[] = {
        {"static char* x[] = {\"1 1 1 1\"};", "does not start"},
        {"/* XPM */ {};", "no values"},
        {"/* XPM */ {\"1 1 1\"};", "values string needs"},
        {"/* XPM */ {\"1 1 1 1 XPMEXT\"};", "values string needs"},
        {"/* XPM */ {\"1 a 1 1\"};", "no number"},
        {"/* XPM */ {\"0 1 1 1\"};", "no pixels"},
        {"/* XPM */ {\"9000 1 1 1\"};", "larger than"},
        {"/* XPM */ {\"1 1 0 1\"};", "number of colours"},
        {"/* XPM */ {\"1 1 1 5\"};", "characters per pixel"},
        {"/* XPM */ {\"2 2 1 1\", \"x c black\", \"xx\"};", "truncated: 3 of 4"},
        {"/* XPM */ {\"1 1 1 1\", \"x c black\", \"x\", \"x\"};", "extra strings"},
        {"/* XPM */ {\"1 1 1 1\", \"x c black\", \"x};", "unterminated string"},
        {"/* XPM */ {\"1 1 1 1\", /* open", "unterminated comment"},
        {"/* XPM */ {\"1 1 1 1\", \"x c mauve\", \"x\"};", "unknown colour"},
        {"/* XPM */ {\"1 1 1 1\", \"x c #12345\", \"x\"};", "unknown colour"},
        {"/* XPM */ {\"1 1 1 1\", \"x c #GG0000\", \"x\"};", "unknown colour"},
        {"/* XPM */ {\"1 1 1 1\", \"x black\", \"x\"};", "no visual"},
        {"/* XPM */ {\"1 1 1 1\", \"x s name\", \"x\"};", "no colour"},
        {"/* XPM */ {\"1 1 1 2\", \"x\", \"x\"};", "short key"},
        {"/* XPM */ {\"1 1 2 1\", \"x c black\", \"x c white\", \"x\"};", "defined twice"},
        {"/* XPM */ {\"2 1 1 1\", \"x c black\", \"x\"};", "has 1 characters, not 2"},
        {"/* XPM */ {\"2 1 1 1\", \"x c black\", \"xy\"};", "undefined colour key"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(ParseXpm(c.text, &error)) << c.text;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.text << " gave: " << error;
    }
}

// Every prefix of a good image either parses or fails cleanly (no crash, no
// read past the text: the sanitizer build checks the second part).
TEST(TextImageTest, EveryTruncationOfAGoodImageFailsCleanly) {
    const std::string pbm = "P1\n# x\n3 2\n010\n111\n";
    const std::string xpm = SmallXpm;
    for (const std::string& whole : {pbm, xpm}) {
        // For the PBM this finds the final digit, for the XPM the closing quote of the last row.
        // The loop stops there because the text behind it is not needed: an XPM without its
        // closing brace still parses.
        size_t last = whole.find_last_of("\"1"); // the last pixel
        for (size_t n = 0; n <= last; ++n) {
            std::string error;
            // The prefix of length n leaves out character n, so even the longest one tried lacks
            // the end of the last pixel row.
            EXPECT_FALSE(ParseTextImage(std::string_view(whole).substr(0, n), &error)) << n;
            EXPECT_FALSE(error.empty());
        }
        // Shows that the failures above come from the cutting and not from the pictures
        // themselves.
        EXPECT_TRUE(ParseTextImage(whole));
    }
}

TEST(TextImageTest, ReadsFilesAndReportsMissingOnes) {
    std::string path = ::testing::TempDir() + "/text_image_test.pbm";
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before it is read.
    std::ofstream(path) << "P1 1 2 1 0";
    auto b = ReadTextImageFile(path);
    ASSERT_TRUE(b);
    EXPECT_EQ(Rows(*b), "#\n.\n");
    std::remove(path.c_str());

    std::string error;
    // The file has just been removed, so the same path now serves as the missing one.
    EXPECT_FALSE(ReadTextImageFile(path, &error));
    EXPECT_NE(error.find("cannot open"), std::string::npos);
}

// Writes beyond the edges must change nothing, and reads there must give no ink or white. A side
// of zero or less must give an empty bitmap.
TEST(BitmapTest, AccessOutsideThePictureIsHarmless) {
    Bitmap b = Bitmap::Mono(2, 2);
    b.SetInk(2, 0, true);
    b.SetInk(-1, 1, true);
    b.SetPixel(0, 5, Black);
    EXPECT_EQ(Rows(b), "..\n..\n");
    EXPECT_FALSE(b.Ink(-1, 0));
    EXPECT_EQ(b.Pixel(7, 7), White);
    EXPECT_TRUE(Bitmap::Mono(0, 3).IsEmpty());
    EXPECT_TRUE(Bitmap::Rgb(3, -1).IsEmpty());
}

} // namespace
} // namespace orv::platform
