// World map: hour colours, zone recolouring, the hit test, the shadows (equinoxes included), the marks, the
// hour strip and the translucent copy; and the shipped zone map against the cities of the world.
#include "views/WorldMap.h"

#include "ZoneMapFixture.h"

#include "astro/Moon.h"
#include "astro/Sphere.h"
#include "astro/Sun.h"
#include "foundation/IniStore.h"
#include "graphics/EmfCanvas.h"
#include "graphics/EmfDecode.h"
#include "graphics/EmfRecords.h"
#include "graphics/PainterCanvas.h"
#include "places/TimeZone.h"
#include "views/MapPicture.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTextStream>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <sstream>

using namespace zonemap_test;

namespace {

TtimeZone& Zones() {
    static TtimeZone zones(std::string(VANTOR_SOURCE_DATA_DIR) + "timezone.ini");
    return zones;
}

// Five distinct hour colours for the time of a test; the defaults come back afterwards.
struct DistinctHourColours {
    static constexpr Colour Entries[5] = {Rgb(250, 0, 0), Rgb(0, 250, 0), Rgb(0, 0, 250), Rgb(250, 250, 0),
                                          Rgb(0, 250, 250)};
    DistinctHourColours() { SetHourColours(Entries[0], Entries[1], Entries[2], Entries[3], Entries[4]); }
    ~DistinctHourColours() {
        SetHourColours(DefaultHourColours[0], DefaultHourColours[1], DefaultHourColours[2],
                       DefaultHourColours[3], DefaultHourColours[4]);
    }
};

// The map picture without strip and shadows: the zone map alone, W x W / 2, in the program's hour colours and
// deep-colours switch, filling the window's hit test as the window's map does. With the raster cache it is
// drawn twice, the second time from the raster.
QImage DrawMap(const std::shared_ptr<ZoneMapPicture>& picture, const SYSTEMTIME& t, int width, bool whiteSea,
               bool rasterCache) {
    QImage image(width, width / 2, QImage::Format_RGB32);
    MapPictureOptions zonesOnly;
    zonesOnly.Strip = false;
    zonesOnly.Shadows = false;
    zonesOnly.Moon = false;
    zonesOnly.WhiteSea = whiteSea;
    ViewContext context = CurrentViewContext(t, &Zones());
    context.HitTest = &WindowZoneHitTest();
    SetZoneMapRasterCache(rasterCache);
    for (int pass = 0; pass < (rasterCache ? 2 : 1); ++pass) {
        image.fill(Qt::black);
        PainterCanvas canvas(&image);
        DrawMapPicture(canvas, width, context, picture, zonesOnly);
    }
    SetZoneMapRasterCache(true);
    if (rasterCache) {
        EXPECT_NE(picture->RasterFor(QSize(width, width / 2)), nullptr);
    }
    return image;
}

// The map point (degrees) at the centre of a pixel of a map W wide drawn at (0, 0).
QPointF PixelCentre(int x, int y, int width) {
    const double s = width / 360.0;
    return {(x + 0.5) / s - 180, (width / 2 - (y + 0.5)) / s - 90};
}

// The engine's altitude (degrees) of the sun or the moon for an observer at a map point.
double BodyAltitude(const SYSTEMTIME& t, QPointF point, bool moon) {
    SetObserver(0, 0, point.x(), point.y());
    SetInstant(t.wDay, t.wMonth, t.wYear, t.wHour + t.wMinute / 60.0);
    ComputeSun();
    if (moon) ComputeMoon();
    return AstroState.Altitude;
}

// The body's shadow alone: black (mask) on a white map.
QImage ShadowImage(const SYSTEMTIME& t, bool moon, int width) {
    QImage image(width, width / 2, QImage::Format_RGB32);
    image.fill(Qt::white);
    PainterCanvas canvas(&image);
    canvas.SetPen(Pen::Null());
    canvas.SetBrush(Brush::Black());
    DrawShadowPolygon(canvas, RectFromEdges(0, 0, width, width / 2), BodyOverheadPoint(t, moon));
    return image;
}

} // namespace

// ---- hour colours ----------------------------------------------------------------------------------------

TEST(WorldMapHourColours, EntriesByHour) {
    DistinctHourColours colours;
    const auto& e = DistinctHourColours::Entries;
    const struct {
        double hours;
        Colour expected;
    } cases[] = {{0, e[0]},     {3.0, e[3]},  {4.5, e[0]},
                 {13, e[1]},    {22.5, e[2]}, {23.9, e[4]},
                 {19.99, e[3]}, {-0.5, e[0]}, {-1, Rgb(255, 255, 255)},
                 {7, e[3]}};
    for (const auto& c : cases) EXPECT_EQ(HourColour(c.hours), c.expected) << c.hours;
}

