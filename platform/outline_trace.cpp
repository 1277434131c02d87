#include "platform/outline_trace.h"

#include <array>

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

// The smoothed outline of one contour, given by its first corner and the
// directions of its unit edges.
Outline Smooth(int x0, int y0, const std::vector<int>& dirs) {
    const size_t n = dirs.size();
    std::vector<OutlinePoint> corner(n), middle(n);
    std::vector<int> turn(n);
    int x = x0, y = y0;
    for (size_t k = 0; k < n; ++k) {
        const int d = dirs[k];
        corner[k] = {double(x), double(y)};
        middle[k] = {x + Dx[size_t(d)] / 2.0, y + Dy[size_t(d)] / 2.0};
        turn[k] = TurnAt(dirs, k);
        x += Dx[size_t(d)];
        y += Dy[size_t(d)];
    }
    // Begin just before a corner, so a straight run is not cut in two.
    size_t first = 0;
    while (turn[first] == 0)
        ++first;

    Outline outline;
    outline.start = middle[(first + n - 1) % n];
    OutlinePoint lineFrom = outline.start; // where the last segment, a line, began
    for (size_t i = 0; i < n; ++i) {
        const size_t k = (first + i) % n;
        const int t = turn[k];
        const int opposite = 4 - t;
        const bool step =
            t == 0 || turn[(k + n - 1) % n] == opposite || turn[(k + 1) % n] == opposite;
        const OutlinePoint from =
            outline.segments.empty() ? outline.start : outline.segments.back().end;
        if (!step) {
            outline.segments.push_back({true, corner[k], middle[k]});
            continue;
        }
        const OutlinePoint to = middle[k];
        if (!outline.segments.empty() && !outline.segments.back().curve &&
            SameDirection(lineFrom, from, to)) {
            outline.segments.back().end = to; // one longer line
            continue;
        }
        outline.segments.push_back({false, {}, to});
        lineFrom = from;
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
        outlines.push_back(Smooth(edges[start].x, edges[start].y, dirs));
    }
    return outlines;
}

} // namespace orv::platform
