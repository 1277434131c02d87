/*
 * Tests the lyrics dialog on a small song whose current bar is the second, so that there are
 * syllables both before and after the cut. Most tests run ShowLyricsDialog, which blocks until a
 * button is pressed; a callback registered beforehand with OnNextModal therefore acts as the user
 * and closes the dialog. The test of line breaks and length calls Apply directly on a dialog that
 * is never shown. The other tests share the program's song, which the fixture rebuilds before each
 * one.
 */
#include "editor/view/lyrics_dialog.h"

#include <gtest/gtest.h>

#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>

#include "editor/view/notes_window.h"
#include "music/lyrics.h"
#include "music/song_document.h"
#include "music/track_walker.h"
#include "tests/support/fake_pointer.h"
#include "tests/support/song_builder.h"
#include "tests/support/ui_test_application.h"

namespace orv {
namespace {

using test::Note;

// Bar 1 holds seven lyric-bearing notes (and a rest and a tied note, which
// take none), so bar 2 begins at syllable 7.
void MakeSevenSyllableBar(SongDocument& song) {
    // A program run in an earlier test may have freed the store at its exit.
    if (!song.store.HasBuffer()) song.store.CreateStore(song.header, song.velocities);
    song.header.SetNewSong();
    song.header.SetTime(4, 4);
    song.store.ResetStore();
    // The first nine entries fill a 4/4 bar: seven eighths, counting the rest and the tied note,
    // and two sixteenths. The last three make bar 2 and take s7, s8 and s9.
    test::SetTrack(song, 0,
                   {{Note(test::Eighth), 14},
                    {Note(test::Eighth), 15},
                    {Note(test::Eighth), 16},
                    {test::Rest(test::Eighth), 16},
                    {Note(test::Eighth), 17},
                    {Note(test::Sixteenth), 18},
                    {Note(test::Sixteenth), 19},
                    {Note(test::Eighth), 18},
                    {Note(test::Eighth, TieFlag), 18},
                    {Note(test::Quarter), 14},
                    {Note(test::Quarter), 15},
                    {Note(test::Half), 16}});
    ClearLyrics(song.lyrics);
    ReplaceLyricsFrom(song.lyrics, 0, "s0 s1 s2 s3 s4 s5 s6 s7 s8 s9");
    // Cleared after the song is built, so that a set flag later can only come from the dialog.
    song.store.Modified = false;
    // Bars count from 0 here, so 1 is the second bar.
    ASSERT_TRUE(GoToBar(song, 1));
    ASSERT_EQ(SyllableIndexOf(song), 7);
}

void Click(QWidget* dialog, int id) {
    auto* button = qobject_cast<QPushButton*>(FindControl(dialog, id));
    ASSERT_NE(button, nullptr) << id;
    button->click();
}

class LyricsDialogTest : public ::testing::Test {
  protected:
    void SetUp() override { MakeSevenSyllableBar(TheSong()); }
    // The song outlives the test, so its position goes back to the first bar for whatever runs
    // next.
    void TearDown() override { GoToBar(TheSong(), 0); }

