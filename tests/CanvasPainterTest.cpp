// PainterCanvas: pixel semantics of lines, rectangles, mix modes, hatches, patterns, styled pens, text.
#include "graphics/PainterCanvas.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPdfWriter>
#include <QSvgGenerator>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

namespace {

constexpr QRgb Red = 0xFF0000;

QImage Blank(int w, int h, QRgb colour = Red) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

QRgb At(const QImage& image, int x, int y) {
    return image.pixel(x, y) & 0xFFFFFF;
}

// The smallest rectangle holding every pixel that is not the background colour.
QRect Ink(const QImage& image, QRgb background = Red) {
    QRect r;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (At(image, x, y) != background) r = r.united(QRect(x, y, 1, 1));
    return r;
}

} // namespace

// Lines stop before their end point; rectangles and ellipses keep inside their right and bottom
// edges; without an outline a rectangle fills one pixel less each way.
TEST(CanvasPainter, ShapesKeepInsideTheirEdges) {
    struct Case {
        const char* name;
        void (*draw)(Canvas&);
        QRect ink;
    };
    const Case cases[] = {
        {"line", [](Canvas& c) { c.MoveTo(2, 5), c.LineTo(12, 5); }, QRect(2, 5, 10, 1)},
        {"rectangle", [](Canvas& c) { c.Rectangle(2, 3, 12, 9); }, QRect(2, 3, 10, 6)},
        {"rectangle without outline",
         [](Canvas& c) {
             c.SetPen(Pen::Null());
             c.SetBrush(Brush::Black());
             c.Rectangle(2, 3, 12, 9);
         },
         QRect(2, 3, 9, 5)},
        {"ellipse", [](Canvas& c) { c.Ellipse(2, 3, 12, 13); }, QRect(2, 3, 10, 10)},
        {"fill", [](Canvas& c) { c.SetBrush(Brush::Black()), c.FillRect(2, 3, 12, 9); }, QRect(2, 3, 10, 6)},
        {"polyline",
         [](Canvas& c) {
             c.Polyline({{1, 1}, {1, 10}, {8, 10}});
         },
         QRect(1, 1, 7, 10)},
    };
    for (const Case& k : cases) {
        QImage image = Blank(20, 20);
        {
            PainterCanvas canvas(&image);
            k.draw(canvas);
        }
        EXPECT_EQ(Ink(image), k.ink) << k.name;
    }
    QImage image = Blank(20, 20);
    {
        PainterCanvas canvas(&image);
        canvas.Rectangle(2, 3, 12, 9);
    }
    EXPECT_EQ(At(image, 2, 3), 0u);        // outline black
    EXPECT_EQ(At(image, 5, 5), 0xFFFFFFu); // inside the white stock brush
}

// Mask: every drawn pixel becomes destination AND colour, for plain fills and for fills with
// transparent parts (hatch on a transparent background), on an image.
// Coordinates at the ends of int (a damaged file's) are measured in wide arithmetic: every primitive, in a
// path and outside one, draws without overflow (the sanitizer build of the tests and the EMF fuzz target
// report any), and the edges of a box round-trip.
TEST(CanvasPainter, EdgesAtTheEndsOfIntDoNotOverflow) {
    const int lo = std::numeric_limits<int>::min(), hi = std::numeric_limits<int>::max();
    const struct {
        int l, t, r, b;
    } boxes[] = {{0, lo, 200, 100}, {lo, lo, hi, hi}, {hi, hi, lo, lo}, {lo, 0, lo, 10}, {5, 5, hi, hi}};
    for (const auto& box : boxes) {
        QImage image = Blank(20, 20);
        {
            PainterCanvas canvas(&image);
            canvas.SetBrush(Brush::Solid(0));
            for (bool inPath : {true, false}) {
                if (inPath) canvas.BeginPath();
                canvas.Ellipse(box.l, box.t, box.r, box.b);
                canvas.Rectangle(box.l, box.t, box.r, box.b);
                canvas.FillRect(box.l, box.t, box.r, box.b);
                canvas.IntersectClipRect(lo, lo, hi, hi);
                canvas.ExtTextOut(box.l, box.t, ETO_OPAQUE | ETO_CLIPPED,
                                  RectFromEdges(box.l, box.t, box.r, box.b), QStringLiteral("x"), {hi, hi});
                if (inPath) {
                    canvas.EndPath();
                    canvas.StrokeAndFillPath();
                }
            }
        }
        EXPECT_EQ(RightEdge(RectFromEdges(box.l, box.t, box.r, box.b)),
                  std::clamp(box.r, -MaxRectEdge, MaxRectEdge));
    }
}

