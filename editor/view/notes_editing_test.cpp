// Mouse editing in the score window: the real NotesWindow, with the Parts,
// Tape and Status windows it works with, driven by mouse events.
#include <gtest/gtest.h>

#include <QMenu>
#include <QMessageBox>
#include <QScrollBar>
#include <QWheelEvent>
#include <algorithm>
#include <memory>
#include <vector>

#include "editor/tool_state.h"
#include "editor/view/notes_window.h"
#include "music/song_document.h"
#include "music/store_blocks.h"
#include "music/track_walker.h"
#include "notation/page_layout.h"
#include "notation/view/parts_window.h"
#include "notation/view/status_window.h"
#include "playback/view/tape_window.h"
#include "settings/settings.h"
#include "tests/support/fake_pointer.h"
#include "tests/support/fake_workspace.h"
#include "tests/support/mouse_events.h"
#include "tests/support/ui_test_application.h"
#include "tests/support/window_songs.h"
#include "ui/pointer_service.h"
#include "ui/system_beep.h"

namespace orv {
namespace {

using test::EventPair;

// Score y on the head of a note at staff position p.
constexpr int HeadY(int position) {
    return 4 * position + 22;
}
constexpr int MiddleC = 22;

// A note or rest of a track as the page shows it.
struct Shown {
    uint16_t index;
    int x1, x2;
    uint8_t data;
    int Middle() const { return (x1 + x2) / 2; }
};

// The frame's part: the score shows the bars that the tape and parts ask for.
struct ScoreWorkspace : test::FakeWorkspace {
    void ShowBar(int bar) override {
        if (notes) notes->ShowBar(bar);
    }
    NotesWindow* notes = nullptr;
};

class NotesEditing : public ::testing::Test {
  protected:
    void SetUp() override {
        TheSettings() = Settings{};
        TheToolState() = ToolState{};
        test::MakeWindowSong(TheSong());
        // Whether an edit took an undo copy is read from the flag.
        Store().UndoAvailable = false;
        parent_.resize(640, 436);
        parts_ = new PartsWindow(&parent_, &workspace_);
        new TapeWindow(&parent_, &workspace_);
        status_ = new StatusWindow(&parent_);
        notes_ = new NotesWindow(&parent_);
        workspace_.notes = notes_;
        notes_->SetUp(parent_.size());
        parent_.show();
        SetBeepHandler([this] { ++beeps_; });
        Settle();
    }
    void TearDown() override {
        SetBeepHandler(nullptr);
        TheSettings() = Settings{};
        TheToolState() = ToolState{};
    }

    MusicStore& Store() { return TheSong().store; }
    const PageLayout& Page() { return notes_->Layout(); }
    void Settle() { QCoreApplication::processEvents(); }

    QPoint InWindow(QPoint score) const { return notes_->FromScore(score); }
    void Press(QPoint score) { test::Press(notes_, Qt::LeftButton, InWindow(score)); }
    void Move(QPoint score) { test::MoveMouse(notes_, InWindow(score)); }
    void Release(QPoint score) {
        test::SendMouse(notes_, QEvent::MouseButtonRelease, Qt::LeftButton, InWindow(score));
        Settle();
    }
    void Click(QPoint score) {
        Press(score);
        Release(score);
    }
    // Scrolls the page up or down so that score y is in the middle of the
    // drawing area, as far as the vertical scroll bar goes.
    void Reveal(int y) {
        QScrollBar* bar = notes_->VerticalScrollBar();
        bar->setValue(y * notes_->Zoom() / 100 - notes_->ClientRect().height() / 2);
        Settle();
    }
    // Puts the pointer over a score point, for the keyboard's operations.
    void PointAt(QPoint score) { pointer_.MoveTo(ScreenPointOf(notes_, InWindow(score))); }