TEST(WorldMapHourColours, DefaultsAreTheTabledOnes) {
    EXPECT_EQ(HourColour(0), Rgb(255, 255, 192));
    EXPECT_EQ(HourColour(1), Rgb(255, 192, 192));
    EXPECT_EQ(HourColour(2), Rgb(255, 192, 255));
    EXPECT_EQ(HourColour(3), Rgb(192, 255, 192));
    EXPECT_EQ(HourColour(23), Rgb(192, 255, 192));
}

// ---- naming comments and recolouring ---------------------------------------------------------------------

TEST(WorldMapZones, NamingCommentIsCutToWhatItHolds) {
    ZoneMapBuilder builder;
    builder.canvas.Comment(NamingComment("ABCDE"));
    builder.canvas.Comment(NamingComment("ABCDE", 2)); // the count leaves out two characters
    QByteArray runsPast = NamingComment("XY");
    runsPast[8] = char(200); // a count far beyond the data
    builder.canvas.Comment(runsPast);
    builder.canvas.Comment(QByteArray("short"));
    const auto picture = builder.Picture();
    std::vector<std::string> names;
    for (std::size_t i = 0; i < picture->Document().RecordCount(); ++i) {
        std::string name;
        if (ZoneNameOfComment(picture->Document().Record(i), name)) names.push_back(name);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"ABCDE", "ABC", "XY"}));
}

TEST(WorldMapZones, BrushesAreRecolouredByThePendingName) {
    DistinctHourColours colours;
    const SYSTEMTIME t = UtcTime(2026, 1, 15, 10, 0); // UT-12: 22:00, HAW: 0:00, UTC: 10:00
    ZoneMapBuilder builder;
    builder.Name("SEA").Brush(Rgb(1, 2, 3)).Rect(0, 0, 3600, 1800);
    builder.Name("UT-12").Brush(Rgb(4, 5, 6)).Rect(100, 100, 500, 500, 2);
    // The name is used up by the first brush: the second brush keeps its own colour.
    builder.Name("HAW").Brush(Rgb(7, 8, 9)).Rect(600, 100, 1000, 500, 2);
    builder.Brush(Rgb(10, 20, 30)).Rect(1100, 100, 1500, 500, 2);
    builder.Name("ANT").Brush(Rgb(11, 12, 13)).Rect(0, 1600, 3600, 1800, 2);
    builder.Name("NOKEY").Brush(Rgb(14, 15, 16)).Rect(1600, 100, 2000, 500, 2);
    const auto picture = builder.Picture();

    for (const bool cache : {true, false}) {
        SCOPED_TRACE(cache ? "raster cache" : "replay");
        const QImage image = DrawMap(picture, t, 720, false, cache);
        EXPECT_EQ(image.pixel(5, 150), ToRgb(Rgb(192, 255, 255)));  // sea
        EXPECT_EQ(image.pixel(60, 60), ToRgb(colours.Entries[2]));  // 22 h
        EXPECT_EQ(image.pixel(160, 60), ToRgb(colours.Entries[0])); // 0 h
        EXPECT_EQ(image.pixel(260, 60), ToRgb(Rgb(10, 20, 30)));    // unnamed brush unchanged
        EXPECT_EQ(image.pixel(360, 340), qRgb(255, 255, 255));      // Antarctica
        EXPECT_EQ(image.pixel(360, 60), ToRgb(colours.Entries[0])); // unknown key: hour 0
        EXPECT_EQ(image.pixel(110, 60), ToRgb(Rgb(192, 255, 255))); // between the areas
        EXPECT_EQ(DrawMap(picture, t, 720, true, cache).pixel(5, 150), qRgb(255, 255, 255));
        DeepColours = true;
        EXPECT_EQ(DrawMap(picture, t, 720, false, cache).pixel(5, 150), ToRgb(Rgb(128, 255, 255)));
        DeepColours = false;
    }
}

