// The language editor's first showing (FillEditor, which ends in LoadTranslation) and the switch to
// another language's translations; the zone editor's list filled on its first showing.
#include "BenchSupport.h"
#include "language/Dictionary.h"
#include "places/TimeZone.h"
#include "ui/common/UiServices.h"
#include "ui/settings/LanguageFrame.h"
#include "ui/settings/ZoneEditorFrame.h"

#include <QApplication>
#include <QTableWidget>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>

namespace {

// The frames' dialogs answer nothing: a benchmark opens none.
const UiServices noServices{};

// A data folder with the shipped rules and languages and a settings file choosing German.
struct EditorData {
    QTemporaryDir dir;
    std::string folder;
    std::unique_ptr<TtimeZone> zones;
    EditorData() {
        EnsureWidgetApplication();
        folder = dir.path().toStdString() + "/";
        std::filesystem::copy(VANTOR_SOURCE_DATA_DIR, folder, std::filesystem::copy_options::recursive);
        std::ofstream(folder + "vantor.ini") << "[default]\nlanguage=German.ini\n";
        zones = std::make_unique<TtimeZone>(folder + "timezone.ini");
        LoadLanguage(folder + "languages/German.ini");
    }
};

void BM_FillEditor(benchmark::State& state) {
    EditorData data;
    for (auto _ : state) {
        TLingua frame(noServices);
        frame.SettingsFile = data.folder + "vantor.ini";
        frame.Zones = data.zones.get();
        frame.FillEditor();
        benchmark::DoNotOptimize(frame.grid->rowCount());
    }
}
BENCHMARK(BM_FillEditor)->Unit(benchmark::kMillisecond);

void BM_LoadTranslation(benchmark::State& state) {
    EditorData data;
    TLingua frame(noServices);
    frame.SettingsFile = data.folder + "vantor.ini";
    frame.Zones = data.zones.get();
    frame.FillEditor();
    const std::string files[] = {data.folder + "languages/French.ini", data.folder + "languages/German.ini"};
    int i = 0;
    for (auto _ : state) frame.LoadTranslation(files[i++ & 1]);
}
BENCHMARK(BM_LoadTranslation)->Unit(benchmark::kMillisecond);

void BM_FillZoneList(benchmark::State& state) {
    EditorData data;
    for (auto _ : state) {
        TTimeZones frame(noServices);
        frame.LoadEditor(data.folder + "timezone.ini");
        frame.FillZoneList();
        benchmark::DoNotOptimize(frame.Keys.size());
    }
}
BENCHMARK(BM_FillZoneList)->Unit(benchmark::kMillisecond);

} // namespace
