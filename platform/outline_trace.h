// Smooth outlines of a 1-bit picture's ink, so a symbol drawn large shows
// curves and diagonals instead of enlarged pixels.
//
// The boundary between ink and paper cells is followed as closed contours
// (outer edges and holes), with ink 8-connected: two ink cells that touch
// only at a corner stay joined, so a one-cell diagonal stroke does not fall
// apart into beads. Every contour keeps the ink on its right (in y-down
// picture coordinates), so outer contours and holes wind in opposite senses
// and either fill rule fills the ink and leaves the holes open.
//
// The staircase is then smoothed in two steps. First a polygon: a cell
// corner whose neighbour one edge away turns the other way (a one-cell step)
// is cut from the middle of the edge before it to the middle of the edge
// after, and points on a straight line are dropped, so a regular staircase
// becomes one diagonal and a straight run stays one line. Then every corner
// of the polygon is rounded by a quadratic curve with the corner as its
// control point: a cell corner by half a cell at most, a gentle bend between
// a diagonal and a run by up to a cell, so the steps of a shallow slope blend
// into a curve. No cell centre changes sides: sampled at the cell centres the
// outlines give back the picture.
#pragma once

#include <vector>

#include "platform/bitmap.h"

namespace orv::platform {

struct OutlinePoint {
    double x = 0;
    double y = 0;
    friend constexpr bool operator==(OutlinePoint, OutlinePoint) = default;
};

// A piece of a closed outline from the end of the piece before it: a straight
// line to `end`, or a quadratic curve to `end` bent towards `control`.
struct OutlineSegment {
    bool curve = false;
    OutlinePoint control;
    OutlinePoint end;
};

// A closed outline: it starts at `start` and its last segment ends there.
struct Outline {
    OutlinePoint start;
    std::vector<OutlineSegment> segments;
};

// The smooth outlines of the picture's ink (Bitmap::Ink), in cell units with
// (0, 0) the picture's top left corner. Nothing for a picture without ink.
std::vector<Outline> TraceOutlines(const Bitmap& bitmap);

} // namespace orv::platform