TEST(WorldMapZones, CachedRasterDrawsWhatTheReplayDraws) {
    ZoneMapBuilder builder;
    builder.Name("SEA").Brush(Rgb(1, 2, 3)).Rect(0, 0, 3600, 1800);
    builder.Name("HAW")
        .Brush(Rgb(4, 5, 6))
        .Polygon({{100, 100}, {1700, 300}, {900, 1500}, {300, 900}, {50, 400}, {80, 200}});
    builder.canvas.SetPen(Pen::Solid(Rgb(0, 0, 0), 0));
    builder.Name("UT-12")
        .Brush(Rgb(7, 8, 9))
        .Polygon({{1800, 0}, {3599, 1799}, {1800, 1799}, {2500, 900}, {2000, 300}, {1900, 100}});
    const auto picture = builder.Picture();
    for (const int width : {719, 1000, 1440}) {
        const QImage cached = DrawMap(picture, UtcTime(2026, 6, 1, 3, 30), width, false, true);
        const QImage replayed = DrawMap(picture, UtcTime(2026, 6, 1, 3, 30), width, false, false);
        int differing = 0;
        for (int y = 0; y < cached.height(); ++y)
            for (int x = 0; x < cached.width(); ++x) differing += cached.pixel(x, y) != replayed.pixel(x, y);
        EXPECT_EQ(differing, 0) << width;
    }
}

TEST(WorldMapZones, MapFillsItsRectangleExactly) {
    ZoneMapBuilder builder;
    builder.Name("SEA").Brush(Rgb(1, 2, 3)).Rect(0, 0, 3600, 1800);
    builder.Name("ANT").Brush(Rgb(1, 2, 4)).Rect(1800, 900, 3600, 1800, 2);
    const auto picture = builder.Picture();
    const QImage image = DrawMap(picture, UtcTime(2026, 6, 1, 3, 30), 720, false, true);
    EXPECT_EQ(image.pixel(359, 180), ToRgb(Rgb(192, 255, 255)));
    EXPECT_EQ(image.pixel(360, 180), qRgb(255, 255, 255));
    EXPECT_EQ(image.pixel(360, 179), ToRgb(Rgb(192, 255, 255)));
    EXPECT_EQ(image.pixel(719, 359), qRgb(255, 255, 255));
    EXPECT_EQ(image.pixel(0, 0), ToRgb(Rgb(192, 255, 255)));
}

// ---- the hit test ----------------------------------------------------------------------------------------

TEST(WorldMapHitTest, FirstShapeOfMoreThanFivePointsHoldingThePoint) {
    ZoneMapBuilder builder;
    builder.Name("SEA").Brush(Rgb(1, 2, 3)).Rect(0, 0, 3600, 1800);          // 4 points: never hit
    builder.Name("FIVE").Brush(Rgb(1, 2, 4)).Rect(1000, 500, 2000, 1000, 1); // 5 points: never hit
    builder.Name("SIX").Brush(Rgb(1, 2, 5)).Rect(1200, 600, 1800, 900, 2);   // 6 points
    builder.Name("LATER").Brush(Rgb(1, 2, 6)).Rect(1100, 550, 1900, 950, 4); // under SIX: never reached
    // Two rings of the same direction: the winding rule fills the inner one too.
    builder.Name("RINGS").Brush(Rgb(1, 2, 7));
    builder.canvas.PolyPolygon({{{2500, 200}, {3400, 200}, {3400, 1000}, {2500, 1000}},
                                {{2700, 400}, {3200, 400}, {3200, 800}, {2700, 800}}});
    const auto picture = builder.Picture();
    DrawMap(picture, UtcTime(2026, 6, 1, 0, 0), 720, false, true); // R = (0, 0, 720, 360): k = 5
    EXPECT_EQ(ZoneAtPoint(300, 150), "SIX");
    EXPECT_EQ(PendingZoneName(), "SIX");
    EXPECT_EQ(ZoneAtPoint(225, 115), "LATER"); // inside FIVE and LATER only
    EXPECT_EQ(ZoneAtPoint(205, 105), "");      // inside FIVE alone
    EXPECT_EQ(ZoneAtPoint(10, 10), "");        // sea background of four points
    EXPECT_EQ(PendingZoneName(), "RINGS");     // the walk met every comment
    EXPECT_EQ(ZoneAtPoint(590, 120), "RINGS"); // inside the inner ring
    EXPECT_EQ(ZoneAtPoint(720, 10), "");       // outside the rectangle
    EXPECT_EQ(ZoneAtPoint(-1, 10), "");
}

