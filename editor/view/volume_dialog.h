// VOLUME_DIALOG "Set Volume Levels": the MIDI velocity of each dynamic, ppp
// to fff, from the song's velocity table.
#pragma once

#include <array>

#include "ui/centered_dialog.h"

class QLineEdit;

namespace orv {

struct VelocityTable;

class VolumeDialog : public CenteredDialog {
    Q_OBJECT
  public:
    static constexpr int HelpContext = 1007;
    static constexpr int Levels = 8;

    VolumeDialog(QWidget* parent, VelocityTable& velocities);

    // Each field that reads 0..127 replaces its level; other values leave it.
    void Apply();

  private:
    VelocityTable& velocities_;
    std::array<QLineEdit*, Levels> fields_{};
};

// Runs the dialog on the program's song; returns ControlOk or ControlCancel.
int ShowVolumeDialog(QWidget* parent = nullptr);

} // namespace orv
