// Benchmarks of the astronomy engine: sun and moon positions, rise and set, planets.
#include "astro/Calendar.h"
#include "astro/Moon.h"
#include "astro/Planets.h"
#include "astro/Sun.h"

#include <benchmark/benchmark.h>

namespace {

// Every benchmark calls this before its loop, so the shared observer is the same whichever
// benchmark ran before; the last two arguments place it at London.
void London() {
    SetObserver(0, 0, -0.1276, 51.5072);
}

void BM_ComputeSun(benchmark::State& state) {
    London();
    // The hour advances 0.37 a pass and wraps to 0 once it reaches 23 (62 steps give 22.94, the
    // next 23.31, then 0), so the loop cycles through 64 different instants instead of one fixed
    // result.
    double hours = 0;
    for (auto _ : state) {
        // The instant is set inside the loop, so each pass times a fresh computation for 21 June
        // 2000 at the current hour.
        SetInstant(21, 6, 2000, hours);
        ComputeSun();
        // Reading the result through DoNotOptimize stops the compiler from discarding the
        // computation.
        benchmark::DoNotOptimize(AstroState.Altitude);
        hours = hours < 23 ? hours + 0.37 : 0;
    }
}
BENCHMARK(BM_ComputeSun);

void BM_ComputeMoon(benchmark::State& state) {
    London();
    double hours = 0;
    for (auto _ : state) {
        SetInstant(21, 6, 2000, hours);
        ComputeMoon();
        benchmark::DoNotOptimize(AstroState.Altitude);
        hours = hours < 23 ? hours + 0.37 : 0;
    }
}
BENCHMARK(BM_ComputeMoon);

void BM_ComputeSunRiseSet(benchmark::State& state) {
    London();
    for (auto _ : state) {
        // A fixed noon instant: every pass computes the same day's rise and set.
        SetInstant(21, 6, 2000, 12);
        ComputeSunRiseSet();
        benchmark::DoNotOptimize(AstroState.SunSet);
    }
}
BENCHMARK(BM_ComputeSunRiseSet)->Unit(benchmark::kMicrosecond);

void BM_ComputeMoonRiseSet(benchmark::State& state) {
    London();
    for (auto _ : state) {
        // A January day, unlike the sun's June day.
        SetInstant(21, 1, 2000, 12);
        benchmark::DoNotOptimize(ComputeMoonRiseSet(false));
    }
}
BENCHMARK(BM_ComputeMoonRiseSet)->Unit(benchmark::kMicrosecond);

// A whole day's rise and set of both the sun and the moon.
void BM_DayRiseSetBoth(benchmark::State& state) {
    London();
    for (auto _ : state) {
        SetInstant(21, 1, 2000, 12);
        ComputeSunRiseSet();
        // The instant is set again before the moon, so the moon part starts from the same call
        // sequence as in BM_ComputeMoonRiseSet.
        SetInstant(21, 1, 2000, 12);
        benchmark::DoNotOptimize(ComputeMoonRiseSet(false));
    }
}
BENCHMARK(BM_DayRiseSetBoth)->Unit(benchmark::kMicrosecond);

void BM_ComputePlanet(benchmark::State& state) {
    London();
    // The benchmark argument indexes PlanetTable directly, so the table needs at least seven
    // entries for DenseRange(0, 6).
    const auto& planet = PlanetTable[static_cast<std::size_t>(state.range(0))];
    state.SetLabel(std::string(planet.Name));
    for (auto _ : state) {
        SetInstant(21, 6, 2000, 12);
        ComputePlanet(planet.Name);
        benchmark::DoNotOptimize(AstroState.Altitude);
    }
}
// Seven runs, arguments 0 to 6, each labelled with its planet's name.
BENCHMARK(BM_ComputePlanet)->DenseRange(0, 6);

} // namespace
