// Benchmark of "vantor zones --check": every key of the shipped rule file against the system's time-zone
// database at local noon of each day of a year (the goal is well under a second).
#include "places/ZoneCheck.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

namespace {

void BM_ZoneCheckShippedRules(benchmark::State& state) {
    QTemporaryDir dir; // a copy of its own, so that the zone cache lies beside it
    const std::string ruleFile = dir.path().toStdString() + "/timezone.ini";
    std::filesystem::copy_file(std::string(VANTOR_SOURCE_DATA_DIR) + "timezone.ini", ruleFile);
    const QDate from(2026, 12, 13);
    for (auto _ : state) {
        const ZoneCheckResult result =
            CheckZoneRules(ruleFile, from, static_cast<int>(from.daysTo(from.addMonths(12))));
        benchmark::DoNotOptimize(result.Differences.data());
        state.counters["zones"] = result.Zones;
    }
}
BENCHMARK(BM_ZoneCheckShippedRules)->Unit(benchmark::kMillisecond);

} // namespace
