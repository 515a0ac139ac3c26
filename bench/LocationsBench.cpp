// Benchmarks of the places tab on the default settings (84 places, the shipped zones): filling its lists,
// the place map at 1920 x 960 with every place shown, Select all, and the place finder's load and search.
#include "BenchSupport.h"
#include "TestSupport.h"
#include "graphics/MetafileRecorder.h"
#include "graphics/PainterCanvas.h"
#include "places/Locations.h"
#include "places/PlaceFinder.h"
#include "places/TimeZone.h"
#include "settings/Settings.h"
#include "settings/Setup.h"
#include "ui/common/PlaceFinderDialog.h"
#include "ui/common/UiServices.h"
#include "ui/settings/LocationFrame.h"
#include "views/PlaceMap.h"

#include <QApplication>
#include <QImage>
#include <QListWidget>
#include <benchmark/benchmark.h>

#include <memory>

namespace {

// The frames' dialogs answer nothing: a benchmark opens none.
const UiServices noServices{};

// The tab's first showing: 61 zone names and 84 places into the lists.
void BM_FillLists(benchmark::State& state) {
    StartedSetup s(UtcTime(2026, 7, 1, 12));
    for (auto _ : state) {
        TstLocation frame(*s.setup->LocationFrame, noServices);
        frame.FillLists();
        benchmark::DoNotOptimize(frame.Names->count());
    }
}
BENCHMARK(BM_FillLists)->Unit(benchmark::kMillisecond);

// The place map with all 84 places shown, onto a 1920 x 960 picture.
void BM_DrawLocationMap(benchmark::State& state) {
    StartedSetup s(UtcTime(2026, 7, 1, 12));
    for (Location& place : s.setup->LocationFrame->Locations) place.Selected = true;
    TstLocation frame(*s.setup->LocationFrame, noServices);
    QImage image(1920, 960, QImage::Format_RGB32);
    for (auto _ : state) {
        PainterCanvas canvas(&image);
        frame.DrawLocationMap(canvas, QRect(0, 0, 1920, 960));
    }
}
BENCHMARK(BM_DrawLocationMap)->Unit(benchmark::kMillisecond);

// The recording alone (what the drawing stretches onto its canvas).
void BM_RecordLocationMap(benchmark::State& state) {
    StartedSetup s(UtcTime(2026, 7, 1, 12));
    PlaceMapValues values;
    values.Places = s.setup->LocationFrame->Locations;
    for (Location& place : values.Places) place.Selected = true;
    values.CurrentNumber = 1;
    for (auto _ : state) {
        Temf recorder;
        benchmark::DoNotOptimize(
            RecordLocationMap(recorder, values, QSize(1920, 960), *s.setup->Zones).size());
    }
}
BENCHMARK(BM_RecordLocationMap)->Unit(benchmark::kMillisecond);

// Select all and select none in turn over 84 places: one atomic write each.
void BM_SelectAll(benchmark::State& state) {
    StartedSetup s(UtcTime(2026, 7, 1, 12));
    TstLocation frame(*s.setup->LocationFrame, noServices);
    frame.FillLists();
    frame.Timer1Timer();
    bool all = true;
    for (auto _ : state) {
        if (all)
            frame.Button3Click();
        else
            frame.Button4Click();
        all = !all;
    }
}
BENCHMARK(BM_SelectAll)->Unit(benchmark::kMillisecond);

// The finder's first use: the shipped table unpacked, read and folded for the search.
void BM_FinderLoad(benchmark::State& state) {
    EnsureWidgetApplication();
    for (auto _ : state) {
        CityTable table;
        std::string error;
        benchmark::DoNotOptimize(table.Load(VANTOR_SOURCE_DATA_DIR, error));
    }
}
BENCHMARK(BM_FinderLoad)->Unit(benchmark::kMillisecond);

const char* const Keystrokes[] = {"pa",  "par",  "pari",  "paris", "paris,", "paris, u", "paris, us", "sa",
                                  "san", "san ", "san f", "new y", "zu",     "zur",      "zuri"};

// One keystroke's search of the table (up to 50 matches).
void BM_FinderSearch(benchmark::State& state) {
    EnsureWidgetApplication();
    CityTable table;
    std::string error;
    table.Load(VANTOR_SOURCE_DATA_DIR, error);
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(table.Search(Keystrokes[i]).size());
        i = (i + 1) % std::size(Keystrokes);
    }
}
BENCHMARK(BM_FinderSearch)->Unit(benchmark::kMillisecond);

// One keystroke in the finder dialog: the search and its list, each match with its zone from the zone map.
void BM_FinderKeystroke(benchmark::State& state) {
    EnsureWidgetApplication();
    DataDir.clear();
    TPlaceFinder finder;
    finder.Edit1Change("pa"); // the table and the zone map read once
    std::size_t i = 0;
    for (auto _ : state) {
        finder.Edit1Change(Keystrokes[i]);
        i = (i + 1) % std::size(Keystrokes);
    }
}
BENCHMARK(BM_FinderKeystroke)->Unit(benchmark::kMillisecond);

} // namespace
