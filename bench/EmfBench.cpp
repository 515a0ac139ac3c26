// EMF recording and replay: a picture of 10 000 filled polygons (the size of a detailed zone map),
// recorded on EmfCanvas and replayed onto a 1920 x 960 image.
#include "graphics/EmfCanvas.h"
#include "graphics/EmfPlayer.h"
#include "graphics/PainterCanvas.h"

#include "BenchSupport.h"
#include <QGuiApplication>
#include <QImage>
#include <algorithm>

#include <benchmark/benchmark.h>
#include <cmath>
#include <random>

namespace {

// 10 000 areas tiling a 3600 x 1800 logical space like the zones of a map (a grid of 125 x 80 cells
// of 28.8 x 22.5 units): each a naming comment, a brush of its own and a polygon of 8 to 24 points
// filling its cell with a wavy edge.
void DrawAreas(Canvas& canvas) {
    // The fixed seed makes every call draw the same picture, so recording, replay and direct
    // drawing all handle identical polygons.
    std::mt19937 random(42);
    std::uniform_int_distribution<int> count(8, 24), colour(0, 0xFFFFFF);
    std::uniform_real_distribution<double> wave(0.75, 1.0);
    // A null pen leaves the polygons filled only, with no outline.
    canvas.SetPen(Pen::Null());
    std::vector<QPoint> points;
    for (int area = 0; area < 10000; ++area) {
        canvas.Comment(QByteArray("area ") + QByteArray::number(area));
        canvas.SetBrush(Brush::Solid(colour(random)));
        // The cell centre from the area number: area 130 is column 5, row 1, so cx = 5.5 * 28.8 =
        // 158.4 and cy = 1.5 * 22.5 = 33.75.
        const double cx = (area % 125 + 0.5) * 28.8, cy = (area / 125 + 0.5) * 22.5;
        const int n = count(random);
        points.clear();
        for (int i = 0; i < n; ++i) {
            // k lies between 1.05 and 1.4, so a point overshoots the unit circle before clamping.
            const double a = 2 * 3.14159265358979 * i / n, k = wave(random) * 1.4;
            // Clamping keeps each point inside its cell; where it cuts in, the point lies on the
            // cell edge. For example a = 0 and k = 1.2 give px = 1, so x = cx + 14.4, the right
            // edge.
            const double px = std::clamp(std::cos(a) * k, -1.0, 1.0),
                         py = std::clamp(std::sin(a) * k, -1.0, 1.0);
            points.emplace_back(int(std::lround(cx + px * 14.4)), int(std::lround(cy + py * 11.25)));
        }
        canvas.Polygon(points);
    }
}

EmfReferenceDevice BenchDevice() {
    EmfReferenceDevice d;
    // 3600 x 1800 pixels over 360 x 180 mm is 10 pixels per millimetre.
    d.pixels = QSize(3600, 1800);
    d.millimetres = QSizeF(360, 180);
    return d;
}

EmfDocument Recorded() {
    // 36000 x 18000 is ten times the pixel size, which is the 360 x 180 mm counted in hundredths
    // of a millimetre.
    EmfCanvas canvas(BenchDevice(), RectFromEdges(0, 0, 36000, 18000));
    DrawAreas(canvas);
    const QByteArray bytes = canvas.Finish();
    EmfDocument doc;
    std::string error;
    doc.LoadFromBytes(std::vector<std::uint8_t>(bytes.begin(), bytes.end()), "bench", error);
    return doc;
}

void BM_RecordPolygons(benchmark::State& state) {
    EnsureApplication();
    // Only the last pass's size is kept; each pass records the same picture.
    std::size_t bytes = 0;
    for (auto _ : state) {
        EmfCanvas canvas(BenchDevice(), RectFromEdges(0, 0, 36000, 18000));
        DrawAreas(canvas);
        const QByteArray data = canvas.Finish();
        bytes = std::size_t(data.size());
        benchmark::DoNotOptimize(data.data());
    }
    state.counters["bytes"] = double(bytes);
}
BENCHMARK(BM_RecordPolygons)->Unit(benchmark::kMillisecond);

void BM_ReplayPolygons(benchmark::State& state) {
    EnsureApplication();
    // The document is recorded once, before the loop, so only the replay is timed.
    const EmfDocument doc = Recorded();
    QImage image(1920, 960, QImage::Format_RGB32);
    for (auto _ : state) {
        // The image is cleared each pass, so every replay paints onto the same white starting
        // image.
        image.fill(Qt::white);
        PainterCanvas canvas(&image);
        PlayEmf(canvas, doc, RectFromEdges(0, 0, 1920, 960), true);
        benchmark::DoNotOptimize(image.constBits());
    }
    state.counters["records"] = double(doc.RecordCount());
}
BENCHMARK(BM_ReplayPolygons)->Unit(benchmark::kMillisecond);

void BM_ReplayPolygonsUnclipped(benchmark::State& state) {
    EnsureApplication();
    const EmfDocument doc = Recorded();
    QImage image(1920, 960, QImage::Format_RGB32);
    for (auto _ : state) {
        image.fill(Qt::white);
        PainterCanvas canvas(&image);
        // The only difference from BM_ReplayPolygons is the last PlayEmf argument.
        PlayEmf(canvas, doc, RectFromEdges(0, 0, 1920, 960), false);
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_ReplayPolygonsUnclipped)->Unit(benchmark::kMillisecond);

// The same picture drawn directly, for comparison with the replay.
void BM_DrawPolygonsDirectly(benchmark::State& state) {
    EnsureApplication();
    QImage image(1920, 960, QImage::Format_RGB32);
    for (auto _ : state) {
        image.fill(Qt::white);
        PainterCanvas canvas(&image);
        // Anisotropic mapping of 3600 x 1800 logical units onto 1920 x 960 pixels scales both axes
        // by 0.5333, so the picture lands on the same pixels as the replay.
        canvas.SetMapMode(MapMode::Anisotropic);
        canvas.SetWindowExt(3600, 1800);
        canvas.SetViewportExt(1920, 960);
        DrawAreas(canvas);
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_DrawPolygonsDirectly)->Unit(benchmark::kMillisecond);

} // namespace

namespace {

// The replay onto a canvas that draws nothing: the cost of reading records and keeping state.
class NullCanvas : public Canvas {
public:
    // The same 1920 x 960 device as the replay image.
    QSize DevicePixels() const override { return QSize(1920, 960); }
    // 508 x 254 mm for 1920 x 960 pixels is 96 pixels per inch (1920 / 96 * 25.4 = 508), matching
    // FontPixelsPerInch.
    QSizeF DeviceMillimetres() const override { return QSizeF(508, 254); }
    int FontPixelsPerInch() const override { return 96; }
    void FillPath() override {}
    void StrokePath() override {}
    void StrokeAndFillPath() override {}
    void LineTo(int, int) override {}
    void Polyline(const std::vector<QPoint>&) override {}
    void PolylineTo(const std::vector<QPoint>&) override {}
    void PolyBezier(const std::vector<QPoint>&) override {}
    void PolyBezierTo(const std::vector<QPoint>&) override {}
    // Polygon is the only drawing call that does work: it maps the points to the device, so the
    // coordinate conversion is still timed.
    void Polygon(const std::vector<QPoint>& p) override { benchmark::DoNotOptimize(DevicePoints(p)); }
    void PolyPolygon(const std::vector<std::vector<QPoint>>&) override {}
    void PolyPolyline(const std::vector<std::vector<QPoint>>&) override {}
    void Rectangle(int, int, int, int) override {}
    void Ellipse(int, int, int, int) override {}
    void FillRect(int, int, int, int) override {}
    void ExtTextOut(int, int, std::uint32_t, const QRect&, const QString&, const std::vector<int>&) override {
    }
    void StretchBitmap(const QRect&, const QImage&, const QRect&, std::uint32_t) override {}
    void Comment(const QByteArray&) override {}
};

void BM_ReplayPolygonsWithoutDrawing(benchmark::State& state) {
    EnsureApplication();
    const EmfDocument doc = Recorded();
    for (auto _ : state) {
        NullCanvas canvas;
        // No image is touched, so the time is the reading of records and the keeping of state.
        PlayEmf(canvas, doc, RectFromEdges(0, 0, 1920, 960), true);
    }
}
BENCHMARK(BM_ReplayPolygonsWithoutDrawing)->Unit(benchmark::kMillisecond);

} // namespace

namespace {

// The floor: the same polygons drawn with QPainter alone, already in device pixels.
void BM_QPainterPolygonsAlone(benchmark::State& state) {
    EnsureApplication();
    // The same seed and the same order of draws (colour, count, then a wave per point) as
    // DrawAreas give the same colours and shapes.
    std::mt19937 random(42);
    std::uniform_int_distribution<int> count(8, 24), colour(0, 0xFFFFFF);
    std::uniform_real_distribution<double> wave(0.75, 1.0);
    std::vector<QPolygonF> polygons;
    std::vector<QColor> colours;
    for (int area = 0; area < 10000; ++area) {
        colours.push_back(ToQColor(colour(random)));
        const double cx = (area % 125 + 0.5) * 28.8, cy = (area / 125 + 0.5) * 22.5;
        const int n = count(random);
        QPolygonF p;
        for (int i = 0; i < n; ++i) {
            const double a = 2 * 3.14159265358979 * i / n, k = wave(random) * 1.4;
            const double px = std::clamp(std::cos(a) * k, -1.0, 1.0),
                         py = std::clamp(std::sin(a) * k, -1.0, 1.0);
            // Points are mapped to device pixels here, outside the timed loop: a logical x of
            // 158.4 becomes 158.4 * 1920 / 3600 = 84.48, rounded to 84.
            p << QPointF(std::round((cx + px * 14.4) * 1920 / 3600),
                         std::round((cy + py * 11.25) * 960 / 1800));
        }
        polygons.push_back(p);
    }
    // The image and polygons are built outside the loop, so only QPainter's filling is timed.
    QImage image(1920, 960, QImage::Format_RGB32);
    for (auto _ : state) {
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setPen(Qt::NoPen);
        for (std::size_t i = 0; i < polygons.size(); ++i) {
            painter.setBrush(colours[i]);
            painter.drawPolygon(polygons[i]);
        }
    }
}
BENCHMARK(BM_QPainterPolygonsAlone)->Unit(benchmark::kMillisecond);

} // namespace
