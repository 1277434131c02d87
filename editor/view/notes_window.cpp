#include "editor/view/notes_window.h"

#include <QPainter>
#include <QScrollBar>

#include "editor/view/score_image.h"
#include "music/song_document.h"
#include "notation/page_layout.h"
#include "notation/view/parts_window.h"

namespace orv {
namespace {
NotesWindow* instance = nullptr;
} // namespace

NotesWindow::NotesWindow(QWidget* parent)
    : QFrame(parent), scrollBar_(new QScrollBar(Qt::Horizontal, this)) {
    setObjectName(QStringLiteral("Notes"));
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setLineWidth(1);
    // The page covers the whole client area: nothing needs erasing first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    instance = this;
}

NotesWindow::~NotesWindow() {
    if (instance == this) instance = nullptr;
}

void NotesWindow::SetUp(const QSize& client) {
    setGeometry(10, 40, client.width() - 20, client.height() - 140);
    QSignalBlocker quiet(scrollBar_);
    scrollBar_->setRange(1, 500);
}

void NotesWindow::resizeEvent(QResizeEvent* event) {
    QFrame::resizeEvent(event);
    const int border = lineWidth();
    const int bar = scrollBar_->sizeHint().height();
    scrollBar_->setGeometry(border, height() - border - bar, width() - 2 * border, bar);
}

QRect NotesWindow::ClientRect() const {
    const int border = lineWidth();
    return QRect(border, border, width() - 2 * border,
                 height() - 2 * border - scrollBar_->sizeHint().height());
}

PageLayout& NotesWindow::Layout() const {
    return ThePageLayout();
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

void NotesWindow::paintEvent(QPaintEvent* event) {
    QFrame::paintEvent(event);
    const QRect client = ClientRect();
    ScoreImage page = DrawScoreImage(
        TheSong(), Layout(), ScorePageContext(client.width(), SelectedTrack()), client.size());
    if (page.image.isNull()) return;
    lastBarMark_ = static_cast<int16_t>(page.barMark);
    lastPicture_ = std::move(page.image);
    QPainter painter(this);
    painter.drawImage(client.topLeft(), lastPicture_);
}

// Mouse editing comes with the score window's editing.
void NotesWindow::EnterAtMouse() {}
void NotesWindow::DeleteAtMouse() {}
void NotesWindow::ChangeAt(int, int) {}
void NotesWindow::PageForward() {}
void NotesWindow::PageBack() {}
void NotesWindow::SetToolCursor(int) {}

NotesWindow* TheNotesWindow() {
    return instance;
}

} // namespace orv
