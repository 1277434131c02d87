// Text for a MusicXML file: user text (names, lyrics, annotation) is stored
// as Latin-1 bytes and goes out as escaped UTF-8; numbers without streams.
#pragma once

#include <string>
#include <string_view>

namespace orv {

// Appends the Latin-1 text as UTF-8 with &, <, >, " and ' escaped. Control
// bytes that XML 1.0 does not allow become spaces.
void AppendXmlText(std::string& out, std::string_view latin1);
void AppendNumber(std::string& out, long value);

// <name>text</name> with the text escaped, or with the number.
void AppendElement(std::string& out, std::string_view name, std::string_view latin1);
void AppendElement(std::string& out, std::string_view name, long value);

} // namespace orv
