// Dialog units: controls of every dialog are laid out in quarters of the dialog
// font's average character width and eighths of its height, so a dialog keeps
// its proportions with any font.
#pragma once

#include <QRect>

class QFont;

namespace orv {

class DialogUnits {
  public:
    explicit DialogUnits(const QFont& font);
    DialogUnits(int charWidth, int charHeight) : charWidth_(charWidth), charHeight_(charHeight) {}

    int X(int units) const { return units * charWidth_ / 4; }
    int Y(int units) const { return units * charHeight_ / 8; }
    QRect Rect(int x, int y, int width, int height) const {
        return QRect(X(x), Y(y), X(width), Y(height));
    }

    int CharWidth() const { return charWidth_; }
    int CharHeight() const { return charHeight_; }

  private:
    int charWidth_;
    int charHeight_;
};

} // namespace orv
