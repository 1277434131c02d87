#include "platform/outline_trace.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>

namespace orv::platform {
namespace {

// Directions of the unit boundary edges, clockwise on a y-down picture, so
// that the next code is a right turn: east, south, west, north.
constexpr std::array<int, 4> Dx{1, 0, -1, 0};
constexpr std::array<int, 4> Dy{0, 1, 0, -1};

struct Edge {
    int x = 0, y = 0; // start corner
    int dir = 0;
    bool used = false;
};

// Every unit edge between an ink cell and paper (or the picture's border),
// directed with the ink on its right, and the edges leaving each corner: one,
// or two where ink cells meet only diagonally.
class EdgeGraph {
  public:
    explicit EdgeGraph(const Bitmap& b) : stride_(b.Width() + 1) {
        leaving_.assign(size_t(stride_) * size_t(b.Height() + 1), {-1, -1});
        for (int y = 0; y < b.Height(); ++y) {
            for (int x = 0; x < b.Width(); ++x) {
                if (!b.Ink(x, y)) continue;
                if (!b.Ink(x, y - 1)) Add(x, y, 0);
                if (!b.Ink(x + 1, y)) Add(x + 1, y, 1);
                if (!b.Ink(x, y + 1)) Add(x + 1, y + 1, 2);
                if (!b.Ink(x - 1, y)) Add(x, y + 1, 3);
            }
        }
    }

    std::vector<Edge>& Edges() { return edges_; }

    // The edge that follows `from` on its contour. Where two leave the same
    // corner (a diagonal meeting), turning left crosses over to the other ink
    // cell, which keeps diagonal neighbours in one contour.
    int Next(const Edge& from) const {
        const int x = from.x + Dx[size_t(from.dir)], y = from.y + Dy[size_t(from.dir)];
        const auto& out = leaving_[size_t(y * stride_ + x)];
        if (out[1] < 0) return out[0];
        const int left = (from.dir + 3) % 4;
        return edges_[size_t(out[0])].dir == left ? out[0] : out[1];
    }

  private:
    void Add(int x, int y, int dir) {
        auto& out = leaving_[size_t(y * stride_ + x)];
        out[out[0] < 0 ? 0 : 1] = int(edges_.size());
        edges_.push_back({x, y, dir});
    }

