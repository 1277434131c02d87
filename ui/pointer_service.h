// The mouse pointer's screen position, read and moved through one seam so that
// tests can see where the program put it (some platforms ignore pointer moves).
#pragma once

#include <QPoint>

class QWidget;

namespace orv {

class PointerService {
  public:
    virtual ~PointerService() = default;
    virtual QPoint Position() const;
    virtual void MoveTo(const QPoint& screen);
};

// The service in use: the desktop's pointer unless a test installed another.
PointerService& Pointer();
// Installs `service` (not owned); nullptr puts the desktop's pointer back.
void SetPointerService(PointerService* service);

// The screen position of point `p` of `widget`, from the geometry the window
// was given (valid before the window is mapped).
QPoint ScreenPointOf(const QWidget* widget, const QPoint& p);

} // namespace orv
