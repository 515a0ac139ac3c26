// Round trip: a picture drawn on EmfCanvas, read back and played onto a PainterCanvas gives the same
// pixels as drawing it directly.
#include "graphics/EmfCanvas.h"
#include "graphics/EmfPlayer.h"
#include "graphics/PainterCanvas.h"

#include <QImage>
#include <functional>
#include <gtest/gtest.h>

namespace {

// The image size in pixels, shared by both drawings and by the pixel loops that compare them.
constexpr int W = 240, H = 160;

// A reference device of ten pixels per millimetre whose frame is the image: playing the recording into
// the whole image maps one recorded device pixel onto one image pixel.
EmfReferenceDevice TenPerMm() {
    // 1000 pixels over 100 mm gives exactly ten per millimetre on each axis.
    EmfReferenceDevice d;
    d.pixels = QSize(1000, 1000);
    d.millimetres = QSizeF(100, 100);
    d.fontPixelsPerInch = 96;
    return d;
}

// Both paths start from the same background fill, so pixels that the scene leaves untouched
// compare equal.
QImage Direct(const std::function<void(Canvas&)>& scene) {
    QImage image(W, H, QImage::Format_RGB32);
    image.fill(qRgb(200, 180, 160));
    PainterCanvas canvas(&image);
    scene(canvas);
    return image;
}

QImage RoundTrip(const std::function<void(Canvas&)>& scene) {
    // The scene is recorded, finished into bytes, parsed back into an EmfDocument and played into
    // the full W×H rectangle. A load failure only fails an EXPECT, so the test goes on and the
    // comparison below reports the blank picture.
    EmfCanvas recorder(TenPerMm(), RectFromEdges(0, 0, W * 10, H * 10));
    scene(recorder);
    const QByteArray bytes = recorder.Finish();
    EmfDocument doc;
    std::string error;
    EXPECT_TRUE(doc.LoadFromBytes(std::vector<std::uint8_t>(bytes.begin(), bytes.end()), "round trip", error))
        << error;
    QImage image(W, H, QImage::Format_RGB32);
    image.fill(qRgb(200, 180, 160));
    PainterCanvas canvas(&image);
    PlayEmf(canvas, doc, RectFromEdges(0, 0, W, H), false);
    return image;
}

// Pixels that differ between the two images.
int Differences(const QImage& a, const QImage& b, QPoint* first = nullptr) {
    int count = 0;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            if (a.pixel(x, y) != b.pixel(x, y)) {
                if (count++ == 0 && first) *first = QPoint(x, y);
            }
    return count;
}

void Shapes(Canvas& c) {
    c.SetPen(Pen::Solid(0x000080));
    c.SetBrush(Brush::Solid(0x00C0FF));
    c.Rectangle(5, 5, 60, 40);
    c.Ellipse(70, 5, 130, 50);
    c.SetFillMode(FillMode::Winding);
    // The self-intersecting bow-tie is filled under the winding rule, while the two squares below
    // are filled under the alternate rule, which leaves the inner square unfilled as a hole.
    c.Polygon({{140, 5}, {200, 45}, {140, 45}, {200, 5}});
    c.SetFillMode(FillMode::Alternate);
    c.PolyPolygon({{{5, 60}, {60, 60}, {60, 110}, {5, 110}}, {{20, 75}, {45, 75}, {45, 95}, {20, 95}}});
    // The dotted line is drawn first with an opaque green background between the dots, then with a
    // transparent one.
    c.SetPen(Pen::Styled(PenStyle::Dot, 0x0000FF));
    c.SetBkColour(0x00FF00);
    c.MoveTo(70, 60);
    c.LineTo(230, 60);
    c.SetBkMode(BkMode::Transparent);
    c.Polyline({{70, 70}, {230, 70}, {230, 100}});
    c.SetPen(Pen::Geometric(PenStyle::Solid, 5, 0x808000, PenEndCap::Flat, PenJoin::Miter));
    c.Polyline({{80, 90}, {150, 90}, {150, 120}});
    c.SetPen(Pen::Null());
    c.SetBrush(Brush::Hatched(HatchStyle::DiagCross, 0xFF0000));
    c.Rectangle(160, 110, 235, 155);
    c.SetBkMode(BkMode::Opaque);
    c.SetBkColour(0xFFFFFF);
    // The hatched FillRect uses the white opaque background that was just set.
    c.SetBrush(Brush::Hatched(HatchStyle::Cross, 0));
    c.FillRect(5, 120, 70, 155);
}

void MaskAndClip(Canvas& c) {
    c.SetPen(Pen::Null());
    c.SetBrush(Brush::Solid(0xFFFF00));
    c.FillRect(0, 0, W, H);
    // The clip and the mix mode are set after the save, so RestoreDC(-1), which pops the latest
    // save, undoes both.
    c.SaveDC();
    c.IntersectClipRect(20, 20, 200, 140);
    c.SetMixMode(MixMode::MaskPen);
    c.SetBrush(Brush::Solid(0x80F0F0));
    c.Ellipse(0, 0, 150, 150); // cut by the clip
    QImage shade(8, 8, QImage::Format_RGB32);
    shade.fill(Qt::white);
    for (int i = 0; i < 8; ++i) shade.setPixel(i, i, qRgb(0, 0, 0));
    // The monochrome pattern is set right after the text and background colours it uses for its
    // two colours.
    c.SetTextColour(0x0000FF);
    c.SetBkColour(0xFFFFFF);
    c.SetBrush(Brush::TwoColourPattern(shade));
    c.Polygon({{100, 10}, {230, 10}, {230, 150}});
    c.RestoreDC(-1);
    c.Rectangle(0, 145, 100, 160); // clip and mix mode restored: plain fill in the yellow brush
}

void PathsAndMapping(Canvas& c) {
    // A negative window height with its origin at y = 1000 flips the y axis. A logical point (500,
    // 900) lands at x = 500 × 240 / 1000 = 120 and y = (900 − 1000) × 160 / −1000 = 16.
    c.SetMapMode(MapMode::Anisotropic);
    c.SetWindowExt(1000, -1000);
    c.SetWindowOrg(0, 1000);
    c.SetViewportExt(W, H);
    c.SetBrush(Brush::Solid(0x4080C0));
    c.BeginPath();
    c.MoveTo(100, 100);
    c.LineTo(900, 100);
    c.LineTo(500, 900);
    c.CloseFigure();
    c.Ellipse(600, 500, 950, 950);
    c.EndPath();
    c.StrokeAndFillPath();
    // The rectangle path replaces the clip, so the blue ellipse shows only in the bottom-left
    // part, device x 0 to 72 and y 112 to 160.
    c.BeginPath();
    c.Rectangle(0, 0, 300, 300);
    c.EndPath();
    c.SelectClipPath(ClipMode::Copy);
    c.SetBrush(Brush::Solid(0x0000FF));
    c.Ellipse(100, 100, 500, 500);
}

void Bitmaps(Canvas& c) {
    QImage picture(4, 3, QImage::Format_RGB32);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x) picture.setPixel(x, y, qRgb(60 * x, 80 * y, 200));
    // First the whole 4×3 bitmap is stretched to 80×60; then only its 2×2 block starting at (1,1)
    // is stretched to 40×30.
    c.StretchBitmap(RectFromEdges(10, 10, 90, 70), picture);
    c.StretchBitmap(RectFromEdges(100, 10, 140, 40), picture, QRect(1, 1, 2, 2));
}

} // namespace

