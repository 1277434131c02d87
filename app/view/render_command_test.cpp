/*
 * Compares the picture written by the batch renderer with one drawn directly by DrawScoreImage
 * from the same saved song. Expected repeats the renderer's set-up of the page context, so a
 * change to it there has to be made here too. The second test passes bad files, paths and bars and
 * checks the result, the message and that no picture appears.
 */
#include "app/view/render_command.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <fstream>
#include <sstream>

#include "editor/view/score_image.h"
#include "music/song_document.h"
#include "music/song_file.h"
#include "music/track_walker.h"
#include "settings/settings.h"
#include "tests/support/ui_test_application.h"
#include "tests/support/window_songs.h"

namespace orv {
namespace {

class RenderCommandTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        auto song = std::make_unique<SongDocument>();
        test::MakeWindowSong(*song);
        ASSERT_TRUE(SaveSong(*song, songPath_));
    }

    std::string Path(const char* name) const { return dir_.filePath(name).toStdString(); }

    int Run(const RenderOptions& options) {
        err_.str({});
        return RunRenderCommand(options, err_);
    }

    // The page the score window would show of the saved song.
    QImage Expected(int bar, int displayType, QSize size) const {
        // Loaded from the file, not kept from SetUp, so both pictures start from what was saved.
        auto song = std::make_unique<SongDocument>();
        EXPECT_TRUE(LoadSong(*song, songPath_));
        EXPECT_TRUE(GoToBar(*song, bar - 1));
        PageContext context = ScorePageContext(size.width(), 0);
        context.displayType = displayType;
        context.noteGrayShade = Settings{}.NoteGrayShade;
        auto layout = std::make_unique<PageLayout>();
        return DrawScoreImage(*song, *layout, context, size).image;
    }

    QApplication& app_ = test::TestApplication();
    QTemporaryDir dir_;
    // Needs `dir_` to be constructed already, hence the order of these members.
    std::string songPath_ = Path("song.orv");
    std::ostringstream err_;
};

TEST_F(RenderCommandTest, WritesThePageTheScoreWindowWouldShow) {
    struct Case {
        int bar;
        int display;
        PictureSize size;
    } cases[] = {
        {1, 0, {620, 250}},
        {3, 1, {620, 250}},
        {1, 3, {900, 240}},
        {8, 2, {620, 250}},
    };
    for (const Case& c : cases) {
        const std::string out = Path("page.png");
        SCOPED_TRACE(c.bar);
        ASSERT_EQ(Run({out, songPath_, c.bar, c.display, c.size}), 0) << err_.str();
        EXPECT_EQ(err_.str(), "");
        QImage written(QString::fromStdString(out));
        ASSERT_FALSE(written.isNull());
        const QImage expected = Expected(c.bar, c.display, {c.size.width, c.size.height});
        // QImage compares the format as well as the pixels, and the PNG reader picks its own
        // format, so the loaded picture is converted first.
        EXPECT_EQ(written.convertToFormat(QImage::Format_RGB32), expected);
        // Two blank pages would also be equal; this check rules that out.
        EXPECT_NE(expected.pixelColor(300, 70), Qt::white); // a staff line is there
    }
}

TEST_F(RenderCommandTest, FailsClearlyOnBadFiles) {
    {
        // The block closes the stream, so the text is in the file before the runs read it.
        std::ofstream junk(Path("junk.orv"), std::ios::binary);
        junk << "this is not music";
    }
    const std::string out = Path("never.png");
    struct Case {
        // Fields left out of a case keep the defaults of RenderOptions; only the bar 10 case sets
        // a bar.
        RenderOptions options;
        const char* message;
    } cases[] = {
        {{out, Path("missing.orv")}, "no such music file"},
        {{out, dir_.path().toStdString()}, "is a directory"},
        {{out, Path("junk.orv")}, "not a readable music file"},
        {{out, songPath_, 10}, "ends before bar 10"},
        {{Path("no/such/dir/x.png"), songPath_}, "cannot write"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        EXPECT_EQ(Run(c.options), 1);
        EXPECT_NE(err_.str().find(c.message), std::string::npos) << err_.str();
        EXPECT_FALSE(QFile::exists(QString::fromStdString(out)));
    }
}

} // namespace
} // namespace orv
