#include "notation/view/status_window.h"

#include <QPainter>
#include <cstring>

#include "platform/qt/qpainter_canvas.h"

namespace orv {
namespace {

StatusWindow* instance = nullptr;

// Below the line at the top, across the whole width.
QRect TextArea(const QWidget& status) {
    return QRect(0, 1, status.width(), 17);
}

} // namespace

StatusWindow::StatusWindow(QWidget* parent)
    : QWidget(parent), text_(QStringLiteral("Ready for music...")) {
    setObjectName(QStringLiteral("Status"));
    setGeometry(0, 372, 638, 18);
    instance = this;
}

StatusWindow::~StatusWindow() {
    if (instance == this) instance = nullptr;
}

void StatusWindow::ShowStatus(const char* text, int context) {
    helpContext_ = static_cast<uint16_t>(context);
    QString next;
    if (text) {
        // Hints are cut to the line's length rather than overflow it.
        next = QString::fromLocal8Bit(text, static_cast<int>(strnlen(text, TextLimit)));
    }
    if (next == text_) return;
    text_ = next;
    repaint(TextArea(*this));
}

void StatusWindow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setPen(Qt::black);
    painter.drawLine(0, 0, width(), 0);
    painter.fillRect(TextArea(*this), QColor(192, 192, 192));
    if (!text_.isEmpty()) {
        // The canvas's variable-pitch font, like the texts of the score.
        platform::QPainterCanvas canvas(painter);
        canvas.SelectFont(platform::CanvasFont::Variable);
        canvas.SetBackgroundOpaque(false);
        canvas.Text({3, 2}, text_.toLatin1().toStdString());
    }
}

StatusWindow* TheStatusWindow() {
    return instance;
}

void ShowStatus(const char* text, int context) {
    if (instance) instance->ShowStatus(text, context);
}

uint16_t StatusHelpContext() {
    return instance ? instance->HelpContext() : 0;
}

} // namespace orv
