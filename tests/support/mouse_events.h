// Mouse events sent straight to a widget, whatever the platform does with
// pointer moves and clicks (the offscreen platform delivers no hover moves).
// Header only, like the rest of the Qt support.
#pragma once

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

namespace orv::test {

inline void SendMouse(QWidget* widget, QEvent::Type type, Qt::MouseButton button, QPoint at) {
    const Qt::MouseButtons held =
        type == QEvent::MouseButtonPress ? Qt::MouseButtons(button) : Qt::MouseButtons();
    QMouseEvent event(type, QPointF(at), widget->mapToGlobal(QPointF(at)), button, held,
                      Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

inline void Press(QWidget* widget, Qt::MouseButton button, QPoint at) {
    SendMouse(widget, QEvent::MouseButtonPress, button, at);
}

inline void MoveMouse(QWidget* widget, QPoint at) {
    SendMouse(widget, QEvent::MouseMove, Qt::NoButton, at);
}

} // namespace orv::test
