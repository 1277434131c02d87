#include "import/note_values.h"

#include <algorithm>
#include <array>

#include "music/event.h"

namespace orv {

namespace {

// Lengths up to a few of the longest bars come from the table; longer ones
// start with whole notes.
constexpr int TableSize = 4096;

struct Value {
    uint8_t code;
    int cost; // a value is one piece; plain before dotted before triplet
};

// Every value with an exact length. The dotted sixty-fourth (4.5 ticks, held
// as 4) is left out: the triplet thirty-second says 4 exactly.
std::vector<Value> Values() {
    std::vector<Value> values;
    for (int n = 1; n <= 7; ++n) {
        values.push_back({uint8_t(n), 1000});
        if (n < 7) values.push_back({uint8_t(n | DotFlag), 1001});
        values.push_back({uint8_t(n | TripletFlag), 1010});
    }
    return values;
}

struct Table {
    std::array<int, TableSize> cost{};
    std::array<uint8_t, TableSize> last{}; // the value that ends the best sum
    Table() {
        const std::vector<Value> values = Values();
        cost.fill(-1);
        cost[0] = 0;
        for (int n = 2; n < TableSize; ++n) {
            for (const Value& v : values) {
                int ticks = EventTicks(v.code);
                if (ticks > n || cost[size_t(n - ticks)] < 0) continue;
                int c = cost[size_t(n - ticks)] + v.cost;
                if (cost[size_t(n)] < 0 || c < cost[size_t(n)] ||
                    (c == cost[size_t(n)] && ticks > EventTicks(last[size_t(n)]))) {
                    cost[size_t(n)] = c;
                    last[size_t(n)] = v.code;
                }
            }
        }
    }
};

} // namespace

std::vector<uint8_t> NoteValuesOf(int64_t ticks) {
    static const Table table;
    std::vector<uint8_t> codes;
    if (ticks < 2) return codes;
    constexpr uint8_t Whole = 1;
    while (ticks >= TableSize) {
        codes.push_back(Whole);
        ticks -= EventTicks(Whole);
    }
    for (int64_t n = ticks; n > 0; n -= EventTicks(table.last[size_t(n)]))
        codes.push_back(table.last[size_t(n)]);
    std::stable_sort(codes.begin(), codes.end(),
                     [](uint8_t a, uint8_t b) { return EventTicks(a) > EventTicks(b); });
    return codes;
}

} // namespace orv