TEST(WorldMapHitTest, ReadsTheFileWhenNothingWasDrawn) {
    ZoneMapBuilder builder;
    builder.Name("HAW").Brush(Rgb(1, 2, 3)).Rect(0, 0, 1800, 900, 2);
    QByteArray bytes = builder.canvas.Finish();
    QTemporaryDir dir;
    const QString file = dir.filePath("zonemap.emf");
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(bytes);
    out.close();
    ResetMapState();
    SetZoneMapFileName(file.toStdString());
    SetZoneMapRectangle(RectFromEdges(0, 0, 3600, 1800));
    EXPECT_EQ(ZoneAtPoint(100, 100), "HAW");
    EXPECT_EQ(ZoneAtPoint(2000, 100), "");
    SetZoneMapFileName(dir.filePath("missing.emf").toStdString());
    EXPECT_EQ(ZoneAtPoint(100, 100), "");
    SetZoneMapFileName("");
}

// ---- shadows ---------------------------------------------------------------------------------------------

TEST(WorldMapShadows, OverheadPointFromAltitudeAndAzimuth) {
    const struct {
        double altitude, azimuth, latitude, longitude;
    } cases[] = {{90, 0, 0, 0},    {0, 0, 90, 0},   {0, 90, 0, 90},      {-90, 0, 0, 180},
                 {0, 270, 0, -90}, {45, 90, 0, 45}, {-30, 270, 0, -120}, {60, 180, -30, 0}};
    for (const auto& c : cases) {
        const OverheadPoint p = OverheadPointOf(c.altitude, c.azimuth);
        EXPECT_NEAR(p.Latitude, c.latitude, 1e-9) << c.altitude << " " << c.azimuth;
        if (std::fabs(c.latitude) < 89) {
            EXPECT_NEAR(p.Longitude, c.longitude, 1e-9) << c.altitude << " " << c.azimuth;
        }
    }
}

TEST(WorldMapShadows, TerminatorLeavingTheRightEdgeComesBackAtTheLeft) {
    // Overhead at 50 N: the horizon circle meets the 180th meridian north of 36 N (at 40 N over the pole).
    for (const double longitude : {0.0, 10.0, -30.0}) {
        const std::vector<QPointF> outline = ShadowOutline({50, longitude});
        const double crossing =
            std::atan(-std::cos((180 - longitude) * RadiansPerDegree) / std::tan(50 * RadiansPerDegree)) /
            RadiansPerDegree;
        std::size_t edges = 0;
        for (std::size_t i = 0; i + 3 < outline.size(); ++i) {
            if (std::fabs(outline[i].x()) != 180 || outline[i + 1].x() != outline[i].x() ||
                std::fabs(outline[i + 1].y()) != 90)
                continue;
            // (±180, 40), (±180, -90), (∓180, -90), (∓180, 40): the night closes round the south pole.
            EXPECT_NEAR(outline[i].y(), crossing, 0.01) << longitude;
            EXPECT_EQ(outline[i + 1].y(), -90);
            EXPECT_EQ(outline[i + 2].x(), -outline[i].x());
            EXPECT_EQ(outline[i + 2].y(), -90);
            EXPECT_EQ(outline[i + 3].x(), -outline[i].x());
            EXPECT_NEAR(outline[i + 3].y(), crossing, 0.01);
            ++edges;
            i += 3;
        }
        EXPECT_EQ(edges, 1u) << longitude;
    }
}

TEST(WorldMapShadows, OutlinePointsLieOnTheHorizonThroughTheProjectionsRimPoints) {
    const OverheadPoint overhead{20, 30};
    const std::vector<QPointF> outline = ShadowOutline(overhead);
    const double lat0 = overhead.Latitude * RadiansPerDegree, lon0 = overhead.Longitude * RadiansPerDegree;
    std::size_t onHorizon = 0;
    for (const QPointF& p : outline) {
        if (std::fabs(p.x()) == 180) continue; // the points added at the edges
        const double lat = p.y() * RadiansPerDegree, lon = p.x() * RadiansPerDegree;
        EXPECT_NEAR(std::sin(lat) * std::sin(lat0) + std::cos(lat) * std::cos(lat0) * std::cos(lon - lon0), 0,
                    1e-12);
        ++onHorizon;
    }
    EXPECT_GE(onHorizon, 360u);
    // Away from the poles the points are the projection's rim points, bearing by bearing.
    SetProjection(1, overhead.Latitude, overhead.Longitude);
    for (const int k : {0, 45, 90, 200, 300}) {
        double longitude = 0, latitude = 0;
        RimPoint(k, longitude, latitude);
        const bool found = std::any_of(outline.begin(), outline.end(), [&](QPointF p) {
            return std::fabs(p.x() - longitude) < 1e-6 && std::fabs(p.y() - latitude) < 1e-6;
        });
        EXPECT_TRUE(found) << k;
    }
}

