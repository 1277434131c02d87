/*
 * Turns key presses into pointer movements, paging, track choices and edits at the pointer.
 * HandleScoreKey first turns away Alt and a playing tape, then tries Ctrl with a track digit, and
 * passes the rest to ScoreKey, which hands keys it does not know to ArrowKey. A true result means
 * the key was used here, false that nothing was done.
 */
#include "editor/view/score_keys.h"

#include <QKeyEvent>
#include <algorithm>

#include "editor/view/accelerator_table.h"
#include "editor/view/commands.h"
#include "editor/view/main_window.h"
#include "editor/view/notes_window.h"
#include "notation/view/parts_window.h"
#include "playback/view/tape_window.h"
#include "ui/pointer_service.h"

namespace orv {
namespace {

// In score units: the zoom makes them larger on the screen.
constexpr int OctaveStep = 28; // seven staff positions
// Seven of these make OctaveStep (7 x 4 = 28), so the two have to change together.
constexpr int StaffStep = 4;   // one staff position
constexpr int ColumnStep = 16;
constexpr int HomeX = 48;
constexpr int EndMargin = 32;

void MovePointerBy(NotesWindow& notes, int dx, int dy) {
    Pointer().MoveTo(notes.PointerMovedBy(Pointer().Position(), QPoint(dx, dy)));
}

// Moves the pointer to x of the score's client area, keeping its height.
void MovePointerToScoreX(NotesWindow& notes, int x) {
    // The 0 is a placeholder: just the x of the converted point is used, and the y comes from
    // where the pointer is now.
    const QPoint at = ScreenPointOf(&notes, notes.FromScore(QPoint(x, 0)));
    Pointer().MoveTo(QPoint(at.x(), Pointer().Position().y()));
}

// The track key 1..8 (0..7), whatever the layout makes the digit key type.
int TrackOfKey(const QKeyEvent& event) {
    const int digit = DigitOfKey(event);
    return digit >= 1 && digit <= 8 ? digit - 1 : -1;
}

// Returns true even without a parts window, so the key counts as used although no track is
// selected.
bool TrackKey(MainWindow& main, int track, bool shift) {
    if (shift)
        RunTrackSetup(&main, track);
    else if (PartsWindow* parts = main.Parts())
        parts->SelectTrack(track);
    return true;
}

// Shift is tested before Ctrl, so Ctrl+Shift+Left moves one unit and does not turn the page. Up
// and Down ignore Ctrl.
bool ArrowKey(NotesWindow& notes, int key, bool shift, bool ctrl) {
    switch (key) {
    case Qt::Key_Left:
        if (shift)
            MovePointerBy(notes, -1, 0);
        else if (ctrl)
            notes.PageBack();
        else
            MovePointerBy(notes, -ColumnStep, 0);
        return true;
    case Qt::Key_Right:
        if (shift)
            MovePointerBy(notes, 1, 0);
        else if (ctrl)
            notes.PageForward();
        else
            MovePointerBy(notes, ColumnStep, 0);
        return true;
    case Qt::Key_Up:
        MovePointerBy(notes, 0, shift ? -1 : -StaffStep);
        return true;
    case Qt::Key_Down:
        MovePointerBy(notes, 0, shift ? 1 : StaffStep);
        return true;
    }
    return false;
}

bool ScoreKey(NotesWindow& notes, int key, bool shift, bool ctrl) {
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        notes.ReleaseAtMouse();
        return true;
    case Qt::Key_PageUp:
        MovePointerBy(notes, 0, -OctaveStep);
        return true;
    case Qt::Key_PageDown:
        MovePointerBy(notes, 0, OctaveStep);
        return true;
    case Qt::Key_Home:
        // A score narrower than 48 units has no column at HomeX, so the pointer goes to its left
        // edge.
        MovePointerToScoreX(notes, notes.ScoreSize().width() < HomeX ? 0 : HomeX);
        return true;
    case Qt::Key_End:
        // A width of 600 gives 568; a width of 20 would give -12 and is raised to 0.
        MovePointerToScoreX(notes, std::max(0, notes.ScoreSize().width() - EndMargin));
        return true;
    case Qt::Key_Insert:
        notes.EnterAtMouse();
        return true;
    case Qt::Key_Delete:
        notes.DeleteAtMouse();
        return true;
    case Qt::Key_D:
        // D deletes just with Shift; plain D is reported as unused.
        if (!shift) return false;
        notes.DeleteAtMouse();
        return true;
    }
    return ArrowKey(notes, key, shift, ctrl);
}

} // namespace

bool HandleScoreKey(MainWindow& main, const QKeyEvent& event) {
    const Qt::KeyboardModifiers held = event.modifiers();
    const bool shift = held & Qt::ShiftModifier;
    const bool ctrl = held & Qt::ControlModifier;
    if (held & Qt::AltModifier) return false;
    if (main.Tape() && main.Tape()->IsPlaying()) return false;
    // Digits count as track keys just with Ctrl; -1 lets the key go on to ScoreKey.
    const int track = ctrl ? TrackOfKey(event) : -1;
    if (track >= 0) return TrackKey(main, track, shift);
    NotesWindow* notes = main.Notes();
    return notes && ScoreKey(*notes, event.key(), shift, ctrl);
}

} // namespace orv