    // Initialised with the fixture, before SetUp and before a test creates its first widget, which
    // needs an application object.
    QApplication& app_ = test::TestApplication();
};

// The second case shows that an empty edit removes the tail but leaves the space after s6, which
// belongs to the part before syllable 7. In the third, Cancel discards the typed text.
TEST_F(LyricsDialogTest, ShowsTheLyricsFromTheCurrentBarAndReplacesOnlyThem) {
    struct Case {
        bool ok;
        const char* typed;
        const char* after;
    } cases[] = {
        {true, "new words", "s0 s1 s2 s3 s4 s5 s6 new words"},
        {true, "", "s0 s1 s2 s3 s4 s5 s6 "},
        {false, "ignored", "s0 s1 s2 s3 s4 s5 s6 s7 s8 s9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // An accepted case changes the lyrics and sets the modified flag, so each case starts from
        // a fresh song.
        MakeSevenSyllableBar(TheSong());
        QString shown;
        int caret = -1;
        test::OnNextModal([&](QWidget* modal) {
            auto* edit = qobject_cast<QPlainTextEdit*>(FindControl(modal, FirstEditControl));
            shown = edit->toPlainText();
            caret = edit->textCursor().position();
            edit->setPlainText(QString::fromLatin1(c.typed));
            Click(modal, c.ok ? ControlOk : ControlCancel);
        });
        EXPECT_EQ(ShowLyricsDialog(), c.ok ? ControlOk : ControlCancel);
        EXPECT_EQ(shown, "s7 s8 s9");
        EXPECT_EQ(caret, 0);
        EXPECT_EQ(std::string(TheSong().lyrics.text.get()), c.after);
        // Changed lyrics are saved with the song, so closing must ask first.
        EXPECT_EQ(TheSong().store.IsModified(), c.ok);
    }
}

TEST_F(LyricsDialogTest, LineBreaksAreKeptAsTheFileKeepsThemAndTextIsCut) {
    // A document apart from the program's song shows that the dialog works on the song it is
    // given.
    auto song = std::make_unique<SongDocument>();
    MakeSevenSyllableBar(*song);
    ReplaceLyricsFrom(song->lyrics, 7, "one\r\ntwo");
    LyricsDialog dialog(nullptr, *song);
    EXPECT_EQ(dialog.Edit()->toPlainText(), "one\ntwo");
    dialog.Apply();
    EXPECT_EQ(LyricsFrom(song->lyrics, 7), "one\r\ntwo");

    // Ten characters over the limit, so Apply has to cut the text itself.
    dialog.Edit()->setPlainText(QString(LyricsCapacity + 10, QLatin1Char('x')));
    dialog.Apply();
    // The limit holds for the whole lyrics: the 21 characters kept (seven syllables of two
    // characters and a space) leave room for LyricsCapacity - 21 of the typed ones.
    EXPECT_EQ(std::strlen(song->lyrics.text.get()), size_t(LyricsCapacity));
    EXPECT_EQ(std::string(song->lyrics.text.get(), 21), "s0 s1 s2 s3 s4 s5 s6 ");
}

TEST_F(LyricsDialogTest, OpensBelowTheMiddleWithThePointerOnOkAndPutsItBack) {
    const QPoint start(21, 34);
    // Replaces the real pointer and records its moves; it has to exist before the dialog opens,
    // which reads the starting position from it.
    test::FakePointer pointer(start);
    QRect frame, screen;
    QPoint during, okPoint;
    test::OnNextModal([&](QWidget* modal) {
        frame = modal->frameGeometry();
        screen = modal->screen()->geometry();
        during = pointer.Position();
        QWidget* ok = FindControl(modal, ControlOk);
        const QPoint topLeft = ok->mapToGlobal(QPoint(0, 0));
        // The same sum as in the dialog, in whole numbers: for a button 20 high, 20 - 20 / 3 gives
        // 14 below its top.
        okPoint =
            QPoint(topLeft.x() + ok->width() / 2, topLeft.y() + ok->height() - ok->height() / 3);
        Click(modal, ControlCancel);
        // Closing puts the pointer back at once, before the dialog goes away.
        EXPECT_EQ(pointer.Position(), start);
    });
    ShowLyricsDialog();
    EXPECT_EQ(frame.left(), (screen.width() - frame.width()) / 2);
    EXPECT_EQ(frame.top(), screen.height() / 2 + 80 - frame.height() / 2);
    EXPECT_EQ(during, okPoint);
    EXPECT_EQ(pointer.Position(), start);
    // One move to the button and one back; the destructor adds no third, because done has already
    // used up the saved position.
    EXPECT_EQ(pointer.Moves().size(), 2u);
}

TEST_F(LyricsDialogTest, ClosingRepaintsTheScore) {
    QWidget parent;
    parent.resize(640, 436);
    // ShowLyricsDialog gets no pointer to this window; it finds the score through TheNotesWindow.
    auto* notes = new NotesWindow(&parent);
    notes->SetUp(parent.size());
    parent.show();
    // Painting happens in the event loop, so events are processed before each picture is taken.
    QCoreApplication::processEvents();
    const QImage before = notes->LastPicture();
    ASSERT_FALSE(before.isNull());
    test::OnNextModal([&](QWidget* modal) {
        auto* edit = qobject_cast<QPlainTextEdit*>(FindControl(modal, FirstEditControl));
        edit->setPlainText(QStringLiteral("WWWW MMMM"));
        Click(modal, ControlOk);
    });
    ShowLyricsDialog();
    QCoreApplication::processEvents();
    EXPECT_NE(notes->LastPicture(), before); // the new syllables are drawn
}

} // namespace
} // namespace orv