TEST(CanvasPainter, MaskMixModeAndsTheDestination) {
    const QRgb dest = qRgb(0xC8, 0x64, 0x32);
    QImage image = Blank(40, 20, dest);
    {
        PainterCanvas canvas(&image);
        canvas.SetMixMode(MixMode::MaskPen);
        canvas.SetPen(Pen::Null());
        canvas.SetBrush(Brush::Solid(0x0FF00F)); // red 0x0F, green 0xF0, blue 0x0F
        canvas.Rectangle(0, 0, 20, 20);
        canvas.SetBkMode(BkMode::Transparent);
        canvas.SetBrush(Brush::Hatched(HatchStyle::Horizontal, 0x00F0F0));
        canvas.Rectangle(20, 0, 40, 20);
    }
    EXPECT_EQ(At(image, 5, 5), qRgb(0xC8 & 0x0F, 0x64 & 0xF0, 0x32 & 0x0F) & 0xFFFFFF);
    EXPECT_EQ(At(image, 25, 8), qRgb(0xC8 & 0xF0, 0x64 & 0xF0, 0) & 0xFFFFFF); // on a hatch line
    EXPECT_EQ(At(image, 25, 9), dest & 0xFFFFFF);                              // between lines: untouched
}

// Hatches repeat every 8 device pixels from the device origin; the gaps take the background colour
// only in the opaque mode.
TEST(CanvasPainter, HatchFollowsBackgroundMode) {
    QImage image = Blank(32, 16);
    {
        PainterCanvas canvas(&image);
        canvas.SetPen(Pen::Null());
        canvas.SetBrush(Brush::Hatched(HatchStyle::Vertical, 0x000000));
        canvas.SetBkColour(0x00FF00);
        canvas.FillRect(0, 0, 16, 16);
        canvas.SetBkMode(BkMode::Transparent);
        canvas.FillRect(16, 0, 32, 16);
    }
    EXPECT_EQ(At(image, 8, 3), 0u);
    EXPECT_EQ(At(image, 9, 3), 0x00FF00u);
    EXPECT_EQ(At(image, 24, 3), 0u);
    EXPECT_EQ(At(image, 25, 3), Red);
}

// A two-colour pattern: dark pixels take the text colour, light ones the background colour.
TEST(CanvasPainter, TwoColourPatternTakesTextAndBackgroundColours) {
    QImage shade(4, 4, QImage::Format_RGB32);
    shade.fill(Qt::white);
    shade.setPixel(0, 0, qRgb(0, 0, 0));
    QImage image = Blank(8, 8);
    {
        PainterCanvas canvas(&image);
        canvas.SetTextColour(0x0000FF); // red
        canvas.SetBkColour(0xFFFFFF);
        canvas.SetBkMode(BkMode::Transparent); // patterns ignore the background mode
        canvas.SetBrush(Brush::TwoColourPattern(shade));
        canvas.FillRect(0, 0, 8, 8);
    }
    EXPECT_EQ(At(image, 0, 0), 0xFF0000u);
    EXPECT_EQ(At(image, 4, 4), 0xFF0000u);
    EXPECT_EQ(At(image, 1, 0), 0xFFFFFFu);
}

// A dotted one-pixel pen: 3 on, 3 off; the gaps show the background colour when opaque.
TEST(CanvasPainter, DottedPenGapsFollowBackgroundMode) {
    QImage image = Blank(20, 4);
    {
        PainterCanvas canvas(&image);
        canvas.SetPen(Pen::Styled(PenStyle::Dot, 0x000000));
        canvas.SetBkColour(0x00FF00);
        canvas.MoveTo(0, 1);
        canvas.LineTo(20, 1);
        canvas.SetBkMode(BkMode::Transparent);
        canvas.MoveTo(0, 2);
        canvas.LineTo(20, 2);
    }
    EXPECT_EQ(At(image, 0, 1), 0u);
    EXPECT_EQ(At(image, 2, 1), 0u);
    EXPECT_EQ(At(image, 3, 1), 0x00FF00u);
    EXPECT_EQ(At(image, 6, 1), 0u);
    EXPECT_EQ(At(image, 3, 2), Red);
    EXPECT_EQ(At(image, 6, 2), 0u);
}

// Anisotropic mapping with an upward y axis: logical (0, 0) is the bottom-left corner; the clip
// rectangle is mapped the same way.
TEST(CanvasPainter, MappingAndClip) {
    QImage image = Blank(100, 50);
    {
        PainterCanvas canvas(&image);
        canvas.SetMapMode(MapMode::Anisotropic);
        canvas.SetWindowExt(1000, -500);
        canvas.SetWindowOrg(0, 500);
        canvas.SetViewportExt(100, 50);
        canvas.SetPen(Pen::Null());
        canvas.SetBrush(Brush::Black());
        canvas.IntersectClipRect(0, 0, 500, 500); // the left half
        canvas.FillRect(0, 0, 1000, 100);         // the bottom fifth
    }
    EXPECT_EQ(Ink(image), QRect(0, 40, 50, 10));
}

