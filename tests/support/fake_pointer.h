// A mouse pointer for window tests: records every move the program asks for,
// whatever the platform does with real pointer moves. Installed for its
// lifetime. Header only, like the rest of the Qt support.
#pragma once

#include <QPoint>
#include <vector>

#include "ui/pointer_service.h"

namespace orv::test {

class FakePointer : public PointerService {
  public:
    explicit FakePointer(QPoint start = QPoint(7, 9)) : position_(start) {
        SetPointerService(this);
    }
    ~FakePointer() override { SetPointerService(nullptr); }

    QPoint Position() const override { return position_; }
    void MoveTo(const QPoint& screen) override {
        position_ = screen;
        moves_.push_back(screen);
    }
    const std::vector<QPoint>& Moves() const { return moves_; }

  private:
    QPoint position_;
    std::vector<QPoint> moves_;
};

} // namespace orv::test
