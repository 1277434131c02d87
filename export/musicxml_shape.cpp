#include "export/musicxml_shape.h"

#include "music/event.h"

namespace orv {

namespace {

constexpr const char* TypeNames[8] = {"quarter", "whole", "half", "quarter",
                                      "eighth",  "16th",  "32nd", "64th"};

// The plain forms, longest first. Every multiple of 3 ticks is a sum of them.
constexpr uint8_t PlainForms[] = {
    1 | DotFlag, 1,           2 | DotFlag, 2,           3 | DotFlag, 3, 4 | DotFlag,
    4,           5 | DotFlag, 5,           6 | DotFlag, 6,           7,
};
constexpr uint8_t TripletSixtyFourth = 7 | TripletFlag;  // 2 ticks
constexpr uint8_t TripletThirtySecond = 6 | TripletFlag; // 4 ticks

} // namespace

NoteShape ShapeOfCode(uint8_t code) {
    NoteShape shape;
    shape.ticks = EventTicks(code);
    shape.type = TypeNames[NoteValueOf(code)];
    shape.dotted = (code & DotFlag) != 0;
    shape.triplet = (code & TripletFlag) != 0;
    return shape;
}

std::vector<NoteShape> ShapesOfTicks(int ticks) {
    std::vector<NoteShape> shapes;
    if (ticks <= 0) return shapes;
    // What a multiple of 3 leaves over goes into one short triplet form.
    int over = ticks % 3;
    NoteShape last;
    if (over != 0) {
        last = ShapeOfCode(over == 1 ? TripletThirtySecond : TripletSixtyFourth);
        if (last.ticks > ticks) last.ticks = ticks; // a single tick
    }
    int left = ticks - last.ticks * (over != 0);
    for (uint8_t code : PlainForms) {
        NoteShape shape = ShapeOfCode(code);
        while (left >= shape.ticks) {
            shapes.push_back(shape);
            left -= shape.ticks;
        }
    }
    if (over != 0) shapes.push_back(last);
    return shapes;
}

} // namespace orv
