// Benchmarks of the zone table: creation from its cache and from the rule file, local time and offset on a
// date.
#include "TestSupport.h"
#include "places/TimeZone.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

// A copy of the shipped rule file in a folder of its own, so that its cache lies beside it.
struct RuleCopy {
    QTemporaryDir dir;
    std::string ruleFile;
    std::string cacheFile;
    RuleCopy() {
        ruleFile = dir.path().toStdString() + "/timezone.ini";
        cacheFile = dir.path().toStdString() + "/timezone.dat";
        fs::copy_file(std::string(VANTOR_SOURCE_DATA_DIR) + "timezone.ini", ruleFile);
    }
};

SYSTEMTIME Instant() {
    return UtcTime(2026, 7, 1, 12, 34, 56);
}

// Program start with the cache present: the table read from "timezone.dat", the zone "UNK" selected.
void BM_ZoneTableFromCache(benchmark::State& state) {
    RuleCopy copy;
    { const TtimeZone first(copy.ruleFile); }
    for (auto _ : state) {
        TtimeZone zones(copy.ruleFile);
        benchmark::DoNotOptimize(zones.Zones.data());
    }
}
BENCHMARK(BM_ZoneTableFromCache)->Unit(benchmark::kMicrosecond);

// Program start after the rule file changed: the table built from "timezone.ini" and the cache written.
void BM_ZoneTableRebuild(benchmark::State& state) {
    RuleCopy copy;
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove(copy.cacheFile);
        state.ResumeTiming();
        TtimeZone zones(copy.ruleFile);
        benchmark::DoNotOptimize(zones.Zones.data());
    }
}
BENCHMARK(BM_ZoneTableRebuild)->Unit(benchmark::kMicrosecond);

// The local time of a zone with a weekday rule, as each clock tick asks for it.
void BM_LocalTime(benchmark::State& state) {
    RuleCopy copy;
    TtimeZone zones(copy.ruleFile);
    zones.SetUniversalTime(Instant());
    for (auto _ : state) benchmark::DoNotOptimize(zones.LocalTime("AUSE"));
}
BENCHMARK(BM_LocalTime);

// The local time of every zone of the table, as the world map colours them.
void BM_LocalTimeAllZones(benchmark::State& state) {
    RuleCopy copy;
    TtimeZone zones(copy.ruleFile);
    zones.SetUniversalTime(Instant());
    const std::vector<std::string> keys = zones.Keys;
    for (auto _ : state)
        for (const std::string& key : keys) benchmark::DoNotOptimize(zones.LocalTime(key));
}
BENCHMARK(BM_LocalTimeAllZones);

// One day of a monthly table.
void BM_OffsetOnDate(benchmark::State& state) {
    RuleCopy copy;
    TtimeZone zones(copy.ruleFile);
    for (auto _ : state) benchmark::DoNotOptimize(zones.OffsetOnDate("USE", 15, 2026, 10));
}
BENCHMARK(BM_OffsetOnDate);

} // namespace
