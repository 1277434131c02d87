#include "app/view/render_command.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <fstream>
#include <sstream>

#include "app/settings.h"
#include "editor/view/score_image.h"
#include "music/song_document.h"
#include "music/song_file.h"
#include "music/track_walker.h"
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

    int Run(std::vector<std::string> args) {
        err_.str({});
        return RunRenderCommand(args, err_);
    }

    // The page the score window would show of the saved song.
    QImage Expected(int bar, int displayType, QSize size) const {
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
    std::string songPath_ = Path("song.orv");
    std::ostringstream err_;
};

TEST(RenderOptions, ReadsEveryOptionAndRefusesBadOnes) {
    RenderOptions options;
    std::string error;
    ASSERT_TRUE(ParseRenderOptions(
        {"--render-png", "a.png", "--bar", "3", "--display", "4", "--size", "800x300", "in.orv"},
        options, error));
    EXPECT_EQ(options.outputPath, "a.png");
    EXPECT_EQ(options.inputPath, "in.orv");
    EXPECT_EQ(options.bar, 3);
    EXPECT_EQ(options.displayType, 3);
    EXPECT_EQ(options.size, QSize(800, 300));

    RenderOptions defaults;
    ASSERT_TRUE(ParseRenderOptions({"in.orv", "--render-png", "a.png"}, defaults, error));
    EXPECT_EQ(defaults.bar, 1);
    EXPECT_EQ(defaults.displayType, 0);
    EXPECT_EQ(defaults.size, QSize(620, 250));

    const std::vector<std::vector<std::string>> bad = {
        {"--render-png", "a.png"},                    // no music file
        {"in.orv"},                                   // no picture file
        {"--render-png"},                             // no value
        {"--render-png", "a.png", "in.orv", "b.orv"}, // two music files
        {"--render-png", "a.png", "--bar", "0", "in.orv"},
        {"--render-png", "a.png", "--bar", "2x", "in.orv"},
        {"--render-png", "a.png", "--bar", "-1", "in.orv"},
        {"--render-png", "a.png", "--display", "5", "in.orv"},
        {"--render-png", "a.png", "--display", "Compact", "in.orv"},
        {"--render-png", "a.png", "--size", "0x100", "in.orv"},
        {"--render-png", "a.png", "--size", "100", "in.orv"},
        {"--render-png", "a.png", "--size", "100x99999", "in.orv"},
        {"--render-png", "a.png", "--colour", "red", "in.orv"},
        {"--render-png", "a.png", "in.orv", "--bar"},
    };
    for (const auto& args : bad) {
        RenderOptions o;
        error.clear();
        EXPECT_FALSE(ParseRenderOptions(args, o, error)) << args.back();
        EXPECT_FALSE(error.empty());
    }
}

TEST(RenderOptions, TheCommandIsRecognisedAnywhereOnTheLine) {
    char program[] = "worvela", render[] = "--render-png", out[] = "o.png", in[] = "in.orv";
    char* withIt[] = {program, in, render, out, nullptr};
    char* without[] = {program, in, nullptr};
    EXPECT_TRUE(IsRenderCommand(4, withIt));
    EXPECT_FALSE(IsRenderCommand(2, without));
}

TEST_F(RenderCommandTest, WritesThePageTheScoreWindowWouldShow) {
    struct Case {
        std::vector<std::string> options;
        int bar;
        int display;
        QSize size;
    } cases[] = {
        {{}, 1, 0, QSize(620, 250)},
        {{"--bar", "3", "--display", "2"}, 3, 1, QSize(620, 250)},
        {{"--display", "4", "--size", "900x240"}, 1, 3, QSize(900, 240)},
        {{"--bar", "8", "--display", "3"}, 8, 2, QSize(620, 250)},
    };
    for (const Case& c : cases) {
        const std::string out = Path("page.png");
        std::vector<std::string> args = {"--render-png", out};
        args.insert(args.end(), c.options.begin(), c.options.end());
        args.push_back(songPath_);
        SCOPED_TRACE(args[2]);
        ASSERT_EQ(Run(args), 0) << err_.str();
        EXPECT_EQ(err_.str(), "");
        QImage written(QString::fromStdString(out));
        ASSERT_FALSE(written.isNull());
        const QImage expected = Expected(c.bar, c.display, c.size);
        EXPECT_EQ(written.convertToFormat(QImage::Format_RGB32), expected);
        EXPECT_NE(expected.pixelColor(300, 70), Qt::white); // a staff line is there
    }
}

TEST_F(RenderCommandTest, FailsClearlyOnBadFilesAndOptions) {
    {
        std::ofstream junk(Path("junk.orv"), std::ios::binary);
        junk << "this is not music";
    }
    const std::string out = Path("never.png");
    struct Case {
        std::vector<std::string> args;
        int status;
        const char* message;
    } cases[] = {
        {{"--render-png", out, Path("missing.orv")}, 1, "no such music file"},
        {{"--render-png", out, dir_.path().toStdString()}, 1, "no such music file"},
        {{"--render-png", out, Path("junk.orv")}, 1, "not a readable music file"},
        {{"--render-png", out, "--bar", "10", songPath_}, 1, "ends before bar 10"},
        {{"--render-png", Path("no/such/dir/x.png"), songPath_}, 1, "cannot write"},
        {{"--render-png", out, "--display", "7", songPath_}, 2, "usage: worvela --render-png"},
        {{songPath_}, 2, "no picture file given"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        EXPECT_EQ(Run(c.args), c.status);
        EXPECT_NE(err_.str().find(c.message), std::string::npos) << err_.str();
        EXPECT_FALSE(QFile::exists(QString::fromStdString(out)));
    }
}

} // namespace
} // namespace orv
