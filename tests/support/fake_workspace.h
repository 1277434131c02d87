// A workspace that records what a window asks of the others, for testing a
// window without the program's frame.
#pragma once

#include <QWidget>
#include <string>
#include <vector>

#include "ui/workspace.h"

namespace orv::test {

class FakeWorkspace : public Workspace {
  public:
    QWidget* Frame() override { return &frame; }
    void ShowBar(int bar) override { shownBars.push_back(bar); }
    void AllowEditing(bool allowed) override { editing.push_back(allowed); }
    bool IsPlaying() const override { return playing; }
    int SelectedTrack() const override { return track; }
    std::string FileName() const override { return fileName; }

    QWidget frame;
    std::vector<int> shownBars;
    std::vector<bool> editing;
    bool playing = false;
    int track = -1;
    std::string fileName;
};

} // namespace orv::test
