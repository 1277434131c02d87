#include "editor/view/score_cursors.h"

#include <QFile>
#include <QPixmap>
#include <QRegularExpression>

namespace orv {

const std::array<const char*, ScoreCursorCount> ScoreCursorNames = {
    "NOTE1CURSOR",  "NOTE2CURSOR",  "NOTE4CURSOR", "NOTE8CURSOR", "NOTE16CURSOR", "NOTE32CURSOR",
    "NOTE64CURSOR", "REST1CURSOR",  "REST2CURSOR", "REST4CURSOR", "REST8CURSOR",  "REST16CURSOR",
    "REST32CURSOR", "REST64CURSOR", "ARROW_LEFT",  "ARROW_RIGHT", "DRAGCURSOR"};

namespace {

// XPM keeps a cursor's hot spot after the four sizes of its values line:
// "width height colours chars x y".
QPoint HotSpotOf(const QByteArray& xpm) {
    static const QRegularExpression values(
        QStringLiteral("\"\\s*\\d+\\s+\\d+\\s+\\d+\\s+\\d+\\s+(\\d+)\\s+(\\d+)\\s*\""));
    const QRegularExpressionMatch match = values.match(QString::fromLatin1(xpm));
    if (!match.hasMatch()) return QPoint(-1, -1); // Qt's default: the middle
    return QPoint(match.captured(1).toInt(), match.captured(2).toInt());
}

} // namespace

QCursor LoadScoreCursor(const char* name) {
    QFile file(QStringLiteral(":/cursors/%1.xpm").arg(QLatin1String(name)));
    if (!file.open(QIODevice::ReadOnly)) return QCursor(Qt::ArrowCursor);
    const QByteArray xpm = file.readAll();
    QPixmap picture;
    // Qt's XPM reader keeps "None" transparent, as a cursor needs.
    if (!picture.loadFromData(xpm, "XPM")) return QCursor(Qt::ArrowCursor);
    const QPoint hot = HotSpotOf(xpm);
    return QCursor(picture, hot.x(), hot.y());
}

} // namespace orv
