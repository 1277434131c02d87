/*
 * Sends each beep to the installed handler, or to QApplication when that is empty.
 */
#include "ui/system_beep.h"

#include <QApplication>

namespace orv {
namespace {

// The local static is constructed on first call, before any use.
std::function<void()>& Handler() {
    static std::function<void()> handler;
    return handler;
}

} // namespace

void SystemBeep() {
    if (Handler())
        Handler()();
    else
        QApplication::beep();
}

void SetBeepHandler(std::function<void()> handler) {
    Handler() = std::move(handler);
}

} // namespace orv
