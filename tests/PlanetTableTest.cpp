// The planets' table: rise and set found by the hourly scan and bisection against a scan of every minute,
// the rows' values, and "vantor render planets" and "vantor render stars".
#include "TestSupport.h"

#include "app/cli/MapCommands.h"
#include "ui/views/PlanetsWindow.h"
#include "astro/PlanetEvents.h"
#include "astro/Planets.h"
#include "views/PlanetTable.h"

#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <sstream>

namespace {

// The first crossing each way found by looking at every minute of the day: the first minute on the far
// side of the horizon.
PlanetCrossings MinuteScan(std::string_view name, DateSerial start) {
    PlanetCrossings found;
    bool wasAbove = PlanetAltitudeAt(name, start) > PlanetHorizonDegrees;
    for (int minute = 1; minute <= 24 * 60; ++minute) {
        const DateSerial t = start + minute / 1440.0;
        const bool isAbove = PlanetAltitudeAt(name, t) > PlanetHorizonDegrees;
        if (isAbove && !wasAbove && !found.Rise) found.Rise = t;
        if (!isAbove && wasAbove && !found.Set) found.Set = t;
        wasAbove = isAbove;
    }
    return found;
}

} // namespace

TEST(PlanetCrossings, AgreeWithAScanOfEveryMinute) {
    const struct {
        double latitude, longitude;
        SYSTEMTIME start;
    } cases[] = {
        {51.5, -0.12, UtcTime(2026, 12, 13, 14, 7)},
        {-33.87, 151.21, UtcTime(2027, 5, 2, 3, 30)},
        {69.65, 18.96, UtcTime(2026, 6, 21, 0)}, // Tromso: some planets stay up or down all day
    };
    int events = 0;
    for (const auto& c : cases) {
        SetObserver(0, 0, c.longitude, c.latitude);
        const DateSerial start = SystemTimeToSerial(c.start);
        for (const PlanetElements& planet : PlanetTable) {
            const PlanetCrossings found = FindPlanetCrossings(planet.Name, start, 24);
            const PlanetCrossings scanned = MinuteScan(planet.Name, start);
            const std::string what = std::string(planet.Name) + " at " + std::to_string(c.latitude);
            ASSERT_EQ(found.Rise.has_value(), scanned.Rise.has_value()) << what;
            ASSERT_EQ(found.Set.has_value(), scanned.Set.has_value()) << what;
            if (found.Rise) {
                EXPECT_LE(std::fabs(*found.Rise - *scanned.Rise) * 1440, 1.01) << what << " rise";
            }
            if (found.Set) {
                EXPECT_LE(std::fabs(*found.Set - *scanned.Set) * 1440, 1.01) << what << " set";
            }
            events += found.Rise.has_value() + found.Set.has_value();
            // The time is a whole minute.
            if (found.Rise) {
                EXPECT_NEAR(*found.Rise * 1440, std::round(*found.Rise * 1440), 1e-6);
            }
        }
    }
    EXPECT_GT(events, 20); // the cases do exercise the search
}

TEST(PlanetRows, GiveEachPlanetsPlaceAndLeaveTheEngineAsItWas) {
    SetObserver(1, 0, 10, 20);
    SetInstant(5, 6, 2020, 7.5);
    ComputePlanet("mars");
    const TAstroState before = AstroState;
    ViewPlace london;
    london.LatitudeDegrees = 51.5, london.LongitudeDegrees = -0.12;
    const SYSTEMTIME at = UtcTime(2026, 12, 13, 22);
    const std::vector<PlanetRow> rows = ComputePlanetRows(london, at);
    EXPECT_EQ(AstroState, before);
    ASSERT_EQ(rows.size(), 7u);
    for (const PlanetRow& row : rows) {
        EXPECT_EQ(row.AboveHorizon, row.AltitudeDegrees > PlanetHorizonDegrees) << row.Name;
        EXPECT_GE(row.AzimuthDegrees, 0);
        EXPECT_LT(row.AzimuthDegrees, 360);
        // Within the next day, a rise only while below the horizon can come first, and so on.
        if (row.Rise) {
            EXPECT_GT(*row.Rise, SystemTimeToSerial(at));
        }
        if (row.Set) {
            EXPECT_LE(*row.Set, SystemTimeToSerial(at) + 1 + 1e-9);
        }
    }
    EXPECT_EQ(rows[3].Name, "jupiter");
    EXPECT_GT(rows[3].DistanceAu, 3.9);
    EXPECT_LT(rows[3].DistanceAu, 6.5);
    EXPECT_GT(rows[6].DistanceAu, 28.5); // Neptune
}

TEST(PlanetRows, ShowTheirTimesOnThePlacesClock) {
    ViewContext context;
    context.Place.ZoneHours = 5.5;
    EXPECT_DOUBLE_EQ(PlaceOffsetHours(context), 5.5);
}

TEST(RenderSky, PlanetsAndStarsRenderForAPlaceAndInstant) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const char* view : {"planets", "stars"}) {
        const std::string file = dir.filePath(QString(view) + ".png").toStdString();
        std::ostringstream out, err;
        EXPECT_EQ(RunRenderCommand({view, "--lat", "51.5", "--lon", "-0.12", "--at", "2026-12-13T22:00Z",
                                    "--size", "640", "-o", file},
                                   out, err),
                  0)
            << err.str();
        const QImage image(QString::fromStdString(file));
        EXPECT_EQ(image.width(), 640) << view;
    }
    std::ostringstream out, err;
    EXPECT_EQ(RunRenderCommand({"stars", "--stars", dir.filePath("none.csv").toStdString(), "-o",
                                dir.filePath("x.png").toStdString()},
                               out, err),
              1);
    EXPECT_NE(err.str().find("none.csv"), std::string::npos) << err.str();
}

// The window draws the table again for a new minute or place, not for every second, and exports the picture
// it shows.
TEST(PlanetsWindowTest, RedrawsEachMinuteAndExports) {
    ViewContext context;
    context.Universal = UtcTime(2026, 12, 13, 22, 0, 5);
    context.Place.LatitudeDegrees = 51.5, context.Place.LongitudeDegrees = -0.12;
    PlanetsWindow window(nullptr, [&] { return context; });
    window.show();
    for (int i = 0; i < 100 && window.Picture()->Settling(); ++i) QTest::qWait(20); // the first size settles
    window.Picture()->Refresh();
    const int renders = window.Picture()->RenderCount();
    context.Universal.wSecond = 40;
    window.Follow();
    EXPECT_EQ(window.Picture()->RenderCount(), renders);
    context.Universal.wMinute = 1;
    window.Follow();
    EXPECT_EQ(window.Picture()->RenderCount(), renders + 1);
    context.Place.LatitudeDegrees = -33.9;
    window.Follow();
    EXPECT_EQ(window.Picture()->RenderCount(), renders + 2);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    std::string error;
    const std::string file = dir.filePath("planets.svg").toStdString();
    ASSERT_TRUE(window.Export(file, error)) << error;
    EXPECT_GT(QFileInfo(QString::fromStdString(file)).size(), 1000);
}
