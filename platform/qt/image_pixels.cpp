/*
 * Reads and writes 32-bit pixels in place, past the painter. A caller asks PlainImageOf for the
 * image and offset, adds the offset to its coordinates and hands the image to a writer, which
 * clips to it but does not check its format. Shapes can travel as pixel runs, collected by
 * OpaqueRuns and replayed by ForRuns.
 */
#include "platform/qt/image_pixels.h"

#include <algorithm>
#include <cmath>

namespace orv::platform {

namespace {

// The rows of the image as the paint engine writes them: the image's own
// buffer, never a detached copy.
class Rows {
  public:
    // bits() would detach shared data and move the image to a new buffer; constBits() leaves it in
    // place.
    explicit Rows(QImage& image)
        : bits_(const_cast<uchar*>(image.constBits())), stride_(image.bytesPerLine()) {}
    QRgb* operator[](int y) const { return reinterpret_cast<QRgb*>(bits_ + y * stride_); }

  private:
    uchar* bits_;
    qsizetype stride_;
};

template <class Apply>
void ForRuns(QImage& target, QPoint topLeft, const PixelRuns& runs, Apply apply) {
    const int width = target.width(), height = target.height();
    const int dx = topLeft.x(), dy = topLeft.y();
    const Rows rows(target);
    for (const PixelRun& run : runs) {
        const int y = dy + run.y;
        if (y < 0 || y >= height) continue;
        // With dx = -3 and a width of 10, the run [1, 6) becomes [0, 3). A run wholly outside gets
        // left >= right and touches nothing.
        const int left = std::max(0, dx + run.left);
        const int right = std::min(width, dx + run.right);
        QRgb* row = rows[y];
        for (int x = left; x < right; ++x)
            apply(row[x]);
    }
}

} // namespace

QImage* PlainImageOf(const QPainter& painter, QPoint& offset) {
    QPaintDevice* device = painter.device();
    if (!device || device->devType() != QInternal::Image || painter.hasClipping() ||
        painter.opacity() != 1.0)
        return nullptr;
    auto* image = static_cast<QImage*>(device);
    if (image->format() != QImage::Format_RGB32 || image->devicePixelRatio() != 1.0) return nullptr;
    const QTransform& transform = painter.worldTransform();
    // Transform types are ordered, so this turns away scaling, rotation and beyond; a shift of 2.5
    // fails the trunc test.
    if (transform.type() > QTransform::TxTranslate ||
        transform.dx() != std::trunc(transform.dx()) ||
        transform.dy() != std::trunc(transform.dy()))
        return nullptr;
    offset = QPoint(int(transform.dx()), int(transform.dy()));
    return image;
}

PixelRuns OpaqueRuns(const QImage& image) {
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    PixelRuns runs;
    for (int y = 0; y < argb.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        // Alphas 0, 255, 255, 128, 255 give the runs [1, 3) and [4, 5).
        for (int x = 0; x < argb.width();) {
            if (qAlpha(row[x]) != 255) {
                ++x;
                continue;
            }
            const int left = x;
            while (x < argb.width() && qAlpha(row[x]) == 255)
                ++x;
            runs.push_back({int16_t(y), int16_t(left), int16_t(x)});
        }
    }
    return runs;
}

void AndImage(QImage& target, QPoint topLeft, const QImage& source) {
    const int dx = topLeft.x(), dy = topLeft.y();
    // Ranges are in source coordinates: with dx = -2, a source 5 wide uses columns 2 to 4, which
    // land on target columns 0 to 2.
    const int left = std::max(0, -dx), right = std::min(source.width(), target.width() - dx);
    const int top = std::max(0, -dy), bottom = std::min(source.height(), target.height() - dy);
    const Rows rows(target);
    for (int y = top; y < bottom; ++y) {
        QRgb* row = rows[dy + y];
        const auto* from = reinterpret_cast<const QRgb*>(source.constScanLine(y));
        for (int x = left; x < right; ++x)
            row[dx + x] &= from[x];
    }
}

void AndRuns(QImage& target, QPoint topLeft, const PixelRuns& runs, QRgb colour) {
    ForRuns(target, topLeft, runs, [colour](QRgb& pixel) { pixel &= colour; });
}

void FillRuns(QImage& target, QPoint topLeft, const PixelRuns& runs, QRgb colour) {
    ForRuns(target, topLeft, runs, [colour](QRgb& pixel) { pixel = colour; });
}

void FillPixels(QImage& target, const QRect& rect, QRgb colour) {
    // Without overlap the intersection is empty, its bottom above its top, so no row is written.
    // QRect's right and bottom are inclusive, hence <= and the + 1 below.
    const QRect area = rect & target.rect();
    const Rows rows(target);
    for (int y = area.top(); y <= area.bottom(); ++y) {
        QRgb* row = rows[y];
        std::fill(row + area.left(), row + area.right() + 1, colour);
    }
}

} // namespace orv::platform
