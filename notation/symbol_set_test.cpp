/*
 * Tests the picture files themselves and the classes that load and draw them. The picture tests
 * read single files and check sizes and ink rows, because the score places a symbol by its
 * top-left corner and relies on a certain row landing on a staff line. The class tests draw on a
 * recording canvas and inspect the operations it noted, including the cases where nothing may be
 * drawn. Small helpers scan the ink and find enclosed paper.
 */
#include "notation/symbol_set.h"

#include <queue>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/recording_canvas.h"
#include "tests/support/song_builder.h"

namespace orv {
namespace {

using platform::Bitmap;
using test::CanvasOp;
using test::RecordingCanvas;

SymbolLoader ResourceFiles() {
    return SymbolFileLoader(std::string(test::SourceDir()) + "/resources/symbols");
}

// Goes straight to the loader, past SymbolSet, so a failed read shows as nullopt. Lower-case names
// such as "ppp" work because the loader upper-cases them for the file name.
std::optional<Bitmap> LoadFile(std::string_view name) {
    return ResourceFiles()(name);
}

// One row per picture. The first symbol::Count rows must keep the order of symbol::Id and the
// exact case of SymbolName, as they are compared by index; pictures outside the set come after
// them.
struct Expected {
    std::string_view name;
    int width, height;
    bool mono;
};

// The placement rules of the score depend on these sizes.
const Expected Pictures[] = {
    {"REST1", 8, 4, true},
    {"REST2", 8, 8, true},
    {"REST4", 8, 23, true},
    {"REST8", 5, 14, true},
    {"REST16", 5, 18, true},
    {"REST32", 5, 24, true},
    {"REST64", 5, 30, true},
    {"ppp", 28, 13, true},
    {"pp", 20, 13, true},
    {"p", 10, 13, true},
    {"mp", 21, 13, false},
    {"mf", 24, 17, true},
    {"f", 14, 17, true},
    {"ff", 22, 17, true},
    {"fff", 28, 17, true},
    {"NOTE_BODY2", 8, 7, true},
    {"NOTE_BODY4", 8, 7, true},
    {"FLAG_UP", 9, 24, true},
    {"FLAG_DOWN", 9, 23, true},
    {"DOT", 2, 2, true},
    {"TRIPLET", 4, 7, true},
    {"TIE_LEFT", 10, 6, true},
    {"TIE_RIGHT", 10, 6, true},
    {"TREBLE", 20, 51, true},
    {"BASS", 21, 23, true},
    {"FLAT", 6, 17, true},
    {"SHARP", 6, 19, true},
    {"NATURAL", 5, 19, true},
    {"OCTAVE", 22, 11, true},
    {"LOCO", 27, 11, true},
    {"TEMPO_BITMAP", 11, 17, true},
    {"PART_BOX", 30, 30, false},
};

TEST(SymbolPicturesTest, EveryPictureLoadsAtItsSize) {
    for (const Expected& e : Pictures) {
        std::optional<Bitmap> b = LoadFile(e.name);
        // Stops the test before the dereferences below when a file is missing.
        ASSERT_TRUE(b) << e.name;
        EXPECT_EQ(b->Width(), e.width) << e.name;
        EXPECT_EQ(b->Height(), e.height) << e.name;
        EXPECT_EQ(b->IsMono(), e.mono) << e.name;
    }
    // The set's order is the order of the table.
    for (int i = 0; i < symbol::Count; ++i)
        EXPECT_EQ(SymbolName(i), Pictures[i].name);
    // Count and -1 lie just outside the range on either side and must give an empty name.
    EXPECT_EQ(SymbolName(symbol::Count), "");
    EXPECT_EQ(SymbolName(-1), "");
}

int InkInRow(const Bitmap& b, int y) {
    int n = 0;
    for (int x = 0; x < b.Width(); ++x)
        n += b.Ink(x, y);
    return n;
}

// Searches upward from the bottom edge; -1 means the picture has no ink.
int LowestInkRow(const Bitmap& b) {
    for (int y = b.Height() - 1; y >= 0; --y)
        if (InkInRow(b, y)) return y;
    return -1;
}

// The rows of the paper enclosed by ink (not reachable from the border), as
// the first and last row of each enclosed region, top to bottom.
std::vector<std::pair<int, int>> EnclosedRegions(const Bitmap& b) {
    // Flood-fills each patch of paper once and keeps those that never touch the border. Steps go
    // in four directions only, so ink pixels that meet just at their corners still close a region.
    const int w = b.Width(), h = b.Height();
    std::vector<int> label(size_t(w * h), -1); // -1 unvisited, 0 outside, 1.. regions
    auto fill = [&](int sx, int sy, int id, std::pair<int, int>* rows) {
        std::queue<std::pair<int, int>> todo;
        todo.push({sx, sy});
        // Marked when queued, not when taken out, so that no pixel enters the queue twice.
        label[size_t(sy * w + sx)] = id;
        bool open = false;
        while (!todo.empty()) {
            auto [x, y] = todo.front();
            todo.pop();
            if (rows) {
                rows->first = std::min(rows->first, y);
                rows->second = std::max(rows->second, y);
            }
            // One border pixel makes the whole patch open, but the fill goes on so that all of it
            // is marked as visited.
            open = open || x == 0 || y == 0 || x == w - 1 || y == h - 1;
            const int dx[] = {1, -1, 0, 0}, dy[] = {0, 0, 1, -1};
            for (int k = 0; k < 4; ++k) {
                int nx = x + dx[k], ny = y + dy[k];
                if (b.Contains(nx, ny) && !b.Ink(nx, ny) && label[size_t(ny * w + nx)] == -1) {
                    label[size_t(ny * w + nx)] = id;
                    todo.push({nx, ny});
                }
            }
        }
        return open;
    };
    std::vector<std::pair<int, int>> regions;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (!b.Ink(x, y) && label[size_t(y * w + x)] == -1) {
                // Starts beyond both ends, so the first pixel replaces both values. The row-by-row
                // scan meets each region at its highest row, which gives the top-to-bottom order.
                std::pair<int, int> rows{h, -1};
                if (!fill(x, y, int(regions.size()) + 1, &rows)) regions.push_back(rows);
            }
    return regions;
}

// Rounds down: rows 8 to 13 give 10.
int Middle(std::pair<int, int> rows) {
    return (rows.first + rows.second) / 2;
}

// A head's top is at 4 * p - 1, so row 3 falls on 4 * p + 2, the y of position p. For position 12
// the top is 47 and row 3 lies on 50, the top treble line.
TEST(SymbolPicturesTest, HeadsAreCentredOnRow3) {
    auto filled = LoadFile("NOTE_BODY4");
    auto hollow = LoadFile("NOTE_BODY2");
    ASSERT_TRUE(filled && hollow);
    for (const Bitmap* b : {&*filled, &*hollow}) {
        int top = 0;
        while (!InkInRow(*b, top))
            ++top;
        EXPECT_EQ((top + LowestInkRow(*b)) / 2, 3) << b->Name();
    }
    // The filled head has ink in its middle columns, where the hollow one must have its single
    // hole.
    EXPECT_TRUE(filled->Ink(3, 3) && filled->Ink(4, 3));
    auto holes = EnclosedRegions(*hollow);
    ASSERT_EQ(holes.size(), 1u);
    EXPECT_EQ(Middle(holes[0]), 3);
}

// Clefs and accidentals: the hole in the symbol (the clef's eye round the G
// line, the flat's bowl, the space between the sharp's and natural's bars)
// sits on the row that goes on the reference line.
TEST(SymbolPicturesTest, HolesSitOnTheAnchorRows) {
    struct Case {
        std::string_view name;
        int row;
    };
    // Rows follow from the placement constants: the treble clef drawn at 43 puts row 31 on 74, the
    // G line; the first flat at 55 puts row 11 on 66, the B line; the first sharp at 41 puts row 9
    // on 50, the F line.
    for (Case c : {Case{"TREBLE", 31}, Case{"FLAT", 11}, Case{"SHARP", 9}, Case{"NATURAL", 9}}) {
        auto b = LoadFile(c.name);
        ASSERT_TRUE(b) << c.name;
        bool found = false;
        // A symbol may have several holes; one is enough if it spans the row strictly and its
        // middle is at most one row off.
        for (auto rows : EnclosedRegions(*b))
            found = found || (std::abs(Middle(rows) - c.row) <= 1 && rows.first < c.row &&
                              rows.second > c.row);
        EXPECT_TRUE(found) << c.name << " has no hole round row " << c.row;
    }
}

TEST(SymbolPicturesTest, BassClefHeadOnTheFLineBetweenItsDots) {
    auto b = LoadFile("BASS");
    ASSERT_TRUE(b);
    // Drawn at y 99, row 7 lies on 106, the F line of the bass staff.
    for (int x = 1; x <= 5; ++x)
        EXPECT_TRUE(b->Ink(x, 7)) << x;
    // The dots: ink in the last columns above and below row 7, none on it.
    int above = -1, below = -1;
    // Each variable ends as the last ink row on its side. Ink on row 7 itself would count as
    // below, which is why that row is checked separately.
    for (int y = 0; y < b->Height(); ++y)
        if (b->Ink(19, y)) (y < 7 ? above : below) = y;
    EXPECT_FALSE(b->Ink(19, 7));
    EXPECT_GT(above, 0);
    EXPECT_GT(below, 7);
    EXPECT_LT(below, 15);
}

TEST(SymbolPicturesTest, PlacementRowsOfFlagsRestsAndMarks) {
    auto up = LoadFile("FLAG_UP");
    auto down = LoadFile("FLAG_DOWN");
    ASSERT_TRUE(up && down);
    EXPECT_TRUE(up->Ink(0, 0)); // starts at the stem's top
    for (int y = 14; y <= 20; ++y)
        EXPECT_TRUE(down->Ink(0, y)) << y; // ends at the stem's bottom, joining the next flag
    // The picture is 23 rows high, so its last two rows are paper; placement must count from row
    // 20, not from the bitmap's height.
    EXPECT_EQ(LowestInkRow(*down), 20);

    for (std::string_view rest : {"REST1", "REST2", "REST4", "REST8", "REST16", "REST32"}) {
        auto b = LoadFile(rest);
        ASSERT_TRUE(b);
        EXPECT_EQ(LowestInkRow(*b), b->Height() - 1) << rest; // stands on its bottom edge
    }
    auto triplet = LoadFile("TRIPLET");
    ASSERT_TRUE(triplet);
    EXPECT_EQ(LowestInkRow(*triplet), 6);

    auto tie = LoadFile("TIE_RIGHT");
    ASSERT_TRUE(tie);
    EXPECT_TRUE(tie->Ink(9, 0)); // rises to the head at its right end

    for (std::string_view mark : {"OCTAVE", "LOCO"}) {
        auto b = LoadFile(mark);
        ASSERT_TRUE(b);
        // These pictures are 11 rows high, leaving rows 9 and 10 empty under the baseline.
        EXPECT_EQ(LowestInkRow(*b), 8) << mark; // baseline on the marker's position
    }
    for (std::string_view dynamic : {"ppp", "pp", "p", "mp", "mf", "f", "ff", "fff"}) {
        auto b = LoadFile(dynamic);
        ASSERT_TRUE(b);
        // Only some ink on row 8 is required, since letters such as p and f reach below it.
        EXPECT_GT(InkInRow(*b, 8), 0) << dynamic;
    }
}

TEST(SymbolPicturesTest, PartBoxFaceIsOneColourSoTheSelectionInvertsEvenly) {
    auto b = LoadFile("PART_BOX");
    ASSERT_TRUE(b);
    // One pixel serves as the reference for the 24 x 24 face, columns and rows 3 to 26; the corner
    // must differ, so the frame stays distinct.
    const platform::Colour face = b->Pixel(3, 3);
    for (int y = 3; y < 27; ++y)
        for (int x = 3; x < 27; ++x)
            ASSERT_EQ(b->Pixel(x, y), face) << x << "," << y;
    EXPECT_NE(b->Pixel(0, 0), face);
}

TEST(SymbolPicturesTest, MpKeepsBlackInkOnWhite) {
    auto b = LoadFile("mp");
    ASSERT_TRUE(b);
    int black = 0;
    for (int y = 0; y < b->Height(); ++y)
        for (int x = 0; x < b->Width(); ++x) {
            platform::Colour c = b->Pixel(x, y);
            // Under AND, white leaves the target as it is and black blackens it; another colour
            // would tint what lies beneath.
            ASSERT_TRUE(c == platform::Black || c == platform::White);
            black += c == platform::Black;
        }
    // Guards against a picture that loads as almost blank paper, which the colour check alone
    // would accept.
    EXPECT_GT(black, 20);
}

TEST(SymbolSetTest, DrawsThroughTheCanvasByAnd) {
    RecordingCanvas canvas;
    SymbolSet set;
    EXPECT_EQ(set.Load(canvas, ResourceFiles()), symbol::Count);
    // Set after loading: the mono flat must take the text colour in force when it is drawn, not
    // when it was read.
    canvas.SetTextColour({255, 0, 0});
    set.Draw(symbol::Flat, 24, 75);
    // Ppp is 7, so level 3 gives 10, which is Mp.
    set.Draw(symbol::Ppp + 3, 40, 100); // the level bitmaps run in order: mp

    // Exactly two operations: neither loading nor setting the colour may record one.
    ASSERT_EQ(canvas.Ops().size(), 2u);
    const CanvasOp& flat = canvas.Ops()[0];
    EXPECT_EQ(flat.kind, CanvasOp::Kind::AndBitmap);
    EXPECT_EQ(flat.bitmap.Name(), "FLAT");
    EXPECT_EQ(flat.from, (platform::Point{24, 75}));
    EXPECT_EQ(flat.textColour, (platform::Colour{255, 0, 0}));
    EXPECT_EQ(canvas.Ops()[1].bitmap.Name(), "mp");
    EXPECT_FALSE(canvas.Ops()[1].bitmap.IsMono());

    EXPECT_EQ(set.SizeOf(symbol::Treble), (platform::Size{20, 51}));
    EXPECT_EQ(set.SizeOf(symbol::Rest1 + 6), (platform::Size{5, 30}));
}

TEST(SymbolSetTest, AMissingPictureLeavesOnlyThatSymbolEmpty) {
    std::vector<std::string> asked;
    SymbolLoader files = ResourceFiles();
    SymbolLoader loader = [&](std::string_view name) -> std::optional<Bitmap> {
        asked.emplace_back(name);
        // Two kinds of failure, no picture and an empty one, must end the same way, so 28 of the
        // 30 load.
        if (name == "SHARP") return std::nullopt;
        if (name == "DOT") return Bitmap(); // an empty picture is no picture
        return files(name);
    };
    RecordingCanvas canvas;
    SymbolSet set;
    EXPECT_EQ(set.Load(canvas, loader), symbol::Count - 2);
    // Each symbol is asked for once; a failure neither stops the loop nor causes a second try.
    EXPECT_EQ(asked.size(), size_t(symbol::Count));
    EXPECT_EQ(asked[symbol::Ppp], "ppp"); // dynamics are asked for in lower case

    // Failed entries and indices outside the set share one contract: no drawing, Has false, size 0
    // x 0.
    for (int missing : {int(symbol::Sharp), int(symbol::Dot), -1, int(symbol::Count)}) {
        set.Draw(missing, 10, 10);
        EXPECT_FALSE(set.Has(missing));
        EXPECT_EQ(set.SizeOf(missing), (platform::Size{0, 0}));
    }
    EXPECT_TRUE(canvas.Ops().empty());
    // Shows that the empty record above came from the missing symbols and not from a set that
    // draws nothing at all.
    set.Draw(symbol::Natural, 10, 10);
    EXPECT_EQ(canvas.Ops().size(), 1u);
}

TEST(SymbolSetTest, FreeEmptiesTheSet) {
    RecordingCanvas canvas;
    SymbolSet set;
    set.Load(canvas, ResourceFiles());
    set.Free();
    set.Draw(symbol::Treble, 2, 43);
    EXPECT_TRUE(canvas.Ops().empty());
    EXPECT_FALSE(set.Has(symbol::Treble));
    // nullptr becomes an empty std::function, which must count as failed loads instead of throwing
    // when called.
    EXPECT_EQ(set.Load(canvas, nullptr), 0); // no loader, no pictures
}

TEST(SymbolBitmapTest, LoadsDrawsAndFreesOnePicture) {
    RecordingCanvas canvas;
    SymbolBitmap tempo;
    ASSERT_TRUE(tempo.Load(canvas, ResourceFiles(), TempoBitmapName));
    EXPECT_EQ(tempo.Size(), (platform::Size{11, 17}));
    tempo.Draw(100, 31);
    ASSERT_EQ(canvas.Ops().size(), 1u);
    EXPECT_EQ(canvas.Ops()[0].kind, CanvasOp::Kind::AndBitmap);
    EXPECT_EQ(canvas.Ops()[0].bitmap.Name(), "TEMPO_BITMAP");
    EXPECT_EQ(canvas.Ops()[0].from, (platform::Point{100, 31}));

    tempo.Free();
    tempo.Draw(100, 31);
    // The count is still the one from before Free, so the second Draw added nothing.
    EXPECT_EQ(canvas.Ops().size(), 1u);
    EXPECT_EQ(tempo.Size(), (platform::Size{0, 0}));
    // Loading again after Free is allowed; an unknown name returns false and leaves the object
    // unloaded.
    EXPECT_FALSE(tempo.Load(canvas, ResourceFiles(), "NO_SUCH_PICTURE"));
    EXPECT_FALSE(tempo.IsLoaded());
}

} // namespace
} // namespace orv
