/*
 * Reads a signed decimal number from text in one pass: cut to width, then blanks, sign and digits.
 */
#include "editor/field_number.h"

namespace orv {

int ReadFieldNumber(std::string_view text, int width) {
    if (width >= 0 && text.size() > size_t(width)) text = text.substr(0, size_t(width));
    size_t at = 0;
    while (at < text.size() && (text[at] == ' ' || text[at] == '\t'))
        ++at;
    bool negative = false;
    if (at < text.size() && (text[at] == '-' || text[at] == '+')) negative = text[at++] == '-';
    int value = 0;
    for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
        // Growth stops once six digits are held, so 12345678 reads 123456.
        if (value < 100000) value = value * 10 + (text[at] - '0');
    }
    return negative ? -value : value;
}

} // namespace orv
