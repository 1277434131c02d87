/*
 * Score units become ticks in integer arithmetic, signatures are matched by the length of their
 * bar in ticks, and a tempo is matched by trying the data bytes on either side of the exact
 * quotient. The functions keep no state beyond the scale's units and grid.
 */
#include "import/score_timing.h"

#include <algorithm>
#include <cmath>

#include "music/event.h"

namespace orv {

namespace {

constexpr int TempoScale = 4000; // a tempo marker's data is 4000 / tempo
constexpr int WholeTicks = 4 * TicksPerQuarter;

} // namespace

// Halves round up: at 480 units a quarter, 5 units are half a tick and give 1. The grid then
// rounds that result again.
int64_t TickScale::Ticks(ScoreTime units) const {
    if (units <= 0) return 0;
    // Whole quarters first, so that nothing overflows.
    int64_t ticks = units / units_ * TicksPerQuarter +
                    ((units % units_) * TicksPerQuarter * 2 + units_) / (2 * units_);
    if (grid_ > 1) ticks = (ticks + grid_ / 2) / grid_ * grid_;
    return ticks;
}

// Whole quarters are whole ticks, so only the remainder is tested; the grid plays no part.
bool TickScale::Exact(ScoreTime units) const {
    return units <= 0 || (units % units_) * TicksPerQuarter % units_ == 0;
}

bool ChooseSignature(int beats, int beatType, SongSignature& out) {
    static constexpr int Units[] = {16, 8, 4, 2, 1};
    out = SongSignature{};
    if (beats <= 0 || beatType <= 0 || beats > 10000) return false;
    for (int unit : Units) {
        if (unit == beatType && beats <= 16) {
            out = SongSignature{beats, unit, int64_t(beats) * WholeTicks / unit};
            return true;
        }
    }
    // The same bar in another unit, the unit nearest the written one first.
    if (int64_t(beats) * WholeTicks % beatType != 0) return false;
    // 20/16 is 240 ticks, which 10/8 and 5/4 both fill; 10/8 wins, as 8 is nearer to 16.
    int64_t bar = int64_t(beats) * WholeTicks / beatType;
    int bestUnit = 0;
    for (int unit : Units) {
        if (bar * unit % WholeTicks != 0) continue;
        int64_t b = bar * unit / WholeTicks;
        if (b < 1 || b > 16) continue;
        if (bestUnit == 0 || std::abs(std::log2(double(unit) / beatType)) <
                                 std::abs(std::log2(double(bestUnit) / beatType)))
            bestUnit = unit;
    }
    if (bestUnit == 0) return false;
    out = SongSignature{int(bar * bestUnit / WholeTicks), bestUnit, bar};
    return true;
}

uint8_t TempoMarkerData(double quartersPerMinute) {
    // Written as a negation so that NaN lands here too; 40 stands for tempo 100.
    if (!(quartersPerMinute > 0)) return 40;
    double exact = TempoScale / quartersPerMinute;
    int best = 255;
    // Tempo is not linear in the data: 2800 gives 1.43, yet 2 (tempo 2000) beats 1 (tempo 4000).
    for (double d : {std::floor(exact), std::ceil(exact)}) {
        int data = int(std::clamp(d, 1.0, 255.0));
        if (std::abs(TempoScale / data - quartersPerMinute) <
            std::abs(TempoScale / best - quartersPerMinute))
            best = data;
    }
    return uint8_t(best);
}

} // namespace orv
