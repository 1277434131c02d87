// "Notes": the score window below the Parts, Name and Tape windows.
#pragma once

#include <QFrame>

class QScrollBar;

namespace orv {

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

  private:
    QScrollBar* scrollBar_;
    int firstBar_ = 0;
};

NotesWindow* TheNotesWindow();

} // namespace orv
