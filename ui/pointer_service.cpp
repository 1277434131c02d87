/*
 * Routes pointer reads and moves through a replaceable service, and converts widget points to
 * screen points.
 */
#include "ui/pointer_service.h"

#include <QCursor>
#include <QWidget>

namespace orv {
namespace {

PointerService* installed = nullptr;

} // namespace

QPoint PointerService::Position() const {
    return QCursor::pos();
}

void PointerService::MoveTo(const QPoint& screen) {
    QCursor::setPos(screen);
}

PointerService& Pointer() {
    static PointerService desktop;
    return installed ? *installed : desktop;
}

void SetPointerService(PointerService* service) {
    installed = service;
}

// With the window's client area at (100, 50) and `p` at (10, 20) inside it, the result is (110,
// 70).
QPoint ScreenPointOf(const QWidget* widget, const QPoint& p) {
    const QWidget* window = widget->window();
    return window->geometry().topLeft() + widget->mapTo(window, p);
}

} // namespace orv
