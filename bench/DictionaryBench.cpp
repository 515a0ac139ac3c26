// Benchmarks of the word dictionary: word lookup in the shipped German file, hit and fallback.
#include "language/Dictionary.h"
#include "language/Words.h"

#include <benchmark/benchmark.h>

namespace {

void LoadGerman() {
    ReleaseDictionary();
    LoadLanguage(std::string(VANTOR_SOURCE_DATA_DIR) + "languages/German.ini");
}

// A word near the end of the "words" section, with a non-ASCII letter to convert.
void BM_TranslateFound(benchmark::State& state) {
    LoadGerman();
    for (auto _ : state) benchmark::DoNotOptimize(Translate(Word::South));
}
BENCHMARK(BM_TranslateFound);

// A number the language lacks: both stores are searched.
void BM_TranslateMissing(benchmark::State& state) {
    LoadGerman();
    for (auto _ : state) benchmark::DoNotOptimize(Translate(9999));
}
BENCHMARK(BM_TranslateMissing);

// The words of one date line: day name and month name.
void BM_TranslateDateWords(benchmark::State& state) {
    LoadGerman();
    for (auto _ : state) {
        benchmark::DoNotOptimize(Translate(Word::Wednesday));
        benchmark::DoNotOptimize(Translate(Word::March));
    }
}
BENCHMARK(BM_TranslateDateWords);

void BM_TranslateCap(benchmark::State& state) {
    LoadGerman();
    for (auto _ : state) benchmark::DoNotOptimize(TranslateCap(13));
}
BENCHMARK(BM_TranslateCap);

void BM_LoadLanguage(benchmark::State& state) {
    const std::string file = std::string(VANTOR_SOURCE_DATA_DIR) + "languages/French.ini";
    for (auto _ : state) {
        ReleaseDictionary();
        LoadLanguage(file);
    }
}
BENCHMARK(BM_LoadLanguage);

} // namespace
