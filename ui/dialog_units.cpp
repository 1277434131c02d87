#include "ui/dialog_units.h"

#include <QFont>
#include <QFontMetrics>

namespace orv {

namespace {

// The average width of the 52 letters, rounded: the measure dialog layouts
// have always used, which is wider than the font's own average.
int AverageLetterWidth(const QFontMetrics& metrics) {
    static const QString letters =
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    int total = metrics.horizontalAdvance(letters);
    return (total / 26 + 1) / 2;
}

} // namespace

DialogUnits::DialogUnits(const QFont& font) {
    QFontMetrics metrics(font);
    charWidth_ = qMax(1, AverageLetterWidth(metrics));
    charHeight_ = qMax(1, metrics.height());
}

} // namespace orv
