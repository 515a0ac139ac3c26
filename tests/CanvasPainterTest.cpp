// PainterCanvas: pixel semantics of lines, rectangles, ellipses, mix modes, hatches and patterns.
#include "graphics/PainterCanvas.h"

#include <QImage>
#include <gtest/gtest.h>

namespace {

QImage Blank(int w, int h, QRgb colour = qRgb(255, 0, 0)) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

QRgb At(const QImage& image, int x, int y) { return image.pixel(x, y) & 0xFFFFFF; }

} // namespace

TEST(CanvasPainter, Probe) {
    QImage image = Blank(20, 20);
    {
        PainterCanvas c(&image);
        c.MoveTo(0, 5);
        c.LineTo(10, 5);
        c.Rectangle(2, 8, 8, 14);
    }
    for (int x = 0; x < 12; ++x) printf("%06x ", At(image, x, 5));
    printf("\n");
    for (int y = 7; y < 15; ++y) {
        for (int x = 0; x < 10; ++x) printf("%06x ", At(image, x, y));
        printf("\n");
    }
}