TEST(RecorderRoundTrip, PlaysBackPixelForPixel) {
    const std::pair<const char*, std::function<void(Canvas&)>> scenes[] = {
        {"shapes", Shapes},
        {"mask and clip", MaskAndClip},
        {"paths and mapping", PathsAndMapping},
        {"bitmaps", Bitmaps},
    };
    for (const auto& [name, scene] : scenes) {
        const QImage direct = Direct(scene);
        const QImage played = RoundTrip(scene);
        QPoint first;
        EXPECT_EQ(Differences(direct, played, &first), 0)
            << name << ": first difference at " << first.x() << "," << first.y();
    }
}

// Text goes through the recording with one advance per character: each letter lands where the
// direct drawing puts it, give or take a pixel of rounding.
TEST(RecorderRoundTrip, TextLandsInPlace) {
    // The centred, baseline-aligned word and the opaque, top-left-aligned word test both alignment
    // and background filling.
    auto scene = [](Canvas& c) {
        Font font;
        font.height = -24;
        c.SetFont(font);
        c.SetBkMode(BkMode::Transparent);
        c.SetTextColour(0);
        c.SetTextAlign(TA_CENTER | TA_BASELINE);
        c.TextOut(120, 60, QStringLiteral("Moon"));
        c.SetTextAlign(TA_LEFT | TA_TOP);
        c.SetBkMode(BkMode::Opaque);
        c.SetBkColour(0x00FFFF);
        c.TextOut(10, 100, QStringLiteral("Sun"));
    };
    // The bounding box of every pixel whose red, green and blue match the colour, with alpha
    // masked off; uniting starts from an empty QRect.
    auto ink = [](const QImage& image, QRgb colour) {
        QRect r;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
                if ((image.pixel(x, y) & 0xFFFFFF) == colour) r = r.united(QRect(x, y, 1, 1));
        return r;
    };
    const QImage direct = Direct(scene), played = RoundTrip(scene);
    const QRect a = ink(direct, 0), b = ink(played, 0);
    EXPECT_NEAR(a.left(), b.left(), 1);
    EXPECT_NEAR(a.right(), b.right(), 1);
    EXPECT_NEAR(a.top(), b.top(), 1);
    EXPECT_NEAR(a.bottom(), b.bottom(), 1);
    // The background colour 0x00FFFF set in the scene is searched for as 0xFFFF00, because the
    // canvas colour and QRgb store the red and blue bytes in opposite order.
    const QRect backgroundA = ink(direct, 0xFFFF00), backgroundB = ink(played, 0xFFFF00);
    EXPECT_FALSE(backgroundA.isEmpty());
    EXPECT_NEAR(backgroundA.left(), backgroundB.left(), 1);
    EXPECT_NEAR(backgroundA.right(), backgroundB.right(), 1);
}
