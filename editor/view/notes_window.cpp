#include "editor/view/notes_window.h"

#include <QScrollBar>

namespace orv {
namespace {
NotesWindow* instance = nullptr;
} // namespace

NotesWindow::NotesWindow(QWidget* parent)
    : QFrame(parent), scrollBar_(new QScrollBar(Qt::Horizontal, this)) {
    setObjectName(QStringLiteral("Notes"));
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setLineWidth(1);
    instance = this;
}

NotesWindow::~NotesWindow() {
    if (instance == this) instance = nullptr;
}

void NotesWindow::SetUp(const QSize& client) {
    setGeometry(10, 40, client.width() - 20, client.height() - 140);
    int bar = scrollBar_->sizeHint().height();
    scrollBar_->setGeometry(lineWidth(), height() - lineWidth() - bar, width() - 2 * lineWidth(),
                            bar);
    QSignalBlocker quiet(scrollBar_);
    scrollBar_->setRange(1, 500);
}

bool NotesWindow::ShowBar(int n) {
    if (n != -1) {
        firstBar_ = n;
        QSignalBlocker quiet(scrollBar_);
        scrollBar_->setValue(n);
    }
    update();
    return true;
}

void NotesWindow::SetBarRange(int n) {
    QSignalBlocker quiet(scrollBar_);
    scrollBar_->setRange(1, n);
    scrollBar_->setValue(firstBar_);
}

NotesWindow* TheNotesWindow() {
    return instance;
}

} // namespace orv
