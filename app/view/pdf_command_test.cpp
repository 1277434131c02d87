/*
 * Runs the PDF export in full on a small song saved in a temporary folder and examines the files
 * it leaves. The tests cover the page counts of the three printable displays, the message and the
 * unchanged song after refusals, and an existing output that must survive a failed run. Run clears
 * the message stream first, so a check of the messages sees one run only.
 */
#include "app/view/pdf_command.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <memory>
#include <sstream>

#include "music/song_document.h"
#include "music/song_file.h"
#include "tests/support/song_builder.h"
#include "tests/support/ui_test_application.h"

namespace orv {
namespace {

using namespace test;

class PdfExportTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        // Nine bars of 4/4 over a half-note bass: five systems of 2 bars.
        auto song = std::make_unique<SongDocument>();
        // 36 quarter notes at 4 to the bar make the nine bars; `i % 5` takes the position through
        // five steps and starts over.
        for (int i = 0; i < 9 * 4; ++i)
            AppendEvent(*song, 0, Note(Quarter), MiddleC - 4 - i % 5);
        for (int i = 0; i < 9 * 2; ++i)
            AppendEvent(*song, 1, Note(Half), 28);
        ASSERT_TRUE(SaveSong(*song, songPath_));
    }

    std::string Path(const char* name) const { return dir_.filePath(name).toStdString(); }

    int Run(const std::string& out, const std::string& in, int displayType) {
        err_.str({});
        return RunPdfExport(out, in, displayType, err_);
    }

    // A file that cannot be opened reads as empty, which then fails the check for the PDF header.
    QByteArray Read(const std::string& path) const {
        QFile file(QString::fromStdString(path));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QApplication& app_ = TestApplication();
    QTemporaryDir dir_;
    // Path uses `dir_`, and members are initialized in the order of their declaration, so `dir_`
    // has to stay above this one.
    std::string songPath_ = Path("song.orv");
    std::ostringstream err_;
};

// Page objects of a PDF (not the /Pages tree); Qt writes dictionaries plainly.
int PageCount(const QByteArray& pdf) {
    // Latin-1 maps each byte to one character, so binary data cannot upset the search. The
    // lookahead skips `/Type /Pages`, the node of the page tree.
    return int(QString::fromLatin1(pdf).count(QRegularExpression("/Type\\s*/Page(?!s)")));
}

TEST_F(PdfExportTest, PrintsTheSongSystemBySystem) {
    // On A4 four systems fit on a page: five systems of 2 bars take two pages,
    // three systems of 3 or 4 bars one.
    const struct {
        int displayType;
        int pages;
    } cases[] = {{1, 2}, {2, 1}, {3, 1}};
    for (const auto& c : cases) {
        // Each round writes to the same path, so the later ones also replace a finished PDF.
        const std::string out = Path("song.pdf");
        ASSERT_EQ(Run(out, songPath_, c.displayType), 0) << err_.str();
        const QByteArray pdf = Read(out);
        EXPECT_TRUE(pdf.startsWith("%PDF-")) << c.displayType;
        EXPECT_TRUE(pdf.trimmed().endsWith("%%EOF")) << c.displayType;
        EXPECT_EQ(PageCount(pdf), c.pages) << "display " << c.displayType;
        // Staff lines, stems and note symbols are vector shapes, not pictures.
        EXPECT_EQ(pdf.count("/Subtype /Image"), 0) << c.displayType;
        EXPECT_TRUE(err_.str().empty()) << err_.str();
    }
    // Only the song and the PDF: no temporary file is left behind.
    EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files).size(), 2);
}

TEST_F(PdfExportTest, RefusesWithAMessageAndWritesNothing) {
    const std::string out = Path("out.pdf");
    const struct {
        const char* what;
        std::string out, in;
        int displayType;
        const char* message;
    } cases[] = {
        {"missing input", out, Path("none.orv"), 1, "no such music file"},
        {"not music", out, Path("junk.orv"), 1, "not a readable music file"},
        {"compact display", out, songPath_, 0, "compact"},
        {"no such folder", Path("no/such/out.pdf"), songPath_, 1, "cannot write"},
        {"output is the input", dir_.path().toStdString() + "/./song.orv", songPath_, 1,
         "music file itself"},
    };
    QFile junk(QString::fromStdString(Path("junk.orv")));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not music at all");
    junk.close();
    // Read before the runs, because the last case names the song itself as the output; its `/./`
    // makes the two paths differ as text though they are one file.
    const QByteArray song = Read(songPath_);
    for (const auto& c : cases) {
        EXPECT_EQ(Run(c.out, c.in, c.displayType), 1) << c.what;
        EXPECT_NE(err_.str().find(c.message), std::string::npos) << c.what << ": " << err_.str();
        EXPECT_FALSE(QFile::exists(QString::fromStdString(out))) << c.what;
    }
    EXPECT_EQ(Read(songPath_), song) << "the music file is never written over";
}

TEST_F(PdfExportTest, ReplacesAnExistingOutputOnlyWhenComplete) {
    const std::string out = Path("song.pdf");
    QFile old(QString::fromStdString(out));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old printout");
    old.close();
    // The missing song stops the run before anything is written, so the old bytes must still be
    // there.
    ASSERT_EQ(Run(out, Path("none.orv"), 1), 1);
    EXPECT_EQ(Read(out), "old printout");
    ASSERT_EQ(Run(out, songPath_, 1), 0) << err_.str();
    EXPECT_TRUE(Read(out).startsWith("%PDF-"));
}

} // namespace
} // namespace orv
