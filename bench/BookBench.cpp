// Print books: opening a 500-page zipped book with a 50 000-entry index, writing its side files, and
// extracting one zipped page. Goals: Open under 30 ms, both side files under 150 ms.
#include "graphics/MetafileRecorder.h"
#include "printbook/TavRead.h"
#include "printbook/TavWrite.h"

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
        TtavWrite writer;
        writer.Title = "Bench";
        Temf emf;
        emf.SetWidthMm(210);
        emf.SetHeightMm(297);
        TmyCanvas& canvas = emf.Canvas();
        for (int row = 0; row < 40; ++row)
            canvas.TextAt(150, 300 + row * 60, QStringLiteral("Row %1  06:12  17:45  10:33  99 %").arg(row));
        emf.Finish();
        const std::string picture(emf.Document().Bytes().begin(), emf.Document().Bytes().end());
        for (int k = 1; k <= 500; ++k)
            writer.AddPage({picture, {{100, 200, 300, 50, k % 500 + 1, 2}, {100, 400, 300, 50, 1, 3}}});
        std::string error;
        for (int c = 1; c <= 100; ++c) {
            writer.AddChapter("Chapter " + std::to_string(c), error);
            for (int e = 1; e <= 500; ++e)
                writer.AddEntry(
                    "Entry " + std::to_string(e) + " of chapter " + std::to_string(c),
                    {static_cast<std::uint32_t>(e), static_cast<std::uint16_t>((c * e) % 500 + 1), 0, 0, 0},
                    error);
        }
        const std::string file = dir.path().toStdString() + "/bench.tav";
        if (!writer.SaveToFile(file, error)) std::fprintf(stderr, "%s\n", error.c_str());
        return file;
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
