// Print books: opening a 500-page zipped book with a 50 000-entry index, writing its side files, and
// extracting one zipped page. Goals: Open under 30 ms, both side files under 150 ms.
#include "graphics/MetafileRecorder.h"
#include "printbook/TavRead.h"
#include "printbook/TavWrite.h"

#include "BenchBook.h"
#include "BenchSupport.h"
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <cstdio>

namespace {

// The book, made once: 500 pages of a small table picture, zipped, each with two links; 100 chapters of
// 500 entries.
const std::string& BookFile() {
    static QTemporaryDir dir;
    static const std::string name = [] {
        EnsureApplication();
        return MakeBenchBook(dir.path().toStdString(), "bench.tav", false);
    }();
    return name;
}

void BM_BookOpen(benchmark::State& state) {
    const std::string& name = BookFile();
    for (auto _ : state) {
        std::string error;
        auto book = TtavRead::Open(name, error);
        benchmark::DoNotOptimize(book);
    }
}
BENCHMARK(BM_BookOpen)->Unit(benchmark::kMillisecond);

void BM_BookSideFiles(benchmark::State& state) {
    const std::string& name = BookFile();
    std::string error;
    auto book = TtavRead::Open(name, error);
    const std::string tre = book->TreeFileName(), ind = book->LineRecordFileName();
    for (auto _ : state) {
        state.PauseTiming();
        std::remove(tre.c_str());
        std::remove(ind.c_str());
        state.ResumeTiming();
        std::string a, b;
        book->MakeTreeFile(a, error);
        book->MakeLineRecordFile(b, error);
    }
}
BENCHMARK(BM_BookSideFiles)->Unit(benchmark::kMillisecond);

void BM_BookExtractZippedPage(benchmark::State& state) {
    const std::string& name = BookFile();
    std::string error;
    auto book = TtavRead::Open(name, error);
    int n = 0;
    for (auto _ : state) {
        book->ExtractPage(n, error);
        n = (n + 37) % 500;
    }
}
BENCHMARK(BM_BookExtractZippedPage)->Unit(benchmark::kMillisecond);

} // namespace
