// The tide model: level colours, levels under and opposite the bodies, the curve across a day's and a
// year's end, the outline filter, a damaged outline; "vantor tide" and "vantor render tide".
#include "views/Tide.h"
#include "app/window/MainWindow.h"
#include "app/cli/MapCommands.h"
#include "app/cli/TideCommand.h"
#include "ui/views/ViewWindows.h"
#include "astro/Sun.h"
#include "graphics/PainterCanvas.h"
#include "places/Locations.h"
#include "settings/Setup.h"
#include "ui/views/TideFrame.h"

#include "EmfTestRecords.h"
#include "SettingsFixture.h"

#include <QImage>
#include <QLabel>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <sstream>

namespace {

using settings_test::SettingsFixture;

// The scale runs red at 0, yellow at 40, green at 60 and blue at 100, with linear blends between
// them. At 20, halfway from red to yellow, green is 128.
TEST(TideModel, LevelColoursBlendAlongTheScale) {
    const TideModel model;
    struct Case {
        double level;
        Colour colour;
    } cases[] = {
        {0, Colours::Red},    {20, Rgb(255, 128, 0)}, {40, Colours::Yellow}, {50, Rgb(128, 255, 0)},
        {60, Colours::Green}, {80, Rgb(0, 128, 128)}, {100, Colours::Blue},  {39.999, Rgb(255, 255, 0)},
    };
    for (const Case& c : cases) EXPECT_EQ(model.LevelColour(c.level), c.colour) << c.level;
}

TEST(TideModel, HighUnderBothBodiesAndLowOppositeThem) {
    // The total solar eclipse of 12 August 2026: the sun and the moon stand together.
    TideModel model;
    model.ComputeTides(12, 8, 2026, 17.75);
    double high = -1, low = 101;
    QPoint highAt, lowAt;
    // Every whole degree is scanned to find the map's highest and lowest levels.
    for (int phi = -90; phi <= 90; ++phi)
        for (int lambda = -180; lambda <= 180; ++lambda) {
            const double level = model.MapLevel(phi, lambda);
            // Map pixels run x = lambda + 180 and y = 90 − phi, so (0, 0) in latitude and
            // longitude lands at pixel (180, 90).
            if (level > high) high = level, highAt = QPoint(lambda + 180, 90 - phi);
            if (level < low) low = level, lowAt = QPoint(lambda + 180, 90 - phi);
        }
    EXPECT_GT(high, 99.9);
    EXPECT_LT(low, 0.1);
    EXPECT_EQ(model.TideMap.pixel(highAt) & 0xFFFFFF, 0x0000FFu);
    EXPECT_EQ(model.TideMap.pixel(lowAt) & 0xFFFFFF, 0xFF0000u);
    // Every pixel is the colour of its point's level.
    for (int phi = -90; phi <= 90; phi += 7)
        for (int lambda = -180; lambda <= 180; lambda += 11) {
            const Colour c = model.LevelColour(model.MapLevel(phi, lambda));
            // Colour keeps red in its lowest byte and blue in its third, the reverse of qRgb, so
            // the channels are swapped before comparing.
            EXPECT_EQ(model.TideMap.pixel(lambda + 180, 90 - phi) & 0xFFFFFF,
                      qRgb(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF) & 0xFFFFFF)
                << phi << " " << lambda;
        }
    // The high point lies under the sun: about 15 N, about 87 W at 17:45.
    EXPECT_NEAR(90 - highAt.y(), 15, 2);
    EXPECT_NEAR(highAt.x() - 180, -87, 3);
    // The place's percentage is the map level there.
    model.PlaceLatitude = 15, model.PlaceLongitude = -87;
    // PlaceLevel is worked out only inside ComputeTides, so the model is recomputed after the
    // place is set.
    model.ComputeTides(12, 8, 2026, 17.75);
    EXPECT_EQ(model.PlaceLevel, model.MapLevel(15, -87));
    // PlaceTide is the place level rounded to the nearest whole percent.
    EXPECT_EQ(model.PlaceTide, std::lround(model.PlaceLevel));
}

TEST(TideModel, TheCurveRunsOnAcrossADayAndAYearEnd) {
    struct Case {
        int day, month, year;
        double hours;
        int nextDay, nextMonth, nextYear;
    } cases[] = {
        {20, 3, 2026, 23.5, 21, 3, 2026},
        {31, 12, 2026, 23.5, 1, 1, 2027},
        {29, 2, 2028, 23.5, 1, 3, 2028},
    };
    for (const Case& c : cases) {
        TideModel model;
        model.PlaceLatitude = 51.5, model.PlaceLongitude = -0.12;
        model.ComputeTides(c.day, c.month, c.year, c.hours);
        // The curve holds 26 hourly instants starting one hour before the given time. From 23.5 it
        // runs 22.5, 23.5, then 0.5 on the following date, reaching 23.5 again at index 25.
        EXPECT_EQ(model.CurveInstants[0].Day, c.day);
        EXPECT_EQ(model.CurveInstants[0].Hours, 22.5);
        EXPECT_EQ(model.CurveInstants[1].Hours, 23.5);
        EXPECT_EQ(model.CurveInstants[2].Day, c.nextDay);
        EXPECT_EQ(model.CurveInstants[2].Month, c.nextMonth);
        EXPECT_EQ(model.CurveInstants[2].Year, c.nextYear);
        EXPECT_EQ(model.CurveInstants[2].Hours, 0.5);
        EXPECT_EQ(model.CurveInstants[25].Hours, 23.5);
        // An hour later, the same points one place on: the date's change leaves the curve whole.
        TideModel later;
        later.PlaceLatitude = 51.5, later.PlaceLongitude = -0.12;
        later.ComputeTides(c.nextDay, c.nextMonth, c.nextYear, 0.5);
        // Starting an hour later shifts the whole curve by one index, so model[k+1] must match
        // later[k] to within one unit.
        for (int k = 0; k < 25; ++k)
            EXPECT_NEAR(model.CurveValues[std::size_t(k) + 1], later.CurveValues[std::size_t(k)], 1)
                << c.year << " " << k;
        // The polygon: the values lifted by the offset, closed along the bottom.
        ASSERT_EQ(model.CurvePolygon.size(), 29u);
        // The offset centres the curve within 1000 units; with CurveMax 600, for example, it is
        // 200.
        EXPECT_EQ(model.CurveOffset, (1000 - model.CurveMax) / 2);
        for (int k = 0; k <= 25; ++k)
            EXPECT_EQ(model.CurvePolygon[std::size_t(k)],
                      QPoint(100 * k, 1000 - model.CurveValues[std::size_t(k)] - model.CurveOffset));
        EXPECT_EQ(model.CurvePolygon[26], QPoint(2500, 1000));
        EXPECT_EQ(model.CurvePolygon[28], model.CurvePolygon[0]);
    }
    // Hour 24 is kept as the end of the day.
    TideModel midnight;
    midnight.ComputeTides(5, 5, 2026, 0);
    // Starting at hour 0 puts the first instant at 23:00 on the 4th, so index 25 is written as 24
    // on the 5th rather than 0 on the 6th.
    EXPECT_EQ(midnight.CurveInstants[0].Day, 4);
    EXPECT_EQ(midnight.CurveInstants[0].Hours, 23);
    EXPECT_EQ(midnight.CurveInstants[25].Day, 5);
    EXPECT_EQ(midnight.CurveInstants[25].Hours, 24);
}

TEST(TideModel, LeavesTheEngineAsItWas) {
    SetObserver(2, 0, 10, 50);
    SetInstant(3, 4, 2026, 7);
    ComputeSun();
    // ComputeTides works through the shared AstroState, so the whole state is snapshotted here to
    // check that it is put back afterwards.
    const TAstroState before = AstroState;
    TideModel model;
    model.ComputeTides(1, 1, 2027, 3);
    EXPECT_EQ(AstroState.Latitude, before.Latitude);
    EXPECT_EQ(AstroState.ZoneHours, before.ZoneHours);
    EXPECT_EQ(AstroState.Day, before.Day);
    EXPECT_EQ(AstroState.MoonIllumination, before.MoonIllumination);
    EXPECT_EQ(AstroState.Altitude, before.Altitude);
}

// A filled red square (open on its left side once drawn as a line), two triangles and a text.
EmfDocument OutlineFixture() {
    using namespace emftest;
    return Assemble(
        {Header(), BrushSolid(1, 0x0000FF), Select(1),
         Poly16(86, {{100, 100}, {900, 100}, {900, 900}, {100, 900}}),
         PolyPoly16(91, {{{200, 300}, {300, 300}, {250, 200}}, {{600, 300}, {700, 300}, {650, 200}}}),
         FontRecord(2, -200, u"Arial"), Select(2), TextW(400, 500, u"WW"), Eof()});
}

TEST(TideOutline, PolygonsBecomeOpenBlackLinesAndAllElseIsSkipped) {
    // The picture's 0–1000 coordinates map onto this 100-pixel target at one tenth scale, so the
    // square's edges fall at pixels 10 and 90, and the triangles' bases at y = 30.
    QImage image(100, 100, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        PainterCanvas canvas(&image);
        PlayOutline(canvas, OutlineFixture(), RectFromEdges(0, 0, 100, 100));
    }
    const auto at = [&](int x, int y) { return image.pixel(x, y) & 0xFFFFFF; };
    EXPECT_EQ(at(50, 10), 0x000000u); // top edge
    EXPECT_EQ(at(90, 50), 0x000000u); // right edge
    EXPECT_EQ(at(50, 90), 0x000000u); // bottom edge
    // Because the polygon is drawn as an open line, the segment from (100,900) back to (100,100)
    // is left out.
    EXPECT_EQ(at(10, 50), 0xFFFFFFu); // no closing segment
    EXPECT_EQ(at(25, 30), 0x000000u); // the triangles' bases
    EXPECT_EQ(at(65, 30), 0x000000u);
    // This region avoids the square's edges and the triangles but contains the text, which is
    // anchored at pixel (40,50). No dark pixels means the text was skipped, and no red pixels
    // means the solid fill was skipped.
    int dark = 0, red = 0;
    for (int y = 35; y < 85; ++y)
        for (int x = 15; x < 85; ++x) {
            const QColor c = image.pixelColor(x, y);
            dark += c.lightness() < 200;
            red += c.red() > 200 && c.green() < 100;
        }
    EXPECT_EQ(dark, 0); // neither the fill nor the text
    EXPECT_EQ(red, 0);
}

class TideCommandTest : public SettingsFixture {
protected:
    void SetUp() override {
        SettingsFixture::SetUp();
        CopyShippedLanguagesAndZones();
        std::filesystem::copy_file(std::string(VANTOR_SOURCE_DATA_DIR) + "vantor.ini", data + "vantor.ini");
    }
    int Run(int (*command)(const std::vector<std::string>&, std::ostream&, std::ostream&),
            const std::vector<std::string>& args) {
        // Both streams are cleared before every command, so one run's output cannot satisfy the
        // next run's checks.
        out.str(""), err.str("");
        return command(args, out, err);
    }
    std::ostringstream out, err;
};

TEST_F(TideCommandTest, DamagedOutlineIsNamedWithItsReason) {
    settings_test::WriteText(data + "world-outline.emf", "not a picture at all");
    std::string error;
    EXPECT_EQ(LoadWorldOutline(data + "world-outline.emf", error), nullptr);
    EXPECT_NE(error.find("world-outline.emf"), std::string::npos) << error;
    // A runtime failure returns 1, whereas bad arguments return 2; no picture may be left behind.
    EXPECT_EQ(Run(RunRenderCommand, {"tide", "--lat", "1", "--lon", "2", "-o", Path("t.png")}), 1);
    EXPECT_NE(err.str().find("world-outline.emf"), std::string::npos) << err.str();
    EXPECT_FALSE(std::filesystem::exists(Path("t.png")));
}

TEST_F(TideCommandTest, JsonGivesThePlaceTheCurveAndThePoints) {
    ASSERT_EQ(Run(RunTideCommand, {"--lat", "51.5", "--lon", "-0.12", "--at", "2026-03-20T12:00Z", "--point",
                                   "0,0", "--point", "-20,160", "--json"}),
              0)
        << err.str();
    const std::string json = out.str();
    EXPECT_NE(json.find("\"place_tide\": 81"), std::string::npos) << json.substr(0, 200);
    // The instants start an hour before the requested time.
    EXPECT_NE(json.find("\"instants\": [\"2026-03-20T11:00Z\", \"2026-03-20T12:00Z\""), std::string::npos);
    // Midnight is written as 24:00 of the 20th, not 00:00 of the 21st.
    EXPECT_NE(json.find("\"2026-03-20T24:00Z\", \"2026-03-21T01:00Z\""), std::string::npos);
    EXPECT_NE(json.find("{\"lat\": 0, \"lon\": 0, \"level\": 99."), std::string::npos);
    EXPECT_NE(json.find("\"lon\": 160, \"level\": "), std::string::npos);
    // Cases: a latitude beyond 90, a point without a longitude, a flag without a value, and a date
    // out of range. Each is an argument error.
    for (const std::vector<std::string>& bad : {std::vector<std::string>{"--point", "95,0"},
                                                {"--point", "1"},
                                                {"--point"},
                                                {"--at", "1400-01-01T00:00Z"}})
        EXPECT_EQ(Run(RunTideCommand, bad), 2) << bad[0];
}

TEST_F(TideCommandTest, RenderDrawsMapLevelAndCurve) {
    const std::string png = Path("tide.png");
    ASSERT_EQ(Run(RunRenderCommand, {"tide", "--lat", "51.5", "--lon", "-0.12", "--at", "2026-03-20T12:00Z",
                                     "--size", "720", "-o", png}),
              0)
        << err.str();
    const QImage image(QString::fromStdString(png));
    // At width 720 the map is 720 by 360, followed by a 24-pixel band and a 288-pixel curve.
    ASSERT_EQ(image.size(), QSize(720, 360 + 24 + 288));
    // At two pixels per degree, (360, 180) is latitude 0, longitude 0, and x = 2 lies near 179 W.
    EXPECT_EQ(image.pixel(360, 180) & 0xFFFFFF, 0x0000FFu); // under the sun at noon on the equinox: high
    EXPECT_EQ(image.pixel(2, 180) & 0xFFFFFF, 0xFF0000u);   // on the far side: low
    // The bottom-right corner lies inside the closed curve polygon, so it shows the curve's fill
    // colour.
    EXPECT_EQ(image.pixel(700, image.height() - 3) & 0xFFFFFF, QColor(172, 200, 234).rgb() & 0xFFFFFF);
}

TEST_F(TideCommandTest, TheWindowComputesOnOpeningEachMinuteAndEachPlace) {
    SYSTEMTIME now = UtcTime(2026, 3, 20, 12, 0, 5);
    MainWindow window;
    // With the timer stopped, time advances only through the explicit ClockTick calls, which read
    // the injected clock.
    window.Clock().stop();
    window.UniversalClock = [&] { return now; };
    window.ClockTick();
    ViewWindows& pages = *window.PageWindows();
    pages.Follow(); // the windows have seen this minute
    TTide* frame = pages.OpenTide();
    EXPECT_EQ(pages.OpenTide(), frame);
    EXPECT_EQ(frame->ComputeCount(), 1);
    EXPECT_TRUE(frame->Outline != nullptr) << frame->OutlineError;
    EXPECT_EQ(frame->Label1->text(), QString::number(frame->Model.PlaceTide) + "%");
    // A change of seconds within the same minute does not recompute.
    now.wSecond = 40;
    window.ClockTick();
    pages.Follow();
    EXPECT_EQ(frame->ComputeCount(), 1);
    now.wMinute = 1;
    window.ClockTick();
    pages.Follow();
    EXPECT_EQ(frame->ComputeCount(), 2);
    // The recomputed time includes the seconds: 12 + 1/60 + 40/3600.
    EXPECT_EQ(frame->Model.TideHours, 12 + 1 / 60.0 + 40 / 3600.0);
    // Changing the place alone forces a recompute.
    window.Setup().LocationFrame->ShowLocation(51); // Sydney
    pages.Follow();
    EXPECT_EQ(frame->ComputeCount(), 3);
    EXPECT_NEAR(frame->Model.PlaceLatitude, -33.87, 0.01);

    frame->resize(720, 700);
    frame->FrameResize();
    // The map is kept at half the frame's width, and the curve view fills the rest down to the
    // bottom edge.
    EXPECT_EQ(frame->view->height(), 360);
    EXPECT_EQ(frame->view2->y() + frame->view2->height(), 700);
    const QImage map = frame->view->grab().toImage();
    EXPECT_EQ(map.pixel(360, 180) & 0xFFFFFF, 0x0000FFu);
}

TEST_F(TideCommandTest, TheWindowRunsOnWithoutItsOutline) {
    settings_test::WriteText(Path("bad.emf"), "EMF? no");
    TTide frame(nullptr, Path("bad.emf"));
    // The unreadable outline is reported exactly once, and the frame is still built.
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("bad.emf"), std::string::npos) << messages[0];
    frame.SetPlace(0, 0);
    frame.ComputeTides(20, 3, 2026, 12);
    // The label then carries the outline's error instead of the percentage, while the map is still
    // drawn.
    EXPECT_TRUE(frame.Label1->text().contains("bad.emf"));
    frame.resize(720, 700);
    const QImage map = frame.view->grab().toImage();
    EXPECT_EQ(map.pixel(360, 180) & 0xFFFFFF, 0x0000FFu);
}

} // namespace
