// World map: the whole picture (zones, night, moon's shade, marks, strip) at 1920 and 3840 pixels wide, its
// parts, and the hit test. The shipped zone map when there is one, else a synthetic map of the same weight.
#include "TestSupport.h"
#include "graphics/EmfCanvas.h"
#include "graphics/PainterCanvas.h"
#include "places/TimeZone.h"
#include "views/MapPicture.h"
#include "views/WorldMap.h"

#include "BenchSupport.h"
#include <QFile>
#include <QGuiApplication>
#include <QImage>

#include <benchmark/benchmark.h>
#include <cmath>
#include <random>

namespace {

const std::string DataFolder = VANTOR_SOURCE_DATA_DIR;

TtimeZone& Zones() {
    static TtimeZone zones(DataFolder + "timezone.ini");
    return zones;
}

QByteArray NamingComment(const std::string& name) {
    QByteArray data("zonename");
    const int n = 1 + int(name.size());
    data.append(char(n & 0xFF)).append(char(n >> 8)).append(char(name.size()));
    return data.append(name.data(), qsizetype(name.size()));
}

// A map of the shipped map's weight when the data folder has none: 1 200 areas on a 40 x 30 grid, each a
// polygon of 800 points with a wavy edge (about a million points), named after the zone keys in turn.
QByteArray SyntheticZoneMap() {
    EmfReferenceDevice device;
    device.pixels = QSize(3600, 1800);
    device.millimetres = QSizeF(952.5, 476.25);
    EmfCanvas canvas(device, RectFromEdges(0, 0, 95250, 47625));
    canvas.SetPen(Pen::Null());
    canvas.Comment(NamingComment("SEA"));
    canvas.SetBrush(Brush::Solid(0xFFFFC0));
    canvas.Polygon({{0, 0}, {3600, 0}, {3600, 1800}, {0, 1800}});
    const std::vector<std::string>& keys = Zones().Keys;
    std::mt19937 random(7);
    std::uniform_real_distribution<double> wave(0.8, 1.0);
    std::vector<QPoint> points;
    for (int area = 0; area < 1200; ++area) {
        canvas.Comment(NamingComment(keys[std::size_t(area) % keys.size()]));
        canvas.SetBrush(Brush::Solid(area + 1));
        const double cx = (area % 40 + 0.5) * 90, cy = (area / 40 + 0.5) * 60;
        points.clear();
        for (int i = 0; i < 800; ++i) {
            const double a = 2 * M_PI * i / 800, r = wave(random);
            points.emplace_back(int(cx + 45 * r * std::cos(a)), int(cy + 30 * r * std::sin(a)));
        }
        canvas.Polygon(points);
    }
    return canvas.Finish();
}

std::shared_ptr<ZoneMapPicture> ZoneMap() {
    static std::shared_ptr<ZoneMapPicture> picture = [] {
        auto loaded = std::make_shared<ZoneMapPicture>();
        std::string error;
        if (QFile::exists(QString::fromStdString(DataFolder + "zonemap.emf")) &&
            loaded->LoadFromFile(DataFolder + "zonemap.emf", error))
            return loaded;
        const QByteArray bytes = SyntheticZoneMap();
        loaded->LoadFromBytes(std::vector<std::uint8_t>(bytes.begin(), bytes.end()), "synthetic", error);
        return loaded;
    }();
    return picture;
}

// Instants a minute apart through a day, so every picture is a new one.
SYSTEMTIME InstantNumber(int n) {
    return UtcTime(2026, 3, 20, (n / 60) % 24, n % 60);
}

// The whole picture as the window and the render command draw it.
void BM_MapPicture(benchmark::State& state) {
    EnsureApplication();
    const int width = int(state.range(0));
    const auto picture = ZoneMap();
    QImage image(MapPictureSize(width, true), QImage::Format_RGB32);
    const MapPictureOptions options;
    for (int pass = 0; pass < 2; ++pass) { // the second drawing at this size makes the zone raster
        PainterCanvas canvas(&image);
        DrawMapPicture(canvas, width, InstantNumber(0), Zones(), picture, options);
    }
    int n = 0;
    for (auto _ : state) {
        image.fill(Qt::white);
        PainterCanvas canvas(&image);
        DrawMapPicture(canvas, width, InstantNumber(++n), Zones(), picture, options);
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_MapPicture)->Arg(1920)->Arg(3840)->Unit(benchmark::kMillisecond);

// The zone map alone: recoloured from the raster, and replayed record by record.
void BM_DrawZoneMap(benchmark::State& state) {
    EnsureApplication();
    const int width = int(state.range(0));
    const bool replay = state.range(1) != 0;
    const auto picture = ZoneMap();
    QImage image(width, width / 2, QImage::Format_RGB32);
    if (!replay) picture->RasterFor(image.size());
    ZoneColours colours;
    colours.Hours = HourColours();
    int n = 0;
    for (auto _ : state) {
        PainterCanvas canvas(&image);
        DrawZoneMapInto(canvas, RectFromEdges(0, 0, width, width / 2), InstantNumber(++n), Zones(), picture,
                        colours, &WindowZoneHitTest(), !replay);
    }
}
BENCHMARK(BM_DrawZoneMap)->Args({1920, 0})->Args({3840, 0})->Args({1920, 1})->Unit(benchmark::kMillisecond);

// The raster of area numbers for a new size (once per size: the window's first picture and each resize).
void BM_ZoneRasterBuild(benchmark::State& state) {
    EnsureApplication();
    const int width = int(state.range(0));
    int n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ZoneMapPicture fresh;
        std::string error;
        const auto& bytes = ZoneMap()->Document().Bytes();
        fresh.LoadFromBytes(bytes, "copy", error);
        state.ResumeTiming();
        benchmark::DoNotOptimize(fresh.RasterFor(QSize(width, width / 2 + (++n % 2))));
    }
}
BENCHMARK(BM_ZoneRasterBuild)->Arg(1920)->Unit(benchmark::kMillisecond);

// The picture without its zone map: the night laid over the map, the moon's shade, the marks and the strip.
void BM_ShadowsAndStrip(benchmark::State& state) {
    EnsureApplication();
    const int width = int(state.range(0));
    QImage image(MapPictureSize(width, true), QImage::Format_RGB32);
    image.fill(Qt::white);
    const MapPictureOptions options;
    int n = 0;
    for (auto _ : state) {
        PainterCanvas canvas(&image);
        DrawMapPicture(canvas, width, InstantNumber(++n), Zones(), nullptr, options);
    }
}
BENCHMARK(BM_ShadowsAndStrip)->Arg(1920)->Arg(3840)->Unit(benchmark::kMillisecond);

// The hit test over a 3600-wide rectangle at points spread over the world.
void BM_ZoneAtPoint(benchmark::State& state) {
    EnsureApplication();
    const auto picture = ZoneMap();
    QImage small(360, 180, QImage::Format_RGB32);
    {
        PainterCanvas canvas(&small);
        DrawZoneMapInto(canvas, RectFromEdges(0, 0, 360, 180), InstantNumber(0), Zones(), picture,
                        ZoneColours(), &WindowZoneHitTest());
    }
    SetZoneMapRectangle(RectFromEdges(0, 0, 3600, 1800));
    picture->Shapes(); // read once, as the window's first hit test does
    std::mt19937 random(3);
    std::uniform_int_distribution<int> x(0, 3599), y(0, 1799);
    for (auto _ : state) benchmark::DoNotOptimize(ZoneAtPoint(x(random), y(random)));
}
BENCHMARK(BM_ZoneAtPoint)->Unit(benchmark::kMicrosecond);

} // namespace
