// "Notes": the score window below the Parts, Name and Tape windows. Every
// paint lays the page out anew and draws it off screen, so the page kept in
// the layout is always the one on screen, for the mouse's hit tests.
#pragma once

#include <QFrame>
#include <QImage>
#include <cstdint>

class QScrollBar;

namespace orv {

class PageLayout;

class NotesWindow : public QFrame {
    Q_OBJECT
  public:
    explicit NotesWindow(QWidget* parent);
    ~NotesWindow() override;

    // Places the window in the main window's client area of the given size.
    void SetUp(const QSize& client);

    // Shows the score from bar n (-1: from the bar shown now) and repaints.
    bool ShowBar(int n);
    // The scroll bar reaches bars 1..n; the thumb stays at FirstBar.
    void SetBarRange(int n);
    int FirstBar() const { return firstBar_; }

    // Editing at the mouse pointer (the keyboard's Insert and Delete too).
    void EnterAtMouse();
    void DeleteAtMouse();
    // Rebuilds the event under (x, y) from the current tool, or ends a drag.
    void ChangeAt(int x, int y);
    void PageForward();
    void PageBack();
    // Shows the cursor of the note or rest tool whose ToolCode is v.
    void SetToolCursor(int v);
    // What DrawPage returned at the last paint: paging goes from it.
    int LastBarMark() const { return lastBarMark_; }

    // The score's drawing area in window coordinates: inside the border and
    // above the scroll bar. Score coordinates are relative to its top left.
    QRect ClientRect() const;
    // The page drawn last, for the hit tests of mouse editing.
    PageLayout& Layout() const;
    QScrollBar* ScrollBar() const { return scrollBar_; }
    // The picture the last paint transferred to the window.
    const QImage& LastPicture() const { return lastPicture_; }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    QScrollBar* scrollBar_;
    int firstBar_ = 0;
    int16_t lastBarMark_ = 0;
    QImage lastPicture_;
};

NotesWindow* TheNotesWindow();

} // namespace orv