TEST(WorldMapShadows, SolsticesCloseRoundThePoleInShadow) {
    const int width = 720;
    const QImage june = ShadowImage(UtcTime(2026, 6, 21, 12, 0), false, width);
    EXPECT_EQ(june.pixel(360, 358), qRgb(0, 0, 0)); // south pole: night
    for (int x = 0; x < width; x += 10)
        EXPECT_EQ(june.pixel(x, 40), qRgb(255, 255, 255)) << x; // north of the arctic circle: day
    EXPECT_EQ(june.pixel(360, 150), qRgb(255, 255, 255));       // noon over Greenwich
    EXPECT_EQ(june.pixel(5, 150), qRgb(0, 0, 0));               // midnight at the date line
    const QImage december = ShadowImage(UtcTime(2026, 12, 21, 12, 0), false, width);
    EXPECT_EQ(december.pixel(360, 1), qRgb(0, 0, 0)); // north pole: night
    for (int x = 0; x < width; x += 10) EXPECT_EQ(december.pixel(x, 330), qRgb(255, 255, 255)) << x;
}

// At the equinox instant and the moon's equator crossing the horizon passes within a step of both poles; the
// shadow must still be exactly the points where the body is below the horizon.
TEST(WorldMapShadows, ShadowMatchesTheEnginesAltitudeAtEquatorCrossings) {
    const struct {
        SYSTEMTIME t;
        bool moon;
        double margin; // degrees of altitude left out on either side (the moon's parallax is about one)
    } cases[] = {{UtcTime(2026, 3, 20, 14, 46), false, 0.6},
                 {UtcTime(2026, 1, 8, 18, 30), true, 2.2},
                 {UtcTime(2026, 9, 23, 0, 5), false, 0.6}};
    const int width = 1440;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.moon ? "moon" : "sun");
        const OverheadPoint overhead = BodyOverheadPoint(c.t, c.moon);
        EXPECT_LT(std::fabs(overhead.Latitude), 1.0);
        const QImage image = ShadowImage(c.t, c.moon, width);
        int night = 0, day = 0, wrong = 0;
        for (int y = 1; y < width / 2; y += 7)
            for (int x = 0; x < width; x += 7) {
                const double altitude = BodyAltitude(c.t, PixelCentre(x, y, width), c.moon);
                if (std::fabs(altitude) < c.margin) continue;
                const bool dark = image.pixel(x, y) == qRgb(0, 0, 0);
                (altitude < 0 ? night : day)++;
                if (dark != (altitude < 0)) ++wrong;
            }
        EXPECT_GT(night, 5000);
        EXPECT_GT(day, 5000);
        EXPECT_EQ(wrong, 0);
    }
}

TEST(WorldMapShadows, ShadowIsRightForOverheadPointsNearThePolesAndTheEquator) {
    const int width = 720;
    for (const double latitude : {0.0, 1e-7, -1e-7, 0.0068, -0.02, 23.4, -89.9, 89.99, 90.0}) {
        for (const double longitude : {-179.99, -39.63, 0.0, 90.0, 179.5}) {
            SCOPED_TRACE(std::to_string(latitude) + " " + std::to_string(longitude));
            QImage image(width, width / 2, QImage::Format_RGB32);
            image.fill(Qt::white);
            {
                PainterCanvas canvas(&image);
                canvas.SetPen(Pen::Null());
                canvas.SetBrush(Brush::Black());
                DrawShadowPolygon(canvas, RectFromEdges(0, 0, width, width / 2), {latitude, longitude});
            }
            int wrong = 0;
            const double lat0 = latitude * RadiansPerDegree, lon0 = longitude * RadiansPerDegree;
            for (int y = 0; y < width / 2; y += 5)
                for (int x = 0; x < width; x += 5) {
                    const QPointF p = PixelCentre(x, y, width);
                    const double lat = p.y() * RadiansPerDegree, lon = p.x() * RadiansPerDegree;
                    // Elevation of the overhead point above the horizon of the map point, degrees.
                    const double elevation =
                        std::asin(std::sin(lat) * std::sin(lat0) +
                                  std::cos(lat) * std::cos(lat0) * std::cos(lon - lon0)) /
                        RadiansPerDegree;
                    if (std::fabs(elevation) < 1.1) continue;
                    wrong += (image.pixel(x, y) == qRgb(0, 0, 0)) != (elevation < 0);
                }
            EXPECT_EQ(wrong, 0);
        }
    }
}

