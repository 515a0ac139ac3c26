// The sun path, the calendar pages and the tide: computing and recording each, painting the recordings at
// their window sizes, a notes edit, the coming notes, the outline's loading.
#include "TestSupport.h"
#include "graphics/MetafileRecorder.h"
#include "graphics/PainterCanvas.h"
#include "views/CalendarPages.h"
#include "views/SunPath.h"
#include "views/Tide.h"

#include "BenchSupport.h"
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// The sun path's input for one place and day: latitude 51.5, longitude -0.12, offset one hour, on
// 21 June 2026, labelled "London".
SunPathInput London() {
    SunPathInput input;
    input.LatitudeDegrees = 51.5, input.LongitudeDegrees = -0.12, input.OffsetHours = 1;
    input.Year = 2026, input.Month = 6, input.Day = 21;
    input.Label = "London";
    return input;
}

// A March 2026 calendar page for the same place; notes are shown only when a notes object is
// given, and every caller here passes nullptr.
CalendarInput Month(const CalendarNotes* notes) {
    CalendarInput input;
    input.Year = 2026, input.Month = 3;
    input.Notes = notes;
    input.ShowNotes = notes != nullptr;
    input.Place.LatitudeDegrees = 51.5, input.Place.LongitudeDegrees = -0.12;
    return input;
}

// A notes file with a note on every day of a leap year.
std::string FullNotesFile(const QTemporaryDir& dir) {
    // The file lies inside dir, so the folder must outlive every reader of the returned path.
    const std::string file = dir.filePath("notes.ini").toStdString();
    std::string text;
    // 2028 is a leap year, so this writes twelve "[month m]" sections with 366 "day=text" lines in
    // all, CRLF-ended.
    for (int m = 1; m <= 12; ++m) {
        text += "[month " + std::to_string(m) + "]\r\n";
        for (int d = 1; d <= DaysInMonth(2028, m); ++d) text += std::to_string(d) + "=a note for the day\r\n";
    }
    QFile out(QString::fromStdString(file));
    out.open(QIODevice::WriteOnly);
    out.write(text.data(), qint64(text.size()));
    return file;
}

// The image is cleared to white each time, so each playback starts from the same blank picture,
// stretched over the whole image.
void Play(Temf& recorder, QImage& image) {
    image.fill(Qt::white);
    PainterCanvas canvas(&image);
    recorder.Draw(canvas, RectFromEdges(0, 0, image.width(), image.height()));
}

// Both the computation and the recording run on every iteration; the recorder is reused between
// them.
void BM_SunPathRedraw(benchmark::State& state) {
    EnsureApplication();
    Temf recorder;
    for (auto _ : state) RecordSunPath(recorder, London(), ComputeSunPath(London()));
}
BENCHMARK(BM_SunPathRedraw)->Unit(benchmark::kMillisecond);

// The recording is made once before the loop, so only its playback at 1950 x 600 is timed.
void BM_SunPathPaint1950x600(benchmark::State& state) {
    EnsureApplication();
    Temf recorder;
    RecordSunPath(recorder, London(), ComputeSunPath(London()));
    QImage image(1950, 600, QImage::Format_RGB32);
    for (auto _ : state) Play(recorder, image);
}
BENCHMARK(BM_SunPathPaint1950x600)->Unit(benchmark::kMillisecond);

void BM_CalendarMonthPage(benchmark::State& state) {
    EnsureApplication();
    Temf recorder;
    // The month page without notes.
    for (auto _ : state) RecordMonthPage(recorder, Month(nullptr));
}
BENCHMARK(BM_CalendarMonthPage)->Unit(benchmark::kMillisecond);

void BM_CalendarYearPage(benchmark::State& state) {
    EnsureApplication();
    Temf recorder;
    for (auto _ : state) RecordYearPage(recorder, Month(nullptr));
}
BENCHMARK(BM_CalendarYearPage)->Unit(benchmark::kMillisecond);

void BM_CalendarPaint1485x1050(benchmark::State& state) {
    EnsureApplication();
    Temf recorder;
    // Recorded once, as in the sun path's paint: the loop times only the year page's playback.
    RecordYearPage(recorder, Month(nullptr));
    QImage image(1485, 1050, QImage::Format_RGB32);
    for (auto _ : state) Play(recorder, image);
}
BENCHMARK(BM_CalendarPaint1485x1050)->Unit(benchmark::kMillisecond);

void BM_NotesEdit(benchmark::State& state) {
    QTemporaryDir dir;
    CalendarNotes notes(FullNotesFile(dir));
    std::string error;
    int k = 0;
    // The same day's note gets a new text on each pass, because k grows, so no write repeats the
    // previous value.
    for (auto _ : state) notes.SetNote(15, 6, "edited " + std::to_string(++k), error);
}
BENCHMARK(BM_NotesEdit)->Unit(benchmark::kMillisecond);

void BM_UpcomingNotes366(benchmark::State& state) {
    QTemporaryDir dir;
    const CalendarNotes notes(FullNotesFile(dir));
    std::vector<std::string> list;
    // Every month number gets the same word, so no month names need loading.
    const auto words = [](int) { return std::string("Month"); };
    for (auto _ : state) UpcomingNotes(notes, list, 28, 2027, 12, words);
}
BENCHMARK(BM_UpcomingNotes366)->Unit(benchmark::kMicrosecond);

void BM_ComputeTides(benchmark::State& state) {
    TideModel model;
    model.PlaceLatitude = 51.5, model.PlaceLongitude = -0.12;
    // The same day and hour as the two tide benchmarks below.
    for (auto _ : state) model.ComputeTides(20, 3, 2026, 12.5);
}
BENCHMARK(BM_ComputeTides)->Unit(benchmark::kMillisecond);

void BM_TideCurveRecord(benchmark::State& state) {
    EnsureApplication();
    TideModel model;
    // The model's place is left at its defaults here, unlike in BM_ComputeTides.
    model.ComputeTides(20, 3, 2026, 12.5);
    Temf recorder;
    for (auto _ : state) model.DrawTideCurve(recorder);
}
BENCHMARK(BM_TideCurveRecord)->Unit(benchmark::kMillisecond);

void BM_OutlineLoad(benchmark::State& state) {
    std::string error;
    for (auto _ : state)
        benchmark::DoNotOptimize(
            LoadWorldOutline(std::string(VANTOR_SOURCE_DATA_DIR) + "world-outline.emf", error));
}
BENCHMARK(BM_OutlineLoad)->Unit(benchmark::kMillisecond);

void BM_TidePaint1440x720(benchmark::State& state) {
    EnsureApplication();
    std::string error;
    // The outline is read once outside the loop; its owner keeps it alive while DrawTideMap uses
    // the raw pointer.
    const auto outline = LoadWorldOutline(std::string(VANTOR_SOURCE_DATA_DIR) + "world-outline.emf", error);
    TideModel model;
    model.ComputeTides(20, 3, 2026, 12.5);
    QImage image(1440, 720, QImage::Format_RGB32);
    for (auto _ : state) {
        PainterCanvas canvas(&image);
        DrawTideMap(canvas, RectFromEdges(0, 0, 1440, 720), model, outline.get());
    }
}
BENCHMARK(BM_TidePaint1440x720)->Unit(benchmark::kMillisecond);

} // namespace
