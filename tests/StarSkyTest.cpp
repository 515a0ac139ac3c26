// The star sky: the star file reader (bad lines counted, not fatal), the stereographic sky and Polaris over
// several places, and the picture's pixels where a star, the sky and the surround must be.
#include "TestSupport.h"

#include "astro/PlanetEvents.h"
#include "astro/Planets.h"
#include "graphics/PainterCanvas.h"
#include "views/StarFile.h"
#include "views/StarSky.h"

#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sys/stat.h>

namespace {

const std::string Header = "ra_deg,dec_deg,mag,bv,name\n";

StarCatalogue Read(const std::string& text, bool expectOk = true) {
    StarCatalogue catalogue;
    std::string error;
    EXPECT_EQ(ReadStarText(text, "test.csv", catalogue, error), expectOk) << error;
    return catalogue;
}

QColor PixelColour(Colour c) {
    return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

} // namespace

TEST(StarFile, ReadsStarsAndCountsBadLinesInOneMessage) {
    const StarCatalogue catalogue =
        Read(Header + "101.2872,-16.7161,-1.44,0.009,Sirius\n"           // line 2
                      "37.9545,89.2641,1.97,,Polaris\r\n"                // no colour index
                      "\n"                                               // empty: ignored
                      "400,10,3,0.1,\n"                                  // 5: RA out of range
                      "10,-91,3,0.1,\n"                                  // 6: Dec out of range
                      "10,20,bright,0.1,\n"                              // 7: not a number
                      "10,20\n"                                          // 8: too few fields
                      "10,20,3,0.1,\"unclosed\n"                         // 9: open quote
                      "10,20,3,9,\n"                                     // 10: colour index
                      "360,0,4.5,1.2,\"Name, with comma \"\"q\"\"\"\n"); // RA 360 is 0
    ASSERT_EQ(catalogue.Stars.size(), 3u);
    EXPECT_EQ(catalogue.Stars[0].Name, "Sirius");
    EXPECT_DOUBLE_EQ(catalogue.Stars[0].Magnitude, -1.44);
    EXPECT_EQ(catalogue.Stars[1].Name, "Polaris");
    EXPECT_DOUBLE_EQ(catalogue.Stars[1].ColourIndex, 0.6);
    EXPECT_EQ(catalogue.Stars[2].Name, "Name, with comma \"q\"");
    EXPECT_DOUBLE_EQ(catalogue.Stars[2].RightAscensionDegrees, 0);
    EXPECT_EQ(catalogue.SkippedLines, 6u);
    EXPECT_EQ(catalogue.Message, "test.csv: 6 lines were not a star and skipped (the first: line 5)");
    EXPECT_TRUE(Read(Header + "1,2,3,0.5,A\n").Message.empty());
}

TEST(StarFile, RefusesAWrongHeaderAnEmptyFileAndWhatIsNoRegularFile) {
    std::string error;
    StarCatalogue catalogue;
    EXPECT_FALSE(ReadStarText("ra,dec,mag\n1,2,3\n", "a.csv", catalogue, error));
    EXPECT_NE(error.find("a.csv"), std::string::npos);
    EXPECT_FALSE(ReadStarText("", "b.csv", catalogue, error));
    EXPECT_TRUE(Read("\xEF\xBB\xBF" + Header + "1,2,3,0.5,A\n").Stars.size() == 1); // a byte-order mark
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    EXPECT_FALSE(ReadStarFile(dir.path().toStdString(), catalogue, error)); // a folder
    const std::string fifo = dir.filePath("pipe.csv").toStdString();
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_FALSE(ReadStarFile(fifo, catalogue, error)); // refused without blocking
    EXPECT_NE(error.find("not a regular file"), std::string::npos) << error;
    EXPECT_FALSE(ReadStarFile(dir.filePath("missing.csv").toStdString(), catalogue, error));
}

TEST(StarFile, TheShippedFileHoldsTheNakedEyeStarsWithoutABadLine) {
    StarCatalogue catalogue;
    std::string error;
    ASSERT_TRUE(ReadStarFile(std::string(VANTOR_SOURCE_DATA_DIR) + "stars.csv", catalogue, error)) << error;
    EXPECT_EQ(catalogue.SkippedLines, 0u);
    EXPECT_GT(catalogue.Stars.size(), 4500u);
    EXPECT_LT(catalogue.Stars.size(), 6000u);
    for (const Star& star : catalogue.Stars) ASSERT_LE(star.Magnitude, 6.6);
    EXPECT_EQ(catalogue.Stars[0].Name, "Sirius"); // brightest first
}

// Polaris stands about as high as the place lies north (it is 0.74 degrees from the pole), at every hour;
// south of the equator it is as far below the horizon.
TEST(StarSky, PolarisStandsAtThePlacesLatitude) {
    StarCatalogue catalogue;
    std::string error;
    ASSERT_TRUE(ReadStarFile(std::string(VANTOR_SOURCE_DATA_DIR) + "stars.csv", catalogue, error)) << error;
    std::size_t polaris = catalogue.Stars.size();
    for (std::size_t i = 0; i < catalogue.Stars.size(); ++i)
        if (catalogue.Stars[i].Name == "Polaris") polaris = i;
    ASSERT_LT(polaris, catalogue.Stars.size());
    const struct {
        double latitude, longitude;
        SYSTEMTIME at;
    } cases[] = {
        {51.5085, -0.1257, UtcTime(2026, 12, 13, 22)}, // London, a winter night
        {51.5085, -0.1257, UtcTime(2026, 6, 21, 10)},  // London, a summer morning
        {64.1355, -21.8954, UtcTime(2027, 3, 1, 3)},   // Reykjavik
        {1.2897, 103.8501, UtcTime(2026, 9, 9, 15)},   // Singapore, almost on the horizon
        {-33.8688, 151.2093, UtcTime(2026, 1, 1, 12)}, // Sydney: below the horizon
    };
    for (const auto& c : cases) {
        ViewPlace place;
        place.LatitudeDegrees = c.latitude, place.LongitudeDegrees = c.longitude;
        const StarSkyValues sky = ComputeStarSky(catalogue, place, c.at);
        EXPECT_NEAR(sky.Stars[polaris].AltitudeDegrees, c.latitude, 1.0) << c.latitude << " " << c.longitude;
    }
}

TEST(StarSky, TheSkyDarkensWithTheSunAndLightensUnderTheMoon) {
    const Colour day = SkyTint(30, -10, 0), sunset = SkyTint(0, -10, 0), twilight = SkyTint(-9, -10, 0),
                 night = SkyTint(-30, -10, 0), moonlit = SkyTint(-30, 40, 100), newMoon = SkyTint(-30, 40, 0);
    const auto blue = [](Colour c) { return int((c >> 16) & 0xFF); };
    EXPECT_GT(blue(day), blue(sunset));
    EXPECT_GT(blue(sunset), blue(twilight));
    EXPECT_GT(blue(twilight), blue(night));
    EXPECT_GT(blue(moonlit), blue(night));
    EXPECT_EQ(newMoon, night);
    EXPECT_EQ(SkyTint(-40, -10, 0), night); // no change below astronomical twilight
}

// A one-star sky over London: the star where the engine puts it, the sky's tint round it, the surround
// outside the horizon, and the projection's compass (north up, east to the left).
TEST(StarSky, DrawsAStarWhereTheEngineSeesIt) {
    const SYSTEMTIME at = UtcTime(2026, 12, 13, 22);
    ViewPlace place;
    place.Name = "London", place.LatitudeDegrees = 51.5, place.LongitudeDegrees = -0.12;
    // Capella, high in the east on a December evening.
    auto catalogue = std::make_shared<StarCatalogue>(
        Read(Header + "79.1723,45.998,0.08,0.795,Capella\n70.0,40.0,5.8,-0.1,\n"));
    const StarSkyValues sky = ComputeStarSky(*catalogue, place, at);
    ASSERT_GT(sky.Stars[0].AltitudeDegrees, 20);

    QImage image(600, 600, QImage::Format_RGB32);
    image.fill(Qt::white);
    ViewContext context;
    context.Universal = at;
    context.Place = place;
    {
        PainterCanvas canvas(&image);
        StarSkyPicture(catalogue).Draw(canvas, QRect(0, 0, 600, 600), context);
    }
    const SkyDisc disc = SkyDiscIn(QRect(0, 0, 600, 600));
    QPointF star;
    ASSERT_TRUE(disc.Project(sky.Stars[0].AltitudeDegrees, sky.Stars[0].AzimuthDegrees, star));
    const QColor starColour = PixelColour(StarColour(0.795));
    EXPECT_EQ(image.pixelColor(star.toPoint()), starColour)
        << star.x() << "," << star.y() << " alt " << sky.Stars[0].AltitudeDegrees << " az "
        << sky.Stars[0].AzimuthDegrees;
    // A faint star is a pixel of its colour.
    QPointF faint;
    ASSERT_TRUE(disc.Project(sky.Stars[1].AltitudeDegrees, sky.Stars[1].AzimuthDegrees, faint));
    EXPECT_EQ(image.pixelColor(faint.toPoint()), PixelColour(StarColour(-0.1)));
    // The sky beside it, between the star and the disc's centre (no planet or moon there at this instant).
    const Colour tint = SkyTint(sky.Sun.AltitudeDegrees, sky.Moon.AltitudeDegrees, sky.MoonIllumination);
    const QPointF beside = star + (disc.Centre - star) * 0.15;
    EXPECT_EQ(image.pixelColor(beside.toPoint()), PixelColour(tint));
    EXPECT_EQ(image.pixelColor(2, 598), PixelColour(StarSkySurround));

    // The projection: the zenith in the middle, the north point at the top, the east at the left.
    QPointF p;
    EXPECT_TRUE(disc.Project(90, 0, p));
    EXPECT_NEAR(p.x(), 300, 1e-9);
    EXPECT_NEAR(p.y(), 300, 1e-9);
    disc.Project(0, 0, p);
    EXPECT_NEAR(p.y(), 300 - disc.Radius, 1e-9);
    disc.Project(0, 90, p);
    EXPECT_NEAR(p.x(), 300 - disc.Radius, 1e-9);
    EXPECT_FALSE(disc.Project(-5, 180, p));
    EXPECT_GT(p.y(), 300 + disc.Radius); // below the horizon: outside the disc
    disc.Project(45, 180, p);            // stereographic: tan(22.5 degrees) of the radius from the middle
    EXPECT_NEAR(p.y() - 300, disc.Radius * std::tan(22.5 * RadiansPerDegree), 1e-9);
}
