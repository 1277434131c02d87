/*
 * Both conversions rest on one decoder, SequenceAt, which checks a single UTF-8 sequence and
 * yields its length and code point. TextAsUtf8 decides once for the whole input, so one broken
 * sequence makes every byte count as Latin-1. Utf8ToLatin1 decides sequence by sequence instead,
 * and CollapseSpaces compares plain bytes.
 */
#include "import/score_text.h"

#include <cstdint>

namespace orv {

namespace {

// The length of the UTF-8 sequence at i, or 0 when it is not one.
size_t SequenceAt(std::string_view s, size_t i, uint32_t& code) {
    auto byte = [&](size_t k) { return static_cast<uint8_t>(s[k]); };
    uint8_t b = byte(i);
    size_t n = b < 0x80             ? 1
               : (b & 0xE0) == 0xC0 ? 2
               : (b & 0xF0) == 0xE0 ? 3
               : (b & 0xF8) == 0xF0 ? 4
                                    : 0;
    if (n == 0 || i + n > s.size()) return 0;
    // The mask keeps the lead byte's payload bits: C3 A9 starts as 3 and ends as 3 << 6 | 0x29 =
    // 0xE9.
    code = n == 1 ? b : b & (0x7F >> n);
    for (size_t k = 1; k < n; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) return 0;
        code = code << 6 | (byte(i + k) & 0x3F);
    }
    // The least code point of each length, so that overlong forms such as C0 80 are refused.
    static constexpr uint32_t Least[5] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < Least[n] || code > 0x10FFFF || (code >= 0xD800 && code < 0xE000)) return 0;
    return n;
}

bool IsUtf8(std::string_view s) {
    uint32_t code;
    for (size_t i = 0; i < s.size();) {
        size_t n = SequenceAt(s, i, code);
        if (n == 0) return false;
        i += n;
    }
    return true;
}

} // namespace

std::string TextAsUtf8(std::string_view bytes) {
    if (IsUtf8(bytes)) return std::string(bytes);
    std::string out;
    for (char c : bytes) {
        auto b = static_cast<uint8_t>(c);
        if (b < 0x80) {
            out += c;
        } else {
            out += static_cast<char>(0xC0 | (b >> 6));
            out += static_cast<char>(0x80 | (b & 0x3F));
        }
    }
    return out;
}

std::string Utf8ToLatin1(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    uint32_t code;
    for (size_t i = 0; i < utf8.size();) {
        size_t n = SequenceAt(utf8, i, code);
        if (n == 0) {
            out += '?';
            ++i;
            continue;
        }
        out += code <= 0xFF ? static_cast<char>(code) : '?';
        i += n;
    }
    return out;
}

std::string CollapseSpaces(std::string_view text) {
    std::string out;
    bool space = false;
    for (char c : text) {
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
            // A run is only noted here and written before the next character, so one at the end
            // vanishes.
            space = !out.empty();
            continue;
        }
        if (space) out += ' ';
        space = false;
        out += c;
    }
    return out;
}

} // namespace orv