    // The drawn notes and rests of a track, left to right.
    std::vector<Shown> Shows(int track) {
        std::vector<Shown> shown;
        for (int c = 0; c < HitColumnCount; ++c) {
            const PageColumn& column = Page().columns[size_t(c)];
            const SymbolBox& box = column.box[track];
            if (column.eventIndex[track] == -1 || box.x1 <= 0 || box.kind >= 16) continue;
            shown.push_back(
                {uint16_t(column.eventIndex[track]), box.x1, box.x2, column.data[track]});
        }
        return shown;
    }
    // A point between the n-th and (n+1)-th drawn event of the track that
    // hits neither.
    int GapAfter(int track, size_t n) {
        const auto shown = Shows(track);
        EXPECT_GT(shown.size(), n + 1);
        if (shown.size() <= n + 1) return 0;
        const int x = (shown[n].x2 + shown[n + 1].x1) / 2;
        EXPECT_EQ(Page().EventAt(x, 100), NoEventLocation) << "no gap at " << x;
        return x;
    }
    EventPair EventOf(int track, uint16_t index) {
        uint8_t code = 0, data = 0;
        EXPECT_TRUE(Store().GetEvent(track, index, code, data));
        return {code, data};
    }
    std::vector<uint8_t> Music() {
        return {Store().Buffer.get(), Store().Buffer.get() + Store().MusicEnd()};
    }
    QString Hint() const { return status_->Text(); }

