// Texts between the song's records (Latin-1 bytes, line breaks as CR LF, as
// the files keep them) and the dialogs' multi-line edits (line feeds only).
#pragma once

#include <QString>
#include <string>

namespace orv {

QString EditTextOf(const std::string& stored);
std::string StoredTextOf(const QString& edited);

} // namespace orv
