/*
 * Converts texts between the song's records and the edits, in both directions.
 */
#include "editor/view/dialog_text.h"

namespace orv {

QString EditTextOf(const std::string& stored) {
    QString text = QString::fromLatin1(stored.data(), qsizetype(stored.size()));
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return text;
}

std::string StoredTextOf(const QString& edited) {
    QString text = edited;
    // CR LF is reduced first, or the next step would turn it into CR CR LF.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return text.toLatin1().toStdString();
}

} // namespace orv
