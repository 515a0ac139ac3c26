// The world map with the sea bed against the flat sea: the whole picture at 1920 pixels wide drawn again
// (the window's minute), drawn once at a new size (a render, the window's first picture), and the sea-bed
// picture's reading and stretching on their own. The shipped zone map and sea bed.
#include "TestSupport.h"
#include "graphics/BmpFile.h"
#include "graphics/PainterCanvas.h"
#include "places/TimeZone.h"
#include "views/MapPicture.h"
#include "views/SeaBed.h"
#include "views/WorldMap.h"

#include "BenchSupport.h"
#include <QImage>

#include <benchmark/benchmark.h>

namespace {

const std::string DataFolder = VANTOR_SOURCE_DATA_DIR;

TtimeZone& Zones() {
    static TtimeZone zones(DataFolder + "timezone.ini");
    return zones;
}

std::shared_ptr<ZoneMapPicture> LoadZoneMap() {
    auto picture = std::make_shared<ZoneMapPicture>();
    std::string error;
    if (!picture->LoadFromFile(DataFolder + "zonemap.emf", error)) return nullptr;
    return picture;
}

std::shared_ptr<const SeaBedPicture> SeaBed() {
    static std::shared_ptr<const SeaBedPicture> picture = []() -> std::shared_ptr<const SeaBedPicture> {
        IndexedBitmap bitmap;
        std::string error;
        if (!ReadIndexedBmpFile(DataFolder + SeaBedFileName, bitmap, error)) return nullptr;
        return std::make_shared<const SeaBedPicture>(std::move(bitmap));
    }();
    return picture;
}

SYSTEMTIME InstantNumber(int n) {
    return UtcTime(2026, 3, 20, (n / 60) % 24, n % 60);
}

// Argument 1: 0 the flat sea, 1 the sea bed.
MapPictureOptions Options(const benchmark::State& state) {
    MapPictureOptions options;
    if (state.range(1) != 0) options.SeaBed = SeaBed();
    return options;
}

// The whole picture drawn again at its size, as the window draws each minute (zone raster and stretched
// sea bed made before).
void BM_MapPictureSeaBed(benchmark::State& state) {
    EnsureApplication();
    const int width = int(state.range(0));
    const auto picture = LoadZoneMap();
    const MapPictureOptions options = Options(state);
    if (!picture || (state.range(1) && !options.SeaBed)) return state.SkipWithError("no shipped data");
    QImage image(MapPictureSize(width, true), QImage::Format_RGB32);
    for (int pass = 0; pass < 2; ++pass) {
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
BENCHMARK(BM_MapPictureSeaBed)->Args({1920, 0})->Args({1920, 1})->Unit(benchmark::kMillisecond);

// The picture drawn once with a zone map that has never been drawn (vantor render map): the flat sea
// replays the records, the sea bed builds the raster of areas. The sea bed's stretched copy is kept
// between drawings, as it is in a process that draws more than once.
void BM_MapPictureFirstDrawing(benchmark::State& state) {
    EnsureApplication();
    const int width = int(state.range(0));
    const MapPictureOptions options = Options(state);
    QImage image(MapPictureSize(width, true), QImage::Format_RGB32);
    int n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const auto picture = LoadZoneMap();
        image.fill(Qt::white);
        state.ResumeTiming();
        PainterCanvas canvas(&image);
        DrawMapPicture(canvas, width, InstantNumber(++n), Zones(), picture, options);
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_MapPictureFirstDrawing)->Args({1920, 0})->Args({1920, 1})->Unit(benchmark::kMillisecond);

// Reading the sea-bed file and stretching it to the map's size once (the first picture after a start).
void BM_SeaBedReadAndStretch(benchmark::State& state) {
    EnsureApplication();
    for (auto _ : state) {
        IndexedBitmap bitmap;
        std::string error;
        if (!ReadIndexedBmpFile(DataFolder + SeaBedFileName, bitmap, error))
            return state.SkipWithError(error.c_str());
        const SeaBedPicture picture(std::move(bitmap));
        benchmark::DoNotOptimize(picture.Scaled(QSize(1920, 960), Rgb(192, 255, 255)).constBits());
    }
}
BENCHMARK(BM_SeaBedReadAndStretch)->Unit(benchmark::kMillisecond);

} // namespace
