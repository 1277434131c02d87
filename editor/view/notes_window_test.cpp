/*
 * Checks the score window by what a paint leaves behind: the pixels, the page layout, the bar mark
 * and the thumb. The fixture builds a new window over the shared song, and ShowAt moves the song's
 * walk before the window, since the page is drawn from the walk. DrawReference draws the same page
 * straight through DrawPage, so that window and reference can be compared pixel by pixel. The last
 * test starts the whole application instead and makes that comparison on a song loaded from a
 * file.
 */
#include "editor/view/notes_window.h"

#include <gtest/gtest.h>

#include <QPainter>
#include <QScrollBar>
#include <QTemporaryDir>

#include "app/view/application.h"
#include "editor/view/main_window.h"
#include "music/song_document.h"
#include "music/track_walker.h"
#include "notation/page_layout.h"
#include "notation/view/parts_window.h"
#include "platform/qt/qpainter_canvas.h"
#include "platform/qt/resource_images.h"
#include "settings/settings.h"
#include "tests/support/fake_pointer.h"
#include "tests/support/paint_counter.h"
#include "tests/support/song_builder.h"
#include "tests/support/ui_test_application.h"
#include "tests/support/window_songs.h"

namespace orv {
namespace {

using test::PaintCounter;

// The page as DrawPage draws it on a white picture of the given size.
struct Reference {
    QImage image;
    uint16_t barMark = 0;
};
// Takes no bar: DrawPage gets the song, whose walk must already stand at the wanted bar. The
// settings are read at the call, so a test that changes them must do so first, and the picture's
// width is also the page's width.
Reference DrawReference(QSize size, int selectedTrack) {
    Reference result{QImage(size, QImage::Format_RGB32)};
    result.image.fill(Qt::white);
    QPainter painter(&result.image);
    platform::QPainterCanvas canvas(painter);
    PageContext context;
    context.selectedTrack = selectedTrack;
    context.displayType = TheSettings().DisplayType;
    context.noteGrayShade = TheSettings().NoteGrayShade;
    context.windowWidth = size.width();
    context.symbols = platform::LoadSymbolImage;
    auto layout = std::make_unique<PageLayout>();
    result.barMark = layout->DrawPage(TheSong(), canvas, context);
    return result;
}

class NotesWindowTest : public ::testing::Test {
  protected:
    // The song and the settings are global, so both are set anew for every test. The paint filter
    // goes in after the first events have run, which leaves the opening paints out of the count.
    void SetUp() override {
        TheSettings() = Settings{};
        test::MakeWindowSong(TheSong());
        parent_.resize(640, 436);
        notes_ = new NotesWindow(&parent_);
        notes_->SetUp(parent_.size());
        parent_.show();
        QCoreApplication::processEvents();
        notes_->installEventFilter(&paints_);
    }
    void TearDown() override { TheSettings() = Settings{}; }

    // Shows bar n as the program moves there: the walk first, then the window.
    void ShowAt(int bar) {
        // A failed ASSERT here returns from ShowAt only; the calling test goes on.
        ASSERT_TRUE(GoToBar(TheSong(), bar));
        notes_->ShowBar(bar);
        QCoreApplication::processEvents();
    }

    // Grabs only the drawing area, without border and scroll bars, and converts it to the format
    // DrawReference uses, so that the images compare by their pixels.
    QImage OnScreen() const {
        return notes_->grab(notes_->ClientRect()).toImage().convertToFormat(QImage::Format_RGB32);
    }