TEST(WorldMapShadows, MarkCutByTheRightEdgeShowsAtTheLeft) {
    const int width = 720;
    QImage image(width, width / 2, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        PainterCanvas canvas(&image);
        canvas.SetBrush(Brush::Solid(Rgb(0, 0, 255)));
        canvas.SetFont(MapFont("Arial", RoundEven(width * 0.4 / 30)));
        canvas.SetMixMode(MixMode::MaskPen);
        DrawBodyMark(canvas, RectFromEdges(0, 0, width, width / 2), {10, 179}, QStringLiteral("Sun"));
    }
    // r = 4 pixels round (718, 160): the blue disc inside the right edge, its rest at the left edge.
    EXPECT_EQ(image.pixel(717, 160), qRgb(0, 0, 255));
    EXPECT_EQ(image.pixel(0, 160), qRgb(0, 0, 255));
    EXPECT_EQ(image.pixel(10, 160), qRgb(255, 255, 255));
    EXPECT_EQ(image.pixel(700, 160), qRgb(255, 255, 255));
}

// The night at full strength, the moon's shade and the marks on a map without zones and strip: what the
// hour strip is then drawn over.
TEST(WorldMapShadows, ShadowsAndMarksLeaveTheStatedCanvasState) {
    const int width = 720;
    QImage image(width, width / 2, QImage::Format_RGB32);
    image.fill(Qt::white);
    PainterCanvas canvas(&image);
    MapPictureOptions options;
    options.Strip = false;
    options.SunShadow = 100;
    options.NightColour = Rgb(0, 0, 128);
    options.MoonColour = Rgb(128, 128, 128);
    DrawMapPicture(canvas, width, CurrentViewContext(UtcTime(2026, 6, 21, 12, 0), &Zones()), nullptr,
                   options);
    EXPECT_EQ(canvas.CurrentPen(), Pen::Black());
    EXPECT_EQ(canvas.CurrentBrush(), Brush::White());
    EXPECT_EQ(canvas.CurrentMixMode(), MixMode::CopyPen);
    EXPECT_EQ(canvas.TextColour(), 0);
    EXPECT_EQ(canvas.TextAlign(), std::uint32_t(TA_CENTER | TA_TOP));
    EXPECT_EQ(canvas.CurrentBkMode(), BkMode::Transparent);
    EXPECT_FALSE(canvas.IsClipped());
    // Night in the navy of the mask over white; the moon's shade shows its dots.
    EXPECT_EQ(image.pixel(5, 150), qRgb(0, 0, 128));
    EXPECT_EQ(image.pixel(360, 150), qRgb(255, 255, 255));
}

// ---- the hour strip --------------------------------------------------------------------------------------

namespace {

// The strip as the map picture draws it, in the program's hour colours.
TimeStripStyle StripStyle() {
    TimeStripStyle style;
    style.HourColours = HourColours();
    return style;
}

struct StripText {
    std::uint32_t align;
    int x;
    std::string text;
};

// The strip recorded as EMF records, its texts read back with their alignment.
std::vector<StripText> StripTexts(const SYSTEMTIME& t, const QRect& r) {
    EmfReferenceDevice device;
    device.pixels = QSize(1000, 600);
    device.millimetres = QSizeF(264.58, 158.75);
    EmfCanvas canvas(device, RectFromEdges(0, 0, 26458, 15875));
    DrawTimeStripIn(canvas, r, t, StripStyle());
    const QByteArray bytes = canvas.Finish();
    EmfDocument document;
    std::string error;
    EXPECT_TRUE(
        document.LoadFromBytes(std::vector<std::uint8_t>(bytes.begin(), bytes.end()), "strip", error));
    std::vector<StripText> texts;
    std::uint32_t align = 0;
    for (std::size_t i = 0; i < document.RecordCount(); ++i) {
        const EmfRecordView record = document.Record(i);
        if (record.Type == EMR_SETTEXTALIGN) align = EmfReader(record).U32(8);
        EmfTextData text;
        if (record.Type == EMR_EXTTEXTOUTW && DecodeText(record, text, nullptr))
            texts.push_back({align, text.Reference.X, QString::fromStdU16String(text.Text).toStdString()});
    }
    return texts;
}

} // namespace