    QApplication& app_ = test::TestApplication();
    test::FakePointer pointer_;
    ScoreWorkspace workspace_;
    QWidget parent_;
    PartsWindow* parts_ = nullptr;
    StatusWindow* status_ = nullptr;
    NotesWindow* notes_ = nullptr;
    int beeps_ = 0;
};

TEST_F(NotesEditing, ClickWithANoteToolEntersItAtThePitchAndPlaceClicked) {
    ToolState& tools = TheToolState();
    tools.ToolCode = 3; // eighth note
    const auto before = Shows(0);
    const int x = GapAfter(0, 1);
    const int index = Page().InsertionOffsetAt(x);
    ASSERT_EQ(index, before[2].index);
    const uint16_t length = Store().TrackLength(0);

    Click({x, HeadY(MiddleC)});
    EXPECT_EQ(Store().TrackLength(0), length + 2);
    EXPECT_EQ(EventOf(0, uint16_t(index)), (EventPair{0x04, MiddleC}));
    EXPECT_TRUE(Store().UndoAvailable);

    // The repainted page shows the eighth between the two notes it went between.
    const auto after = Shows(0);
    ASSERT_GT(after.size(), 3u);
    EXPECT_EQ(after[2].index, index);
    EXPECT_EQ(after[2].data, MiddleC);
    EXPECT_GT(after[2].x1, after[1].x2);
    EXPECT_EQ(Page().EventAt(after[2].Middle(), 0), MakeEventLocation(0, uint16_t(index)));
    EXPECT_EQ(after[3].index, before[2].index + 2);

    ASSERT_TRUE(Store().Undo());
    EXPECT_EQ(Store().TrackLength(0), length);
}

TEST_F(NotesEditing, ClickEdgeCases) {
    ToolState& tools = TheToolState();
    // The top band gives staff position 0 and no accidental: nothing to enter.
    const auto music = Music();
    Click({GapAfter(0, 1), 20});
    EXPECT_EQ(Music(), music);
    EXPECT_FALSE(Store().UndoAvailable);

    // Dot and quarter on a sharp half note: a dotted quarter at the same pitch.
    parts_->SelectTrack(1);
    Settle();
    const Shown half = Shows(1)[1];
    ASSERT_TRUE(Store().ReplaceEvent(1, half.index, test::Note(test::Half), 26 | Sharp));
    tools.ToolCode = 2;
    tools.ModifierFlags = DotModifier;
    tools.AccidentalTool = FlatTool; // not applied to an existing note
    Click({half.Middle(), HeadY(30)});
    EXPECT_EQ(EventOf(1, half.index), (EventPair{test::Note(test::Quarter, DotFlag), 26 | Sharp}));

    // A sharp note in empty space; the modifiers go unless they persist.
    for (bool persistent : {false, true}) {
        SCOPED_TRACE(persistent);
        TheSettings().PersistentNoteModifiers = persistent;
        tools.AccidentalTool = SharpTool;
        tools.ModifierFlags = DotModifier;
        const int x = GapAfter(1, 2);
        const int index = Page().InsertionOffsetAt(x);
        Click({x, HeadY(25)});
        EXPECT_EQ(EventOf(1, uint16_t(index)),
                  (EventPair{test::Note(test::Quarter, DotFlag), 25 | Sharp}));
        EXPECT_EQ(tools.AccidentalTool, persistent ? SharpTool : NoAccidental);
        EXPECT_EQ(tools.ModifierFlags, persistent ? DotModifier : 0);
    }
}

TEST_F(NotesEditing, DragMovesANoteToThePitchOfTheRelease) {
    const Shown note = Shows(0)[2];
    const QPoint grab{note.Middle(), HeadY(note.data)};
    Press(grab);
    Move(grab - QPoint(0, 2));
    EXPECT_FALSE(notes_->Dragging()); // not yet more than 3 pixels
    Move(grab - QPoint(0, 4));
    EXPECT_TRUE(notes_->Dragging());
    EXPECT_STREQ(notes_->CursorName(), "DRAGCURSOR");
    Release(grab - QPoint(0, 4));
    EXPECT_EQ(EventOf(0, note.index),
              (EventPair{test::Note(test::Quarter), uint8_t(note.data - 1)}));
    EXPECT_FALSE(notes_->Dragging());
    EXPECT_STREQ(notes_->CursorName(), "NOTE4CURSOR");
    ASSERT_TRUE(Store().Undo());
    EXPECT_EQ(EventOf(0, note.index).second, note.data);
}

// The mouse lands on the screen pixels that show a score point at each zoom,
// scrolled down as far as it takes: clicks, drags and the paging bands act on
// the same staff steps as at 100 %.
TEST_F(NotesEditing, EveryZoomActsOnTheSameScorePoints) {
    const int pageHeight = notes_->ClientRect().height();
    for (int zoom : {100, 125, 200, 400}) {
        SCOPED_TRACE(zoom);
        test::MakeWindowSong(TheSong());
        notes_->ShowBar(0);
        notes_->SetZoom(zoom);
        notes_->repaint();
        // Zoomed in, the page is taller than the window and scrolls.
        EXPECT_EQ(notes_->VerticalScrollBar()->isVisible(), zoom > 100);
        const QRect client = notes_->ClientRect();
        EXPECT_EQ(notes_->ScoreSize(), QSize(client.width() * 100 / zoom, pageHeight));
        TheToolState().ToolCode = 3; // eighth note

        // Entered where the pointer is, between two drawn notes.
        Reveal(HeadY(MiddleC));
        const int x = GapAfter(0, 0);
        const int index = Page().InsertionOffsetAt(x);
        Click({x, HeadY(MiddleC)});
        EXPECT_EQ(EventOf(0, uint16_t(index)), (EventPair{0x04, MiddleC}));

        // Two staff steps up: the drag starts after 3 score units, not pixels.
        const Shown note = Shows(0)[0];
        const QPoint grab{note.Middle(), HeadY(note.data)};
        Reveal(grab.y());
        Press(grab);
        Move(grab - QPoint(0, 3));
        EXPECT_FALSE(notes_->Dragging());
        Move(grab - QPoint(0, 8));
        EXPECT_TRUE(notes_->Dragging());
        Release(grab - QPoint(0, 8));
        EXPECT_EQ(EventOf(0, note.index).second, note.data - 2);

        // The bands lie at the edges of the score as drawn.
        Reveal(100);
        const int right = notes_->ScoreSize().width() - 5;
        Click({right, 100});
        EXPECT_EQ(notes_->FirstBar(), 1);
        Click({5, 100});
        EXPECT_EQ(notes_->FirstBar(), 0);
    }
    notes_->SetZoom(100);
}

TEST_F(NotesEditing, SidewaysMoveCancelsTheDragAndTheReleaseClicks) {
    const Shown note = Shows(0)[2];
    const QPoint grab{note.Middle(), HeadY(note.data)};
    const QPoint release = grab + QPoint(9, 8);
    ASSERT_EQ(Page().EventAt(release.x(), release.y()), NoEventLocation);
    const int index = Page().InsertionOffsetAt(release.x());

    Press(grab);
    Move(grab + QPoint(0, 8));
    EXPECT_TRUE(notes_->Dragging());
    Move(release);
    EXPECT_FALSE(notes_->Dragging());
    Release(release);
    EXPECT_EQ(EventOf(0, note.index).second, note.data); // the grabbed note stays
    // The release entered a quarter note there instead.
    EXPECT_EQ(EventOf(0, uint16_t(index)),
              (EventPair{test::Note(test::Quarter), uint8_t(note.data + 2)}));
}

TEST_F(NotesEditing, VerticalDragFromEmptySpaceChangesNothing) {
    ASSERT_TRUE(Store().SaveUndo());
    Store().UndoAvailable = false; // tells whether a new undo copy is taken
    const auto music = Music();
    const int x = GapAfter(0, 1);
    Press({x, 60});
    Move({x, 80});
    EXPECT_TRUE(notes_->Dragging());
    Release({x, 80});
    EXPECT_EQ(Music(), music);
    EXPECT_FALSE(Store().UndoAvailable);
}

TEST_F(NotesEditing, ADragThatChangesNothingTakesNoUndoCopy) {
    // The tempo marker has no pitch to drag; the note comes back to its own.
    const PageColumn* tempo = nullptr;
    for (const PageColumn& column : Page().columns)
        if (column.eventIndex[0] == 0 && column.box[0].x2 > column.box[0].x1) tempo = &column;
    ASSERT_NE(tempo, nullptr);
    ASSERT_EQ(EventOf(0, 0).first, TempoEvent);
    const int tempoX = (tempo->box[0].x1 + tempo->box[0].x2) / 2;
    const Shown note = Shows(0)[2];
    struct Case {
        const char* what;
        QPoint press, release;
    } cases[] = {
        {"tempo marker", {tempoX, 60}, {tempoX, 72}},
        {"note on its own pitch",
         {note.Middle(), HeadY(note.data)},
         {note.Middle(), HeadY(note.data)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto music = Music();
        Press(c.press);
        Move(c.press + QPoint(0, 8));
        ASSERT_TRUE(notes_->Dragging());
        Move(c.release);
        Release(c.release);
        EXPECT_EQ(Music(), music);
        EXPECT_FALSE(Store().UndoAvailable);
        EXPECT_FALSE(Store().IsModified());
    }
}

TEST_F(NotesEditing, AReleaseOffTheScoreEndsThePressWithoutAnEditOrAPage) {
    const auto music = Music();
    const Shown note = Shows(0)[2];
    const QPoint grab{note.Middle(), HeadY(note.data)};
    const QPoint dragged = grab + QPoint(0, 8);
    const QRect client = notes_->ClientRect();
    for (QPoint off : {QPoint(client.width() + 30, dragged.y()), QPoint(-20, dragged.y()),
                       QPoint(grab.x(), client.height() + 40), QPoint(grab.x(), -15)}) {
        SCOPED_TRACE(testing::Message() << off.x() << "," << off.y());
        Press(grab);
        Move(dragged);
        ASSERT_TRUE(notes_->Dragging());
        Move(off);
        Release(off);
        EXPECT_EQ(Music(), music);
        EXPECT_EQ(notes_->FirstBar(), 0);
        EXPECT_EQ(CurrentBarOf(TheSong()), 0);
        EXPECT_FALSE(notes_->Dragging());
        EXPECT_STREQ(notes_->CursorName(), "NOTE4CURSOR");
        // Back over the score with no button held: no drag starts.
        Move(dragged + QPoint(0, 8));
        EXPECT_FALSE(notes_->Dragging());
        EXPECT_STREQ(notes_->CursorName(), "NOTE4CURSOR");
    }
    // Released in the forward band, the drag ends there and the score pages.
    Press(grab);
    Move(dragged);
    Release({client.width() - 5, dragged.y()});
    EXPECT_EQ(Music(), music);
    EXPECT_EQ(notes_->FirstBar(), 1);
    EXPECT_FALSE(notes_->Dragging());
    EXPECT_STREQ(notes_->CursorName(), "ARROW_RIGHT");
    Move({200, 60});
    EXPECT_STREQ(notes_->CursorName(), "NOTE4CURSOR");
    // A press in a band followed by a release in the score enters nothing.
    Press({5, 100});
    Release({GapAfter(0, 1), HeadY(MiddleC)});
    EXPECT_EQ(Music(), music);
}

// Zoomed in, the parts of the page above and below the window are as far off
// the score as points off the window: a drag released there edits nothing.
TEST_F(NotesEditing, APartOfThePageScrolledOutOfSightIsOffTheScore) {
    notes_->SetZoom(400);
    notes_->repaint();
    const auto music = Music();
    const Shown note = Shows(0)[0];
    const QPoint grab{note.Middle(), HeadY(note.data)};
    const QPoint dragged = grab + QPoint(0, 8);
    Reveal(grab.y());
    const QRect visible = notes_->VisibleScore();
    ASSERT_TRUE(visible.contains(dragged));
    for (int y : {visible.top() - 6, visible.bottom() + 6}) {
        SCOPED_TRACE(y);
        ASSERT_TRUE(y >= 0 && y < notes_->ScoreSize().height()); // on the page
        Press(grab);
        Move(dragged);
        ASSERT_TRUE(notes_->Dragging());
        Move({grab.x(), y});
        Release({grab.x(), y});
        EXPECT_EQ(Music(), music);
        EXPECT_FALSE(notes_->Dragging());
    }
    notes_->SetZoom(100);
}

TEST_F(NotesEditing, DeleteTakesTheEventUnderThePointerOrBeeps) {
    const auto music = Music();
    PointAt({GapAfter(0, 1), 60});
    notes_->DeleteAtMouse();
    EXPECT_EQ(beeps_, 1);
    EXPECT_EQ(Music(), music);
    EXPECT_FALSE(Store().UndoAvailable);

    const Shown note = Shows(0)[2];
    const auto next = EventOf(0, note.index + 2);
    PointAt({note.Middle(), 200}); // with a track selected, only x counts
    notes_->DeleteAtMouse();
    EXPECT_EQ(beeps_, 1);
    EXPECT_EQ(EventOf(0, note.index), next);
    ASSERT_TRUE(Store().Undo());
    EXPECT_EQ(Music(), music);
}

TEST_F(NotesEditing, KeyboardInsertEntersAtThePointer) {
    TheToolState().ToolCode = 8 + 2; // quarter rest
    const int x = GapAfter(0, 3);
    const int index = Page().InsertionOffsetAt(x);
    PointAt({x, HeadY(30)});
    notes_->EnterAtMouse();
    EXPECT_EQ(EventOf(0, uint16_t(index)), (EventPair{test::Rest(test::Quarter), 30}));
}

TEST_F(NotesEditing, SelectorMarksABlockThatIsCopiedCutPastedAndUndone) {
    std::vector<bool> marks;
    SetBlockStateHandler([&](bool marked) { marks.push_back(marked); });
    TheToolState().EntryMode = 0;
    const auto shown = Shows(0);
    Click({shown[2].Middle(), 100});
    Click({shown[2].Middle(), 100}); // the same event twice: no block
    EXPECT_EQ(Store().BlockStart, NoIndex);
    EXPECT_EQ(Store().BlockEnd, NoIndex);
    Click({shown[2].Middle(), 100});
    Click({shown[4].Middle(), 100});
    SetBlockStateHandler(nullptr);
    EXPECT_EQ(marks, (std::vector<bool>{true, false, true, true}));
    EXPECT_EQ(Store().BlockStart, shown[2].index);
    EXPECT_EQ(Store().BlockEnd, shown[4].index);

    const auto music = Music();
    const uint16_t length = Store().TrackLength(0);
    ASSERT_TRUE(CopyBlock(Store(), SelectedTrack()));
    EXPECT_EQ(Store().HoldingSize, 6);
    ASSERT_TRUE(CutBlock(Store(), SelectedTrack()));
    notes_->ShowBar(-1);
    Settle();
    EXPECT_EQ(Store().TrackLength(0), length - 6);
    EXPECT_EQ(Shows(0)[2].data, shown[5].data); // the page closed the gap

    ASSERT_TRUE(Store().Undo());
    EXPECT_EQ(Music(), music);

    // Paste before the event under the pointer: the block comes in again.
    TheToolState().EntryMode = 1;
    ASSERT_TRUE(PasteBlock(Store(), SelectedTrack(), shown[1].index));
    notes_->ShowBar(-1);
    Settle();
    const auto pasted = Shows(0);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(pasted[1 + i].data, shown[2 + i].data) << i;
    EXPECT_EQ(pasted[4].data, shown[1].data);
}

TEST_F(NotesEditing, BandsAndScrollBarPage) {
    const int width = notes_->ClientRect().width();
    Click({width - 5, 100}); // forward band
    EXPECT_EQ(notes_->FirstBar(), 1);
    EXPECT_EQ(CurrentBarOf(TheSong()), 1);
    Click({5, 100}); // back band
    Click({5, 100}); // at bar 0 already
    EXPECT_EQ(notes_->FirstBar(), 0);
    EXPECT_EQ(CurrentBarOf(TheSong()), 0);

    QScrollBar* bar = notes_->ScrollBar();
    bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    Settle();
    EXPECT_EQ(notes_->FirstBar(), 1);
    EXPECT_EQ(bar->value(), 1);
    const int mark = notes_->LastBarMark();
    ASSERT_GT(mark, 3);
    bar->triggerAction(QAbstractSlider::SliderPageStepAdd); // Compact: mark - 2
    Settle();
    EXPECT_EQ(notes_->FirstBar(), mark - 2);
    EXPECT_EQ(CurrentBarOf(TheSong()), mark - 2);
    bar->triggerAction(QAbstractSlider::SliderSingleStepSub);
    Settle();
    EXPECT_EQ(notes_->FirstBar(), mark - 3);

    // The thumb released at 4 shows bar 5 first.
    bar->setSliderDown(true);
    bar->setSliderPosition(4);
    bar->setSliderDown(false);
    Settle();
    EXPECT_EQ(notes_->FirstBar(), 5);
    EXPECT_EQ(CurrentBarOf(TheSong()), 5);
    EXPECT_EQ(bar->value(), 5);

    const int markAt5 = notes_->LastBarMark();
    notes_->PageBack(); // Compact: 2 x 5 - mark + 2, at least 0
    Settle();
    EXPECT_EQ(notes_->FirstBar(), std::max(0, 10 - markAt5 + 2));
}

TEST_F(NotesEditing, TheScrollBarsOwnMenuAndWheelMoveTheScoreWithTheThumb) {
    QScrollBar* bar = notes_->ScrollBar();
    notes_->SetBarRange(CountBars(TheSong()));
    const auto inStep = [&](const char* what) {
        SCOPED_TRACE(what);
        Settle();
        EXPECT_EQ(CurrentBarOf(TheSong()), notes_->FirstBar());
        EXPECT_EQ(bar->value(), std::clamp(notes_->FirstBar(), bar->minimum(), bar->maximum()));
    };
    const QPoint middle(bar->width() / 2, bar->height() / 2);
    ASSERT_TRUE(test::ChooseFromContextMenu(bar, middle, QStringLiteral("Scroll here")));
    inStep("Scroll here");
    EXPECT_GT(notes_->FirstBar(), 2);

    ASSERT_TRUE(test::ChooseFromContextMenu(bar, middle, QStringLiteral("Left edge")));
    inStep("Left edge");
    EXPECT_EQ(notes_->FirstBar(), 0);

    ASSERT_TRUE(test::ChooseFromContextMenu(bar, middle, QStringLiteral("Right edge")));
    inStep("Right edge");
    EXPECT_GE(notes_->FirstBar(), test::WindowSongBars - 1);

    // The wheel over the bar: the score goes as far as the thumb.
    notes_->ShowBar(1);
    ASSERT_TRUE(GoToBar(TheSong(), 1));
    QWheelEvent wheel(QPointF(middle), QPointF(bar->mapToGlobal(middle)), QPoint(), QPoint(0, -120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(bar, &wheel);
    inStep("wheel");
    EXPECT_GT(notes_->FirstBar(), 1);
}

TEST_F(NotesEditing, CursorsAndHintsFollowThePointerAndTheTool) {
    ToolState& tools = TheToolState();
    const int width = notes_->ClientRect().width();
    struct Case {
        uint8_t entryMode, toolCode;
        QPoint at;
        const char* cursor;
        const char* hint;
    } cases[] = {
        {1, 2, {100, 20}, "NOTE4CURSOR", "Ready to enter a Note at pitch D0"},
        {1, 14, {100, HeadY(MiddleC)}, "REST64CURSOR", "Ready to enter a Rest"},
        {1, 0xE5, {100, 60}, "arrow", "Ready to enter Volume f"},
        {0, 2, {100, 60}, "cross", "Mark a block by clicking on the first and last notes."},
        {1, 2, {width - 1, 60}, "ARROW_RIGHT", "Click to move forward one bar"},
        {1, 2, {0, 60}, "ARROW_LEFT", "Click to move back one bar"},
    };
    for (const Case& c : cases) {
        tools.EntryMode = c.entryMode;
        tools.ToolCode = c.toolCode;
        Move(c.at);
        EXPECT_STREQ(notes_->CursorName(), c.cursor) << c.hint;
        EXPECT_EQ(Hint(), QString::fromLatin1(c.hint));
        EXPECT_EQ(status_->HelpContext(), 2002);
    }
    parts_->SelectTrack(0); // none selected now
    tools.EntryMode = 0;
    Move({100, 60});
    EXPECT_EQ(Hint(), QStringLiteral("You must first select a track before marking a block"));

    // The palette's choice shows its cursor at once; the hot spot is on the pitch.
    notes_->SetToolCursor(14);
    EXPECT_STREQ(notes_->CursorName(), "REST64CURSOR");
    notes_->SetToolCursor(3);
    EXPECT_STREQ(notes_->CursorName(), "NOTE8CURSOR");
    EXPECT_EQ(notes_->cursor().hotSpot(), QPoint(8, 25));
    EXPECT_FALSE(notes_->cursor().pixmap().isNull());
}

TEST_F(NotesEditing, PressWithoutATrackAlertsAndEntersNothing) {
    parts_->SelectTrack(0); // none selected now
    Settle();
    const auto music = Music();
    auto seen = std::make_shared<bool>(false);
    QString caption, text;
    test::OnNextModal(
        [&](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            ASSERT_NE(box, nullptr);
            caption = box->windowTitle();
            text = box->text();
            EXPECT_EQ(box->icon(), QMessageBox::Warning);
            EXPECT_EQ(box->parentWidget(), notes_);
            box->accept();
        },
        seen);
    Click({GapAfter(0, 1), 80});
    EXPECT_TRUE(*seen);
    EXPECT_EQ(caption, QStringLiteral("Alert"));
    EXPECT_EQ(text, QStringLiteral("Please select a track before entering music!"));
    EXPECT_EQ(Music(), music);
    notes_->EnterAtMouse();
    EXPECT_EQ(Music(), music);
}

TEST_F(NotesEditing, RightButtonOffersDeleteAndPasteAtThePointer) {
    const QPoint at = InWindow({200, 100});
    test::Press(notes_, Qt::RightButton, at);
    Settle();
    QMenu* menu = notes_->PopupMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->isVisible());
    ASSERT_EQ(menu->actions().size(), 2);
    EXPECT_EQ(menu->actions()[0]->text(), QStringLiteral("&Delete"));
    EXPECT_EQ(menu->actions()[1]->text(), QStringLiteral("&Paste"));
    const QPoint screen = ScreenPointOf(notes_, at);
    EXPECT_EQ(menu->pos().y(), screen.y() - 8);
    EXPECT_NEAR(menu->pos().x() + menu->width() / 2, screen.x(), 1);
    menu->close();
}

} // namespace
} // namespace orv
