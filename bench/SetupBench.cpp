// Benchmarks of the settings holder: one clock tick (SetClock with ComputePositions), a change of place
// (LocationChanged) and a whole start on the default settings.
#include "TestSupport.h"
#include "places/Locations.h"
#include "places/TimeZone.h"
#include "settings/Settings.h"
#include "settings/Setup.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

namespace fs = std::filesystem;

namespace {

// A data folder of its own holding the shipped rule file, languages and default settings.
struct DataCopy {
    QTemporaryDir dir;
    std::string folder;
    DataCopy() {
        folder = dir.path().toStdString() + "/";
        fs::copy(VANTOR_SOURCE_DATA_DIR, folder, fs::copy_options::recursive);
        DataDir = folder;
    }
};

SYSTEMTIME Instant(int minute) {
    return UtcTime(2026, 7, 1, 12, minute % 60, 30);
}

std::unique_ptr<Tsetup> StartedHolder(const DataCopy& data) {
    auto setup = std::make_unique<Tsetup>();
    setup->SetZoneFile(data.folder + ZoneFileName);
    setup->Start(data.folder + SettingsFileName);
    setup->SetClock(Instant(0));
    return setup;
}

// One clock tick: the advance applied, the zone table's instant set, sun and moon computed.
void BM_SetClock(benchmark::State& state) {
    DataCopy data;
    auto setup = StartedHolder(data);
    AdvanceTime = true;
    AdvanceDays = 1;
    AdvanceMonths = 1;
    int minute = 0;
    for (auto _ : state) {
        setup->SetClock(Instant(++minute));
        benchmark::DoNotOptimize(setup->MoonAltitude);
    }
    AdvanceTime = false;
}
BENCHMARK(BM_SetClock)->Unit(benchmark::kMicrosecond);

// A change of place: positions, sun rise and set, moon rise and set for today and tomorrow.
void BM_LocationChanged(benchmark::State& state) {
    DataCopy data;
    auto setup = StartedHolder(data);
    for (auto _ : state) {
        setup->LocationChanged();
        benchmark::DoNotOptimize(setup->MoonSet);
    }
}
BENCHMARK(BM_LocationChanged)->Unit(benchmark::kMicrosecond);

// The title strip's texts after a tick.
void BM_InformationTexts(benchmark::State& state) {
    DataCopy data;
    auto setup = StartedHolder(data);
    setup->LocationChanged();
    for (auto _ : state) {
        setup->KiblahCache = -1;
        std::string text = setup->DateLineText() + setup->PlaceText() + setup->JulianText() +
                           setup->KiblahText() + setup->SunTimesText() + setup->MoonTimesText();
        benchmark::DoNotOptimize(text);
    }
}
BENCHMARK(BM_InformationTexts)->Unit(benchmark::kMicrosecond);

// A whole start on the default settings with the zone cache present: the settings, the language, the 84
// places and the general values.
void BM_StartDefaultSettings(benchmark::State& state) {
    DataCopy data;
    StartedHolder(data); // builds the zone cache
    for (auto _ : state) {
        auto setup = StartedHolder(data);
        benchmark::DoNotOptimize(setup->LocationFrame->Locations.size());
    }
}
BENCHMARK(BM_StartDefaultSettings)->Unit(benchmark::kMillisecond);

} // namespace
