// PNG writing: the world map at 1920 pixels (drawn once) encoded by the program's writer on one and on two
// threads, beside Qt's general PNG writer at its default level for comparison.
#include "TestSupport.h"
#include "graphics/PainterCanvas.h"
#include "graphics/PngWriter.h"
#include "views/ViewTable.h"

#include "BenchSupport.h"
#include <QBuffer>
#include <QImage>

#include <benchmark/benchmark.h>

namespace {

// The map as `vantor render map --size 1920` draws it.
const QImage& MapPicture() {
    static const QImage picture = [] {
        StartedSetup data(UtcTime(2026, 3, 20, 14, 46));
        ViewRequest request;
        request.Context = ViewContextOf(*data.setup);
        std::string error;
        const std::shared_ptr<const ViewPicture> view = FindView("map")->Make(request, error);
        const QSize size = view->SizeFor(1920);
        QImage image(size, QImage::Format_RGB32);
        image.fill(Qt::white);
        {
            PainterCanvas canvas(&image);
            view->Draw(canvas, QRect(QPoint(0, 0), size), request.Context);
        }
        return image;
    }();
    return picture;
}

void BM_PngWriter(benchmark::State& state) {
    const QImage& picture = MapPicture();
    SetPngEncoderThreads(int(state.range(0)));
    qsizetype bytes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QImage image = picture.copy(); // the writer uses up its picture
        state.ResumeTiming();
        bytes = EncodePng(image).size();
    }
    SetPngEncoderThreads(1);
    state.counters["bytes"] = double(bytes);
}
BENCHMARK(BM_PngWriter)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PngQtWriter(benchmark::State& state) {
    const QImage& picture = MapPicture();
    qsizetype bytes = 0;
    for (auto _ : state) {
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        picture.save(&buffer, "PNG");
        bytes = png.size();
    }
    state.counters["bytes"] = double(bytes);
}
BENCHMARK(BM_PngQtWriter)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
