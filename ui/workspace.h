// What the program's windows ask of each other. The application's frame
// implements it and hands it to the windows it makes, so that a window below
// the frame (the tape, the parts) reaches the score, the tools and the menus
// without knowing their classes.
#pragma once

#include <string>

class QWidget;

namespace orv {

class Workspace {
  public:
    virtual ~Workspace() = default;

    // The window that owns dialogs and message boxes.
    virtual QWidget* Frame() = 0;
    // The score shows `bar` (from 0) at its left edge; -1 repaints it where
    // it stands.
    virtual void ShowBar(int bar) = 0;
    // The score, tools and name windows and the menus take input (true) or
    // are set for playing (false).
    virtual void AllowEditing(bool allowed) = 0;
    // Whether music is playing.
    virtual bool IsPlaying() const = 0;
    // The track selected in the parts window, -1 for none.
    virtual int SelectedTrack() const = 0;
    // The song's file name as the name window holds it.
    virtual std::string FileName() const = 0;
};

} // namespace orv
