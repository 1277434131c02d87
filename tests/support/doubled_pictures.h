// Compares a window's picture drawn at twice the screen's density with its
// picture at window pixels, each pixel doubled: where they differ, inside
// and outside the given window rectangles. Header only.
#pragma once

#include <QImage>
#include <QRect>
#include <vector>

namespace orv::test {

struct DoubledDifference {
    int inside = 0;                            // differing screen pixels within the rectangles
    int outside = 0;                           // and elsewhere
    int darkInside = 0, doubledDarkInside = 0; // pixels darker than mid gray there
};

inline DoubledDifference CompareWithDoubled(const QImage& plain, const QImage& dense,
                                            const std::vector<QRect>& boxes) {
    DoubledDifference d;
    const QImage doubled =
        plain.scaled(plain.size() * 2, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    for (int y = 0; y < doubled.height() && y < dense.height(); ++y) {
        for (int x = 0; x < doubled.width() && x < dense.width(); ++x) {
            bool inBox = false;
            for (const QRect& box : boxes)
                inBox = inBox || box.contains(x / 2, y / 2);
            const QRgb a = dense.pixel(x, y), b = doubled.pixel(x, y);
            if (inBox) {
                d.darkInside += qGray(a) < 128;
                d.doubledDarkInside += qGray(b) < 128;
            }
            if (a != b) ++(inBox ? d.inside : d.outside);
        }
    }
    return d;
}

} // namespace orv::test
