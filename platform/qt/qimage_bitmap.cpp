/*
 * Copies pixels between Bitmap and QImage through 32-bit scan lines. Mono ink and paper become two
 * colours on the way out, while the way back always builds an RGB bitmap, so a mono picture does
 * not return as mono.
 */
#include "platform/qt/qimage_bitmap.h"

namespace orv::platform {

QImage ToQImage(const Bitmap& bitmap, Colour ink, Colour paper) {
    // An empty bitmap gives a null QImage.
    if (bitmap.IsEmpty()) return {};
    QImage image(bitmap.Width(), bitmap.Height(), QImage::Format_RGB32);
    const QRgb inkRgb = qRgb(ink.red, ink.green, ink.blue);
    const QRgb paperRgb = qRgb(paper.red, paper.green, paper.blue);
    for (int y = 0; y < bitmap.Height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < bitmap.Width(); ++x) {
            if (bitmap.IsMono()) {
                line[x] = bitmap.Ink(x, y) ? inkRgb : paperRgb;
            } else {
                Colour c = bitmap.Pixel(x, y);
                line[x] = qRgb(c.red, c.green, c.blue);
            }
        }
    }
    return image;
}

Bitmap FromQImage(const QImage& image) {
    Bitmap bitmap = Bitmap::Rgb(image.width(), image.height());
    // Converting first lets each line be read as QRgb whatever the image's own format, indexed
    // ones included.
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < rgb.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x)
            bitmap.SetPixel(
                x, y, {uint8_t(qRed(line[x])), uint8_t(qGreen(line[x])), uint8_t(qBlue(line[x]))});
    }
    return bitmap;
}

} // namespace orv::platform
