// The world map's time-lapse: frames per second against the number of threads (1280 x 640 frames of the
// shipped zone map, written as PNG files into a temporary folder), and the star sky and the planets' table.
#include "TestSupport.h"

#include "BenchSupport.h"
#include "app/cli/TimeLapse.h"
#include "graphics/PainterCanvas.h"
#include "places/TimeZone.h"
#include "views/PlanetTable.h"
#include "views/StarFile.h"
#include "views/StarSky.h"

#include <QImage>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// Frames per second with state.range(0) threads; each iteration draws 24 frames per thread (a worker draws
// its first frame by replaying the zone map and the next ones from its raster).
void BM_TimeLapseFrames(benchmark::State& state) {
    EnsureApplication();
    const int threads = int(state.range(0));
    QTemporaryDir dir;
    MapFrameJob job;
    const SYSTEMTIME from = UtcTime(2026, 1, 1, 0);
    job.Instants = TimeLapseInstants(from, UtcTime(2026, 1, 10, 0), 3600);
    job.Instants.resize(std::size_t(24 * threads));
    job.Width = 1280;
    job.Folder = dir.path().toStdString() + "/";
    job.RuleFile = std::string(VANTOR_SOURCE_DATA_DIR) + "timezone.ini";
    std::atomic<bool> cancel{false};
    long long frames = 0;
    for (auto _ : state) {
        const MapFrameRun run = RenderMapFrames(job, threads, cancel, nullptr);
        if (!run.Error.empty()) state.SkipWithError(run.Error.c_str());
        frames += run.Written;
    }
    state.counters["frames/s"] = benchmark::Counter(double(frames), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_TimeLapseFrames)
    ->Arg(1)
    ->Arg(2)
    ->Arg(4)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The star sky once, as the saver draws it each minute at 1920 x 1080.
void BM_StarSky1920(benchmark::State& state) {
    EnsureApplication();
    auto catalogue = std::make_shared<StarCatalogue>();
    std::string error;
    ReadStarFile(std::string(VANTOR_SOURCE_DATA_DIR) + "stars.csv", *catalogue, error);
    const StarSkyPicture sky(catalogue);
    ViewContext context;
    context.Universal = UtcTime(2026, 12, 13, 22);
    context.Place.LatitudeDegrees = 51.5, context.Place.LongitudeDegrees = -0.12;
    QImage image(1920, 1080, QImage::Format_RGB32);
    for (auto _ : state) {
        PainterCanvas canvas(&image);
        sky.Draw(canvas, QRect(0, 0, 1920, 1080), context);
    }
}
BENCHMARK(BM_StarSky1920)->Unit(benchmark::kMillisecond);

// The planets' rows (the rise and set search of the seven planets).
void BM_PlanetRows(benchmark::State& state) {
    ViewPlace place;
    place.LatitudeDegrees = 51.5, place.LongitudeDegrees = -0.12;
    for (auto _ : state) benchmark::DoNotOptimize(ComputePlanetRows(place, UtcTime(2026, 12, 13, 22)));
}
BENCHMARK(BM_PlanetRows)->Unit(benchmark::kMillisecond);

} // namespace