TEST(WorldMapStrip, DatesEitherSideOfTheMidnightLine) {
    const QRect r = RectFromEdges(0, 40, 960, 520); // W = 960, h = 32, hw = 40
    const struct {
        SYSTEMTIME t;
        SYSTEMTIME west, east;
    } cases[] = {{UtcTime(2026, 3, 10, 11, 59), UtcTime(2026, 3, 9, 0, 0), UtcTime(2026, 3, 10, 0, 0)},
                 {UtcTime(2026, 3, 10, 12, 0), UtcTime(2026, 3, 10, 0, 0), UtcTime(2026, 3, 11, 0, 0)},
                 {UtcTime(2026, 1, 1, 0, 0), UtcTime(2025, 12, 31, 0, 0), UtcTime(2026, 1, 1, 0, 0)}};
    for (const auto& c : cases) {
        const double t = c.t.wHour + (c.t.wMinute + 0.5) / 60;
        double u = 24 - t;
        if (u > 12) u -= 24;
        const int m = RoundEven((u + 11.5) * 40);
        const std::vector<StripText> texts = StripTexts(c.t, r);
        const std::string west = TtimeZone::DateText(c.west), east = TtimeZone::DateText(c.east);
        const auto drawn = [&](std::uint32_t align, int x, const std::string& text) {
            for (const StripText& s : texts)
                if ((s.align & TA_HORIZONTAL_MASK) == align && s.x == x && s.text == text) return true;
            return false;
        };
        EXPECT_TRUE(drawn(TA_LEFT, m + 10, east)) << m;
        EXPECT_TRUE(drawn(TA_RIGHT, m - 10, west));
        EXPECT_TRUE(drawn(TA_LEFT, m + 10 - 960, west));
        EXPECT_TRUE(drawn(TA_RIGHT, m - 10 + 960, east));
        EXPECT_FALSE(drawn(TA_LEFT, m + 10, west));
        EXPECT_TRUE(drawn(TA_CENTER, 480, "GMT  UTC"));
    }
}

TEST(WorldMapStrip, BandAtTheMidnightLineIsHourZero) {
    DistinctHourColours colours;
    const int width = 960, h = 32;
    QImage image(width, h + width / 2, QImage::Format_RGB32);
    image.fill(Qt::white);
    const SYSTEMTIME t = UtcTime(2026, 3, 10, 7, 20);
    {
        PainterCanvas canvas(&image);
        DrawTimeStripIn(canvas, RectFromEdges(0, h, width, h + width / 2), t, StripStyle());
    }
    const double tt = 7 + 20.5 / 60;
    const int m = RoundEven((24 - tt - 24 + 11.5) * 40 + 0.0);
    const int y = h - 3; // lower half of the strip
    EXPECT_EQ(image.pixel(m + 3, y), ToRgb(colours.Entries[0]));
    EXPECT_EQ(image.pixel(m - 3, y), ToRgb(colours.Entries[4]));
    EXPECT_EQ(image.pixel(m + 43, y), ToRgb(colours.Entries[1]));
    EXPECT_EQ(image.pixel(m - 43, y), ToRgb(colours.Entries[2])); // hour 22
    EXPECT_EQ(image.pixel(m + 5, 3), qRgb(0, 0, 128));            // the navy upper half
}

// ---- translucent copy and fonts --------------------------------------------------------------------------

TEST(WorldMapBlend, OpacityFromThePercentageEitherSign) {
    QImage red(4, 4, QImage::Format_RGB32);
    red.fill(qRgb(255, 0, 0));
    for (const double percent : {20.0, -20.0}) {
        QImage image(4, 4, QImage::Format_RGB32);
        image.fill(Qt::white);
        {
            PainterCanvas canvas(&image);
            EXPECT_EQ(BlendPercent(canvas, 0, 0, 4, 4, red, 0, 0, 4, 4, percent), 1);
        }
        // Opacity 51 / 255: white keeps about 204 of its green and blue.
        EXPECT_EQ(qRed(image.pixel(1, 1)), 255);
        EXPECT_NEAR(qGreen(image.pixel(1, 1)), 204, 1) << percent;
        EXPECT_NEAR(qBlue(image.pixel(1, 1)), 204, 1) << percent;
    }
    EmfCanvas recording;
    EXPECT_EQ(BlendPercent(recording, 0, 0, 4, 4, red, 0, 0, 4, 4, 20), 0);
}

TEST(WorldMapShade, PatternComesWithTheProgram) {
    const QImage& shade = ShadeBitmap();
    ASSERT_EQ(shade.size(), QSize(8, 8));
    int dark = 0;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) dark += qGray(shade.pixel(x, y)) < 128;
    EXPECT_EQ(dark, 16); // a quarter of the cell: most of the map stays visible
    EXPECT_LT(qGray(shade.pixel(1, 3)), 128);
}

