"""A tiny supersampling rasterizer for drawing symbol pictures from shapes.

Coordinates are in pixels of the picture: pixel (i, j) covers [i, i+1) x [j, j+1),
so the centre of row r is at y = r + 0.5. Shapes are painted (or erased) onto a
fine grid; a pixel becomes ink when enough of it is covered.
"""

import math


class Raster:
    def __init__(self, width, height, ss=8):
        self.w, self.h, self.ss = width, height, ss
        self.grid = [[0] * (width * ss) for _ in range(height * ss)]

    # -- painting primitives -------------------------------------------------
    def _fill(self, x0, y0, x1, y1, inside, value):
        ss = self.ss
        i0 = max(0, int(math.floor(x0 * ss)))
        i1 = min(self.w * ss, int(math.ceil(x1 * ss)))
        j0 = max(0, int(math.floor(y0 * ss)))
        j1 = min(self.h * ss, int(math.ceil(y1 * ss)))
        for j in range(j0, j1):
            y = (j + 0.5) / ss
            row = self.grid[j]
            for i in range(i0, i1):
                if inside((i + 0.5) / ss, y):
                    row[i] = value

    def ellipse(self, cx, cy, rx, ry, angle=0.0, value=1):
        """Filled ellipse; angle in degrees, positive turns the x axis clockwise
        on screen (y grows downward)."""
        c, s = math.cos(math.radians(angle)), math.sin(math.radians(angle))
        r = max(rx, ry)

        def inside(x, y):
            dx, dy = x - cx, y - cy
            u = dx * c + dy * s
            v = -dx * s + dy * c
            return (u / rx) ** 2 + (v / ry) ** 2 <= 1.0

        self._fill(cx - r, cy - r, cx + r, cy + r, inside, value)

    def disc(self, cx, cy, r, value=1):
        self.ellipse(cx, cy, r, r, 0.0, value)

    def rect(self, x0, y0, x1, y1, value=1):
        self._fill(x0, y0, x1, y1, lambda x, y: True, value)

    def polygon(self, points, value=1):
        xs = [p[0] for p in points]
        ys = [p[1] for p in points]

        def inside(x, y):
            hit = False
            n = len(points)
            for k in range(n):
                (xa, ya), (xb, yb) = points[k], points[(k + 1) % n]
                if (ya > y) != (yb > y):
                    if x < xa + (y - ya) * (xb - xa) / (yb - ya):
                        hit = not hit
            return hit

        self._fill(min(xs), min(ys), max(xs), max(ys), inside, value)

    def stroke(self, path, value=1, step=0.05):
        """A brush along a path of (x, y, width) points; the width is
        interpolated between points and the brush is round."""
        for (xa, ya, wa), (xb, yb, wb) in zip(path, path[1:]):
            n = max(1, int(math.hypot(xb - xa, yb - ya) / step))
            for k in range(n + 1):
                t = k / n
                self.disc(xa + (xb - xa) * t, ya + (yb - ya) * t,
                          (wa + (wb - wa) * t) / 2, value)

    def nib(self, path, width, thin, angle, value=1, step=0.05):
        """A broad pen held at `angle` degrees: thick across, thin along it."""
        for (xa, ya), (xb, yb) in zip(path, path[1:]):
            n = max(1, int(math.hypot(xb - xa, yb - ya) / step))
            for k in range(n + 1):
                t = k / n
                self.ellipse(xa + (xb - xa) * t, ya + (yb - ya) * t,
                             width / 2, thin / 2, angle, value)

    # -- results -------------------------------------------------------------
    def pixels(self, threshold=0.5):
        ss = self.ss
        out = []
        for j in range(self.h):
            row = []
            for i in range(self.w):
                total = 0
                for jj in range(j * ss, (j + 1) * ss):
                    total += sum(self.grid[jj][i * ss:(i + 1) * ss])
                row.append(total >= threshold * ss * ss)
            out.append(row)
        return out


def bezier(p0, p1, p2, p3, n=40):
    """Points of a cubic Bezier curve; each point may carry extra values (such
    as a width) that are interpolated like the coordinates."""
    pts = []
    for k in range(n + 1):
        t = k / n
        a, b, c, d = (1 - t) ** 3, 3 * t * (1 - t) ** 2, 3 * t * t * (1 - t), t ** 3
        pts.append(tuple(a * u + b * v + c * w + d * z
                         for u, v, w, z in zip(p0, p1, p2, p3)))
    return pts


def chain(*segments):
    """Joins Bezier segments, dropping each repeated joint."""
    pts = list(segments[0])
    for seg in segments[1:]:
        pts.extend(seg[1:])
    return pts
