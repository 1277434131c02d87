#include "notation/view/name_window.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

#include "notation/view/status_window.h"

namespace orv {
namespace {

NameWindow* instance = nullptr;

constexpr int WindowHeight = 30;
constexpr int Left = 10;
constexpr int TapeLeft = 143; // the Tape window begins here
constexpr int BaseNameLetters = 8;
// The frame, the panel's outline and the one-pixel offset of the centred name.
constexpr int Margins = 10;
const QColor LightGray(192, 192, 192);

// Wide enough for any base name of eight letters, and for "(untitled)",
// without reaching the Tape window.
int WindowWidth(const QFontMetrics& metrics) {
    int widest = 0;
    for (char c = 'A'; c <= 'Z'; ++c) {
        widest = std::max(widest, metrics.horizontalAdvance(QChar(c)));
        widest = std::max(widest, metrics.horizontalAdvance(QChar(c - 'A' + 'a')));
    }
    const int text =
        std::max(BaseNameLetters * widest, metrics.horizontalAdvance(QStringLiteral("(untitled)")));
    return std::min(text + Margins, TapeLeft - Left);
}

} // namespace

QString ShownFileName(const std::string& path) {
    const size_t slash = path.rfind('/');
    std::string base = path.substr(slash == std::string::npos ? 0 : slash + 1);
    base = base.substr(0, base.find('.'));
    if (!base.empty() && base[0] == '*') return QStringLiteral("(untitled)");
    if (!base.empty() && base[0] >= 'a' && base[0] <= 'z') base[0] = char(base[0] - 'a' + 'A');
    return QString::fromLocal8Bit(base.c_str());
}

NameWindow::NameWindow(QWidget* parent) : QWidget(parent), fileName_("*.orv") {
    setObjectName(QStringLiteral("Name"));
    const QFontMetrics metrics(font());
    setGeometry(Left, 5, WindowWidth(metrics), WindowHeight);
    textY_ = (WindowHeight - metrics.height()) / 2 - 1;
    setCursor(Qt::ArrowCursor);
    setMouseTracking(true);
    instance = this;
}

NameWindow::~NameWindow() {
    if (instance == this) instance = nullptr;
}

void NameWindow::ShowFileName(const std::string& name) {
    fileName_ = name.substr(0, NameLimit);
    update();
}

QImage NameWindow::Picture(double ratio) const {
    const int w = width();
    // At the screen's pixels: the painter draws window units larger, so the
    // name is drawn at the screen's size, not enlarged from window pixels.
    QImage image((QSizeF(size()) * ratio).toSize(), QImage::Format_RGB32);
    if (image.isNull()) return image;
    image.setDevicePixelRatio(ratio);
    image.fill(palette().color(QPalette::Window));
    QPainter painter(&image);

    // Frame: a gray line two units wide along (1, 1) - (W - 1, 29); panel:
    // light gray inside a white outline, (2, 2) up to (W - 2, 28) exclusive.
    // Filled, not stroked, so that a dense screen shows them exactly larger.
    painter.fillRect(QRect(0, 0, w, WindowHeight), LightGray);
    for (const QRect& edge : {QRect(2, 2, w - 4, 1), QRect(2, 27, w - 4, 1), QRect(2, 2, 1, 26),
                              QRect(w - 3, 2, 1, 26)})
        painter.fillRect(edge, Qt::white);

    // A base name wider than the panel is cut with an ellipsis, not overflowed.
    const QFontMetrics metrics(font());
    const QString text = metrics.elidedText(ShownFileName(fileName_), Qt::ElideRight, w - 8);
    const int textWidth = metrics.horizontalAdvance(text);
    const QRect textRect((w - textWidth) / 2 - 1, textY_, textWidth, metrics.height());
    painter.fillRect(textRect, LightGray);
    painter.setFont(font());
    painter.setPen(Qt::black);
    painter.drawText(textRect.left(), textY_ + metrics.ascent(), text);

    if (pressed_) {
        painter.setCompositionMode(QPainter::RasterOp_NotDestination);
        painter.fillRect(QRect(3, 3, w - 6, WindowHeight - 6), Qt::black);
    }
    return image;
}

void NameWindow::paintEvent(QPaintEvent*) {
    QImage picture = Picture(devicePixelRatioF());
    if (picture.isNull()) return;
    QPainter painter(this);
    painter.drawImage(0, 0, picture);
}

void NameWindow::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    pressed_ = true;
    repaint();
    if (open_) open_();
    pressed_ = false;
    repaint();
}

void NameWindow::mouseMoveEvent(QMouseEvent*) {
    setCursor(Qt::ArrowCursor);
    ShowStatus("Click here to load new file", HelpContext);
}

NameWindow* TheNameWindow() {
    return instance;
}

} // namespace orv