TEST(WorldMapFonts, BracketedPartOfTheFaceIsLeftOut) {
    EXPECT_EQ(MapFont("Liberation Sans [Western]", 12).face, QStringLiteral("Liberation Sans"));
    EXPECT_EQ(MapFont("Arial", 12).face, QStringLiteral("Arial"));
    EXPECT_EQ(MapFont("Arial", 12).height, -12);
}

// ---- the shipped zone map --------------------------------------------------------------------------------

namespace {

// IANA zone name -> the key whose "iana" lists name it; a name no list holds is followed through the
// links of the system's time-zone database (old names such as Asia/Chongqing).
std::function<std::string(const std::string&)> KeyOfIanaZone() {
    std::map<std::string, std::string> keys;
    const std::string file = std::string(VANTOR_SOURCE_DATA_DIR) + "timezone.ini";
    TmyIniFile ini(file);
    std::vector<std::string> sections;
    ini.ReadSections(sections);
    for (const std::string& section : sections) {
        for (int n = 1; n < 20; ++n) {
            const std::string value =
                ini.ReadString(section, n == 1 ? "iana" : "iana" + std::to_string(n), "");
            if (value.empty()) break;
            std::istringstream words(value);
            std::string word;
            while (words >> word) keys.emplace(word, section);
        }
    }
    std::map<std::string, std::string> links;
    std::ifstream zi("/usr/share/zoneinfo/tzdata.zi");
    std::string line;
    while (std::getline(zi, line)) {
        std::istringstream words(line);
        std::string kind, target, name;
        if (words >> kind >> target >> name && kind == "L") links[name] = target;
    }
    return [keys, links](std::string name) {
        for (int step = 0; step < 8; ++step) {
            if (const auto key = keys.find(name); key != keys.end()) return key->second;
            const auto link = links.find(name);
            if (link == links.end()) break;
            name = link->second;
        }
        return std::string();
    };
}

} // namespace

TEST(WorldMapShippedMap, CitiesLieInTheAreaOfTheirZone) {
    const std::string mapFile = std::string(VANTOR_SOURCE_DATA_DIR) + "zonemap.emf";
    const std::string cities = std::string(VANTOR_FIXTURES_DIR) + "zonemap-cities.csv";
    if (!QFile::exists(QString::fromStdString(mapFile)) || !QFile::exists(QString::fromStdString(cities)))
        GTEST_SKIP() << "no shipped zone map or city list";
    auto picture = std::make_shared<ZoneMapPicture>();
    std::string error;
    ASSERT_TRUE(picture->LoadFromFile(mapFile, error)) << error;
    const auto keyOf = KeyOfIanaZone();
    // Places the half-degree cells of the hit test cannot find in their zone, however the map is drawn: too
    // small, or closer than a cell to a border with another key.
    const std::set<std::string> knownMisses = {"Melilla", "Ashgabat", "Gaza", "Al Khalil", "Singapore"};
    // The hit test works on the picture of the last drawing: draw it small, then ask over 3600 pixels.
    DrawMap(picture, UtcTime(2026, 1, 1, 0, 0), 360, false, false);
    const QRect map = RectFromEdges(0, 0, 3600, 1800);
    SetZoneMapRectangle(map);
    std::ifstream in(cities);
    std::string line;
    int checked = 0, wrong = 0;
    std::ostringstream failures;
    while (std::getline(in, line)) {
        std::vector<std::string> fields;
        std::istringstream split(line);
        std::string field;
        while (std::getline(split, field, ',')) fields.push_back(field);
        if (fields.size() < 5) continue; // city, country, lat, lon, iana
        double latitude = 0, longitude = 0;
        try {
            latitude = std::stod(fields[2]);
            longitude = std::stod(fields[3]);
        } catch (...) {
            continue; // the header
        }
        const std::string iana = fields[4];
        const QPoint p = MapPoint(map, longitude, latitude);
        const std::string key = ZoneAtPoint(std::clamp(p.x(), 0, 3599), std::clamp(p.y(), 0, 1799));
        if (knownMisses.count(fields[0])) continue;
        ++checked;
        const std::string expected = keyOf(iana);
        if (expected.empty() || key != expected) {
            ++wrong;
            failures << fields[0] << " (" << iana << ", " << expected << ") in \"" << key << "\"\n";
        }
    }
    EXPECT_GE(checked, 100);
    EXPECT_EQ(wrong, 0) << failures.str();
}
