// The book viewer over a 500-page zipped book with a 50 000-entry index: opening (first page at 1600 x 1000,
// without and with side files), a page turn, a new zoom, a panning paint, loading the index tree and
// opening a heading. Goals: 300 ms (150 ms with side files), 60 ms, 30 ms, 3 ms, 40 ms, 1 ms.
// Run alone (the widgets need a widget application): vantor_bench --benchmark_filter=BookViewer
#include "BenchBook.h"
#include "BenchSupport.h"
#include "graphics/MetafileRecorder.h"
#include "ui/book/BookViewer.h"
#include "ui/book/IndexTree.h"
#include "ui/book/PageViewer.h"
#include "printbook/TavRead.h"
#include "printbook/TavWrite.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

// True when widgets can be made (a widget application, made here when there is none yet).
bool WidgetApplication(benchmark::State& state) {
    EnsureWidgetApplication();
    if (qobject_cast<QApplication*>(QCoreApplication::instance())) return true;
    state.SkipWithError("needs a widget application: run with --benchmark_filter=BookViewer");
    return false;
}

// 500 zipped pages of a 40-row table with two links each; 100 chapters of 500 entries.
const std::string& ViewerBook() {
    static QTemporaryDir dir;
    static const std::string file = [] {
        return MakeBenchBook(dir.path().toStdString(), "viewer.tav", true);
    }();
    return file;
}

void RemoveSideFiles(const std::string& book) {
    const std::string base = book.substr(0, book.size() - 3);
    std::remove((base + "tre").c_str());
    std::remove((base + "ind").c_str());
}

// A frame whose viewer is 1600 x 1000 pixels, showing the book.
struct OpenFrame {
    TTavBook frame;
    OpenFrame() {
        frame.resize(1600, 1000);
        frame.show();
        frame.OpenBook(ViewerBook());
        const QSize viewer = frame.Viewer->size();
        frame.resize(1600 + (1600 - viewer.width()), 1000 + (1000 - viewer.height()));
        frame.Viewer->FitAll();
    }
};

void BM_BookViewerOpenBook(benchmark::State& state) {
    if (!WidgetApplication(state)) return;
    const bool sideFiles = state.range(0) != 0;
    OpenFrame open;
    for (auto _ : state) {
        if (!sideFiles) {
            state.PauseTiming();
            RemoveSideFiles(ViewerBook());
            state.ResumeTiming();
        }
        open.frame.OpenBook(ViewerBook());
    }
    state.SetLabel(sideFiles ? "side files present" : "side files written");
}
BENCHMARK(BM_BookViewerOpenBook)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_BookViewerPageTurn(benchmark::State& state) {
    if (!WidgetApplication(state)) return;
    OpenFrame open;
    open.frame.Viewer->ZoomBy(2);
    int page = 0;
    for (auto _ : state) {
        page = (page + 7) % 500;
        open.frame.ShowPage(page);
    }
}
BENCHMARK(BM_BookViewerPageTurn)->Unit(benchmark::kMillisecond);

void BM_BookViewerNewZoom(benchmark::State& state) {
    if (!WidgetApplication(state)) return;
    OpenFrame open;
    bool in = true;
    for (auto _ : state) {
        open.frame.Viewer->ZoomBy(in ? 1.5 : 1 / 1.5);
        in = !in;
    }
}
BENCHMARK(BM_BookViewerNewZoom)->Unit(benchmark::kMillisecond);

// One paint of the view while the sheet is dragged (mouse mode 2): the buffer copied at an offset, the links.
void BM_BookViewerPanningPaint(benchmark::State& state) {
    if (!WidgetApplication(state)) return;
    OpenFrame open;
    TemfFrame& viewer = *open.frame.Viewer;
    viewer.ZoomBy(2);
    viewer.MouseMode = 2;
    viewer.viewMouseDown(Qt::LeftButton, 500, 500);
    QImage screen(viewer.view->size(), QImage::Format_RGB32);
    int x = 500;
    for (auto _ : state) {
        x = x == 500 ? 540 : 500;
        viewer.viewMouseMove(x, 520);
        QPainter painter(&screen);
        viewer.PaintView(painter);
    }
    viewer.viewMouseUp(Qt::LeftButton, x, 520);
}
BENCHMARK(BM_BookViewerPanningPaint)->Unit(benchmark::kMicrosecond);

void BM_BookViewerLoadTree(benchmark::State& state) {
    if (!WidgetApplication(state)) return;
    std::string error, tre;
    auto reader = TtavRead::Open(ViewerBook(), error);
    reader->MakeTreeFile(tre, error);
    TFastTree tree;
    tree.resize(240, 900);
    for (auto _ : state) tree.LoadTree(tre);
    state.SetLabel(std::to_string(tree.LineColours.size()) + " lines");
}
BENCHMARK(BM_BookViewerLoadTree)->Unit(benchmark::kMillisecond);

void BM_BookViewerOpenHeading(benchmark::State& state) {
    if (!WidgetApplication(state)) return;
    std::string error, tre;
    auto reader = TtavRead::Open(ViewerBook(), error);
    reader->MakeTreeFile(tre, error);
    TFastTree tree;
    tree.resize(240, 900);
    tree.LoadTree(tre);
    int row = 0;
    for (auto _ : state) {
        row = (row + 37) % 100;
        tree.ToggleRow(row); // opens its 500 entries
        state.PauseTiming();
        tree.ToggleRow(row);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_BookViewerOpenHeading)->Unit(benchmark::kMicrosecond);

} // namespace
