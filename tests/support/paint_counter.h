// Counts the paint events a widget receives (install it as an event filter),
// for tests of what redraws and what does not. Header only, like the rest of
// the Qt support.
#pragma once

#include <QObject>
#include <QPaintEvent>
#include <QRect>

namespace orv::test {

class PaintCounter : public QObject {
  public:
    int paints = 0;
    QRect lastRegion; // of the last paint

  protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            ++paints;
            lastRegion = static_cast<QPaintEvent*>(event)->rect();
        }
        return false;
    }
};

} // namespace orv::test
