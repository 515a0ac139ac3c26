// The bottom panel: the title frame's tick on the shipped settings, the title's whole redraw and paint at
// 1000 x 250 (and its recording alone), the sun and moon
// panel's at 650 x 300, the clock's composition at 300 pixels from its cached dial, the dial's building and
// writing, and a 24-megapixel JPEG read and shown in the panel's box.
#include "TestSupport.h"
#include "graphics/MetafileRecorder.h"
#include "graphics/PainterCanvas.h"
#include "places/TimeZone.h"
#include "settings/Settings.h"
#include "settings/Setup.h"
#include "views/ClockFace.h"
#include "ui/views/PanelFrames.h"
#include "views/SunMoon.h"
#include "views/TitleStrip.h"

#include "BenchSupport.h"
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>
#include <numbers>

namespace {

TitleValues Title() {
    TitleValues v;
    v.Label = "Los Angeles";
    v.Time = "3:33:00 am";
    v.Date = "Tuesday  3 March 2026";
    v.Place = "34 3 8 N  118 14 37 W";
    v.SunTimes = "Sunrise: 6:19   Sunset: 17:50";
    v.MoonTimes = "Moonrise: 18:25   Moonset: 6:25";
    v.Extra = "Julian day: 2461102.98125   Kiblah: 24";
    v.ExtraSmall = true;
    v.Maker = "Qor presents Vantor: the sun and the moon over the world";
    return v;
}

SunMoonValues Sky() {
    SunMoonValues v;
    v.SunAltitude = 20, v.SunAzimuth = 180, v.MoonAltitude = 25, v.MoonAzimuth = 150;
    v.MoonGeoAltitude = 24.2, v.MoonGeoAzimuth = 150.3;
    v.SunDiameter = 0.0093, v.MoonDiameter = 0.009, v.MoonParallax = 0.0166;
    v.MoonIllumination = 40, v.LimbAngle = 1.2;
    v.SunWord = "Sun", v.WaxingWord = "Waxing moon", v.WaningWord = "Waning moon", v.BelowWord = "Below";
    return v;
}

void TitleRedrawAndPaint(benchmark::State& state) {
    EnsureApplication();
    const TitleValues values = Title();
    QImage picture(1000, 250, QImage::Format_RGB32);
    Temf recorder;
    for (auto _ : state) {
        RecordTitle(recorder, values, picture.size());
        PainterCanvas canvas(&picture);
        DrawRecordedPage(canvas, picture.rect(), recorder, values.Background);
    }
}
BENCHMARK(TitleRedrawAndPaint)->Unit(benchmark::kMillisecond);

// The recording alone (most of the redraw: the recorder places every letter by measuring).
void TitleRecordOnly(benchmark::State& state) {
    EnsureApplication();
    const TitleValues values = Title();
    Temf recorder;
    for (auto _ : state) RecordTitle(recorder, values, QSize(1000, 250));
}
BENCHMARK(TitleRecordOnly)->Unit(benchmark::kMillisecond);

// The title frame's work each second at 1000 x 250 on the shipped settings: the values, the time line
// and the maker line recorded and drawn over the still lines, which are composed again only when one of
// them changes.
void TitleTick(benchmark::State& state) {
    StartedSetup data;
    TTitle title(nullptr, data.setup.get(), PanelScreen{1920, 1080, 1});
    title.view->resize(1000, 250);
    title.Ready = 1;
    int second = 0;
    for (auto _ : state) {
        data.setup->SetClock(UtcTime(2026, 3, 3, 11, (second / 60) % 60, second % 60));
        ++second;
        title.Redraw();
        benchmark::DoNotOptimize(title.Picture.constBits());
    }
}
BENCHMARK(TitleTick)->Unit(benchmark::kMillisecond);

void SunMoonRedrawAndPaint(benchmark::State& state) {
    EnsureApplication();
    const SunMoonValues values = Sky();
    QImage picture(650, 300, QImage::Format_RGB32);
    Temf recorder;
    for (auto _ : state) {
        RecordSunMoon(recorder, values, picture.size());
        PainterCanvas canvas(&picture);
        DrawRecordedPage(canvas, picture.rect(), recorder, values.Background);
    }
}
BENCHMARK(SunMoonRedrawAndPaint)->Unit(benchmark::kMillisecond);

// As the clock face composes each tick: a copy of the dial's raster, the moon picture, the hands.
void ClockComposition(benchmark::State& state) {
    EnsureApplication();
    ClockValues values;
    values.LocalHours = 15.5;
    values.StateName = "Standard time";
    values.LimbAngle = 1.2;
    values.Illumination = 40;
    Temf dial, moon;
    RecordDial(dial, true, "Arial");
    QImage raster(300, 300, QImage::Format_RGB32);
    raster.fill(Qt::black);
    {
        PainterCanvas canvas(&raster);
        dial.Draw(canvas, raster.rect());
    }
    for (auto _ : state) {
        RecordMoonPicture(moon, values.LimbAngle, values.Illumination);
        QImage picture = raster.copy();
        PainterCanvas canvas(&picture);
        moon.Draw(canvas, MoonRectangle(0, 0, 300, 300, 1));
        DrawHands(canvas, RectFromEdges(0, 0, 300, 300), values);
        benchmark::DoNotOptimize(picture.bits());
    }
}
BENCHMARK(ClockComposition)->Unit(benchmark::kMillisecond);

void BuildDialAndWrite(benchmark::State& state) {
    EnsureApplication();
    QTemporaryDir folder;
    const std::string file = folder.filePath("clock.emf").toStdString();
    Temf dial;
    std::string error;
    for (auto _ : state) {
        RecordDial(dial, true, "Arial");
        if (!dial.SaveToFile(file, error)) state.SkipWithError(error.c_str());
    }
}
BENCHMARK(BuildDialAndWrite)->Unit(benchmark::kMillisecond);

// A 6000 x 4000 JPEG read and drawn fitted into a 543 x 250 box, as the bottom panel shows it.
void LargeJpegShown(benchmark::State& state) {
    EnsureApplication();
    QTemporaryDir folder;
    const QString file = folder.filePath("large.jpg");
    {
        QImage large(6000, 4000, QImage::Format_RGB32);
        QPainter painter(&large);
        painter.fillRect(large.rect(), QLinearGradient(0, 0, 6000, 4000));
        for (int i = 0; i < 4000; i += 50) painter.fillRect(0, i, 6000, 10, QColor(i % 255, 80, 160));
        painter.end();
        large.save(file, "JPG", 90);
    }
    QImage box(543, 250, QImage::Format_RGB32);
    for (auto _ : state) {
        QImageReader reader(file);
        const QImage image = reader.read();
        QPainter painter(&box);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        const QSize fitted = image.size().scaled(box.size(), Qt::KeepAspectRatio);
        painter.drawImage(QRect(QPoint((543 - fitted.width()) / 2, 0), fitted), image);
    }
}
BENCHMARK(LargeJpegShown)->Unit(benchmark::kMillisecond);

} // namespace