    int stride_;
    std::vector<Edge> edges_;
    std::vector<std::array<int, 2>> leaving_;
};

// The turn at the start of edge k: 0 straight on, 1 right, 3 left.
int TurnAt(const std::vector<int>& dirs, size_t k) {
    const size_t n = dirs.size();
    return (dirs[k] - dirs[(k + n - 1) % n] + 4) % 4;
}

bool SameDirection(OutlinePoint from, OutlinePoint via, OutlinePoint to) {
    const double ax = via.x - from.x, ay = via.y - from.y;
    const double bx = to.x - via.x, by = to.y - via.y;
    return ax * by - ay * bx == 0 && ax * bx + ay * by > 0;
}

// A corner of the polygon that the smooth outline rounds off, and how far
// along each side from it the rounding may begin.
struct Vertex {
    OutlinePoint at;
    double reach = 0;
};

// A cell corner that stays a corner is rounded by half a cell at most; where
// a diagonal meets a run at a gentle bend, the rounding may spread a whole
// cell along it, so the steps of a shallow slope blend but a long run stays
// straight.
constexpr double CornerReach = 0.5;
constexpr double BendReach = 1.0;

// The contour, given by its first corner and the directions of its unit
// edges, as a polygon: every cell corner where the boundary turns, except that
// a corner whose neighbour one edge away turns the other way (a one-cell step)
// is cut from the middle of the edge before it to the middle of the edge after.
std::vector<Vertex> Polygon(int x0, int y0, const std::vector<int>& dirs) {
    const size_t n = dirs.size();
    std::vector<int> turn(n);
    for (size_t k = 0; k < n; ++k)
        turn[k] = TurnAt(dirs, k);
    std::vector<Vertex> polygon;
    int x = x0, y = y0;
    for (size_t k = 0; k < n; ++k) {
        const int d = dirs[k], t = turn[k];
        const OutlinePoint corner{double(x), double(y)};
        x += Dx[size_t(d)];
        y += Dy[size_t(d)];
        if (t == 0) continue;
        const bool step = turn[(k + n - 1) % n] == 4 - t || turn[(k + 1) % n] == 4 - t;
        if (!step) {
            polygon.push_back({corner, CornerReach});
            continue;
        }
        const int before = dirs[(k + n - 1) % n];
        polygon.push_back(
            {{corner.x - Dx[size_t(before)] / 2.0, corner.y - Dy[size_t(before)] / 2.0},
             BendReach});
        polygon.push_back(
            {{corner.x + Dx[size_t(d)] / 2.0, corner.y + Dy[size_t(d)] / 2.0}, BendReach});
    }
    // Drop repeated points and points on a straight line between their
    // neighbours: a regular staircase becomes one straight diagonal.
    for (bool dropped = true; dropped && polygon.size() > 3;) {
        dropped = false;
        for (size_t i = 0; i < polygon.size() && polygon.size() > 3;) {
            const size_t m = polygon.size();
            const OutlinePoint prev = polygon[(i + m - 1) % m].at, next = polygon[(i + 1) % m].at;
            if (polygon[i].at == prev || SameDirection(prev, polygon[i].at, next)) {
                polygon.erase(polygon.begin() + std::ptrdiff_t(i));
                dropped = true;
            } else {
                ++i;
            }
        }
    }
    // A bend sharper than a gentle one (the tip of a one-cell point or notch)
    // is rounded no more than a cell corner, so the point stays.
    const size_t m = polygon.size();
    for (size_t i = 0; i < m; ++i) {
        const OutlinePoint a = polygon[(i + m - 1) % m].at, b = polygon[i].at,
                           c = polygon[(i + 1) % m].at;
        if ((b.x - a.x) * (c.x - b.x) + (b.y - a.y) * (c.y - b.y) <= 0)
            polygon[i].reach = std::min(polygon[i].reach, CornerReach);
    }
    return polygon;
}

// The point on the side from `from` towards `to` where the rounding of
// `from` begins: as far as its reach, and no more than half the side.
OutlinePoint Cut(const Vertex& from, OutlinePoint to) {
    const double dx = to.x - from.at.x, dy = to.y - from.at.y;
    const double length = std::hypot(dx, dy);
    const double part = std::min(from.reach, length / 2) / length;
    return {from.at.x + dx * part, from.at.y + dy * part};
}

bool Near(OutlinePoint a, OutlinePoint b) {
    return std::abs(a.x - b.x) < 1e-9 && std::abs(a.y - b.y) < 1e-9;
}

// The polygon with every corner rounded by a quadratic curve, joined by
// straight lines where the roundings do not meet.
Outline Rounded(const std::vector<Vertex>& polygon) {
    const size_t n = polygon.size();
    std::vector<OutlinePoint> in(n), out(n);
    for (size_t j = 0; j < n; ++j) {
        in[j] = Cut(polygon[j], polygon[(j + n - 1) % n].at);
        out[j] = Cut(polygon[j], polygon[(j + 1) % n].at);
    }
    Outline outline;
    outline.start = in[0];
    for (size_t j = 0; j < n; ++j) {
        const OutlinePoint next = in[(j + 1) % n];
        const bool meet = Near(out[j], next);
        outline.segments.push_back({true, polygon[j].at, meet ? next : out[j]});
        if (!meet) outline.segments.push_back({false, {}, next});
    }
    return outline;
}

} // namespace

std::vector<Outline> TraceOutlines(const Bitmap& bitmap) {
    std::vector<Outline> outlines;
    EdgeGraph graph(bitmap);
    std::vector<Edge>& edges = graph.Edges();
    std::vector<int> dirs;
    for (size_t start = 0; start < edges.size(); ++start) {
        if (edges[start].used) continue;
        dirs.clear();
        for (int e = int(start); !edges[size_t(e)].used; e = graph.Next(edges[size_t(e)])) {
            edges[size_t(e)].used = true;
            dirs.push_back(edges[size_t(e)].dir);
        }
        outlines.push_back(Rounded(Polygon(edges[start].x, edges[start].y, dirs)));
    }
    return outlines;
}

} // namespace orv::platform
