/*
 * Builds XML by appending to the caller's string: text is escaped byte by byte, and numbers become
 * digits that take the same path, while element names go out unescaped and must already be valid.
 */
#include "export/musicxml_text.h"

#include <charconv>

namespace orv {

void AppendXmlText(std::string& out, std::string_view latin1) {
    for (char c : latin1) {
        auto byte = static_cast<unsigned char>(c);
        switch (byte) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\'':
            out += "&apos;";
            break;
        default:
            if (byte >= 0x80) {
                // A Latin-1 byte is its own code point, so two UTF-8 bytes are enough: 0xE9
                // becomes 0xC3 0xA9.
                out += static_cast<char>(0xC0 | (byte >> 6));
                out += static_cast<char>(0x80 | (byte & 0x3F));
            } else if (byte < 0x20 && byte != '\t' && byte != '\n' && byte != '\r') {
                out += ' ';
            } else {
                out += c;
            }
        }
    }
}

void AppendNumber(std::string& out, long value) {
    // A 64-bit value takes at most 20 characters with its sign; to_chars writes no terminating
    // zero, so result.ptr marks the end.
    char digits[24];
    auto result = std::to_chars(digits, digits + sizeof digits, value);
    out.append(digits, result.ptr);
}

void AppendElement(std::string& out, std::string_view name, std::string_view latin1) {
    out += '<';
    out += name;
    out += '>';
    AppendXmlText(out, latin1);
    out += "</";
    out += name;
    out += ">\n";
}

void AppendElement(std::string& out, std::string_view name, long value) {
    std::string digits; // short enough to stay inside the string
    AppendNumber(digits, value);
    AppendElement(out, name, digits);
}

} // namespace orv
