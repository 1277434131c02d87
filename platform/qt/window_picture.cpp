#include "platform/qt/window_picture.h"

#include <QPainter>
#include <cmath>

#include "platform/qt/qpainter_canvas.h"
#include "platform/qt/vector_canvas.h"

namespace orv::platform {
namespace {

// The vector canvas on a raster picture, where inverting is possible again.
class DenseCanvas : public VectorCanvas {
  public:
    explicit DenseCanvas(QPainter& painter) : VectorCanvas(painter), painter_(painter) {}

    void InvertRect(Rect rect) override {
        painter_.save();
        painter_.setRenderHint(QPainter::Antialiasing, false);
        painter_.setCompositionMode(QPainter::RasterOp_NotDestination);
        painter_.fillRect(QRectF(rect.left, rect.top, rect.Width(), rect.Height()), Qt::black);
        painter_.restore();
    }

  private:
    QPainter& painter_;
};

} // namespace

QImage DrawWindowPicture(QSize size, double ratio, QColor background,
                         const std::function<void(Canvas&)>& draw) {
    if (size.isEmpty() || ratio <= 0) return {};
    if (ratio == 1.0) {
        QImage image(size, QImage::Format_RGB32);
        if (image.isNull()) return image;
        image.fill(background);
        QPainter painter(&image);
        QPainterCanvas canvas(painter);
        draw(canvas);
        return image;
    }
    // The ratio is set afterwards: painted at ratio 1 and scaled by hand, the
    // vector canvas sees the scale and fills each picture's outlines at it.
    QImage image(int(std::ceil(size.width() * ratio)), int(std::ceil(size.height() * ratio)),
                 QImage::Format_RGB32);
    if (image.isNull()) return image;
    image.fill(background);
    {
        QPainter painter(&image);
        painter.scale(ratio, ratio);
        DenseCanvas canvas(painter);
        draw(canvas);
    }
    image.setDevicePixelRatio(ratio);
    return image;
}

} // namespace orv::platform