    // Order matters: a QApplication must exist before parent_, the first widget, is built.
    QApplication& app_ = test::TestApplication();
    QWidget parent_;
    NotesWindow* notes_ = nullptr;
    PaintCounter paints_;
};

TEST_F(NotesWindowTest, PaintShowsThePageThatDrawPageDraws) {
    EXPECT_EQ(notes_->geometry(), QRect(10, 40, 620, 296));
    const QRect client = notes_->ClientRect();
    EXPECT_EQ(client.topLeft(), QPoint(1, 1));
    EXPECT_EQ(client.width(), 618);
    EXPECT_LE(client.bottom(), notes_->ScrollBar()->geometry().top());

    for (int selected : {0, -1}) {
        SCOPED_TRACE(selected);
        PartsWindow parts(&parent_);
        // Each pass has its own parts window, gone at the end of the pass; SelectTrack(0) on the
        // new one must give the page drawn for -1.
        if (selected == -1) parts.SelectTrack(0);
        ShowAt(1);
        const Reference page = DrawReference(client.size(), selected);
        ASSERT_FALSE(page.image.isNull());
        // Two blank pages would be equal too, so this first makes sure that something was drawn.
        EXPECT_NE(page.image.pixelColor(300, 70), Qt::white); // the top staff line
        EXPECT_EQ(OnScreen(), page.image);
        EXPECT_EQ(notes_->LastPicture(), page.image);
        EXPECT_EQ(notes_->LastBarMark(), page.barMark);
        EXPECT_EQ(CurrentBarOf(TheSong()), 1); // the walk is left where it was
    }
}

TEST_F(NotesWindowTest, LayoutKeepsThePageOnScreenForHitTests) {
    ShowAt(0);
    const PageLayout& layout = notes_->Layout();
    // The first note of track 1 on the page: the first drawn note box.
    const SymbolBox* first = nullptr;
    int column = 0;
    // The step runs once more after the hit, so column ends one past it: a note found in column 3
    // leaves column at 4, hence the column - 1 below.
    for (; column < HitColumnCount && !first; ++column) {
        const PageColumn& c = layout.columns[size_t(column)];
        if (c.eventIndex[0] != -1 && c.box[0].x1 > 0 && c.box[0].kind < 8) first = &c.box[0];
    }
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(layout.EventAt(first->x1 + 1, 0),
              MakeEventLocation(0, uint16_t(layout.columns[size_t(column - 1)].eventIndex[0])));
    EXPECT_EQ(layout.InsertionOffsetAt(0), 0); // before the tempo marker, the track's first
}

TEST_F(NotesWindowTest, LastBarMarkFollowsTheDisplayTypeOfTheSettings) {
    struct Case {
        int displayType;
        int bar;
        int mark; // bar + 2 + bar lines drawn
    } cases[] = {{1, 2, 5}, {2, 2, 6}, {1, 0, 3}, {2, 5, 9}};
    // Taking the bar and 2 from each mark leaves one bar line for display type 1 (5 - 2 - 2) and
    // two for type 2 (9 - 5 - 2).
    for (const Case& c : cases) {
        SCOPED_TRACE(c.displayType);
        TheSettings().DisplayType = int16_t(c.displayType);
        ShowAt(c.bar);
        EXPECT_EQ(notes_->LastBarMark(), c.mark);
    }
}

TEST_F(NotesWindowTest, ShowBarMovesTheThumbAndRepaintsSetBarRangeKeepsIt) {
    QScrollBar* bar = notes_->ScrollBar();
    EXPECT_EQ(bar->minimum(), 1);
    EXPECT_EQ(bar->maximum(), 500);

    notes_->SetBarRange(12);
    EXPECT_EQ(bar->maximum(), 12);

    int before = paints_.paints;
    EXPECT_TRUE(notes_->ShowBar(5));
    QCoreApplication::processEvents();
    EXPECT_EQ(notes_->FirstBar(), 5);
    EXPECT_EQ(bar->value(), 5);
    EXPECT_GT(paints_.paints, before);

    before = paints_.paints;
    EXPECT_TRUE(notes_->ShowBar(-1));
    QCoreApplication::processEvents();
    EXPECT_EQ(notes_->FirstBar(), 5);
    EXPECT_EQ(bar->value(), 5);
    EXPECT_GT(paints_.paints, before);

    notes_->SetBarRange(20);
    EXPECT_EQ(bar->maximum(), 20);
    EXPECT_EQ(bar->value(), 5);
    notes_->SetBarRange(3); // the thumb cannot go past the range's end
    EXPECT_EQ(bar->value(), 3);
    // Only the thumb is clamped to 3; the bar shown is kept apart from it and stays 5.
    EXPECT_EQ(notes_->FirstBar(), 5);
}

TEST(NotesWindowInTheProgram, ShowsTheSongNamedOnTheCommandLine) {
    test::TestApplication();
    test::FakePointer pointer;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ApplicationOptions options;
    options.programDirectory = dir.path().toStdString();
    options.settingsPath = dir.filePath("worvela.ini").toStdString();
    options.commandLineFile = std::string(test::SourceDir()) + "/examples/melody.orv";
    options.deviceNames = [] { return DeviceNames{}; };
    Application application(options);
    application.Start();
    QCoreApplication::processEvents();

    NotesWindow* notes = application.Main()->Notes();
    ASSERT_NE(notes, nullptr);
    ASSERT_TRUE(notes->isVisible());
    const Reference page = DrawReference(notes->ClientRect().size(), SelectedTrack());
    // Equal sizes need a zoom of 100 % and a device pixel ratio of 1, as the picture is scaled by
    // both.
    EXPECT_EQ(notes->LastPicture(), page.image);
    EXPECT_GE(notes->LastBarMark(), 3); // at least one bar line: the music is there
    // The melody's notes were laid out on the page on screen.
    int notesOnPage = 0;
    for (const PageColumn& column : notes->Layout().columns)
        if (column.eventIndex[0] != -1 && column.box[0].x1 > 0 && column.box[0].kind < 8)
            ++notesOnPage;
    EXPECT_GE(notesOnPage, 8);
}

} // namespace
} // namespace orv
