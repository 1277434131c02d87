// Qt for window tests: the one QApplication of the test program, and a way to
// act on a modal dialog while the code under test waits in its modal loop.
// Header only: the support library itself does not link Qt.
#pragma once

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>

namespace orv::test {

// The test program's QApplication, made on first use (offscreen under CTest).
inline QApplication& TestApplication() {
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance())) return *app;
    static int argc = 1;
    static char name[] = "ui_tests";
    static char* argv[] = {name, nullptr};
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

// Calls `action` with the next modal widget once it is on screen, polling for
// up to about two seconds; `action` must close it. `*seen` (if given) tells
// whether one appeared.
inline void OnNextModal(std::function<void(QWidget*)> action, std::shared_ptr<bool> seen = nullptr,
                        int triesLeft = 200) {
    QTimer::singleShot(triesLeft == 200 ? 0 : 10, [action, seen, triesLeft] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal && modal->isVisible()) {
            if (seen) *seen = true;
            action(modal);
        } else if (triesLeft > 0) {
            OnNextModal(action, seen, triesLeft - 1);
        }
    });
}

} // namespace orv::test
