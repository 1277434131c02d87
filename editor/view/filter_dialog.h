// FILTER_DIALOG: which kinds of markers, and the lyrics, the score hides.
#pragma once

#include <array>

#include "ui/centered_dialog.h"

class QCheckBox;

namespace orv {

struct SongDocument;

class FilterDialog : public CenteredDialog {
    Q_OBJECT
  public:
    static constexpr int HelpContext = 1009;
    static constexpr int BoxCount = 5;

    FilterDialog(QWidget* parent, SongDocument& song);

    // The song's filter flags become the checked boxes: box 101 + i is bit i.
    void Apply();
    QCheckBox* Box(int i) const { return boxes_[size_t(i)]; }

  private:
    SongDocument& song_;
    std::array<QCheckBox*, BoxCount> boxes_{};
};

// Runs the dialog on the program's song; the score is repainted afterwards.
// Returns ControlOk or ControlCancel.
int ShowFilterDialog(QWidget* parent = nullptr);

} // namespace orv
