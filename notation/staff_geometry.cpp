#include "notation/staff_geometry.h"

namespace orv {

namespace {

constexpr int LineYOf(int position) {
    return 4 * position + 2;
}

} // namespace

LedgerLines LedgerLinesOf(int p) {
    LedgerLines lines;
    // Above the treble staff: positions 10, 8, .. 2, nearest the staff first.
    for (int q = 10; q >= 2; q -= 2)
        if (p <= q) lines.y[lines.count++] = LineYOf(q);
    if (p == 22) lines.y[lines.count++] = MiddleCLine;
    // Below the bass staff: positions 34, 36, .. 44.
    for (int q = 34; q <= 44; q += 2)
        if (p >= q) lines.y[lines.count++] = LineYOf(q);
    return lines;
}

} // namespace orv
