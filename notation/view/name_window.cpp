#include "notation/view/name_window.h"

#include <QFontMetrics>
#include <QPainter>

namespace orv {
namespace {
NameWindow* instance = nullptr;
} // namespace

NameWindow::NameWindow(QWidget* parent) : QWidget(parent), fileName_("*.orv") {
    setObjectName(QStringLiteral("Name"));
    // Wide enough for eight of the widest letter.
    setGeometry(10, 5, QFontMetrics(font()).horizontalAdvance(QStringLiteral("mmmmmmmm")), 30);
    instance = this;
}

NameWindow::~NameWindow() {
    if (instance == this) instance = nullptr;
}

void NameWindow::ShowFileName(const std::string& name) {
    fileName_ = name.substr(0, NameLimit);
    update();
}

void NameWindow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     QString::fromLocal8Bit(fileName_.c_str()));
}

NameWindow* TheNameWindow() {
    return instance;
}

} // namespace orv