// Text alignment: centred text is centred on x; top-aligned text starts below y, bottom-aligned ends
// above it.
TEST(CanvasPainter, TextAlignment) {
    auto inkOf = [](std::uint32_t align) {
        QImage image = Blank(200, 100, 0xFFFFFF);
        PainterCanvas canvas(&image);
        Font font;
        font.height = -30;
        canvas.SetFont(font);
        canvas.SetBkMode(BkMode::Transparent);
        canvas.SetTextAlign(align);
        canvas.TextOut(100, 50, QStringLiteral("HHHH"));
        canvas.Painter().end();
        return Ink(image, 0xFFFFFF);
    };
    const QRect centreTop = inkOf(TA_CENTER | TA_TOP);
    EXPECT_NEAR(centreTop.center().x(), 100, 2);
    EXPECT_GE(centreTop.top(), 50);
    const QRect leftBottom = inkOf(TA_LEFT | TA_BOTTOM);
    EXPECT_GE(leftBottom.left(), 100);
    EXPECT_LT(leftBottom.bottom(), 50);
    const QRect rightBaseline = inkOf(TA_RIGHT | TA_BASELINE);
    EXPECT_LE(rightBaseline.right(), 100);
    EXPECT_NEAR(rightBaseline.bottom(), 49, 1); // H sits on the baseline
}

// A path of lines and a closed figure, filled by the fill mode, and a path made the clip.
TEST(CanvasPainter, PathsFillAndClip) {
    QImage image = Blank(100, 100);
    {
        PainterCanvas canvas(&image);
        canvas.SetPen(Pen::Null());
        canvas.SetBrush(Brush::Black());
        canvas.BeginPath();
        canvas.MoveTo(10, 10);
        canvas.LineTo(50, 10);
        canvas.LineTo(50, 50);
        canvas.LineTo(10, 50);
        canvas.CloseFigure();
        canvas.Rectangle(20, 20, 40, 40); // a hole with the alternate rule
        canvas.EndPath();
        canvas.FillPath();
        canvas.BeginPath();
        canvas.Ellipse(60, 60, 100, 100);
        canvas.EndPath();
        canvas.SelectClipPath(ClipMode::Copy);
        canvas.FillRect(0, 0, 100, 100);
    }
    EXPECT_EQ(At(image, 15, 15), 0u);
    EXPECT_EQ(At(image, 30, 30), Red);
    EXPECT_EQ(At(image, 80, 80), 0u);  // inside the clip ellipse
    EXPECT_EQ(At(image, 62, 62), Red); // outside it, in the corner of its box
}

// The isotropic mode keeps one unit equally long on both axes: the viewport extent of the longer axis
// shrinks, keeping its sign.
TEST(CanvasPainter, IsotropicMappingKeepsUnitsSquare) {
    QImage image = Blank(200, 100);
    PainterCanvas canvas(&image);
    canvas.SetMapMode(MapMode::Isotropic);
    canvas.SetWindowExt(1000, 1000);
    canvas.SetViewportExt(200, -100);
    EXPECT_EQ(canvas.ViewportExt(), QSize(100, -100));
    EXPECT_EQ(canvas.ToDevice(QPointF(1000, 1000)), QPointF(100, -100));
    canvas.SetMapMode(MapMode::Text); // back to one unit per pixel
    EXPECT_EQ(canvas.ToDevice(QPointF(7, 9)), QPointF(7, 9));
}

// Devices without raster operations (PDF, SVG) take every primitive, the mask mode included.
TEST(CanvasPainter, DrawsOnPdfAndSvg) {
    QTemporaryDir dir;
    const QString pdfName = dir.filePath(QStringLiteral("picture.pdf"));
    const QString svgName = dir.filePath(QStringLiteral("picture.svg"));
    auto scene = [](Canvas& c) {
        c.SetBrush(Brush::Hatched(HatchStyle::Cross, 0x0000FF));
        c.Rectangle(10, 10, 100, 60);
        c.SetMixMode(MixMode::MaskPen);
        c.SetBrush(Brush::Solid(0x808080));
        c.Ellipse(50, 20, 150, 90);
        c.SetMixMode(MixMode::CopyPen);
        c.TextOut(20, 70, QStringLiteral("Qor"));
    };
    {
        QPdfWriter pdf(pdfName);
        PainterCanvas canvas(&pdf);
        scene(canvas);
    }
    {
        QSvgGenerator svg;
        svg.setFileName(svgName);
        svg.setSize(QSize(200, 100));
        PainterCanvas canvas(&svg);
        scene(canvas);
    }
    EXPECT_GT(QFileInfo(pdfName).size(), 500);
    QFile file(svgName);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray svg = file.readAll();
    EXPECT_TRUE(svg.contains("Qor"));
    EXPECT_TRUE(svg.contains("<path") || svg.contains("<ellipse") || svg.contains("<rect"));
}
