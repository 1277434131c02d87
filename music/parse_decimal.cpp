/*
 * Gathers leading digits one by one; the digit limit keeps the int below 100000 until the range
 * check.
 */
#include "music/parse_decimal.h"

namespace orv {

int ParseDecimal(std::string_view text) {
    constexpr int MaxDigits = 5;
    int value = 0;
    int digits = 0;
    for (char c : text) {
        if (c < '0' || c > '9') break;
        // Leading zeros count as digits, so 000012 gives 0.
        if (++digits > MaxDigits) return 0;
        value = value * 10 + (c - '0');
    }
    return value > 32767 ? 0 : value;
}

} // namespace orv
