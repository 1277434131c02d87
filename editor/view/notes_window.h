// "Notes": the score window below the Parts, Name and Tape windows. Every
// paint lays the page out anew and draws it off screen, so the page kept in
// the layout is always the one on screen, for the mouse's hit tests.
//
// The mouse edits the music here: a left click enters the chosen tool's event
// or rebuilds the event under the pointer, a vertical drag moves an event to
// another pitch, the Selector marks a block, the right button offers Delete
// and Paste, and the 16-pixel bands at the left and right edges page by a bar.
//
// The page is at least as tall as the window showed it at its first size and
// 100 %: zoomed in (or in a smaller window) it is taller than the window, and
// a vertical scroll bar (and the wheel) reaches its lower staves.
#pragma once

#include <QFrame>
#include <QImage>
#include <array>
#include <cstdint>

#include "editor/score_paging.h"
#include "editor/view/score_cursors.h"
#include "notation/event_location.h"

class QMenu;
class QScrollBar;

namespace orv {

class PageLayout;

class NotesWindow : public QFrame {
    Q_OBJECT
  public:
    explicit NotesWindow(QWidget* parent);
    ~NotesWindow() override;

    // Places the window in the main window's client area of the given size,
    // its first: the page is never shorter than the score shows it now.
    void SetUp(const QSize& client);
    // Follows a new size of the client area.
    void Place(const QSize& client);

    // Shows the score from bar n (-1: from the bar shown now) and repaints.
    bool ShowBar(int n);
    // The scroll bar reaches bars 1..n; the thumb stays at FirstBar.
    void SetBarRange(int n);
    int FirstBar() const { return firstBar_; }

    // Editing at the mouse pointer (the keyboard's Insert and Delete too).
    void EnterAtMouse();
    // The keyboard's Enter: a left-button release where the pointer is, as
    // if a press had come first (a click, change, entry or block mark; in a
    // band, a page). Off the score it does nothing.
    void ReleaseAtMouse();
    void DeleteAtMouse();
    // Rebuilds the event under (x, y) from the current tool, or ends a drag.
    void ChangeAt(int x, int y);
    // After the music was replaced as a whole (Undo): the walk's cursors
    // belonged to the old music, so the walk is found again at the bar shown
    // (or the last bar the music still reaches) and the score, the counter and
    // the lyrics show that bar.
    void ShowReplacedMusic();
    void PageForward();
    void PageBack();
    // Shows the cursor of the note or rest tool whose ToolCode is v.
    void SetToolCursor(int v);
    // What DrawPage returned at the last paint: paging goes from it.
    int LastBarMark() const { return lastBarMark_; }

    // The score point that edits at the mouse act on: the pointer's, or,
    // while a command of the right-button menu runs, the point clicked.
    QPoint PointerInScore() const;

    // The score's drawing area in window coordinates: inside the border,
    // above the scroll bar and left of the vertical one when it is shown.
    // Score coordinates are relative to the page's top left, in units that
    // are pixels at 100 % and grow with the zoom.
    QRect ClientRect() const;
    // The score drawn at `percent` (one of ZoomSteps) of its size.
    void SetZoom(int percent);
    int Zoom() const { return zoom_; }
    // The page in score units: as wide as the drawing area, and as tall as
    // the drawing area or the first size's page, whichever is taller.
    QSize ScoreSize() const;
    // The part of the page that the drawing area shows, in score units.
    QRect VisibleScore() const;
    // A window point as a score point, and back, through the zoom and the
    // vertical scroll.
    QPoint ToScore(const QPoint& inWindow) const;
    QPoint FromScore(const QPoint& score) const;
    // Where a key sends the pointer at screen point `screen`: `step` score
    // units away, through the zoom. A pointer over the score stays in sight:
    // the page scrolls to follow it.
    QPoint PointerMovedBy(const QPoint& screen, const QPoint& step);
    // The page drawn last, for the hit tests of mouse editing.
    PageLayout& Layout() const;
    QScrollBar* ScrollBar() const { return scrollBar_; }
    // Scrolls the page up and down, in window pixels; shown only when the
    // page is taller than the drawing area.
    QScrollBar* VerticalScrollBar() const { return verticalBar_; }
    // The picture the last paint transferred to the window, at the screen's
    // pixels: the score size times the zoom and the device pixel ratio.
    const QImage& LastPicture() const { return lastPicture_; }
    // The cursor shown: a resource name ("NOTE4CURSOR", ...), "cross" or "arrow".
    const char* CursorName() const { return cursorName_; }
    // The right button's Delete/Paste menu; nullptr before its first use.
    QMenu* PopupMenu() const { return popup_; }
    bool Dragging() const { return dragging_; }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

  private:
    // Shows the vertical scroll bar when the zoomed page is taller than the
    // drawing area, and keeps its range and the scroll within the page.
    void FitVerticalBar();
    // The zoomed page's height in window pixels.
    int PageHeightInPixels() const;
    QPoint ScorePoint(const QMouseEvent* event) const;
    ScoreArea AreaAt(const QPoint& p) const;
    // A left-button release at p: a click when `click` (a press in the
    // editing area came first), else only paging in a band.
    void ReleaseAt(const QPoint& p, bool click);
    void EnterAt(int x, int y);
    void DeleteAt(int x, int y);
    void LeftRelease(int x, int y);
    void ShowPopup(const QPoint& at);
    void ScrollAction(int action);
    void ThumbReleased();
    void ThumbSet(int value);
    void ShowCursor(int index);
    void ShowSystemCursor(Qt::CursorShape shape, const char* name);
    // The cursor of the state: drag, Selector cross, tool or arrow.
    void ShowModeCursor();
    void ShowHint(int y);
    // A click uses the page drawn for the track selected now.
    bool LayoutIsCurrent();

    QMenu* popup_ = nullptr;
    QPoint menuPoint_;
    bool menuCommand_ = false;
    bool buttonDown_ = false;
    bool dragging_ = false;
    int16_t downX_ = 0;
    int16_t downY_ = 0;
    EventLocation grabbedEvent_ = 0;
    std::array<QCursor, ScoreCursorCount> cursors_;
    const char* cursorName_ = "";
    QScrollBar* scrollBar_;
    QScrollBar* verticalBar_;
    bool verticalShown_ = false;
    // The page's least height in score units (0 before SetUp), and how far
    // it is scrolled up, in window pixels.
    int pageHeight_ = 0;
    int scrollY_ = 0;
    int firstBar_ = 0;
    int zoom_ = 100;
    int16_t lastBarMark_ = 0;
    QImage lastPicture_;
};

NotesWindow* TheNotesWindow();

} // namespace orv
